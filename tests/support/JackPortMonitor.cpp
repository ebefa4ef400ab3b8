/*
 * Opens a JACK client with input ports and measures the absolute peak and the count of NaN or
 * infinite samples that reach them. JACK runs processCallback on its own thread, which passes each
 * block to process(); results cross to the getters through atomics. A failed open or activation
 * leaves client null, and connecting then returns false.
 */
#include "JackPortMonitor.h"

#include <jack/jack.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace sorvenax
{

JackPortMonitor::JackPortMonitor (const std::string& serverName, int numPorts, int msBeforeActivation)
{
    jack_status_t status {};
    client = jack_client_open ("sorvenax-monitor", (jack_options_t) (JackNoStartServer | JackServerName),
                               &status, serverName.c_str());

    if (client == nullptr)
        return;

    // Allocated before activation because process() indexes it from its first cycle.
    portPeaks = std::make_unique<std::atomic<float>[]> ((size_t) numPorts);

    for (int i = 0; i < numPorts; ++i)
        ports.push_back (jack_port_register (client, ("in_" + std::to_string (i + 1)).c_str(),
                                             JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));

    jack_set_process_callback (client, processCallback, this);
    std::this_thread::sleep_for (std::chrono::milliseconds (msBeforeActivation));

    if (jack_activate (client) != 0)
    {
        // Closing invalidates the port handles still held in ports, so client becomes null and
        // connectFrom() checks it before using them.
        jack_client_close (client);
        client = nullptr;
    }
}

JackPortMonitor::~JackPortMonitor()
{
    if (client != nullptr)
    {
        jack_deactivate (client);
        jack_client_close (client);
    }
}

void JackPortMonitor::deactivate()
{
    if (client != nullptr)
        jack_deactivate (client);
}

bool JackPortMonitor::connectFrom (const std::string& sourcePort, int portIndex)
{
    if (client == nullptr || portIndex < 0 || portIndex >= (int) ports.size())
        return false;

    return jack_connect (client, sourcePort.c_str(), jack_port_name (ports[(size_t) portIndex])) == 0;
}

float JackPortMonitor::getPeak (int portIndex) const
{
    return portIndex >= 0 && portIndex < (int) ports.size() ? portPeaks[(size_t) portIndex].load() : 0.0f;
}

int JackPortMonitor::processCallback (unsigned int numFrames, void* self)
{
    static_cast<JackPortMonitor*> (self)->process (numFrames);
    return 0;
}

void JackPortMonitor::process (unsigned int numFrames)
{
    // The reset happens here, between blocks, so it cannot interleave with the load and store of
    // the peaks below. Until the next cycle the getters still return the old measurement.
    if (restartRequested.exchange (false))
    {
        framesMeasured = 0;
        peak = 0.0f;

        for (size_t p = 0; p < ports.size(); ++p)
            portPeaks[p] = 0.0f;
        nonFiniteSamples = 0;
    }

    float blockPeak = peak.load();
    long long blockNonFinite = 0;

    for (size_t p = 0; p < ports.size(); ++p)
    {
        if (auto* data = static_cast<const float*> (jack_port_get_buffer (ports[p], numFrames)))
        {
            float portPeak = portPeaks[p].load();

            for (unsigned int i = 0; i < numFrames; ++i)
            {
                // Samples 0.5, -0.8 and NaN give a port peak of 0.8 and one non-finite sample.
                if (std::isfinite (data[i]))
                    portPeak = std::fmax (portPeak, std::fabs (data[i]));
                else
                    ++blockNonFinite;
            }

            portPeaks[p] = portPeak;
            blockPeak = std::fmax (blockPeak, portPeak);
        }
    }

    peak = blockPeak;
    nonFiniteSamples += blockNonFinite;
    // Added last: without a restart in between, a reader that sees this count grow finds those
    // frames already in the peaks.
    framesMeasured += numFrames;
}

} // namespace sorvenax
