#include "AppUnderTest.h"

namespace
{
    juce::PropertiesFile::Options settingsOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "SorvenaX";
        options.filenameSuffix = ".settings";
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = -1;
        return options;
    }
}

AppUnderTest::AppUnderTest()
    : home (juce::File::createTempFile ("sorvenax-app-home")),
      synthFolder (juce::File::createTempFile ("sorvenax-app-synth")),
      outputFile (juce::File::createTempFile ("sorvenax-app-output"))
{
    home.createDirectory();
    synthFolder.createDirectory();
    juce::File (SORVENAX_TEST_VST2_FILE).createSymbolicLink (synthFolder.getChildFile ("SorvenaX.so"), true);
}

AppUnderTest::~AppUnderTest()
{
    process.terminate();
    home.deleteRecursively();
    synthFolder.deleteRecursively();
    outputFile.deleteFile();
}

juce::File AppUnderTest::getSettingsFile() const
{
    return home.getChildFile (".SorvenaX").getChildFile ("SorvenaX.settings");
}

void AppUnderTest::writeSettings (const juce::StringPairArray& values) const
{
    getSettingsFile().getParentDirectory().createDirectory();
    juce::PropertiesFile file (getSettingsFile(), settingsOptions());

    for (auto& key : values.getAllKeys())
        file.setValue (key, values[key]);

    file.saveIfNeeded();
}

juce::StringPairArray AppUnderTest::readSettings() const
{
    if (! getSettingsFile().existsAsFile())
        return {};

    juce::PropertiesFile file (getSettingsFile(), settingsOptions());
    return file.getAllProperties();
}

bool AppUnderTest::start (const XvfbServer& displayToUse, const XvfbProcess::Environment& extraEnvironment)
{
    display = &displayToUse;

    auto environment = extraEnvironment;
    environment["HOME"] = home.getFullPathName();
    environment["DISPLAY"] = displayToUse.getDisplayName();
    environment["SORVENAX_TEST_SYNTH_DIR"] = synthFolder.getFullPathName() + "/";

    return process.start ({ SORVENAX_TEST_APP }, environment, outputFile);
}

juce::StringArray AppUnderTest::findVisibleWindows() const
{
    if (display == nullptr || process.getPid() <= 0)
        return {};

    auto found = display->run ({ "xdotool", "search", "--onlyvisible", "--pid", juce::String (process.getPid()) });

    if (! found.has_value())
        return {};

    juce::StringArray ids;
    ids.addTokens (*found, "\n", {});
    ids.trim();
    ids.removeEmptyStrings();

    std::vector<std::pair<int, juce::String>> bySize;

    for (auto& id : ids)
        if (auto bounds = getWindowBounds (id))
            bySize.emplace_back (bounds->getWidth() * bounds->getHeight(), id);

    std::stable_sort (bySize.begin(), bySize.end(), [] (auto& a, auto& b) { return a.first > b.first; });

    juce::StringArray result;
    for (auto& entry : bySize)
        result.add (entry.second);

    return result;
}

std::optional<juce::String> AppUnderTest::waitForMainWindow (int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    do
    {
        auto windows = findVisibleWindows();

        if (! windows.isEmpty())
            return windows[0];

        juce::Thread::sleep (100);
    }
    while (juce::Time::getMillisecondCounter() < deadline);

    return std::nullopt;
}

std::optional<juce::Rectangle<int>> AppUnderTest::getWindowBounds (const juce::String& windowId) const
{
    if (display == nullptr)
        return std::nullopt;

    auto shell = display->run ({ "xdotool", "getwindowgeometry", "--shell", windowId });

    if (! shell.has_value())
        return std::nullopt;

    juce::StringPairArray values;
    juce::StringArray lines;
    lines.addLines (*shell);

    for (auto& line : lines)
        values.set (line.upToFirstOccurrenceOf ("=", false, false).trim(),
                    line.fromFirstOccurrenceOf ("=", false, false).trim());

    if (values["WIDTH"].isEmpty())
        return std::nullopt;

    return juce::Rectangle<int> (values["X"].getIntValue(), values["Y"].getIntValue(),
                                 values["WIDTH"].getIntValue(), values["HEIGHT"].getIntValue());
}
