/*
 * Checks the count in front of the text before MemoryBlock's decoder gets to allocate by it.
 */
#include "Base64StateText.h"

#include <limits>

namespace sorvenax::Base64StateText
{

bool hasSoundByteCount (const juce::String& text)
{
    const auto dot = text.indexOfChar ('.');

    // At most ten digits, so the 64-bit arithmetic below cannot overflow.
    if (dot < 1 || dot > 10 || ! text.substring (0, dot).containsOnly ("0123456789"))
        return false;

    const auto numBytes = text.substring (0, dot).getLargeIntValue();
    const auto numCharsAfterDot = (juce::int64) (text.length() - dot - 1);

    // Each character carries six bits: a count of 3 needs 24, so four characters pass and three do
    // not.
    return numBytes <= std::numeric_limits<int>::max() && numBytes * 8 <= numCharsAfterDot * 6;
}

bool decode (const juce::String& text, juce::MemoryBlock& data)
{
    return hasSoundByteCount (text) && data.fromBase64Encoding (text);
}

} // namespace sorvenax::Base64StateText
