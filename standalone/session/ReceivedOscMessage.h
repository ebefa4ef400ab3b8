#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace sorvenax
{

// One OSC message as a session manager sends it: an address and a few
// strings, 32-bit ints and floats. The framework's parser is private to its
// receiver, and its address classes throw on bad input, so incoming
// datagrams are read here and everything else (bundles, other argument
// types, anything out of bounds) is refused.
struct ReceivedOscMessage
{
    juce::String address;
    std::vector<juce::var> arguments;    // int, double (from a float) or String

    juce::String stringAt (size_t index) const;

    static constexpr size_t maxArguments = 32;

    static std::optional<ReceivedOscMessage> read (const void* data, size_t size);
};

} // namespace sorvenax
