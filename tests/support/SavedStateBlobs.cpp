/*
 * Builds saved plug-in states byte by byte in memory. The VST 2 forms share appendHeader() and
 * appendName() and then add values, programs or a sized chunk, writing each claimed count as given
 * without checking it against the content. The VST 3 forms go through JUCE's XML-to-binary
 * wrapping, and componentOf() and withComponent() undo and redo that wrapping around one element.
 */
#include "SavedStateBlobs.h"

#include <cstring>

namespace sorvenax
{

namespace SavedStateBlobs
{

namespace
{
    void appendBigEndian (juce::MemoryOutputStream& out, juce::int32 value)   { out.writeIntBigEndian (value); }

    void appendName (juce::MemoryOutputStream& out, const char* name, size_t size)
    {
        // The field is zero-filled and the name cut to fit: "Init" in 28 bytes is followed by 24
        // zeros, while a name of 28 characters or more leaves no terminator.
        std::vector<char> field (size, 0);
        std::memcpy (field.data(), name, juce::jmin (size, std::strlen (name)));
        out.write (field.data(), field.size());
    }

    // Seven fields of 4 bytes make 28, which is why the name starts at offset 28. What follows it
    // starts at 28 + 28 = 56 for a program and 28 + 128 = 156 for a bank.
    void appendHeader (juce::MemoryOutputStream& out, const char* fxMagic, juce::int32 count)
    {
        out.write ("CcnK", 4);
        appendBigEndian (out, 0);          // byte size: the framework writes 0
        out.write (fxMagic, 4);
        appendBigEndian (out, 1);          // version
        appendBigEndian (out, 0x53766e58); // id
        appendBigEndian (out, 1);          // fx version
        appendBigEndian (out, count);
    }

    juce::MemoryBlock toBlock (juce::MemoryOutputStream& out)   { return out.getMemoryBlock(); }
}

juce::MemoryBlock program (int claimedParams, const std::vector<float>& values, const char* name)
{
    juce::MemoryOutputStream out;
    appendHeader (out, "FxCk", claimedParams);
    appendName (out, name, 28);

    for (auto value : values)
        out.writeFloatBigEndian (value);

    return toBlock (out);
}

juce::MemoryBlock bank (int claimedPrograms, const std::vector<juce::MemoryBlock>& programs)
{
    juce::MemoryOutputStream out;
    appendHeader (out, "FxBk", claimedPrograms);
    appendName (out, "", 128);

    for (auto& p : programs)
        out.write (p.getData(), p.getSize());

    return toBlock (out);
}

juce::MemoryBlock bankChunk (int claimedSize, const juce::MemoryBlock& chunk)
{
    juce::MemoryOutputStream out;
    appendHeader (out, "FBCh", 1);
    appendName (out, "", 128);
    // This lands at offset 156, so the chunk's own bytes begin at 160.
    appendBigEndian (out, claimedSize);
    out.write (chunk.getData(), chunk.getSize());
    return toBlock (out);
}

juce::MemoryBlock programChunk (int claimedSize, const juce::MemoryBlock& chunk, const char* name)
{
    juce::MemoryOutputStream out;
    appendHeader (out, "FPCh", 1);
    appendName (out, name, 28);
    appendBigEndian (out, claimedSize);
    out.write (chunk.getData(), chunk.getSize());
    return toBlock (out);
}

void setBigEndian (juce::MemoryBlock& block, size_t offset, juce::int32 value)
{
    jassert (offset + 4 <= block.getSize());
    // Swapped so that the most significant byte comes first in memory: 1 is stored as 00 00 00 01.
    const auto bits = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) value);
    block.copyFrom (&bits, (int) offset, 4);
}

juce::MemoryBlock vst3State (const juce::String& componentText, const juce::String& controllerText)
{
    juce::XmlElement state ("VST3PluginState");

    // An empty text leaves the element out altogether. Other text goes in unencoded, so a test can
    // also store text that does not decode.
    if (componentText.isNotEmpty())
        state.createNewChildElement ("IComponent")->addTextElement (componentText);

    if (controllerText.isNotEmpty())
        state.createNewChildElement ("IEditController")->addTextElement (controllerText);

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

juce::MemoryBlock withJuceTrailer (const juce::MemoryBlock& pluginState, size_t privateSize, juce::uint64 claimedSize)
{
    juce::MemoryOutputStream out;
    out.write (pluginState.getData(), pluginState.getSize());
    out.writeInt64 (0);

    // The filler cycles through 0x40 to 0x5f and is never zero, which keeps it distinct from the
    // eight zero bytes before it. A size of 34 ends with 0x40, 0x41.
    for (size_t i = 0; i < privateSize; ++i)
        out.writeByte ((char) (0x40 + i % 32));

    out.writeInt64 ((juce::int64) claimedSize);
    // Written without a terminating zero, so the block ends on these 15 characters.
    out << "JUCEPrivateData";
    return toBlock (out);
}

juce::MemoryBlock componentOf (const juce::MemoryBlock& state)
{
    juce::MemoryBlock component;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        if (auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

    return component;
}

juce::MemoryBlock withComponent (const juce::MemoryBlock& state, const juce::MemoryBlock& component)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    if (xml == nullptr)
        return {};

    // The old element has to go first, because getChildByName() returns the first match and would
    // keep finding it. The new one is appended after the remaining children.
    if (auto* element = xml->getChildByName ("IComponent"))
        xml->removeChildElement (element, true);

    xml->createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

} // namespace SavedStateBlobs

} // namespace sorvenax
