/*
 * Turns the calls made on a plug-in instance into lines of text in a list owned by the test, which
 * can then compare the order as plain strings. The list is held by reference and the destructor
 * still writes to it, so it must outlive the instance.
 */
#pragma once

#include "QuietProcessor.h"

#include <vector>
#include <string>

namespace sorvenax
{

// A minimal hosted instance that writes down what the wrapper asks of it, for
// the call orders the wrapper promises (prepare, destruction, relays).
class RecordingInstance final : public QuietPluginInstance
{
public:
    explicit RecordingInstance (std::vector<std::string>& logToUse, int numParameters = 4)
        : QuietPluginInstance (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo(), true)),
          log (logToUse)
    {
        // The ids run p0, p1 and so on, each parameter starting at 0.5; a count of zero adds none.
        for (int i = 0; i < numParameters; ++i)
            addHostedParameter (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "p" + juce::String (i), 1 },
                                                                             "Param " + juce::String (i),
                                                                             0.0f, 1.0f, 0.5f));
    }

    ~RecordingInstance() override   { log.push_back ("destroyed"); }

    const juce::String getName() const override     { return "Recording"; }

    void prepareToPlay (double rate, int block) override
    {
        // The details are the rate and block size stored in the base class, which are set
        // separately from this call. A caller that never set them gets "prepare 44100 512 (details
        // 0 0)".
        log.push_back ("prepare " + std::to_string ((int) rate) + " " + std::to_string (block)
                       + " (details " + std::to_string ((int) getSampleRate()) + " " + std::to_string (getBlockSize()) + ")");
    }

    void releaseResources() override                { log.push_back ("release"); }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        // Logged before the answer, so refused layouts leave a line too.
        log.push_back ("asked layout");
        return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
            || layouts.getMainOutputChannelSet() == juce::AudioChannelSet::mono();
    }

    std::vector<std::string>& log;
};

} // namespace sorvenax
