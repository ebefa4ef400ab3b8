// XML text that is not valid UTF-8 is refused before it is read: the reader
// would step over a multi-byte character past the end of the string (an
// invalid read under AddressSanitizer). The settings file, and every text
// parsed as XML.
#include "standalone/settings/SettingsFileOptions.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace sorvenax;

namespace
{
    juce::MemoryBlock bytesOf (const char* text, std::initializer_list<int> more)
    {
        juce::MemoryBlock block (text, std::strlen (text));

        for (auto byte : more)
        {
            const auto c = (char) byte;
            block.append (&c, 1);
        }

        return block;
    }

    // Every place the reader can be when the text ends, and the first bytes of
    // two-, three- and four-byte characters (and of the five- and six-byte
    // forms UTF-8 no longer has).
    std::vector<juce::MemoryBlock> cutInsideACharacter()
    {
        std::vector<juce::MemoryBlock> texts;

        for (auto* place : { "<", "<a", "<a ", "<a b", "<a b=\"", "<a b=\"c", "<a b='c", "<a>", "<a>text", "<a><", "<a></",
                             "<!--", "<?x", "<![CDATA[", "<a b=\"&", "<PROPERTIES><VALUE name=\"audioSetup\" val=\"Studio " })
            for (auto lead : { 0xc3, 0xe2, 0xf0, 0xf8, 0xfc })
                for (const auto* padding : { "", "y", "yy", "yyy" })
                    texts.push_back (bytesOf ((juce::String (place) + padding).toRawUTF8(), { lead }));

        // A character whose continuation is missing inside the text.
        texts.push_back (bytesOf ("<a b=\"", { 0xe2, '"', '/', '>' }));
        texts.push_back (bytesOf ("<a>", { 0xf0, 0x9f, '<', '/', 'a', '>' }));
        return texts;
    }

    juce::String stringOf (const juce::MemoryBlock& bytes)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    }
}

TEST (XmlNotUtf8, TextCutInsideACharacterIsRefusedAndValidUtf8IsRead)
{
    for (const auto& text : cutInsideACharacter())
    {
        SCOPED_TRACE (juce::String::toHexString (text.getData(), (int) text.getSize()).toStdString());
        EXPECT_EQ (juce::parseXML (stringOf (text)), nullptr);
    }

    const auto valid = juce::String (juce::CharPointer_UTF8 ("<DEVICESETUP audioOutputDeviceName=\"Studio \xe2\x99\xab Ger\xc3\xa4t \xf0\x9f\x8e\xb9\"/>"));
    const auto xml = juce::parseXML (valid);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("audioOutputDeviceName"),
               juce::String (juce::CharPointer_UTF8 ("Studio \xe2\x99\xab Ger\xc3\xa4t \xf0\x9f\x8e\xb9")));
}

// A settings file edited outside the application and ending inside a
// character: unreadable (the application keeps a copy), not a read past its end.
TEST (XmlNotUtf8, ASettingsFileCutInsideACharacterIsUnreadable)
{
    const auto file = juce::File::createTempFile ("settings");

    for (const auto& text : cutInsideACharacter())
    {
        file.replaceWithData (text.getData(), text.getSize());
        juce::PropertiesFile settings (file, sorvenax::settingsFileOptions ("SorvenaX"));
        EXPECT_FALSE (settings.isValidFile()) << juce::String::toHexString (text.getData(), (int) text.getSize());
    }

    file.deleteFile();
}
