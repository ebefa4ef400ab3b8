#pragma once

#include "SynthFixture.h"
#include "Waiting.h"
#include "standalone/MainContentComponent.h"
#include "standalone/StandaloneFilterWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace sorvenax
{

// The main window built in the test process, with the synth from the build
// tree and alerts recorded instead of shown.
namespace WindowUnderTest
{
    using Channels = juce::Array<juce::StandalonePluginHolder::PluginInOuts>;

    using InOuts = juce::StandalonePluginHolder::PluginInOuts;

    inline Channels appChannels()        { return Channels { InOuts { 0, 2 } }; }   // what the application passes
    inline Channels withInputChannels()  { return Channels { InOuts { 1, 2 } }; }   // makes a feedback loop possible

    // A test name made of the letters and digits of a description.
    std::string testNameFrom (const char* description);

    std::unique_ptr<juce::StandaloneFilterWindow> create (juce::PropertySet* settings,
                                                          const Channels& channels = appChannels());

    // The same window around a small processor with parameters and no editor
    // of its own, so the framework's generic editor is shown.
    std::unique_ptr<juce::StandaloneFilterWindow> createWithEditorlessProcessor (juce::PropertySet* settings,
                                                                                 const Channels& channels = appChannels());

    juce::AudioProcessorEditor* editorOf (juce::StandaloneFilterWindow&);
}

// Makes the desktop report the given displays for as long as it lives, so
// that placement can be seen on layouts this X server does not have.
class ScopedDisplayLayout
{
public:
    struct Area { juce::Rectangle<int> total, user; bool isMain = false; };

    explicit ScopedDisplayLayout (const std::vector<Area>& areas);
    ~ScopedDisplayLayout();

private:
    juce::Array<juce::Displays::Display> original;
};

// A test with the built synth in place, alerts recorded, settings of its own,
// and nothing modal left open behind it.
class WindowTestBase : public ::testing::Test
{
protected:
    ScopedSynthLocation synth;
    ScopedAlertRecorder alerts;
    juce::PropertySet settings;

    void TearDown() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpMessages (100);
    }
};

} // namespace sorvenax
