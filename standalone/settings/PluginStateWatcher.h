#pragma once

#include "../../wrapper/activity/SynthActivity.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace sorvenax
{

// Tells the message thread when the synth's state may have changed. The
// synth reports parameter and program changes on any thread, the audio
// thread too, so a report only raises a flag. The processor's own
// parameters are listened to as well: a change made through them (the
// generic editor) is not reported back by the synth. A one-second timer on
// the message thread takes the flag up. State that a synth changes without
// a report (settings kept on its editor's side, a program change by MIDI)
// is found by a comparison every ten seconds, but only when something could
// have made one since the last: MIDI or input reached the synth (its
// activity). With nobody touching the editor and no MIDI, the synth is not
// asked for its state at all (some synths leak on every ask). Without
// activity to go by, every ten seconds.
// What to compare and store is the owner's affair.
class PluginStateWatcher : private juce::AudioProcessorListener,
                           private juce::AudioProcessorParameter::Listener,
                           private juce::Timer
{
public:
    explicit PluginStateWatcher (std::function<void()> checkForChangedState);
    ~PluginStateWatcher() override;

    // Starts watching this processor (stops with nullptr). The processor
    // must outlive the watching.
    void watch (juce::AudioProcessor* processorToWatch, const SynthActivity* activityToGoBy = nullptr);

    static constexpr int reportCheckIntervalMs = 1000;
    static constexpr int comparisonIntervalTicks = 10;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override;
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;

    std::function<void()> checkForChangedState;
    juce::AudioProcessor* processor = nullptr;
    std::atomic<bool> changeReported { false };
    int ticksSinceCheck = 0;
    const SynthActivity* activity = nullptr;
    uint32_t activityCountAtComparison = 0;

    JUCE_DECLARE_NON_COPYABLE (PluginStateWatcher)
};

} // namespace sorvenax
