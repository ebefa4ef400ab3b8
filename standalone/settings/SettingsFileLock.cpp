/*
 * Polls for the lock without blocking, so that a wait can end at the timeout. The descriptor is
 * open only while enter() runs or the lock is held; both failure outcomes leave it closed, so
 * enter() can be called again.
 */
#include "SettingsFileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace juce;

namespace sorvenax
{

SettingsFileLock::SettingsFileLock (const File& lockFile)
    : file (lockFile)
{
}

SettingsFileLock::~SettingsFileLock()
{
    exit();
}

SettingsFileLock::Outcome SettingsFileLock::enter (int timeoutMs)
{
    jassert (fd < 0);
    problem.clear();

    // At a first start nothing has made the settings folder yet.
    file.getParentDirectory().createDirectory();
    // A write lock needs a descriptor open for writing. O_CLOEXEC keeps it from programs this
    // process starts.
    fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

    if (fd < 0)
    {
        problem = std::strerror (errno);
        return Outcome::unavailable;
    }

    const auto endTime = Time::getMillisecondCounter() + (uint32) jmax (0, timeoutMs);

    for (;;)
    {
        // Start and length stay zero, which covers the whole file however long it is.
        struct flock request {};
        request.l_type = F_WRLCK;
        request.l_whence = SEEK_SET;

        if (::fcntl (fd, F_SETLK, &request) == 0)
            return Outcome::taken;

        const auto error = errno;

        if (error == EINTR)
            continue;

        // These two codes mean that another process holds the lock; any other error would not go
        // away by waiting.
        if (error != EACCES && error != EAGAIN)
        {
            problem = std::strerror (error);
            exit();
            return Outcome::unavailable;
        }

        // Checked after the attempt, so a timeout of 0 still tries once.
        if (Time::getMillisecondCounter() >= endTime)
        {
            exit();
            return Outcome::heldByAnotherCopy;
        }

        Thread::sleep (10);
    }
}

// Closing the descriptor drops the lock.
void SettingsFileLock::exit()
{
    if (fd >= 0)
        ::close (fd);

    fd = -1;
}

} // namespace sorvenax
