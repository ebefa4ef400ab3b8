// XML nested deeper than any real document is refused, never read off the
// end of the stack: the settings file, and every value parsed from it.
#include "standalone/settings/SettingsFileOptions.h"

#include <gtest/gtest.h>

using namespace sorvenax;

namespace
{
    juce::String nested (int depth)
    {
        return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
    }
}

TEST (DeepXml, NestingBeyondAThousandLevelsIsRefusedAndShallowerIsRead)
{
    EXPECT_NE (juce::parseXML (nested (1000)), nullptr);
    EXPECT_EQ (juce::parseXML (nested (1100)), nullptr);
    EXPECT_EQ (juce::parseXML (nested (500000)), nullptr);

    // Unclosed, as a truncated file would be.
    EXPECT_EQ (juce::parseXML (juce::String::repeatedString ("<a x=\"1\">", 300000)), nullptr);
}

TEST (DeepXml, ADeeplyNestedSettingsFileIsUnreadableNotACrash)
{
    const auto file = juce::File::createTempFile ("settings");
    file.replaceWithText ("<PROPERTIES><VALUE name=\"windowX\">" + nested (200000) + "</VALUE></PROPERTIES>");

    juce::PropertiesFile settings (file, sorvenax::settingsFileOptions ("SorvenaX"));
    EXPECT_FALSE (settings.isValidFile());
    EXPECT_TRUE (settings.getAllProperties().size() == 0);

    file.deleteFile();
}
