/*
 * Plays the session manager's side of an OSC conversation over loopback UDP. The thread in run()
 * reads each datagram from the public socket, notes its sender and passes the bytes to the decode
 * socket; the receiver's own thread decodes them and queues the message. Callers take messages
 * from that queue, while send() replies from the public socket to the last noted sender. One lock
 * guards both the queue and the client's address.
 */
#include "NsmStandIn.h"

using namespace juce;

namespace sorvenax
{

NsmStandIn::NsmStandIn() : Thread ("NSM stand-in")
{
    // Port 0 lets the system choose a free port, so getUrl() has to ask the socket which one it
    // got.
    listening = publicSocket.bindToPort (0, "127.0.0.1") && decodeSocket.bindToPort (0, "127.0.0.1")
                 && handOnSocket.bindToPort (0, "127.0.0.1");

    if (! listening)
        return;

    receiver.addListener (this);
    // The sender shares the public socket, so replies leave from the port the client wrote to.
    // Port 1 is only a formal target: send() gives the real address each time.
    listening = receiver.connectToSocket (decodeSocket) && sender.connectToSocket (publicSocket, "127.0.0.1", 1);

    if (listening)
        startThread();
}

NsmStandIn::~NsmStandIn()
{
    stop();

    // The receiver's thread calls the listener: it has ended before the
    // listener goes.
    receiver.disconnect();
    receiver.removeListener (this);
}

void NsmStandIn::stop()
{
    signalThreadShouldExit();
    // run() waits at most 100 ms at a time, so it notices the exit signal well within these two
    // seconds.
    stopThread (2000);
    sender.disconnect();
    publicSocket.shutdown();

    const ScopedLock sl (lock);
    // With port 0, send() and sendFromAnotherPort() return false, as they do before a client has
    // written.
    clientPort = 0;
}

bool NsmStandIn::sendFromAnotherPort (const OSCMessage& message)
{
    String host;
    int port = 0;

    {
        const ScopedLock sl (lock);
        host = clientHost;
        port = clientPort;
    }

    DatagramSocket stranger (false);
    OSCSender strangersSender;

    return port > 0 && stranger.bindToPort (0, "127.0.0.1") && strangersSender.connectToSocket (stranger, host, port)
        && strangersSender.send (message);
}

String NsmStandIn::getUrl() const
{
    return "osc.udp://127.0.0.1:" + String (publicSocket.getBoundPort()) + "/";
}

void NsmStandIn::run()
{
    HeapBlock<char> buffer (65536);

    while (! threadShouldExit())
    {
        if (publicSocket.waitUntilReady (true, 100) != 1)
            continue;

        String host;
        int port = 0;
        const auto size = publicSocket.read (buffer, 65536, false, host, port);

        if (size <= 0)
            continue;

        {
            // Noted before the datagram is handed on, so whoever takes the message can already
            // answer its sender.
            const ScopedLock sl (lock);
            clientHost = host;
            clientPort = port;
        }

        handOnSocket.write ("127.0.0.1", decodeSocket.getBoundPort(), buffer, size);
    }
}

void NsmStandIn::oscMessageReceived (const OSCMessage& message)
{
    {
        const ScopedLock sl (lock);
        received.push_back (message);
    }

    arrived.signal();
}

// Removes and returns the oldest match; other messages stay queued for later calls. The queue is
// searched before the deadline is checked, so a timeout of 0 still looks once.
std::optional<OSCMessage> NsmStandIn::takeFirst (std::function<bool (const OSCMessage&)> matches, int timeoutMs)
{
    const auto end = Time::getMillisecondCounter() + (uint32) timeoutMs;

    for (;;)
    {
        {
            const ScopedLock sl (lock);

            for (auto it = received.begin(); it != received.end(); ++it)
            {
                if (matches (*it))
                {
                    auto message = *it;
                    received.erase (it);
                    return message;
                }
            }
        }

        const auto now = Time::getMillisecondCounter();

        if (now >= end)
            return std::nullopt;

        // Waits in slices of at most 100 ms and then searches again: a timeout of 250 gives about
        // 100, 100 and 50 when nothing arrives.
        arrived.wait ((int) jmin<uint32> (100, end - now));
    }
}

std::optional<OSCMessage> NsmStandIn::take (const String& address, int timeoutMs)
{
    return takeFirst ([&] (const OSCMessage& m) { return m.getAddressPattern().toString() == address; }, timeoutMs);
}

std::optional<OSCMessage> NsmStandIn::takeAnswerTo (const String& path, int timeoutMs)
{
    return takeFirst ([&] (const OSCMessage& m)
    {
        const auto address = m.getAddressPattern().toString();
        // An answer names the path it answers in its first argument, so the size and type are
        // checked before that argument is read as a string.
        return (address == "/reply" || address == "/error") && m.size() > 0 && m[0].isString() && m[0].getString() == path;
    }, timeoutMs);
}

int NsmStandIn::countWaiting (const String& address)
{
    const ScopedLock sl (lock);
    return (int) std::count_if (received.begin(), received.end(),
                                [&] (const OSCMessage& m) { return m.getAddressPattern().toString() == address; });
}

bool NsmStandIn::send (const OSCMessage& message)
{
    String host;
    int port = 0;

    {
        const ScopedLock sl (lock);
        host = clientHost;
        port = clientPort;
    }

    return port > 0 && sender.sendToIPAddress (host, port, message);
}

bool NsmStandIn::welcomeAndOpen (const String& path, const String& clientId)
{
    // The open goes out only if the welcome could be sent, which needs a client that has already
    // written.
    return send (OSCMessage (OSCAddressPattern ("/reply"), String ("/nsm/server/announce"), String ("Welcome"),
                             String ("Stand-in session manager"), String (":server-control:broadcast:optional-gui:")))
        && send (OSCMessage (OSCAddressPattern ("/nsm/client/open"), path, String ("SorvenaX"), clientId));
}

} // namespace sorvenax
