/*
 * Finds and drives a popup menu purely from outside the application, through screen positions,
 * window ids and screenshots. open() snapshots the visible windows, clicks, and takes a window id
 * absent from that snapshot to be the menu. It then compares screenshots until the menu's area has
 * changed, and the rectangle it returns is what firstItemOf() and lastItemOf() turn into click
 * points.
 */
#include "OptionsMenuClicks.h"

namespace sorvenax
{

namespace
{
    // True once more than 5% of the area's pixels differ: a 200 x 100 area has 20000 pixels, so
    // 1000 changed ones are not enough and 1001 are. An invalid screenshot counts as no
    // difference, so a caller that polls keeps waiting.
    bool differs (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        if (! a.isValid() || ! b.isValid())
            return false;

        int changed = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                changed += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return changed * 20 > area.getWidth() * area.getHeight();
    }
}

namespace OptionsMenuClicks
{
    juce::Point<int> optionsButtonOf (juce::Rectangle<int> window)  { return window.getPosition() + juce::Point<int> (38, 15); }
    juce::Point<int> firstItemOf (juce::Rectangle<int> menu)        { return { menu.getCentreX(), menu.getY() + 12 }; }
    // getBottom() is one past the last row, so 13 mirrors the 12 used for the first item: a menu
    // with rows 100 to 179 gets clicks at 112 and 167.
    juce::Point<int> lastItemOf (juce::Rectangle<int> menu)         { return { menu.getCentreX(), menu.getBottom() - 13 }; }

    std::optional<juce::Rectangle<int>> open (const XvfbServer& display, const AppUnderTest& app, juce::Rectangle<int> window,
                                              juce::String* menuWindowId)
    {
        // Taken once, before all attempts, so a menu that appears late from an earlier click still
        // counts as new.
        const auto windowsBefore = app.findVisibleWindows();

        for (int attempt = 0; attempt < 3; ++attempt)
        {
            display.click ({ window.getCentreX(), window.getY() + 13 });
            juce::Thread::sleep (300);

            // Taken after the activating click, so that a repaint caused by activation is not
            // mistaken for the menu being drawn.
            const auto screenBefore = display.takeScreenshot();

            if (! display.click (optionsButtonOf (window)))
                return std::nullopt;

            std::optional<juce::Rectangle<int>> menu;

            waitUntil ([&]
            {
                for (auto& id : app.findVisibleWindows())
                {
                    if (! windowsBefore.contains (id))
                    {
                        menu = app.getWindowBounds (id);

                        if (menuWindowId != nullptr)
                            *menuWindowId = id;
                    }
                }

                return menu.has_value();
            }, attempt < 2 ? 5000 : 10000);

            if (! menu.has_value())
                continue;

            // Only a menu that is drawn and has been up a moment takes a click.
            if (! waitUntil ([&] { return differs (screenBefore, display.takeScreenshot(), *menu); }, 10000))
                return std::nullopt;

            juce::Thread::sleep (500);
            return menu;
        }

        return std::nullopt;
    }
}

} // namespace sorvenax
