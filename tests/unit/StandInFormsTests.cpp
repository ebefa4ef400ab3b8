// The stand-in synth as a host sees it in each format: the buses and the
// parameters the application relies on.
#include "wrapper/HostedSynthLoader.h"
#include "wrapper/PluginProcessor.h"
#include "support/SynthFixture.h"

#include <gtest/gtest.h>

using namespace sorvenax;

TEST (StandInForms, Vst2OutputIsOneStereoBus)
{
    auto instance = SynthFixture::createVst2Instance();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getBusCount (true), 0);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE (instance->disableNonMainBuses());

    // The wrapper the loader builds mirrors it.
    ScopedSynthLocation location;
    ScopedAlertRecorder alerts;
    auto wrapper = loadHostedSynth();
    ASSERT_NE (wrapper, nullptr);
    ASSERT_EQ (wrapper->getBusCount (false), 1);
    EXPECT_EQ (wrapper->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

// The VST 3 format adds two parameters of its own after the synth's: the
// bypass switch every VST 3 plug-in exports, and the program list. It adds no
// MIDI-controller parameters.
TEST (StandInForms, BothFormsHaveTheSynthsParametersAtTheSameIndices)
{
    auto vst2 = SynthFixture::createVst2Instance();
    auto vst3 = SynthFixture::createVst3Instance();
    ASSERT_NE (vst2, nullptr);
    ASSERT_NE (vst3, nullptr);

    const auto& vst2Parameters = vst2->getParameters();
    const auto& vst3Parameters = vst3->getParameters();
    ASSERT_EQ (vst2Parameters.size(), 1224);
    ASSERT_EQ (vst3Parameters.size(), 1224 + 2);

    for (int i = 0; i < 1224; ++i)
        ASSERT_EQ (vst3Parameters[i]->getName (100), vst2Parameters[i]->getName (100)) << i;

    EXPECT_EQ (vst3->getBypassParameter(), vst3Parameters[1224]);
    EXPECT_EQ (vst3Parameters[1225]->getName (100), "Program");
    EXPECT_EQ (vst3Parameters[1225]->getNumSteps(), vst3->getNumPrograms());

    EXPECT_EQ (WrapperProcessor (std::move (vst2)).getParameters().size(), 1224);
}
