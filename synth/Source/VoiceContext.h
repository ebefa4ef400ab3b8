#pragma once

#include "SynthSettings.h"

namespace sorvenax
{

// What all voices share: the block's settings snapshot and the performance
// state that outlives single notes. Written and read on the audio thread only.
struct VoiceContext
{
    const SynthSettings* settings = nullptr;
    double sampleRate = 44100.0;
    float modWheel = 0.0f;
    int previousNote = -1;   // for glide; -1 until a note was played
};

} // namespace sorvenax
