#pragma once

#include "SynthFixture.h"
#include "Waiting.h"
#include "standalone/StandalonePluginHolder.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>
#include <string>

namespace sorvenax
{

// What a plug-in holder test needs around it: the synth location (the build
// tree's synth, only its VST 3 form, or none), a settings file in that folder, and the
// loader's alerts collected instead of shown.
class HolderTestEnvironment
{
public:
    enum class Synth { installed, installedVst3Only, missing };

    explicit HolderTestEnvironment (Synth contents = Synth::installed);
    ~HolderTestEnvironment();

    juce::File getSettingsFile() const;

    // The settings file with the application's options.
    std::unique_ptr<juce::PropertiesFile> openSettings() const;

    // A settings file holding exactly these keys and values.
    void writeSettings (const std::map<std::string, std::string>& values) const;
    void writeRawSettingsFile (const juce::String& content) const;

    // The keys as they are on disk now.
    std::map<std::string, std::string> readSettingsFromDisk() const;

    ScopedSynthLocation synth;
    ScopedAlertRecorder alerts;

    HolderTestEnvironment (const HolderTestEnvironment&) = delete;
    HolderTestEnvironment& operator= (const HolderTestEnvironment&) = delete;
};

// The holder as the application makes it: no inputs, two outputs.
std::unique_ptr<juce::StandalonePluginHolder> makeApplicationHolder (juce::PropertySet* settings);

} // namespace sorvenax
