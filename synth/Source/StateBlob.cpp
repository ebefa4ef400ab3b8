/*
 * Writes and reads the saved state: four 32-bit integers (magic, version, program, value count)
 * followed by one float per parameter. With 1224 parameters that is 16 + 4896 = 4912 bytes.
 */
#include "StateBlob.h"

namespace sorvenax
{
namespace
{
constexpr int magic = 0x53565853;      // "SXVS" read as little-endian bytes
constexpr int formatVersion = 1;
constexpr size_t headerSize = 4 * sizeof (juce::int32);
} // namespace

juce::MemoryBlock StateBlob::toMemory() const
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);

    out.writeInt (magic);
    out.writeInt (formatVersion);
    out.writeInt (program);
    out.writeInt ((int) values.size());

    for (auto value : values)
        out.writeFloat (value);

    // Trims the block to the bytes written. The stream may have reserved more, and fromMemory()
    // insists on the exact size.
    out.flush();
    return block;
}

std::optional<StateBlob> StateBlob::fromMemory (const void* data, size_t size,
                                                int expectedParameterCount, int programCount)
{
    // With the exact size checked first, the reads below cannot run past the end.
    if (data == nullptr || size != headerSize + (size_t) expectedParameterCount * sizeof (float))
        return std::nullopt;

    juce::MemoryInputStream in (data, size, false);

    // Each read moves the stream on, so these tests must keep the order in which toMemory()
    // writes.
    if (in.readInt() != magic || in.readInt() != formatVersion)
        return std::nullopt;

    StateBlob blob;
    blob.program = in.readInt();

    if (! juce::isPositiveAndBelow (blob.program, programCount) || in.readInt() != expectedParameterCount)
        return std::nullopt;

    blob.values.resize ((size_t) expectedParameterCount);

    for (auto& value : blob.values)
    {
        value = in.readFloat();

        if (! (value >= 0.0f && value <= 1.0f))     // also rejects NaN
            return std::nullopt;
    }

    return blob;
}

} // namespace sorvenax
