/*
 * Gives document windows a dark title bar with flat close and minimise buttons. The look and feel
 * stores the bar colour in its colour scheme and hands out the buttons; each button, when painted,
 * reads that colour back through the window it sits in. The two classes therefore share the scheme
 * entry, not a pointer to each other.
 */
#include "OtherLookAndFeel.h"

namespace juce
{
namespace
{
    const Colour titleBarBackground { 0xff101010 };
    const Colour titleBarButtonColour { 0xffaaaaaa };
    // Relative to the unit square the shapes are drawn in; painting scales it along with the
    // shape.
    constexpr float segmentThickness = 0.15f;
}

OtherLookAndFeel::OtherLookAndFeel()
{
    // Only the scheme changes: the colour table keeps what the base derived
    // from the dark scheme, so only the title bar and its buttons turn black.
    getCurrentColourScheme().setUIColour (ColourScheme::widgetBackground, titleBarBackground);
}

OtherLookAndFeel::~OtherLookAndFeel() = default;

Button* OtherLookAndFeel::createDocumentWindowButton (int buttonType)
{
    Path shape;

    if (buttonType == DocumentWindow::closeButton)
    {
        shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, segmentThickness);
        shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, segmentThickness);
        // The window that asked takes ownership of the button. The same path serves both toggle
        // states, so toggling changes nothing visible.
        return new myLookAndFeel_V4_DocumentWindowButton ("close", titleBarButtonColour, shape, shape);
    }

    if (buttonType == DocumentWindow::minimiseButton)
    {
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, segmentThickness);
        return new myLookAndFeel_V4_DocumentWindowButton ("minimise", titleBarButtonColour, shape, shape);
    }

    return LookAndFeel_V4::createDocumentWindowButton (buttonType);
}

//==============================================================================
myLookAndFeel_V4_DocumentWindowButton::myLookAndFeel_V4_DocumentWindowButton (const String& name, Colour c,
                                                                              const Path& normal, const Path& toggled)
    : Button (name), colour (c), normalShape (normal), toggledShape (toggled)
{
}

myLookAndFeel_V4_DocumentWindowButton::~myLookAndFeel_V4_DocumentWindowButton() = default;

void myLookAndFeel_V4_DocumentWindowButton::paintButton (Graphics& g, bool shouldDrawButtonAsHighlighted,
                                                         bool shouldDrawButtonAsDown)
{
    // Grey remains when the button is in no resizable window or that window's look is not a V4
    // one.
    auto background = Colours::grey;

    if (auto* window = findParentComponentOfClass<ResizableWindow>())
        if (auto* lf = dynamic_cast<LookAndFeel_V4*> (&window->getLookAndFeel()))
            background = lf->getCurrentColourScheme().getUIColour (LookAndFeel_V4::ColourScheme::widgetBackground);

    g.fillAll (background);

    g.setColour ((! isEnabled() || shouldDrawButtonAsDown) ? colour.withAlpha (0.6f) : colour);

    // Swaps the two colours. The fill uses the colour set just above, dimmed or not, so it must
    // come before the switch to the background colour.
    if (shouldDrawButtonAsHighlighted)
    {
        g.fillAll();
        g.setColour (background);
    }

    auto& shape = getToggleState() ? toggledShape : normalShape;

    // A square as high as the button, centred across it (it may overhang a
    // narrow button), with 30% of the height left clear on every side.
    const auto height = getHeight();
    // For a 36 by 30 button the square starts at x = 3 and shrinks by 9 a side, leaving 12 by 12
    // at (12, 9).
    const auto target = Rectangle<int> ((getWidth() - height) / 2, 0, height, height)
                            .toFloat()
                            .reduced ((float) height * 0.3f);

    // Proportions are kept: in that 12 by 12 area the minimise bar becomes 12 wide and 1.8 high,
    // not a filled square.
    g.fillPath (shape, shape.getTransformToScaleToFit (target, true));
}
}
