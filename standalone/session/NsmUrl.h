#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace sorvenax
{

// Where the session manager listens, from $NSM_URL ("osc.udp://host:port/").
struct NsmUrl
{
    juce::String host;
    int port = 0;

    // Nothing when the text is not a UDP OSC address with a host and a port.
    static std::optional<NsmUrl> parse (const juce::String& text);
};

} // namespace sorvenax
