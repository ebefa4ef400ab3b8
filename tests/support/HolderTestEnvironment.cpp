/*
 * Sets up the surroundings of a plug-in holder test: a synth folder with the chosen contents and a
 * settings file inside it. Settings can be written through PropertiesFile or as raw text, and are
 * read back straight from the XML, so a test sees what was really saved and not what a
 * PropertiesFile still holds in memory.
 */
#include "HolderTestEnvironment.h"
#include "standalone/settings/SettingsFileOptions.h"

#include <juce_events/juce_events.h>

using namespace juce;

namespace sorvenax
{

HolderTestEnvironment::HolderTestEnvironment (Synth contents)
    : synth (contents == Synth::installed          ? ScopedSynthLocation::Contents::builtVst2
           : contents == Synth::installedVst3Only ? ScopedSynthLocation::Contents::builtVst3Only
                                                  : ScopedSynthLocation::Contents::nothing)
{
}

HolderTestEnvironment::~HolderTestEnvironment() = default;

File HolderTestEnvironment::getSettingsFile() const
{
    return synth.getFolder().getChildFile ("SorvenaX.settings");
}

std::unique_ptr<PropertiesFile> HolderTestEnvironment::openSettings() const
{
    return std::make_unique<PropertiesFile> (getSettingsFile(), settingsFileOptions ("SorvenaX"));
}

void HolderTestEnvironment::writeSettings (const std::map<std::string, std::string>& values) const
{
    // PropertiesFile would load an old file and keep its other keys.
    getSettingsFile().deleteFile();
    PropertiesFile file (getSettingsFile(), settingsFileOptions ("SorvenaX"));

    for (const auto& [key, value] : values)
        file.setValue (String (key), String (value));

    file.saveIfNeeded();
}

// Goes round PropertiesFile, so the content may be text that it would never write itself.
void HolderTestEnvironment::writeRawSettingsFile (const String& content) const
{
    getSettingsFile().replaceWithText (content);
}

std::map<std::string, std::string> HolderTestEnvironment::readSettingsFromDisk() const
{
    std::map<std::string, std::string> result;

    // A file that is missing or can't be parsed gives an empty map. A plain value is in the "val"
    // attribute; one that is XML itself is stored as a child element and is turned back into a
    // single line of text here.
    if (auto xml = parseXML (getSettingsFile()))
        for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
            result[e->getStringAttribute ("name").toStdString()]
                = (e->getFirstChildElement() != nullptr
                       ? e->getFirstChildElement()->toString (XmlElement::TextFormat().singleLine().withoutHeader())
                       : e->getStringAttribute ("val")).toStdString();

    return result;
}

std::unique_ptr<StandalonePluginHolder> makeApplicationHolder (PropertySet* settings)
{
    using InOuts = StandalonePluginHolder::PluginInOuts;
    return std::make_unique<StandalonePluginHolder> (settings, Array<InOuts> { InOuts { 0, 2 } });
}

} // namespace sorvenax
