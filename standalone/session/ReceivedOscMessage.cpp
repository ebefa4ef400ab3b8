/*
 * Decodes one datagram front to back: the address, the type tags, then one value for each tag. A
 * single Reader carries the position through all three, so the tags must be walked in order. Each
 * read checks what remains before it moves the position, and the first one that fails makes the
 * whole message refused, never a partly filled one.
 */
#include "ReceivedOscMessage.h"

#include <cstring>

using namespace juce;

namespace sorvenax
{

namespace
{
    // A cursor that never reads past the end of the datagram.
    struct Reader
    {
        const uint8* data;
        size_t size, position = 0;

        size_t remaining() const noexcept   { return size - position; }

        // A NUL-terminated UTF-8 string padded with NULs to a multiple of four bytes.
        std::optional<String> readString()
        {
            const auto* start = data + position;
            const auto* end = static_cast<const uint8*> (std::memchr (start, 0, remaining()));

            if (end == nullptr)
                return std::nullopt;

            const auto length = (size_t) (end - start);
            // The terminating NUL counts, so a length that is already a multiple of four takes
            // four more bytes: 3 gives 4, 4 gives 8.
            const auto padded = (length / 4 + 1) * 4;

            if (padded > remaining())
                return std::nullopt;

            for (auto i = length; i < padded; ++i)
                if (start[i] != 0)
                    return std::nullopt;

            const auto* text = reinterpret_cast<const char*> (start);

            if (! CharPointer_UTF8::isValidString (text, (int) length))
                return std::nullopt;

            position += padded;
            return String (CharPointer_UTF8 (text), length);
        }

        std::optional<uint32> readBigEndian32()
        {
            if (remaining() < 4)
                return std::nullopt;

            const auto value = ByteOrder::bigEndianInt (data + position);
            position += 4;
            return value;
        }
    };
}

String ReceivedOscMessage::stringAt (size_t index) const
{
    // A missing argument and one of another type both give an empty string, so callers need not
    // check the count first.
    return index < arguments.size() && arguments[index].isString() ? arguments[index].toString() : String();
}

std::optional<ReceivedOscMessage> ReceivedOscMessage::read (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size % 4 != 0)
        return std::nullopt;

    Reader reader { static_cast<const uint8*> (data), size };
    ReceivedOscMessage message;

    auto address = reader.readString();

    // This also turns bundles away: they begin with "#bundle", not a slash.
    if (! address.has_value() || ! address->startsWithChar ('/'))
        return std::nullopt;

    message.address = *address;

    // A message without a type tag string has no arguments (older senders).
    if (reader.remaining() == 0)
        return message;

    const auto types = reader.readString();

    // The comma test comes first and guarantees a length of at least 1, so the unsigned
    // subtraction cannot wrap.
    if (! types.has_value() || ! types->startsWithChar (',') || (size_t) types->length() - 1 > maxArguments)
        return std::nullopt;

    for (const auto* type = types->toRawUTF8() + 1; *type != 0; ++type)
    {
        if (*type == 's')
        {
            auto text = reader.readString();

            if (! text.has_value())
                return std::nullopt;

            message.arguments.emplace_back (*text);
        }
        else if (*type == 'i' || *type == 'f')
        {
            const auto bits = reader.readBigEndian32();

            if (! bits.has_value())
                return std::nullopt;

            if (*type == 'i')
            {
                message.arguments.emplace_back ((int) (int32) *bits);
            }
            else
            {
                // The four bytes are the float's bit pattern, so they are copied, not converted as
                // a number; var holds floating point only as double.
                float value;
                std::memcpy (&value, &*bits, sizeof (value));
                message.arguments.emplace_back ((double) value);
            }
        }
        else
        {
            return std::nullopt;
        }
    }

    // Bytes left over mean that tags and data disagree, so nothing decoded so far is kept.
    if (reader.remaining() != 0)
        return std::nullopt;

    return message;
}

} // namespace sorvenax
