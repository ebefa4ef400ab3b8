#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace sorvenax
{

// Linux and BSD: the ports of the JACK server, asked of a helper process
// (the application run with JackPortLister::argument) rather than of a
// client of this one. libjack (up to 1.9.21 at least) cancels a closing
// client's notification thread at any instruction: caught while the server
// tells it of another client coming or going, that thread leaves a lock of
// libjack's taken for good, and this close and every later one in the
// process wait on it. A scan opens and closes a client, so a scan made here
// while other programs start or stop (a session being loaded) could hang the
// application. The helper writes the list before it closes; one that hangs
// is killed.
class JackPortScan
{
public:
    struct Ports
    {
        juce::StringArray outputs, inputs;   // full port names, "client:port"
    };

    // The helper is this executable unless another is named.
    explicit JackPortScan (juce::String helperExecutable = "/proc/self/exe");

    // Empty when no server answered, or the helper did not list in time.
    std::optional<Ports> scan() const;

    // How long a scan may take: a server that answers lists in milliseconds.
    static constexpr int timeoutMs = 5000;

private:
    juce::String helper;
};

// Makes the framework's JACK device type scan through JackPortScan, with this
// helper; call it once, before the first scan.
void scanJackPortsInHelperProcesses (juce::String helperExecutable = "/proc/self/exe");

} // namespace sorvenax
