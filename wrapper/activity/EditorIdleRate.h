#pragma once

#include "EditorInputWatcher.h"
#include "SynthActivity.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvenax
{

// Chooses how often the synth's editor gets its idle calls. At the
// framework's rate (every 18-22 ms) while someone may be looking at it or
// using it: its window active, the pointer over it, or input or MIDI within
// the last few seconds. Otherwise at a slow rate that still drains the
// editor's own event queue. A click on a background window first brings
// the pointer in, which restores the full rate at once, before the click is
// handled. Where the pointer and the focus cannot be watched (no XInput 2),
// the rate stays full.
class EditorIdleRate : private juce::ComponentMovementWatcher,
                       private juce::Timer
{
public:
    EditorIdleRate (juce::Component& hostedEditor, SynthActivity&);
    ~EditorIdleRate() override;

    static constexpr int quietSpellMs = 5000;
    static constexpr int backgroundIdleIntervalMs = 250;

    // The rule: true for the framework's rate.
    static bool wantsFullRate (bool pointerInside, bool windowActive, juce::uint32 msSinceActivity) noexcept;

    // The name of the hosted editor's property that the framework's VST 2
    // editor reads as the slowest idle interval it may use.
    static constexpr const char* idleIntervalProperty = "idleIntervalMs";

private:
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override;
    void componentVisibilityChanged() override {}
    void timerCallback() override;

    void noteInput();
    void update();

    juce::Component& editor;
    SynthActivity& activity;
    EditorInputWatcher inputWatcher;
    juce::uint32 lastActivityMs = 0, lastActivityCount = 0;
    bool fullRate = true;

    JUCE_DECLARE_NON_COPYABLE (EditorIdleRate)
};

} // namespace sorvenax
