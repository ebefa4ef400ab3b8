#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace sorvenax
{

// The plug-in's saved state: the current program and every parameter's
// normalised value, in parameter order, as fixed-size little-endian fields.
struct StateBlob
{
    int program = 0;
    std::vector<float> values;

    juce::MemoryBlock toMemory() const;

    // Nothing unless the data is a complete, well-formed state for exactly
    // expectedParameterCount parameters and programCount programs.
    static std::optional<StateBlob> fromMemory (const void* data, size_t size,
                                                int expectedParameterCount, int programCount);
};

} // namespace sorvenax
