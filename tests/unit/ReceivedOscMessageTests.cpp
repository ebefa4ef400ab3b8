// What the session socket takes from a datagram: the few OSC shapes a session
// manager sends (strings, ints, floats), and nothing that reaches past the
// datagram's end or does not follow the format's padding.
#include "standalone/session/ReceivedOscMessage.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace sorvenax;

namespace
{
    // OSC bytes written out by hand, so that broken ones can be made too.
    struct Bytes
    {
        // Appends the text, one NUL, and then more NULs until the whole buffer, not just this
        // string, is a multiple of padTo. So "," takes 4 bytes, ",sis" takes 8 because its four
        // characters leave no room for the NUL, and "" becomes four NULs.
        Bytes& text (const char* t, int padTo = 4)
        {
            const auto length = std::strlen (t);
            bytes.append (t, length);
            const char zero = 0;

            // The first test forces one pass even when the size is already aligned; without it a
            // text of four characters would get no terminator.
            for (auto i = length; i == length || bytes.getSize() % (size_t) padTo != 0; ++i)
                bytes.append (&zero, 1);

            return *this;
        }

        // Adds neither terminator nor padding, which lets a test build misaligned or unterminated
        // messages. Taking ints allows bytes above 0x7f, such as 0xc3, without a cast at the call.
        Bytes& raw (std::initializer_list<int> values)
        {
            for (auto v : values)
            {
                const auto c = (char) v;
                bytes.append (&c, 1);
            }

            return *this;
        }

        // OSC numbers are big-endian. The unsigned parameter carries negative ints and the bits of
        // a float alike.
        Bytes& int32 (juce::uint32 value)
        {
            const juce::uint32 bigEndian = juce::ByteOrder::swapIfLittleEndian (value);
            bytes.append (&bigEndian, 4);
            return *this;
        }

        juce::MemoryBlock bytes;
    };

    std::optional<ReceivedOscMessage> read (const Bytes& b)
    {
        return ReceivedOscMessage::read (b.bytes.getData(), b.bytes.getSize());
    }
}

TEST (ReceivedOscMessage, ReadsTheShapesASessionManagerSends)
{
    const auto save = read (Bytes().text ("/nsm/client/save").text (","));
    ASSERT_TRUE (save.has_value());
    EXPECT_EQ (save->address, "/nsm/client/save");
    EXPECT_TRUE (save->arguments.empty());

    // A message that ends after its address, with no type tag string at all, is read like one with
    // an empty tag list.
    const auto withoutTypes = read (Bytes().text ("/nsm/client/show_optional_gui"));
    ASSERT_TRUE (withoutTypes.has_value());
    EXPECT_TRUE (withoutTypes->arguments.empty());

    const auto error = read (Bytes().text ("/error").text (",sis").text ("/nsm/server/announce").int32 ((juce::uint32) -2)
                                    .text ("Ünïcode refusal"));
    ASSERT_TRUE (error.has_value());
    ASSERT_EQ (error->arguments.size(), 3u);
    EXPECT_EQ (error->stringAt (0), "/nsm/server/announce");
    EXPECT_EQ ((int) error->arguments[1], -2);
    // The literal is split after \xaf because the c of "code" is a hex digit and would be taken
    // into the escape.
    EXPECT_EQ (error->stringAt (2), juce::String (juce::CharPointer_UTF8 ("\xc3\x9cn\xc3\xaf" "code refusal")));
    EXPECT_EQ (error->stringAt (1), juce::String()) << "an int is no string";
    // An index past the three arguments gives an empty string, not a failure.
    EXPECT_EQ (error->stringAt (7), juce::String());

    // 0x3fc00000 has the exponent field 127, so 2^0, and a fraction of one half: 1.5.
    const auto withFloat = read (Bytes().text ("/x").text (",fs").int32 (0x3fc00000).text (""));
    ASSERT_TRUE (withFloat.has_value());
    EXPECT_EQ ((double) withFloat->arguments[0], 1.5);
    EXPECT_EQ (withFloat->stringAt (1), juce::String());
}

struct Refused
{
    const char* name;
    Bytes bytes;
};

TEST (ReceivedOscMessage, RefusesWhatIsNotAWholeMessageOfThoseShapes)
{
    // Most rows break one rule of an otherwise plausible message. In the misaligned one the
    // address takes 20 bytes and the two raw bytes make 22; in the UTF-8 one 0xc3 opens a two-byte
    // sequence that 0x28 cannot continue.
    const std::vector<Refused> refused {
        { "empty", Bytes() },
        { "no terminating NUL", Bytes().raw ({ '/', 'a', 'b', 'c' }) },
        { "not a multiple of four bytes", Bytes().text ("/nsm/client/save").raw ({ ',', 0 }) },
        { "padding that is not NULs", Bytes().raw ({ '/', 'a', 0, 'x' }) },
        { "address without a slash", Bytes().text ("nsm/client/save").text (",") },
        { "a bundle", Bytes().text ("#bundle").int32 (0).int32 (1).int32 (8).text ("/a").text (",") },
        { "type tags without a comma", Bytes().text ("/a").text ("s").text ("x") },
        { "an argument type not taken", Bytes().text ("/a").text (",b").int32 (4).int32 (0) },
        { "a string argument missing", Bytes().text ("/a").text (",ss").text ("one") },
        { "an int missing", Bytes().text ("/a").text (",i") },
        { "bytes after the arguments", Bytes().text ("/a").text (",i").int32 (1).int32 (2) },
        { "not UTF-8", Bytes().text ("/a").text (",s").raw ({ 0xc3, 0x28, 0, 0 }) },
        { "too many arguments", Bytes().text ("/a").text ((juce::String (",") + juce::String::repeatedString ("i", 40)).toRawUTF8()) },
    };

    for (auto& r : refused)
        EXPECT_FALSE (read (r.bytes).has_value()) << r.name;
}

// Every cut of a good message: refused or read, never read past the end
// (AddressSanitizer watches the copy, which has nothing after it).
TEST (ReceivedOscMessage, EveryCutOfAMessageStaysInsideIt)
{
    // Copied out of the temporary builder, which dies at the end of the statement. The parts take
    // 20 + 8 + 32 + 12 + 16 = 88 bytes.
    const auto whole = Bytes().text ("/nsm/client/open").text (",sss").text ("/home/a/session/SorvenaX.nABC")
                           .text ("SorvenaX").text ("SorvenaX.nABC").bytes;

    for (size_t size = 0; size <= whole.getSize(); ++size)
    {
        // Sized exactly, so that reading one byte too many leaves the allocation; at least one
        // byte, so that size 0 still has a real pointer.
        juce::HeapBlock<char> copy (juce::jmax ((size_t) 1, size));
        std::memcpy (copy, whole.getData(), size);
        const auto message = ReceivedOscMessage::read (copy, size);

        if (size == whole.getSize())
        {
            EXPECT_TRUE (message.has_value());
        }
        else if (message.has_value())
        {
            // The address is 16 characters and 4 NULs. From 28 bytes on the tags promise three
            // strings, which no shorter cut holds.
            EXPECT_EQ (size, 20u) << "only the address alone is a whole message";
        }
    }
}
