// The buttons a real document window on screen gets from the main window's look.
#include "support/PixelChecks.h"
#include "wrapper/OtherLookAndFeel.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace sorvenax;

namespace
{
    const Colour nearBlack { 0xff101010 };
    const Colour lightGrey { 0xffaaaaaa };
}

// Setting a look makes the window discard its title bar buttons and have the new look create
// others. A button pointer taken before a switch is therefore dangling after it, which is why each
// check asks the window again.
TEST (OtherLookAndFeelTest, DocumentWindowRebuildsItsButtonsWhenTheLookComesAndGoes)
{
    OtherLookAndFeel lookAndFeel;
    // The maximise button is not asked for, so its getter has to stay null under the new look too.
    DocumentWindow window ("SorvenaX", Colours::black, DocumentWindow::minimiseButton | DocumentWindow::closeButton, true);
    window.setBounds (100, 100, 400, 300);
    window.setVisible (true);

    auto isOurs = [] (Button* b) { return dynamic_cast<myLookAndFeel_V4_DocumentWindowButton*> (b) != nullptr; };

    EXPECT_FALSE (isOurs (window.getCloseButton()));

    window.setLookAndFeel (&lookAndFeel);
    ASSERT_TRUE (isOurs (window.getCloseButton()));
    ASSERT_TRUE (isOurs (window.getMinimiseButton()));
    EXPECT_EQ (window.getMaximiseButton(), nullptr);

    // The real button, painted through the window: near-black with a grey cross.
    auto* close = window.getCloseButton();
    // The snapshot is in the button's own coordinates: its corner (0, 0) shows the background, its
    // centre the point where the cross's strokes meet.
    const auto snapshot = close->createComponentSnapshot (close->getLocalBounds());
    const auto centre = close->getLocalBounds().getCentre();
    EXPECT_TRUE (pixelIs (snapshot, 0, 0, nearBlack));
    EXPECT_TRUE (pixelIs (snapshot, centre.x, centre.y, lightGrey));

    // Null hands the window back to the default look, which must leave it with a close button and
    // not merely without ours.
    window.setLookAndFeel (nullptr);
    EXPECT_FALSE (isOurs (window.getCloseButton()));
    EXPECT_FALSE (isOurs (window.getMinimiseButton()));
    EXPECT_NE (window.getCloseButton(), nullptr);
}
