/*
 * Connects to a named JACK server and copies one cycle of audio out of the process callback. The
 * test thread calls arm() and later getRecording(), while process() runs on JACK's thread; two
 * atomics pass the buffer between them, so the callback takes no lock.
 */
#include "JackCycleRecorder.h"

#include <jack/jack.h>

#include <algorithm>
#include <cmath>

namespace sorvenax
{

JackCycleRecorder::JackCycleRecorder (const std::string& serverName)
{
    jack_status_t status {};
    client = jack_client_open ("sorvenax-recorder", (jack_options_t) (JackNoStartServer | JackServerName),
                               &status, serverName.c_str());

    if (client == nullptr)
        return;

    port = jack_port_register (client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    // Has to be set before jack_activate(), as JACK doesn't accept a new callback on an active
    // client.
    jack_set_process_callback (client, processCallback, this);

    if (port == nullptr || jack_activate (client) != 0)
    {
        jack_client_close (client);
        client = nullptr;
    }
}

JackCycleRecorder::~JackCycleRecorder()
{
    if (client != nullptr)
    {
        jack_deactivate (client);
        jack_client_close (client);
    }
}

bool JackCycleRecorder::connectFrom (const std::string& sourcePort)
{
    return client != nullptr && jack_connect (client, sourcePort.c_str(), jack_port_name (port)) == 0;
}

void JackCycleRecorder::arm (float threshold)
{
    recordedFrames = 0;
    armedThreshold = threshold;
}

std::vector<float> JackCycleRecorder::getRecording() const
{
    const auto frames = recordedFrames.load();   // acquires the samples written before it
    return { cycle.begin(), cycle.begin() + frames };
}

int JackCycleRecorder::processCallback (unsigned int numFrames, void* self)
{
    static_cast<JackCycleRecorder*> (self)->process (numFrames);
    return 0;
}

void JackCycleRecorder::process (unsigned int numFrames)
{
    const auto threshold = armedThreshold.load();

    // A negative threshold means not armed. A cycle already recorded is kept until the next arm(),
    // and one longer than the buffer is skipped.
    if (threshold < 0.0f || recordedFrames.load() > 0 || numFrames > cycle.size())
        return;

    auto* data = static_cast<const float*> (jack_port_get_buffer (port, numFrames));

    if (data == nullptr || ! std::any_of (data, data + numFrames, [threshold] (float s) { return std::fabs (s) > threshold; }))
        return;

    std::copy (data, data + numFrames, cycle.begin());
    armedThreshold = -1.0f;
    // Stored last, since a count above zero tells the reader that the samples are complete. The
    // whole cycle is kept, including quiet frames before the first loud one.
    recordedFrames = numFrames;
}

} // namespace sorvenax
