#include "HolderTestEnvironment.h"
#include "TestSynthLocation.h"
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
    PropertiesFile::Options options;
    options.applicationName = "SorvenaX";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = PropertiesFile::storeAsXML;
    return std::make_unique<PropertiesFile> (getSettingsFile(), options);
}

void HolderTestEnvironment::writeSettings (const std::map<std::string, std::string>& values) const
{
    XmlElement root ("PROPERTIES");

    for (const auto& [key, value] : values)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", String (key));
        e->setAttribute ("val", String (value));
    }

    root.writeTo (getSettingsFile());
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
