/*
 * Sends a batch of three-byte MIDI events to a JACK server within a single process cycle.
 * sendInOneCycle() hands the batch to the process thread through sendRequested and polls written
 * for the number of events that went out.
 */
#include "JackNoteSender.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <chrono>
#include <thread>

namespace sorvenax
{

JackNoteSender::JackNoteSender (const std::string& serverName, int msBeforeActivation)
{
    jack_status_t status {};
    client = jack_client_open ("sorvenax-notes", (jack_options_t) (JackNoStartServer | JackServerName),
                               &status, serverName.c_str());

    if (client == nullptr)
        return;

    port = jack_port_register (client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback (client, processCallback, this);
    // During this pause the port is registered but the client is not yet active.
    std::this_thread::sleep_for (std::chrono::milliseconds (msBeforeActivation));

    if (port == nullptr || jack_activate (client) != 0)
    {
        jack_client_close (client);
        client = nullptr;
    }
}

JackNoteSender::~JackNoteSender()
{
    if (client != nullptr)
    {
        jack_deactivate (client);
        jack_client_close (client);
    }
}

void JackNoteSender::deactivate()
{
    if (client != nullptr)
        jack_deactivate (client);
}

bool JackNoteSender::connectTo (const std::string& destinationPort)
{
    return client != nullptr && jack_connect (client, jack_port_name (port), destinationPort.c_str()) == 0;
}

int JackNoteSender::sendInOneCycle (const std::vector<Event>& events, int timeoutMs)
{
    // A request that timed out stays pending, so further calls give -1 until a cycle has taken it;
    // pending must not change while the process thread may read it.
    if (client == nullptr || sendRequested)
        return -1;

    pending = events;
    written = -1;
    sendRequested = true;   // publishes pending to the process thread

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (written < 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));

    return written;
}

int JackNoteSender::processCallback (unsigned int numFrames, void* self)
{
    static_cast<JackNoteSender*> (self)->process (numFrames);
    return 0;
}

void JackNoteSender::process (unsigned int numFrames)
{
    auto* buffer = jack_port_get_buffer (port, numFrames);

    if (buffer == nullptr)
        return;

    // Needed in every cycle, also without a request, or old events could be sent again.
    jack_midi_clear_buffer (buffer);

    if (! sendRequested)
        return;

    int count = 0;

    // An event beyond the cycle is dropped, not deferred: with 256 frames, events at 0, 10 and 300
    // give a count of 2. They must be in frame order, as JACK doesn't sort them.
    for (const auto& event : pending)
        if (event.frame < numFrames && jack_midi_event_write (buffer, event.frame, event.bytes, 3) == 0)
            ++count;

    // Cleared before written is set, so that a caller that sees the result can send again at once.
    sendRequested = false;
    written = count;
}

} // namespace sorvenax
