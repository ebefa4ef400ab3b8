#pragma once

#include <atomic>
#include <string>
#include <vector>

struct _jack_client;
struct _jack_port;

namespace sorvenax
{

// A JACK client of its own with one MIDI output port, as a sequencer in a
// patch bay: it writes the events it is given into a single JACK cycle, each
// at its own frame of that cycle.
class JackNoteSender
{
public:
    struct Event
    {
        unsigned int frame;
        unsigned char bytes[3];
    };

    // msBeforeActivation: the time between registering the port and
    // activating the client, as programs that do other work in between.
    explicit JackNoteSender (const std::string& serverName, int msBeforeActivation = 0);
    ~JackNoteSender();

    bool isActive() const noexcept      { return client != nullptr; }

    // Out of the graph with its ports kept, their connections gone: what a
    // stopping server does to each client a moment before it closes it.
    void deactivate();

    // Our port into "client:port" of another client.
    bool connectTo (const std::string& destinationPort);

    // Hands the events to the next cycle and waits (bounded) until it has
    // written them. Returns how many the port took.
    int sendInOneCycle (const std::vector<Event>& events, int timeoutMs = 10000);

    JackNoteSender (const JackNoteSender&) = delete;
    JackNoteSender& operator= (const JackNoteSender&) = delete;

private:
    static int processCallback (unsigned int numFrames, void* self);
    void process (unsigned int numFrames);

    _jack_client* client = nullptr;
    _jack_port* port = nullptr;
    std::vector<Event> pending;
    std::atomic<bool> sendRequested { false };
    std::atomic<int> written { -1 };
};

} // namespace sorvenax
