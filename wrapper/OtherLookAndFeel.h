#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
    // The main window's look: the framework's dark scheme with a near-black
    // title bar and light grey close and minimise buttons.
    class OtherLookAndFeel : public LookAndFeel_V4
    {
    public:
        OtherLookAndFeel();
        ~OtherLookAndFeel() override;

        // Close and minimise get our own buttons; any other type is left to
        // the framework's look.
        Button* createDocumentWindowButton (int buttonType) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OtherLookAndFeel)
    };

    // A title-bar button that draws its shape on the window's widget background
    // and inverts itself while the mouse is over it.
    class myLookAndFeel_V4_DocumentWindowButton : public Button
    {
    public:
        myLookAndFeel_V4_DocumentWindowButton (const String& name, Colour colour,
                                               const Path& normalShape, const Path& toggledShape);
        ~myLookAndFeel_V4_DocumentWindowButton() override;

        void paintButton (Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        Colour colour;
        Path normalShape, toggledShape;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (myLookAndFeel_V4_DocumentWindowButton)
    };
}
