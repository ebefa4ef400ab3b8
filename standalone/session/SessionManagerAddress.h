#pragma once

#include "NsmUrl.h"

namespace sorvenax
{

// Who may talk to this application over its session socket: the session
// manager named by $NSM_URL and nobody else on the machine or the network.
class SessionManagerAddress
{
public:
    // The host's IPv4 addresses, looked up once (the socket speaks IPv4 only).
    explicit SessionManagerAddress (const NsmUrl& url);

    // A session manager bound to all interfaces answers a message sent to
    // one loopback address (its host name's 127.0.1.1) from another
    // (127.0.0.1): on loopback the port alone tells it apart.
    bool isFrom (const juce::String& senderIp, int senderPort) const;

private:
    static bool isLoopback (const juce::String& ip);

    juce::StringArray addresses;
    int port = 0;
};

} // namespace sorvenax
