#include "JackTurns.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
    int openLock (const char* path)
    {
        return ::open (path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    }

    int& turnLock()
    {
        static int fd = openLock ("/tmp/sorvenax-tests-jack.lock");
        return fd;
    }

    int& gateLock()
    {
        static int fd = openLock ("/tmp/sorvenax-tests-jack-gate.lock");
        return fd;
    }

    void lock (int fd, int operation)
    {
        if (fd >= 0)
            while (::flock (fd, operation) != 0) {}
    }
}

void JackTurns::joinAsClient()
{
    lock (gateLock(), LOCK_SH);
    lock (turnLock(), LOCK_SH);
    lock (gateLock(), LOCK_UN);
}

void JackTurns::beginServerTurn()
{
    // Give up the client turn first, so two processes that both want a
    // server never wait for each other.
    lock (turnLock(), LOCK_UN);
    lock (gateLock(), LOCK_EX);
    lock (turnLock(), LOCK_EX);
    lock (gateLock(), LOCK_UN);
}

void JackTurns::endServerTurn()
{
    lock (turnLock(), LOCK_SH);
}
