/*
 * Drains a non-blocking inotify descriptor on demand and adds the events that carry the file's
 * name to a running total, which stays at zero when the watch could not be set up.
 */
#include "SettingsWriteCounter.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace sorvenax
{

SettingsWriteCounter::SettingsWriteCounter (const juce::File& file)
    : name (file.getFileName())
{
    file.getParentDirectory().createDirectory();
    fd = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);

    // The folder is watched because a rename puts a new inode in the file's place, which a watch
    // on the file itself would miss.
    if (fd >= 0 && ::inotify_add_watch (fd, file.getParentDirectory().getFullPathName().toRawUTF8(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
    {
        ::close (fd);
        fd = -1;
    }
}

SettingsWriteCounter::~SettingsWriteCounter()
{
    if (fd >= 0)
        ::close (fd);
}

int SettingsWriteCounter::count()
{
    alignas (inotify_event) char buffer[8192];

    for (;;)
    {
        const auto length = fd >= 0 ? ::read (fd, buffer, sizeof (buffer)) : -1;

        if (length <= 0)
            break;

        for (ssize_t offset = 0; offset < length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (buffer + offset);

            if (event->len > 0 && name == juce::String (event->name))
                ++seen;

            // An event is followed by len bytes of name, so the step varies.
            offset += (ssize_t) (sizeof (inotify_event) + event->len);
        }
    }

    return seen;
}

} // namespace sorvenax
