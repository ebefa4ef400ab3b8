#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// MIDI that an audio device received for the cycle it is calling back for
// (JACK's MIDI input port), handed to the player on the same audio thread at
// the events' own frames. Everything here runs on the audio thread and neither
// allocates nor locks. Defined in the framework's player
// (patches/juce_audio_utils-player-takes-device-midi-of-cycle.patch), so that
// the framework's own devices can reach it.
namespace sorvenax::DeviceMidiOfCycle
{
    // Room for the events of one cycle, in the framework's MIDI buffer format:
    // more than a JACK MIDI port carries (about 4000 three-byte events).
    constexpr int capacityInBytes = 65536;

    // The device, around its callback: this cycle's events, offsets in frames
    // of the cycle; nullptr when the callback has returned.
    void publish (const juce::MidiBuffer* events) noexcept;

    // Whoever cuts the cycle into shorter blocks: the frame of the cycle that
    // the next block handed on starts at.
    void setBlockStart (int frameInCycle) noexcept;

    // The player: adds the events of the block's frames, at offsets within
    // the block, to a destination with capacityInBytes allocated, up to that
    // size (an event with no room is dropped rather than allocated for).
    // Returns how many were added.
    int addEventsOfBlock (juce::MidiBuffer& destination, int numSamples) noexcept;
}
