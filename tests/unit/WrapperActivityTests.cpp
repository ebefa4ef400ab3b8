// MIDI that reaches the synth through the wrapper is noted as activity (on
// the audio thread, so a counter); a block without MIDI is not.
#include "support/SynthFixture.h"
#include "wrapper/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace sorvenax;

TEST (WrapperActivity, ABlockWithMidiIsNotedAndASilentOneIsNot)
{
    auto instance = SynthFixture::createVst2Instance();
    ASSERT_NE (instance, nullptr);
    WrapperProcessor wrapper (std::move (instance));
    wrapper.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto before = wrapper.getActivity().getCount();

    wrapper.processBlock (buffer, midi);
    EXPECT_EQ (wrapper.getActivity().getCount(), before);

    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    wrapper.processBlock (buffer, midi);
    EXPECT_EQ (wrapper.getActivity().getCount(), before + 1);

    wrapper.releaseResources();
}
