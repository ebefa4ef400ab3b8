#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Whether a saved state can be handed to the hosted instance. The
// framework's state loaders trust the sizes and counts written inside the
// bytes: its VST 2 host reads as many parameters, programs and chunk bytes
// as the header claims, its VST 3 host allocates whatever byte count a
// base-64 text names, and a JUCE-built VST 3 plug-in trusts the size of the
// private trailer at the end of its component state. A state passes only
// when every one of them is consistent with the block that holds it, and
// when the loader would apply something from it.
namespace sorvenax::SavedStateCheck
{
    // For the instance the processor hosts (or is), in the format it was
    // loaded with; a format this check does not know is passed through.
    bool canLoad (juce::AudioProcessor& processor, const void* data, size_t size);

    // JUCE's VST 2 host form: a 'CcnK' program ('FxCk'), bank ('FxBk') or
    // chunk ('FPCh', 'FBCh'), big-endian. The instance's parameter count and
    // current program are what the loader reads the block with; a bank may
    // hold no more programs than the instance has.
    bool canLoadVst2 (const void* data, size_t size, int numParameters, int currentProgram, int numPrograms);

    // JUCE's VST 3 host form: XML in the framework's binary wrapping, with
    // the component and controller states as base-64 text.
    bool canLoadVst3 (const void* data, size_t size);
}
