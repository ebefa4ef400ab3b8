// The player's MIDI output follows the audio device: the device manager's
// default MIDI output from each start, none after each stop. The player does
// not tell which output it holds, so this test binary is linked with the
// holder's calls of AudioProcessorPlayer::setMidiOutput routed through a
// recorder that passes each call on unchanged.
#include "standalone/StandalonePluginHolder.h"
#include "support/HolderTestEnvironment.h"
#include "support/ScriptedAudioDevice.h"

#include <gtest/gtest.h>

#include <vector>

using namespace juce;
using namespace sorvenax;

namespace
{
    struct SetMidiOutputCall
    {
        AudioProcessorPlayer* player;
        MidiOutput* output;

        bool operator== (const SetMidiOutputCall& other) const   { return player == other.player && output == other.output; }
    };

    std::vector<SetMidiOutputCall> setMidiOutputCalls;
}

// The link step's --wrap names for AudioProcessorPlayer::setMidiOutput (MidiOutput*).
extern "C" void __real__ZN4juce20AudioProcessorPlayer13setMidiOutputEPNS_10MidiOutputE (AudioProcessorPlayer*, MidiOutput*);

extern "C" void __wrap__ZN4juce20AudioProcessorPlayer13setMidiOutputEPNS_10MidiOutputE (AudioProcessorPlayer* player, MidiOutput* output)
{
    setMidiOutputCalls.push_back ({ player, output });
    __real__ZN4juce20AudioProcessorPlayer13setMidiOutputEPNS_10MidiOutputE (player, output);
}

TEST (HolderMidiOutput, IsTheDefaultOutputFromEachDeviceStartAndNoneFromEachStop)
{
    HolderTestEnvironment env;
    auto holder = std::make_unique<StandalonePluginHolder> (nullptr, Array<StandalonePluginHolder::PluginInOuts> { StandalonePluginHolder::PluginInOuts { 0, 2 } });
    auto* player = &holder->player;

    // No MIDI device can be opened here, so the default output is none; what
    // is seen is that the holder asks for it at the start.
    const SetMidiOutputCall fromStart { player, holder->deviceManager.getDefaultMidiOutput() };
    const SetMidiOutputCall fromStop { player, nullptr };

    setMidiOutputCalls.clear();
    auto* device = openScriptedDevice (holder->deviceManager, {}, 0, 2, 512);
    ASSERT_NE (device, nullptr);
    ASSERT_FALSE (setMidiOutputCalls.empty());
    EXPECT_EQ (setMidiOutputCalls.back(), fromStart);

    // Never from the audio path.
    setMidiOutputCalls.clear();
    device->process (512);
    device->process (2000);
    EXPECT_TRUE (setMidiOutputCalls.empty());

    holder->deviceManager.closeAudioDevice();
    EXPECT_EQ (setMidiOutputCalls, std::vector<SetMidiOutputCall> { fromStop });

    setMidiOutputCalls.clear();
    holder->deviceManager.restartLastAudioDevice();
    ASSERT_NE (getScriptedDevice (holder->deviceManager), nullptr);
    EXPECT_EQ (setMidiOutputCalls, std::vector<SetMidiOutputCall> { fromStart });

    // Going away stops the device, and the output goes with it.
    setMidiOutputCalls.clear();
    holder.reset();
    ASSERT_FALSE (setMidiOutputCalls.empty());
    EXPECT_EQ (setMidiOutputCalls.back(), fromStop);
}
