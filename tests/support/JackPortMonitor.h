#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct _jack_client;
struct _jack_port;

namespace sorvenax
{

// A JACK client of its own with input ports that measure what arrives from
// the ports they are connected to: what really came out of the device.
class JackPortMonitor
{
public:
    // msBeforeActivation: the time between registering the ports and
    // activating the client, as programs that do other work in between.
    JackPortMonitor (const std::string& serverName, int numPorts, int msBeforeActivation = 0);
    ~JackPortMonitor();

    bool isActive() const noexcept      { return client != nullptr; }

    // Out of the graph with its ports kept, their connections gone: what a
    // stopping server does to each client a moment before it closes it.
    void deactivate();

    // "client:port" of another client into monitor port index.
    bool connectFrom (const std::string& sourcePort, int portIndex);

    // Starts a new measurement on the next JACK cycle.
    void restartMeasurement()           { restartRequested = true; }

    long long getFramesMeasured() const { return framesMeasured.load(); }
    float getPeak() const               { return peak.load(); }   // of the finite samples
    float getPeak (int portIndex) const;                          // of one port's finite samples
    long long getNonFiniteSamples() const { return nonFiniteSamples.load(); }

    JackPortMonitor (const JackPortMonitor&) = delete;
    JackPortMonitor& operator= (const JackPortMonitor&) = delete;

private:
    static int processCallback (unsigned int numFrames, void* self);
    void process (unsigned int numFrames);

    _jack_client* client = nullptr;
    std::vector<_jack_port*> ports;
    std::atomic<bool> restartRequested { false };
    std::atomic<long long> framesMeasured { 0 };
    std::atomic<float> peak { 0.0f };
    std::unique_ptr<std::atomic<float>[]> portPeaks;
    std::atomic<long long> nonFiniteSamples { 0 };
};

} // namespace sorvenax
