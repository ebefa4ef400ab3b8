// The player's MIDI output follows the audio device: the device manager's
// default MIDI output from each start, none after each stop. The player does
// not tell which output it holds, so this test binary is linked with the
// holder's calls of AudioProcessorPlayer::setMidiOutput and of its device
// start routed through a recorder that passes each call on unchanged.
#include "standalone/StandalonePluginHolder.h"
#include "support/HolderTestEnvironment.h"
#include "support/ScriptedAudioDevice.h"

#include <gtest/gtest.h>

#include <vector>

using namespace juce;
using namespace sorvenax;

namespace
{
    // A call of setMidiOutput, or (output unset) the player's start, which the
    // holder passes on before it sets the output.
    struct PlayerCall
    {
        enum class Kind { setMidiOutput, deviceAboutToStart };

        Kind kind;
        AudioProcessorPlayer* player;
        MidiOutput* output = nullptr;

        bool operator== (const PlayerCall& other) const   { return kind == other.kind && player == other.player && output == other.output; }
    };

    std::vector<PlayerCall> playerCalls;

    std::vector<PlayerCall> setMidiOutputCallsAmong (const std::vector<PlayerCall>& calls)
    {
        std::vector<PlayerCall> result;

        for (auto& call : calls)
            if (call.kind == PlayerCall::Kind::setMidiOutput)
                result.push_back (call);

        return result;
    }

    // The calls made after the player's last start.
    std::vector<PlayerCall> callsSinceTheLastStart()
    {
        auto start = playerCalls.end();

        for (auto it = playerCalls.begin(); it != playerCalls.end(); ++it)
            if (it->kind == PlayerCall::Kind::deviceAboutToStart)
                start = it;

        return start == playerCalls.end() ? std::vector<PlayerCall>() : std::vector<PlayerCall> (start + 1, playerCalls.end());
    }
}

// The link step's --wrap names for AudioProcessorPlayer::setMidiOutput (MidiOutput*)
// and AudioProcessorPlayer::audioDeviceAboutToStart (AudioIODevice*).
extern "C" void __real__ZN4juce20AudioProcessorPlayer13setMidiOutputEPNS_10MidiOutputE (AudioProcessorPlayer*, MidiOutput*);
extern "C" void __real__ZN4juce20AudioProcessorPlayer23audioDeviceAboutToStartEPNS_13AudioIODeviceE (AudioProcessorPlayer*, AudioIODevice*);

extern "C" void __wrap__ZN4juce20AudioProcessorPlayer13setMidiOutputEPNS_10MidiOutputE (AudioProcessorPlayer* player, MidiOutput* output)
{
    playerCalls.push_back ({ PlayerCall::Kind::setMidiOutput, player, output });
    __real__ZN4juce20AudioProcessorPlayer13setMidiOutputEPNS_10MidiOutputE (player, output);
}

extern "C" void __wrap__ZN4juce20AudioProcessorPlayer23audioDeviceAboutToStartEPNS_13AudioIODeviceE (AudioProcessorPlayer* player, AudioIODevice* device)
{
    playerCalls.push_back ({ PlayerCall::Kind::deviceAboutToStart, player });
    __real__ZN4juce20AudioProcessorPlayer23audioDeviceAboutToStartEPNS_13AudioIODeviceE (player, device);
}

TEST (HolderMidiOutput, IsTheDefaultOutputFromEachDeviceStartAndNoneFromEachStop)
{
    HolderTestEnvironment env;
    auto holder = std::make_unique<StandalonePluginHolder> (nullptr, Array<StandalonePluginHolder::PluginInOuts> { StandalonePluginHolder::PluginInOuts { 0, 2 } });
    auto* player = &holder->player;

    // No MIDI device can be opened here, so the default output is none, the
    // same value a stop sets: what tells them apart is that the start's call
    // comes after the player has been started.
    const PlayerCall fromStart { PlayerCall::Kind::setMidiOutput, player, holder->deviceManager.getDefaultMidiOutput() };
    const PlayerCall fromStop { PlayerCall::Kind::setMidiOutput, player, nullptr };

    playerCalls.clear();
    auto* device = openScriptedDevice (holder->deviceManager, {}, 0, 2, 512);
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (callsSinceTheLastStart(), std::vector<PlayerCall> { fromStart });

    // Never from the audio path.
    playerCalls.clear();
    device->process (512);
    device->process (2000);
    EXPECT_TRUE (playerCalls.empty());

    holder->deviceManager.closeAudioDevice();
    EXPECT_EQ (playerCalls, std::vector<PlayerCall> { fromStop });

    playerCalls.clear();
    holder->deviceManager.restartLastAudioDevice();
    ASSERT_NE (getScriptedDevice (holder->deviceManager), nullptr);
    EXPECT_EQ (callsSinceTheLastStart(), std::vector<PlayerCall> { fromStart });
    EXPECT_EQ (setMidiOutputCallsAmong (playerCalls), std::vector<PlayerCall> { fromStart });

    // Going away stops the device, and the output goes with it.
    playerCalls.clear();
    holder.reset();
    const auto calls = setMidiOutputCallsAmong (playerCalls);
    ASSERT_FALSE (calls.empty());
    EXPECT_EQ (calls.back(), fromStop);
}
