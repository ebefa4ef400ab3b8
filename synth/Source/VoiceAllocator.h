#pragma once

#include "VoiceContext.h"

namespace sorvenax
{

// juce::Synthesiser with a voice limit below its fixed voice count, and the
// performance state (mod wheel, last note for glide) that voices share.
class VoiceAllocator final : public juce::Synthesiser
{
public:
    explicit VoiceAllocator (VoiceContext& sharedContext) : context (sharedContext) {}

    void setVoiceLimit (int newLimit) noexcept    { voiceLimit = newLimit; }

    void noteOn (int midiChannel, int midiNoteNumber, float velocity) override;
    void handleController (int midiChannel, int controllerNumber, int controllerValue) override;

protected:
    juce::SynthesiserVoice* findFreeVoice (juce::SynthesiserSound*, int midiChannel,
                                           int midiNoteNumber, bool stealIfNoneAvailable) const override;

private:
    VoiceContext& context;
    int voiceLimit = maxVoices;
};

} // namespace sorvenax
