// The main window's look: title-bar buttons painted into images and checked
// pixel by pixel, without a window on screen.
#include "support/PixelChecks.h"
#include "wrapper/OtherLookAndFeel.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace sorvenax;

namespace
{
    const Colour nearBlack { 0xff101010 };
    const Colour lightGrey { 0xffaaaaaa };
    // Light grey at 60% over near black, worked out for each channel: 0.6 * 170 + 0.4 * 16 is
    // about 108. The result is opaque because the colour underneath is.
    const Colour lightGreyAt60OnNearBlack = nearBlack.overlaidWith (lightGrey.withAlpha (0.6f));

    // The smallest rectangle holding every pixel that differs from the background.
    Rectangle<int> boundsOfShape (const Image& image, Colour background)
    {
        // Starts empty, and the first differing pixel replaces it, so the origin is not drawn into
        // the result. Pixels (10, 8) and (20, 18) give x 10, y 8, width 11 and height 11. If
        // nothing differs, the result stays empty.
        Rectangle<int> bounds;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (! closeTo (image.getPixelAt (x, y), background, 4))
                    bounds = bounds.isEmpty() ? Rectangle<int> (x, y, 1, 1)
                                              : bounds.getUnion ({ x, y, 1, 1 });

        return bounds;
    }

    // A window wearing the look, holding a title-bar button the look made.
    struct StyledButton
    {
        explicit StyledButton (int buttonType, int width, int height)
        {
            // The window gets the look before the button is added, so the button finds this scheme
            // through its parent window when it paints.
            window.setLookAndFeel (&lookAndFeel);
            button.reset (lookAndFeel.createDocumentWindowButton (buttonType));
            // The base-class version is named because ResizableWindow has its own for debug
            // builds, which asserts against adding children directly.
            window.Component::addAndMakeVisible (button.get());
            button->setBounds (0, 0, width, height);
        }

        ~StyledButton()
        {
            // The button goes first, while its window still exists; then the window lets go of the
            // look, which must not be deleted while a component still uses it.
            button.reset();
            window.setLookAndFeel (nullptr);
        }

        Image paint (bool highlighted, bool down)
        {
            // Cleared to transparent, so a pixel the button fails to paint cannot pass for one of
            // the opaque colours expected.
            Image image (Image::ARGB, button->getWidth(), button->getHeight(), true);
            Graphics g (image);
            // Called directly with the two states as arguments, so no mouse and no visible window
            // are needed. The cast to a reference throws if the look did not make its own kind of
            // button.
            dynamic_cast<myLookAndFeel_V4_DocumentWindowButton&> (*button).paintButton (g, highlighted, down);
            return image;
        }

        // The order of these members matters: they are destroyed from the last to the first, so
        // the look outlives both the window and the button.
        OtherLookAndFeel lookAndFeel;
        ResizableWindow window { "window", false };
        std::unique_ptr<Button> button;
    };
}

TEST (OtherLookAndFeelTest, OnlyTheSchemesWidgetBackgroundBecomesNearBlack)
{
    OtherLookAndFeel other;
    LookAndFeel_V4 plain;

    const auto dark = LookAndFeel_V4::getDarkColourScheme();
    auto& scheme = other.getCurrentColourScheme();

    // Goes through the whole scheme, so a change to any entry other than widgetBackground fails as
    // well.
    for (int i = 0; i < LookAndFeel_V4::ColourScheme::numColours; ++i)
    {
        const auto colour = (LookAndFeel_V4::ColourScheme::UIColour) i;
        EXPECT_EQ (scheme.getUIColour (colour),
                   colour == LookAndFeel_V4::ColourScheme::widgetBackground ? nearBlack : dark.getUIColour (colour))
            << "scheme entry " << i;
    }

    // The colour table was derived before the change and is not rebuilt.
    for (auto id : { (int) ComboBox::backgroundColourId, (int) TextButton::buttonColourId,
                     (int) ResizableWindow::backgroundColourId, (int) PopupMenu::backgroundColourId })
        EXPECT_EQ (other.findColour (id), plain.findColour (id)) << "colour id " << id;
}

TEST (OtherLookAndFeelTest, MakesGreyCloseAndMinimiseButtonsAndLeavesOthersToTheFramework)
{
    OtherLookAndFeel lookAndFeel;

    for (auto [type, name] : { std::pair<int, const char*> { DocumentWindow::closeButton, "close" },
                               std::pair<int, const char*> { DocumentWindow::minimiseButton, "minimise" } })
    {
        // The look hands over a raw pointer that the caller owns, hence the unique_ptr.
        std::unique_ptr<Button> button (lookAndFeel.createDocumentWindowButton (type));
        ASSERT_NE (dynamic_cast<myLookAndFeel_V4_DocumentWindowButton*> (button.get()), nullptr) << name;
        EXPECT_EQ (button->getName(), name);
    }

    std::unique_ptr<Button> maximise (lookAndFeel.createDocumentWindowButton (DocumentWindow::maximiseButton));
    ASSERT_NE (maximise, nullptr);
    // The null cast shows that this button is not of the look's own class; the check before it
    // shows that one was made all the same.
    EXPECT_EQ (dynamic_cast<myLookAndFeel_V4_DocumentWindowButton*> (maximise.get()), nullptr);
    EXPECT_EQ (maximise->getName(), "maximise");
}

// The shape fits a square as high as the button, centred across it, with 30%
// of the height clear on every side.
struct TargetCase { int width, height; Rectangle<float> target; };

class TitleBarButtonTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P (TitleBarButtonTarget, ShapeFillsTheReducedCentredSquare)
{
    const auto param = GetParam();

    for (auto type : { (int) DocumentWindow::closeButton, (int) DocumentWindow::minimiseButton })
    {
        StyledButton styled (type, param.width, param.height);
        const auto image = styled.paint (false, false);

        // Opposite corners lie outside the shape at each size, so they show the plain background.
        EXPECT_TRUE (pixelIs (image, 0, 0, nearBlack));
        EXPECT_TRUE (pixelIs (image, param.width - 1, param.height - 1, nearBlack));

        // The cross's strokes meet in the middle; the thin bar only partly
        // covers the pixel there.
        const auto centre = param.target.getCentre().toInt();

        if (type == DocumentWindow::closeButton)
            EXPECT_TRUE (pixelIs (image, centre.x, centre.y, lightGrey));
        else
            EXPECT_FALSE (closeTo (image.getPixelAt (centre.x, centre.y), nearBlack, 20));

        const auto shape = boundsOfShape (image, nearBlack).toFloat();

        // Antialiased edges may touch the pixel next to the exact outline.
        EXPECT_NEAR (shape.getX(), param.target.getX(), 1.0f) << "type " << type;
        // getRight is one past the last differing pixel, which makes it comparable with the exact
        // outline: for 31 by 26 that is 9.8 + 10.4 = 20.2.
        EXPECT_NEAR (shape.getRight(), param.target.getRight(), 1.0f) << "type " << type;

        if (type == DocumentWindow::closeButton)
        {
            EXPECT_NEAR (shape.getY(), param.target.getY(), 1.0f);
            EXPECT_NEAR (shape.getBottom(), param.target.getBottom(), 1.0f);
        }
        else
        {
            // A bar through the middle, as thick as a cross's stroke.
            EXPECT_NEAR (shape.getCentreY(), param.target.getCentreY(), 1.0f);
            // Tells the bar from a cross: at 31 by 26 the bar has to be lower than 5.2 pixels,
            // where a cross is about 10.4 high.
            EXPECT_LT (shape.getHeight(), param.target.getHeight() * 0.5f);
        }
    }
}

// For 31 by 26 the margin is 0.3 * 26 = 7.8 and the side 26 - 2 * 7.8 = 10.4. The square starts at
// x = (31 - 26) / 2, cut to the whole pixel 2, so the target starts at 9.8. For 20 by 30 the
// square is wider than the button and starts at -5, which gives -5 + 9 = 4.
INSTANTIATE_TEST_SUITE_P (Sizes, TitleBarButtonTarget, ::testing::Values (
    TargetCase { 31, 26, { 9.8f, 7.8f, 10.4f, 10.4f } },
    TargetCase { 30, 20, { 11.0f, 6.0f, 8.0f, 8.0f } },
    TargetCase { 20, 30, { 4.0f, 9.0f, 12.0f, 12.0f } }),
    [] (const auto& testInfo) { return std::to_string (testInfo.param.width) + "x" + std::to_string (testInfo.param.height); });

// One button state with the colours it must give: corner is the background, shape the cross.
struct StateCase
{
    const char* name;
    bool highlighted, down, enabled, toggled;
    Colour corner, shape;
};

class TitleBarButtonState : public ::testing::TestWithParam<StateCase> {};

TEST_P (TitleBarButtonState, PaintsBackgroundAndShapeInTheStatesColours)
{
    const auto param = GetParam();

    // At this size the target's centre is 9.8 + 5.2 = 15 across and 7.8 + 5.2 = 13 down, the pixel
    // read below.
    StyledButton styled (DocumentWindow::closeButton, 31, 26);
    // Enabled and toggled are kept by the button itself, unlike highlighted and down, so they have
    // to be set before it paints.
    styled.button->setEnabled (param.enabled);
    styled.button->setToggleState (param.toggled, dontSendNotification);

    const auto image = styled.paint (param.highlighted, param.down);

    EXPECT_TRUE (pixelIs (image, 0, 0, param.corner)) << param.name;
    EXPECT_TRUE (pixelIs (image, 30, 25, param.corner)) << param.name;
    EXPECT_TRUE (pixelIs (image, 15, 13, param.shape)) << param.name;   // where the cross's strokes meet
}

// Mouse over swaps the two colours. Pressing or disabling dims whichever part is light grey, so
// with the mouse over it is the background that dims. Toggling changes nothing. Spaces are taken
// out of the names because the test framework does not accept them there: "mouse over" becomes
// "mouseover".
INSTANTIATE_TEST_SUITE_P (States, TitleBarButtonState, ::testing::Values (
    StateCase { "normal",                  false, false, true,  false, nearBlack, lightGrey },
    StateCase { "toggled",                 false, false, true,  true,  nearBlack, lightGrey },
    StateCase { "mouse over",              true,  false, true,  false, lightGrey, nearBlack },
    StateCase { "pressed with mouse over", true,  true,  true,  false, lightGreyAt60OnNearBlack, nearBlack },
    StateCase { "pressed",                 false, true,  true,  false, nearBlack, lightGreyAt60OnNearBlack },
    StateCase { "disabled",                false, false, false, false, nearBlack, lightGreyAt60OnNearBlack }),
    [] (const auto& testInfo) { return String (testInfo.param.name).removeCharacters (" ").toStdString(); });

TEST (OtherLookAndFeelTest, ButtonOutsideAStyledWindowPaintsOnGreyOrOnItsWindowsScheme)
{
    OtherLookAndFeel lookAndFeel;
    // No parent yet, so there is no window to take a scheme from, and the background falls back to
    // grey.
    std::unique_ptr<Button> loose (lookAndFeel.createDocumentWindowButton (DocumentWindow::closeButton));
    loose->setBounds (0, 0, 31, 26);

    Image image (Image::ARGB, 31, 26, true);
    {
        // The inner braces end the Graphics object, and with it the drawing, before the pixels are
        // read.
        Graphics g (image);
        dynamic_cast<myLookAndFeel_V4_DocumentWindowButton&> (*loose).paintButton (g, false, false);
    }
    EXPECT_TRUE (pixelIs (image, 0, 0, Colours::grey));
    // The cross stays light grey here: without a window only the background differs from the
    // styled button.
    EXPECT_TRUE (pixelIs (image, 15, 13, lightGrey));

    // In a window whose look is not a LookAndFeel_V4, the background stays grey;
    // with a plain LookAndFeel_V4 it is that scheme's widget background.
    LookAndFeel_V2 v2;
    LookAndFeel_V4 v4;

    for (auto [windowLook, expected] : { std::pair<LookAndFeel*, Colour> { &v2, Colours::grey },
                                         std::pair<LookAndFeel*, Colour> { &v4, LookAndFeel_V4::getDarkColourScheme()
                                                                                  .getUIColour (LookAndFeel_V4::ColourScheme::widgetBackground) } })
    {
        ResizableWindow window ("window", false);
        window.setLookAndFeel (windowLook);
        Component holder;
        // The window does not own the content, which is a local of this loop, and false keeps the
        // window from resizing to fit it.
        window.setContentNonOwned (&holder, false);
        holder.addAndMakeVisible (loose.get());

        Image inWindow (Image::ARGB, 31, 26, true);
        {
            Graphics g (inWindow);
            dynamic_cast<myLookAndFeel_V4_DocumentWindowButton&> (*loose).paintButton (g, false, false);
        }
        EXPECT_TRUE (pixelIs (inWindow, 0, 0, expected));

        // Undone from the inside out. The button is used again in the next round, so it leaves the
        // holder first; the window then drops the holder before that is destroyed, and the look
        // last.
        holder.removeChildComponent (loose.get());
        window.clearContentComponent();
        window.setLookAndFeel (nullptr);
    }
}
