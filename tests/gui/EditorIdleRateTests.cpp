// The synth's editor in the real window idles slowly once the pointer has
// been elsewhere for a quiet spell, and gets the full rate back the moment
// the pointer comes over it (before any click could be handled). The rate
// is what the host hands the framework's VST 2 editor; the pointer is moved
// on this test's own X server, as a person would move it.
#include "support/SpawnedProcess.h"
#include "support/WindowUnderTest.h"
#include "wrapper/PluginEditor.h"

#include <gtest/gtest.h>

using namespace sorvenax;
using namespace WindowUnderTest;

namespace
{
    bool movePointerTo (juce::Point<int> screenPosition)
    {
        return SpawnedProcess::run ({ "xdotool", "mousemove", juce::String (screenPosition.x), juce::String (screenPosition.y) }).has_value();
    }

    bool idlesSlowly (juce::Component& hostedEditor)
    {
        return hostedEditor.getProperties().contains (EditorIdleRate::idleIntervalProperty);
    }

    class EditorIdleRateTest : public WindowTestBase {};
}

TEST_F (EditorIdleRateTest, SlowAfterAQuietSpellAwayFullAgainWhenThePointerComesOver)
{
    auto window = create (&settings);
    window->setVisible (true);

    auto* wrapperEditor = dynamic_cast<MyPluginAudioProcessorEditor*> (editorOf (*window));
    ASSERT_NE (wrapperEditor, nullptr);
    auto* hostedEditor = wrapperEditor->getHostedEditor();
    ASSERT_NE (hostedEditor, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return hostedEditor->isShowing(); }, 10000));

    const auto editorArea = hostedEditor->getScreenBounds();
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    const auto away = juce::Point<int> (display.getRight() - 300, display.getBottom() - 5);
    ASSERT_FALSE (window->getScreenBounds().contains (away));

    // Another window takes the focus, as when the user turns to another program.
    juce::DocumentWindow other ("other", juce::Colours::grey, 0);
    other.setBounds (display.getRight() - 200, display.getBottom() - 200, 150, 150);
    other.setVisible (true);
    other.toFront (true);

    ASSERT_TRUE (movePointerTo (away));
    EXPECT_TRUE (pumpUntil ([&] { return idlesSlowly (*hostedEditor); }, EditorIdleRate::quietSpellMs + 5000))
        << "still at the full rate after a quiet spell with the pointer away and the focus elsewhere";

    ASSERT_TRUE (movePointerTo (editorArea.getCentre()));
    EXPECT_TRUE (pumpUntil ([&] { return ! idlesSlowly (*hostedEditor); }, 3000))
        << "the pointer over the editor did not bring the full rate back";

    // Over it, it stays at the full rate however long nothing happens.
    pumpMessages (EditorIdleRate::quietSpellMs + 1000);
    EXPECT_FALSE (idlesSlowly (*hostedEditor));

    ASSERT_TRUE (movePointerTo (away));
    EXPECT_TRUE (pumpUntil ([&] { return idlesSlowly (*hostedEditor); }, EditorIdleRate::quietSpellMs + 5000));
}
