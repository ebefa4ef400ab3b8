/*
 * Resolves the host once at construction, then compares each sender with the resulting list of
 * numeric addresses. A failed lookup leaves the list empty, and then no sender is accepted.
 */
#include "SessionManagerAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

using namespace juce;

namespace sorvenax
{

SessionManagerAddress::SessionManagerAddress (const NsmUrl& url) : port (url.port)
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;

    addrinfo* found = nullptr;

    if (getaddrinfo (url.host.toRawUTF8(), nullptr, &hints, &found) != 0)
        return;

    for (auto* info = found; info != nullptr; info = info->ai_next)
    {
        char text[INET_ADDRSTRLEN] = {};
        // The AF_INET hint makes this cast valid: only IPv4 results come back.
        const auto* address = reinterpret_cast<const sockaddr_in*> (info->ai_addr);

        if (inet_ntop (AF_INET, &address->sin_addr, text, sizeof (text)) != nullptr)
            addresses.addIfNotAlreadyThere (text);
    }

    freeaddrinfo (found);
}

bool SessionManagerAddress::isLoopback (const String& ip)
{
    return ip.startsWith ("127.");
}

bool SessionManagerAddress::isFrom (const String& senderIp, int senderPort) const
{
    if (senderPort != port || addresses.isEmpty())
        return false;

    if (addresses.contains (senderIp))
        return true;

    return isLoopback (senderIp) && std::all_of (addresses.begin(), addresses.end(), [] (const String& a) { return isLoopback (a); });
}

} // namespace sorvenax
