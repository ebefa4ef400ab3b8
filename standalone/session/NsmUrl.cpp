/*
 * Cuts the address text into host and port with string operations alone, looking no name up.
 */
#include "NsmUrl.h"

using namespace juce;

namespace sorvenax
{

std::optional<NsmUrl> NsmUrl::parse (const String& text)
{
    const String scheme ("osc.udp://");

    if (! text.startsWithIgnoreCase (scheme))
        return std::nullopt;

    const auto authority = text.substring (scheme.length()).upToFirstOccurrenceOf ("/", false, false);
    const auto host = authority.upToLastOccurrenceOf (":", false, false);
    const auto portText = authority.fromLastOccurrenceOf (":", false, false);

    // Without a colon both cuts return the whole text, so its presence is checked separately. At
    // most five digits keep getIntValue from overflowing; 99999 passes here and fails the range
    // check below.
    if (host.isEmpty() || ! authority.containsChar (':') || portText.isEmpty() || ! portText.containsOnly ("0123456789")
         || portText.length() > 5)
        return std::nullopt;

    const auto port = portText.getIntValue();

    if (port <= 0 || port > 65535)
        return std::nullopt;

    return NsmUrl { host, port };
}

} // namespace sorvenax
