#include "SavedStateCheck.h"
#include "Base64StateText.h"
#include "../PluginProcessor.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace sorvenax::SavedStateCheck
{

namespace
{
    // A view of the bytes that reads nothing outside them.
    struct Bytes
    {
        const char* data;
        size_t size;

        bool holds (size_t offset, size_t length) const noexcept
        {
            return offset <= size && length <= size - offset;
        }

        juce::int32 bigEndianAt (size_t offset) const noexcept
        {
            return (juce::int32) juce::ByteOrder::bigEndianInt (data + offset);
        }

        // The VST 2 host accepts its magic numbers in either byte order.
        bool magicAt (size_t offset, const char* name) const noexcept
        {
            char reversed[4] = { name[3], name[2], name[1], name[0] };
            return std::memcmp (data + offset, name, 4) == 0 || std::memcmp (data + offset, reversed, 4) == 0;
        }

        // The loader reads a name field as a C string.
        bool terminatedWithin (size_t offset, size_t length) const noexcept
        {
            return std::memchr (data + offset, 0, length) != nullptr;
        }
    };

    //==============================================================================
    // VST 2: the layouts of JUCE's VST 2 host (juce_VSTPluginFormat.cpp).
    constexpr size_t headerSize         = 28;   // magic, size, fx magic, version, id, fx version, count
    constexpr size_t countOffset        = 24;
    constexpr size_t versionOffset      = 12;
    constexpr size_t nameSize           = 28;
    constexpr size_t programParamsAt    = headerSize + nameSize;   // fxProgram::params
    constexpr size_t bankProgramsAt     = headerSize + 128;        // fxSet::programs
    constexpr size_t bankChunkSizeAt    = headerSize + 128;        // fxChunkSet::chunkSize
    constexpr size_t programChunkSizeAt = headerSize + nameSize;   // fxProgramSet::chunkSize

    // One 'FxCk' program within `available` bytes; a program may claim no
    // more parameters than `maxParams`.
    bool isSoundProgram (const Bytes& bytes, size_t at, size_t available, juce::int64 maxParams, int numParameters)
    {
        if (available < programParamsAt || ! bytes.holds (at, available))
            return false;

        if (! bytes.magicAt (at, "CcnK") || ! bytes.magicAt (at + 8, "FxCk")
             || ! bytes.terminatedWithin (at + headerSize, nameSize))
            return false;

        const juce::int64 numParams = bytes.bigEndianAt (at + countOffset);

        if (numParams < 0 || numParams > maxParams
             || (juce::int64) programParamsAt + 4 * numParams > (juce::int64) available)
            return false;

        // Only finite values: nothing writes another, and a plug-in's own
        // parameter code rarely survives one.
        const auto numRead = juce::jmin (numParams, (juce::int64) juce::jmax (0, numParameters));

        for (juce::int64 i = 0; i < numRead; ++i)
        {
            const auto bits = (juce::uint32) bytes.bigEndianAt (at + programParamsAt + (size_t) i * 4);
            float value;
            std::memcpy (&value, &bits, sizeof (value));

            if (! std::isfinite (value))
                return false;
        }

        return true;
    }

    // The loader sets every program of the bank in turn and the current
    // program last, each from the slot its index gives, with the slot length
    // of the first program's parameter count. It sets as many programs as the
    // bank claims, whatever the instance has: a well-formed bank of millions
    // keeps the message thread busy for minutes.
    bool isSoundBank (const Bytes& bytes, int numParameters, int numPrograms, int currentProgram)
    {
        if (bytes.size < bankProgramsAt + programParamsAt)
            return false;

        const juce::int64 numBankPrograms = bytes.bigEndianAt (countOffset);
        const juce::int64 numParams = bytes.bigEndianAt (bankProgramsAt + countOffset);

        // A negative current program would be read from before the block.
        if (numBankPrograms < 0 || numParams < 0 || currentProgram < 0)
            return false;

        if (numBankPrograms > juce::jmax (0, numPrograms))
            return false;

        const auto slotLength = (juce::int64) programParamsAt + 4 * numParams;
        const auto numSlots = juce::jmax (numBankPrograms, (juce::int64) currentProgram + 1);

        const auto available = (juce::int64) (bytes.size - bankProgramsAt);

        if (slotLength > available || numSlots > available / slotLength)
            return false;

        const auto isSoundSlot = [&] (juce::int64 index)
        {
            return isSoundProgram (bytes, bankProgramsAt + (size_t) (index * slotLength),
                                   (size_t) slotLength, numParams, numParameters);
        };

        for (juce::int64 i = 0; i < numBankPrograms; ++i)
            if (! isSoundSlot (i))
                return false;

        return isSoundSlot (currentProgram);
    }

    bool isSoundChunk (const Bytes& bytes, size_t chunkSizeAt)
    {
        if (! bytes.holds (chunkSizeAt, 4))
            return false;

        const juce::int64 chunkSize = bytes.bigEndianAt (chunkSizeAt);
        return chunkSize >= 0 && bytes.holds (chunkSizeAt + 4, (size_t) chunkSize);
    }

    //==============================================================================
    // VST 3: a JUCE-built plug-in ends its component state with its private
    // data, the data's size and this name; its reader trusts the size.
    constexpr char jucePrivateDataName[] = "JUCEPrivateData";

    bool hasSoundJuceTrailer (const juce::MemoryBlock& componentState)
    {
        constexpr auto nameLength = sizeof (jucePrivateDataName) - 1;
        const auto size = componentState.getSize();
        const auto* data = static_cast<const char*> (componentState.getData());

        if (size < nameLength + sizeof (juce::uint64)
             || std::memcmp (data + size - nameLength, jucePrivateDataName, nameLength) != 0)
            return true;

        juce::uint64 privateSize;
        std::memcpy (&privateSize, data + size - nameLength - sizeof (privateSize), sizeof (privateSize));
        privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);

        // The private data, its size and the eight bytes in front of it.
        return privateSize <= size && size - privateSize >= nameLength + 2 * sizeof (juce::uint64);
    }

    // What the framework's host decodes from one of the state's text elements:
    // nothing (false), or a block no larger than the text.
    enum class Part { absent, sound, unsound };

    Part checkStatePart (const juce::XmlElement& head, const char* name, juce::MemoryBlock& decoded)
    {
        const auto* element = head.getChildByName (name);

        if (element == nullptr)
            return Part::absent;

        const auto text = element->getAllSubText();

        // The host skips a text without a full stop.
        if (! text.containsChar ('.'))
            return Part::absent;

        return Base64StateText::decode (text, decoded) ? Part::sound : Part::unsound;
    }
}

//==============================================================================
bool canLoadVst2 (const void* data, size_t size, int numParameters, int currentProgram, int numPrograms)
{
    const Bytes bytes { static_cast<const char*> (data), size };

    if (data == nullptr || size < headerSize || size > (size_t) std::numeric_limits<int>::max())
        return false;

    if (! bytes.magicAt (0, "CcnK") || bytes.bigEndianAt (versionOffset) > 1)
        return false;

    if (bytes.magicAt (8, "FxBk"))
        return isSoundBank (bytes, numParameters, numPrograms, currentProgram);

    if (bytes.magicAt (8, "FxCk"))
        return isSoundProgram (bytes, 0, size, std::numeric_limits<juce::int32>::max(), numParameters);

    if (bytes.magicAt (8, "FBCh"))
        return isSoundChunk (bytes, bankChunkSizeAt);

    if (bytes.magicAt (8, "FPCh"))
        return bytes.holds (headerSize, nameSize) && bytes.terminatedWithin (headerSize, nameSize)
                && isSoundChunk (bytes, programChunkSizeAt);

    return false;
}

bool canLoadVst3 (const void* data, size_t size)
{
    if (data == nullptr || size <= 8 || size > (size_t) std::numeric_limits<int>::max())
        return false;

    // The framework's XML reader steps over a UTF-8 sequence by its first
    // byte alone: text that is not UTF-8 walks it past the end of the string.
    // What it reads is the text of getXmlFromBinary: after the magic number
    // and the length, as long as both the length and the block allow.
    const auto* bytes = static_cast<const char*> (data);
    constexpr juce::uint32 xmlMagic = 0x21324356;
    const auto textLength = (juce::int64) (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (juce::ByteOrder::littleEndianInt (bytes) != xmlMagic || textLength <= 0
         || ! juce::CharPointer_UTF8::isValidString (bytes + 8, (int) juce::jmin ((juce::int64) size - 8, textLength)))
        return false;

    const auto head = juce::AudioProcessor::getXmlFromBinary (data, (int) size);

    if (head == nullptr)
        return false;

    juce::MemoryBlock component, controller;
    const auto componentPart = checkStatePart (*head, "IComponent", component);
    const auto controllerPart = checkStatePart (*head, "IEditController", controller);

    if (componentPart == Part::unsound || controllerPart == Part::unsound)
        return false;

    if (componentPart == Part::absent && controllerPart == Part::absent)
        return false;

    return componentPart == Part::absent || hasSoundJuceTrailer (component);
}

bool canLoad (juce::AudioProcessor& processor, const void* data, size_t size)
{
    auto* instance = dynamic_cast<juce::AudioPluginInstance*> (&processor);

    if (auto* wrapper = dynamic_cast<WrapperProcessor*> (&processor))
        instance = wrapper->getHostedInstance();

    if (instance == nullptr)
        return true;

    const auto format = instance->getPluginDescription().pluginFormatName;

    if (format == "VST")
        return canLoadVst2 (data, size, instance->getParameters().size(), instance->getCurrentProgram(),
                            instance->getNumPrograms());

    if (format == "VST3")
        return canLoadVst3 (data, size);

    return true;
}

} // namespace sorvenax::SavedStateCheck
