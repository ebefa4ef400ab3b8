#include "JackTurns.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace sorvenax
{

// Record locks, not flock(): they belong to the process and are not inherited
// across fork(). A child forked by a library that never reaches exec() (one
// stuck in malloc under a sanitizer, say) must not hold the turns of the
// whole suite.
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

    void lock (int fd, short type)
    {
        if (fd < 0)
            return;

        struct flock request {};
        request.l_type = type;
        request.l_whence = SEEK_SET;   // the whole file

        while (::fcntl (fd, F_SETLKW, &request) != 0 && errno == EINTR) {}
    }
}

void JackTurns::joinAsClient()
{
    lock (gateLock(), F_RDLCK);
    lock (turnLock(), F_RDLCK);
    lock (gateLock(), F_UNLCK);
}

void JackTurns::beginServerTurn()
{
    // Give up the client turn first, so two processes that both want a
    // server never wait for each other.
    lock (turnLock(), F_UNLCK);
    lock (gateLock(), F_WRLCK);
    lock (turnLock(), F_WRLCK);
    lock (gateLock(), F_UNLCK);
}

void JackTurns::endServerTurn()
{
    lock (turnLock(), F_RDLCK);
}

} // namespace sorvenax
