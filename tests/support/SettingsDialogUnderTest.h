/*
 * Lets a test open the settings dialog and look into its component tree. makeHolder() comes first,
 * since the other steps use the holder; replaceProcessor() may then swap the processor, and
 * openDialog() shows the window and finds it again on the desktop. The lookups for the selector,
 * toggle and labels all rest on findDescendants(), and TearDown() closes the dialog before the
 * holder goes.
 */
#pragma once

// The Audio/MIDI settings dialog opened on a real holder with the built synth,
// and processors that declare what the stand-in synth does not.
#include "support/QuietProcessor.h"
#include "support/SynthFixture.h"
#include "support/Waiting.h"
#include "standalone/SettingsComponent.h"
#include "standalone/StandalonePluginHolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sorvenax
{

namespace SettingsDialogUnderTest
{
using namespace juce;
using SettingsComponent = StandalonePluginHolder::SettingsComponent;
using PluginInOuts = StandalonePluginHolder::PluginInOuts;

// A processor with chosen main buses and MIDI output, to stand in for a synth
// that declares what the stand-in synth does not.
class BusStubProcessor : public QuietProcessor<AudioProcessor>
{
public:
    enum class Buses { none, stereoInAndOut };

    BusStubProcessor (Buses buses, bool makesMidi)
        : QuietProcessor (busesFor (buses)), producesMidiOutput (makesMidi) {}

    const String getName() const override                        { return "BusStub"; }
    bool producesMidi() const override                           { return producesMidiOutput; }

private:
    // Static because it runs while the base class is still being constructed, before this object's
    // members exist.
    static BusesProperties busesFor (Buses buses)
    {
        if (buses == Buses::none)
            return {};

        return BusesProperties().withInput ("In", AudioChannelSet::stereo())
                                .withOutput ("Out", AudioChannelSet::stereo());
    }

    const bool producesMidiOutput;
};

enum class ProcessorKind { builtSynth, stereoInAndOut, noBuses, noBusesMakingMidi };

// Returns null for builtSynth, for which there is no stub; replaceProcessor() returns before
// asking for it.
inline std::unique_ptr<AudioProcessor> makeStub (ProcessorKind kind)
{
    using Buses = BusStubProcessor::Buses;

    switch (kind)
    {
        case ProcessorKind::stereoInAndOut:    return std::make_unique<BusStubProcessor> (Buses::stereoInAndOut, false);
        case ProcessorKind::noBuses:           return std::make_unique<BusStubProcessor> (Buses::none, false);
        case ProcessorKind::noBusesMakingMidi: return std::make_unique<BusStubProcessor> (Buses::none, true);
        case ProcessorKind::builtSynth:        break;
    }

    return {};
}

// Walks the tree depth first, parents before their children. The root itself is not tested, and a
// match is still searched for further matches inside it.
template <typename ComponentType>
std::vector<ComponentType*> findDescendants (Component& root)
{
    std::vector<ComponentType*> found;

    for (auto* child : root.getChildren())
    {
        if (auto* c = dynamic_cast<ComponentType*> (child))
            found.push_back (c);

        auto below = findDescendants<ComponentType> (*child);
        found.insert (found.end(), below.begin(), below.end());
    }

    return found;
}

inline bool showsLabel (Component& root, const String& text)
{
    // isVisible() is the label's own flag, so a visible label inside a hidden parent counts as
    // shown.
    for (auto* label : findDescendants<Label> (root))
        if (label->isVisible() && label->getText() == text)
            return true;

    return false;
}

inline DialogWindow* findSettingsDialog()
{
    auto& desktop = Desktop::getInstance();

    // The dialog is a top-level window, so it is looked up on the desktop. Checking the content's
    // type passes over other dialog windows.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<DialogWindow*> (desktop.getComponent (i)))
            if (dynamic_cast<SettingsComponent*> (dialog->getContentComponent()) != nullptr)
                return dialog;

    return nullptr;
}

class SettingsDialogTest : public ::testing::Test
{
protected:
    void makeHolder (PluginInOuts config)
    {
        holder = std::make_unique<StandalonePluginHolder> (&settings, Array<PluginInOuts> { config });
        // A failed ASSERT leaves only this helper, so the test body carries on unless it checks
        // for failure itself.
        ASSERT_TRUE (holder->hasProcessor());
        ASSERT_TRUE (alerts.alerts.empty());
    }

    void replaceProcessor (ProcessorKind kind)
    {
        if (kind == ProcessorKind::builtSynth)
            return;

        // The assignment replaces the processor that is in use, so processing stops first and
        // starts again with the new one.
        holder->stopProcessing();
        holder->processor = makeStub (kind);
        holder->startProcessing();
    }

    // Opens the dialog the way the menu does and returns its content.
    SettingsComponent* openDialog()
    {
        holder->showAudioSettingsDialog();
        // Gives the message loop time to handle what showing the dialog has posted, before the
        // search.
        pumpMessages (50);
        dialog = findSettingsDialog();
        return dialog != nullptr ? dynamic_cast<SettingsComponent*> (dialog->getContentComponent()) : nullptr;
    }

    static AudioDeviceSelectorComponent* selectorOf (SettingsComponent& content)
    {
        auto selectors = findDescendants<AudioDeviceSelectorComponent> (content);
        // Gives null when there is none and also when there are several, so a test never checks an
        // arbitrary one.
        return selectors.size() == 1 ? selectors.front() : nullptr;
    }

    static ToggleButton* muteToggleOf (SettingsComponent& content)
    {
        // Matched by its exact text, so rewording the button in the dialog makes this return null.
        for (auto* toggle : findDescendants<ToggleButton> (content))
            if (toggle->getButtonText() == "Mute audio input")
                return toggle;

        return nullptr;
    }

    void TearDown() override
    {
        // Cancelled modal components finish through the message loop, so messages are pumped while
        // the holder they belong to still exists.
        ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpMessages (50);
        holder.reset();
    }

    ScopedSynthLocation location;
    ScopedAlertRecorder alerts;
    // Declared before the holder, which is given its address, so that it is destroyed after it.
    PropertySet settings;
    std::unique_ptr<StandalonePluginHolder> holder;
    // Not owned: set by openDialog() and no longer to be used once the dialog has closed.
    DialogWindow* dialog = nullptr;
};
}

} // namespace sorvenax
