#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace sorvenax
{

// Saved states in the forms the framework's VST 2 and VST 3 hosts read, built
// field by field so that a test can make any of their counts lie.
namespace SavedStateBlobs
{
    // Offsets of the VST 2 fields (big-endian int32 each).
    constexpr size_t versionAt = 12, countAt = 24, nameAt = 28;
    constexpr size_t programParamsAt = 56, bankProgramsAt = 156;
    constexpr size_t bankChunkSizeAt = 156, programChunkSizeAt = 56;

    // One 'FxCk' program claiming `claimedParams` and holding `values`.
    juce::MemoryBlock program (int claimedParams, const std::vector<float>& values, const char* name = "Init");

    // An 'FxBk' bank claiming `claimedPrograms`, with these programs one after the other.
    juce::MemoryBlock bank (int claimedPrograms, const std::vector<juce::MemoryBlock>& programs);

    // 'FBCh' (bank) or 'FPCh' (program) chunk claiming `claimedSize` and holding `chunk`.
    juce::MemoryBlock bankChunk (int claimedSize, const juce::MemoryBlock& chunk);
    juce::MemoryBlock programChunk (int claimedSize, const juce::MemoryBlock& chunk, const char* name = "Init");

    void setBigEndian (juce::MemoryBlock& block, size_t offset, juce::int32 value);

    // The VST 3 host's form: XML in the framework's binary wrapping, each
    // part's text given as it is stored.
    juce::MemoryBlock vst3State (const juce::String& componentText, const juce::String& controllerText);

    // A JUCE-built VST 3 plug-in's component state: the plug-in's own bytes,
    // then its private data and that data's size as the trailer says it.
    juce::MemoryBlock withJuceTrailer (const juce::MemoryBlock& pluginState, size_t privateSize, juce::uint64 claimedSize);

    // The parts of a VST 3 state, for changing one and wrapping it again.
    juce::MemoryBlock componentOf (const juce::MemoryBlock& vst3State);
    juce::MemoryBlock withComponent (const juce::MemoryBlock& vst3State, const juce::MemoryBlock& component);
}

} // namespace sorvenax
