/*
 * Supplies the functions that turn parameter values into display text and typed text back into
 * values. Each factory returns a lambda; the formatters take the value and a maximum length, and
 * the parsers take just the text. Parsers read the leading number and, where it matters, look for
 * a unit.
 */
#include "ValueFormats.h"

namespace sorvenax::ValueFormats
{
namespace
{
// A length of 0 or less means no limit; otherwise the end is cut off, unit included.
juce::String limited (const juce::String& text, int maximumLength)
{
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

// Adds a plus sign to positive values; negative ones bring their own minus, and zero has no sign.
juce::String signedNumber (float value, int decimals)
{
    return (value > 0.0f ? "+" : "") + juce::String (value, decimals);
}
} // namespace

ToText decibels()
{
    // From -59.95 down, one decimal would show -60.0 or lower, so the text becomes "-inf dB".
    return [] (float v, int len) { return limited (v <= -59.95f ? juce::String ("-inf dB") : juce::String (v, 1) + " dB", len); };
}

ToText hertz()
{
    return [] (float v, int len)
    {
        // 1500 shows as "1.50 kHz" and 5 as "5.00 Hz".
        return limited (v >= 1000.0f ? juce::String (v / 1000.0f, 2) + " kHz"
                                     : juce::String (v, v < 10.0f ? 2 : 0) + " Hz", len);
    };
}

ToText seconds()
{
    return [] (float v, int len)
    {
        // 0.25 shows as "250 ms" and 1.5 as "1.50 s".
        return limited (v < 1.0f ? juce::String (juce::roundToInt (v * 1000.0f)) + " ms"
                                 : juce::String (v, 2) + " s", len);
    };
}

ToText milliseconds()
{
    return [] (float v, int len) { return limited (juce::String (juce::roundToInt (v)) + " ms", len); };
}

ToText percent()
{
    return [] (float v, int len) { return limited (juce::String (juce::roundToInt (v * 100.0f)) + " %", len); };
}

ToText cents()
{
    return [] (float v, int len) { return limited (signedNumber (v, 0) + " ct", len); };
}

ToText semitones()
{
    return [] (float v, int len) { return limited (signedNumber (v, 1) + " st", len); };
}

ToText octaves()
{
    return [] (float v, int len) { return limited (signedNumber (v, 2) + " oct", len); };
}

ToText pan()
{
    return [] (float v, int len)
    {
        // Rounded before the test, so 0.004 still reads "C", while -0.5 reads "50 L".
        const auto amount = juce::roundToInt (std::abs (v) * 100.0f);
        return limited (amount == 0 ? juce::String ("C")
                                    : juce::String (amount) + (v < 0.0f ? " L" : " R"), len);
    };
}

ToText plain (int decimals)
{
    // Captured by value, because the lambda outlives this call.
    return [decimals] (float v, int len) { return limited (juce::String (v, decimals), len); };
}

FromText number()
{
    return [] (const juce::String& text) { return text.getFloatValue(); };
}

FromText frequency()
{
    return [] (const juce::String& text)
    {
        const auto value = text.getFloatValue();
        // "1.5 kHz" and "1.5k" both give 1500; without a k the number is taken as hertz.
        return text.containsIgnoreCase ("k") ? value * 1000.0f : value;
    };
}

FromText time()
{
    return [] (const juce::String& text)
    {
        const auto value = text.getFloatValue();
        // The result is in seconds: "250 ms" gives 0.25, and a bare number counts as seconds.
        return text.containsIgnoreCase ("ms") ? value / 1000.0f : value;
    };
}

FromText percentage()
{
    // Reverses percent(): "25 %" gives 0.25, and so does a bare 25.
    return [] (const juce::String& text) { return text.getFloatValue() / 100.0f; };
}
} // namespace sorvenax::ValueFormats
