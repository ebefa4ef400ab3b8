#include "HolderTestEnvironment.h"
#include "TestSynthLocation.h"
#include "standalone/SettingsFileOptions.h"
#include "wrapper/HostedSynthLoader.h"

#include <juce_events/juce_events.h>

using namespace juce;

HolderTestEnvironment::HolderTestEnvironment (Synth synth)
    : folder (File::createTempFile ("sorvenax-holder"))
{
    folder.createDirectory();

    if (synth == Synth::installed)
    {
        const File built (SORVENAX_TEST_VST2_FILE);
        built.createSymbolicLink (folder.getChildFile ("SorvenaX.so"), true);
    }

    TestSynthLocation::set (folder.getFullPathName().toStdString() + "/");
    setAlertPresenterForTesting ([this] (const String& title, const String& message)
                                 {
                                     alerts.add (title + ": " + message);
                                 });
}

HolderTestEnvironment::~HolderTestEnvironment()
{
    setAlertPresenterForTesting ({});
    folder.deleteRecursively();
}

File HolderTestEnvironment::getSettingsFile() const
{
    return folder.getChildFile ("SorvenaX.settings");
}

std::unique_ptr<PropertiesFile> HolderTestEnvironment::openSettings() const
{
    return std::make_unique<PropertiesFile> (getSettingsFile(), settingsFileOptions ("SorvenaX"));
}

void HolderTestEnvironment::writeSettings (const std::map<std::string, std::string>& values) const
{
    getSettingsFile().deleteFile();
    PropertiesFile file (getSettingsFile(), settingsFileOptions ("SorvenaX"));

    for (const auto& [key, value] : values)
        file.setValue (String (key), String (value));

    file.saveIfNeeded();
}

void HolderTestEnvironment::writeRawSettingsFile (const String& content) const
{
    getSettingsFile().replaceWithText (content);
}

std::map<std::string, std::string> HolderTestEnvironment::readSettingsFromDisk() const
{
    std::map<std::string, std::string> result;

    if (auto xml = parseXML (getSettingsFile()))
        for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
            result[e->getStringAttribute ("name").toStdString()]
                = (e->getFirstChildElement() != nullptr
                       ? e->getFirstChildElement()->toString (XmlElement::TextFormat().singleLine().withoutHeader())
                       : e->getStringAttribute ("val")).toStdString();

    return result;
}

void pumpMessages (int milliseconds)
{
    MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
