/*
 * Talks OSC over one UDP socket to the session manager, sending from the caller's thread and
 * receiving on a thread of its own. announce() binds, starts that thread, sends the announce and
 * starts the answer timer. The thread checks the sender, parses each packet and posts it, so that
 * received() and the handlers run on the message thread. The flag opened marks that the announce
 * has been answered, by an open or by a refusal; until then, other requests are ignored.
 */
#include "NsmClient.h"

#include <cstdio>
#include <unistd.h>

using namespace juce;

namespace sorvenax
{

namespace
{
    // Carries a parsed message from the socket thread to the message thread; it owns its copy,
    // since the read buffer is reused for the next packet.
    struct Delivery : public Message
    {
        explicit Delivery (ReceivedOscMessage m) : message (std::move (m)) {}
        const ReceivedOscMessage message;
    };
}

NsmClient::NsmClient (Handlers h, const NsmUrl& url)
    : Thread ("NSM client"), handlers (std::move (h)), sessionManager (url)
{
}

NsmClient::~NsmClient()
{
    stopTimer();
    signalThreadShouldExit();
    // The thread wakes from its wait at least every 100 ms, well within these 2000 ms, and must be
    // done with the socket before the shutdown below.
    stopThread (2000);
    sender.disconnect();
    socket.shutdown();
}

bool NsmClient::connect (const NsmUrl& url)
{
    // Any free port: the session manager answers to wherever the announce came from.
    if (! socket.bindToPort (0))
        return false;

    // Sends through the bound socket, so the announce carries the port that run() reads from.
    if (! sender.connectToSocket (socket, url.host, url.port))
        return false;

    return startThread();
}

std::unique_ptr<NsmClient> NsmClient::announce (const NsmUrl& url, const String& executableName, Handlers handlers)
{
    std::unique_ptr<NsmClient> client (new NsmClient (std::move (handlers), url));

    if (! client->connect (url))
        return nullptr;

    OSCMessage message ("/nsm/server/announce");
    message.addString ("SorvenaX");
    message.addString (capabilities);
    message.addString (executableName);
    message.addInt32 (1);
    message.addInt32 (1);
    message.addInt32 ((int32) ::getpid());

    if (! client->sender.send (message))
        return nullptr;

    // Either answer, an open or a refusal, stops this timer; otherwise timerCallback() gives up.
    client->startTimer (answerTimeoutMs);
    return client;
}

void NsmClient::send (const OSCMessage& message)
{
    // A session manager that has gone leaves nobody to tell; playing goes on.
    sender.send (message);
}

void NsmClient::reply (const String& path, const String& message)
{
    send (OSCMessage ("/reply", path, message));
}

void NsmClient::replyWithError (const String& path, int code, const String& message)
{
    send (OSCMessage ("/error", path, (int32) code, message));
}

void NsmClient::tellDirty (bool dirty)
{
    send (OSCMessage (dirty ? "/nsm/client/is_dirty" : "/nsm/client/is_clean"));
}

void NsmClient::tellGuiShown (bool shown)
{
    send (OSCMessage (shown ? "/nsm/client/gui_is_shown" : "/nsm/client/gui_is_hidden"));
}

void NsmClient::timerCallback()
{
    stopTimer();

    if (! opened && handlers.giveUp != nullptr)
        handlers.giveUp ("no answer from the session manager");
}

void NsmClient::run()
{
    HeapBlock<char> buffer (65536);

    while (! threadShouldExit())
    {
        // The short timeout lets the loop notice a request to exit even when no packet comes.
        if (socket.waitUntilReady (true, 100) != 1)
            continue;

        String senderIp;
        int senderPort = 0;
        const auto size = socket.read (buffer, 65536, false, senderIp, senderPort);

        if (size <= 0)
            continue;

        if (! sessionManager.isFrom (senderIp, senderPort))
        {
            // Said once: a flood of them must not become a flood on stderr.
            if (! saidWhoIsIgnored)
            {
                saidWhoIsIgnored = true;
                std::fprintf (stderr, "SorvenaX: ignoring OSC from %s:%d, which is not NSM_URL's address\n",
                              senderIp.toRawUTF8(), senderPort);
                std::fflush (stderr);
            }

            continue;
        }

        // A packet that does not parse is dropped without a reply. postMessage() takes ownership
        // of the Delivery.
        if (auto message = ReceivedOscMessage::read (buffer, (size_t) size))
            postMessage (new Delivery (std::move (*message)));
    }
}

void NsmClient::handleMessage (const Message& message)
{
    if (auto* delivery = dynamic_cast<const Delivery*> (&message))
        received (delivery->message);
}

void NsmClient::received (const ReceivedOscMessage& message)
{
    const auto& address = message.address;
    const auto stringAt = [&message] (size_t index) { return message.stringAt (index); };

    if (address == "/error" && stringAt (0) == "/nsm/server/announce")
    {
        if (! opened)
        {
            stopTimer();
            // Set on a refusal too, so an open that arrives afterwards is ignored.
            opened = true;   // once only

            if (handlers.giveUp != nullptr)
                handlers.giveUp ("the session manager refused: " + stringAt (2));
        }

        return;
    }

    if (address == "/nsm/client/open")
    {
        // Without the switch capability the one open is all there is.
        if (opened || message.arguments.size() < 3)
            return;

        // Set before the handler runs, so a repeated open cannot start the application twice.
        opened = true;
        stopTimer();

        if (handlers.open != nullptr)
            handlers.open (stringAt (0), stringAt (2));

        return;
    }

    // A save or window request that comes before the answer to the announce has no session to act
    // on.
    if (! opened)
        return;

    if (address == "/nsm/client/save" && handlers.save != nullptr)
        handlers.save();
    else if (address == "/nsm/client/show_optional_gui" && handlers.showGui != nullptr)
        handlers.showGui (true);
    else if (address == "/nsm/client/hide_optional_gui" && handlers.showGui != nullptr)
        handlers.showGui (false);
}

} // namespace sorvenax
