#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace sorvenax
{

// Sets the framework's client wrapper type for one test, as the application
// object does at start-up, and puts the previous type back afterwards.
class ScopedClientWrapperType
{
public:
    explicit ScopedClientWrapperType (juce::AudioProcessor::WrapperType type)
        : previous (juce::PluginHostType::jucePlugInClientCurrentWrapperType)
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
    }

    ~ScopedClientWrapperType()
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous;
    }

private:
    juce::AudioProcessor::WrapperType previous;
};

} // namespace sorvenax
