/*
 * Pixel comparisons for tests that yield a gtest result, so a failed check reports the position
 * and both colours, alpha included.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace sorvenax
{

// Colours compared channel by channel, with room for the renderer's rounding.
inline bool closeTo (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    // The channels are promoted to int before subtracting, so the difference may be negative. With
    // the default tolerance 253 matches 255 and 252 does not.
    return std::abs (a.getRed() - b.getRed()) <= tolerance
        && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance
        && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected)
{
    const auto actual = image.getPixelAt (x, y);

    if (closeTo (actual, expected))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x"
                                         << actual.toDisplayString (true) << ", expected 0x"
                                         << expected.toDisplayString (true);
}

} // namespace sorvenax
