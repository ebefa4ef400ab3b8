#include "NsmClient.h"

#include <unistd.h>

using namespace juce;

namespace sorvenax
{

namespace
{
    String stringAt (const OSCMessage& message, int index)
    {
        return index < message.size() && message[index].isString() ? message[index].getString() : String();
    }
}

NsmClient::NsmClient (Handlers h) : handlers (std::move (h)) {}

NsmClient::~NsmClient()
{
    stopTimer();
    receiver.removeListener (this);
    receiver.disconnect();
    sender.disconnect();
    socket.shutdown();
}

bool NsmClient::connect (const NsmUrl& url)
{
    // Any free port: the session manager answers to wherever the announce came from.
    if (! socket.bindToPort (0))
        return false;

    receiver.addListener (this);
    return receiver.connectToSocket (socket) && sender.connectToSocket (socket, url.host, url.port);
}

std::unique_ptr<NsmClient> NsmClient::announce (const NsmUrl& url, const String& executableName, Handlers handlers)
{
    std::unique_ptr<NsmClient> client (new NsmClient (std::move (handlers)));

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

void NsmClient::oscMessageReceived (const OSCMessage& message)
{
    const auto address = message.getAddressPattern().toString();

    if (address == "/error" && stringAt (message, 0) == "/nsm/server/announce")
    {
        if (! opened)
        {
            stopTimer();
            opened = true;   // once only

            if (handlers.giveUp != nullptr)
                handlers.giveUp ("the session manager refused: " + stringAt (message, 2));
        }

        return;
    }

    if (address == "/nsm/client/open")
    {
        // Without the switch capability the one open is all there is.
        if (opened || message.size() < 3)
            return;

        opened = true;
        stopTimer();

        if (handlers.open != nullptr)
            handlers.open (stringAt (message, 0), stringAt (message, 2));

        return;
    }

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
