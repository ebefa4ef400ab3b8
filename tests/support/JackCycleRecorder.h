#pragma once

#include <atomic>
#include <string>
#include <vector>

struct _jack_client;
struct _jack_port;

namespace sorvenax
{

// A JACK client of its own with one audio input port that keeps the first
// cycle, after it is armed, holding a sample above a threshold: what a
// device really put out, frame by frame.
class JackCycleRecorder
{
public:
    explicit JackCycleRecorder (const std::string& serverName);
    ~JackCycleRecorder();

    bool isActive() const noexcept      { return client != nullptr; }

    // "client:port" of another client into our port.
    bool connectFrom (const std::string& sourcePort);

    void arm (float threshold = 1.0e-4f);

    // The recorded cycle once there is one (check hasRecorded first).
    bool hasRecorded() const noexcept               { return recordedFrames.load() > 0; }
    std::vector<float> getRecording() const;

    JackCycleRecorder (const JackCycleRecorder&) = delete;
    JackCycleRecorder& operator= (const JackCycleRecorder&) = delete;

private:
    static int processCallback (unsigned int numFrames, void* self);
    void process (unsigned int numFrames);

    _jack_client* client = nullptr;
    _jack_port* port = nullptr;
    std::vector<float> cycle = std::vector<float> (16384);
    std::atomic<float> armedThreshold { -1.0f };
    std::atomic<unsigned int> recordedFrames { 0 };
};

} // namespace sorvenax
