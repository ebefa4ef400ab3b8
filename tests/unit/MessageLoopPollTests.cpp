// The Linux message loop waits in the poll that tells it what to call: one
// poll per event while it idles between events, not a look, a wait and a
// look again (each a system call, 150 a second for an editor's idle calls
// alone). The polls of this thread are counted by standing in for libc's.
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <thread>
#include <unistd.h>

namespace juce
{
    // What the framework's runDispatchLoop calls, turn after turn.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    std::atomic<std::thread::id> countedThread {};
    std::atomic<int> pollsOfCountedThread { 0 };
}

extern "C" int poll (pollfd* descriptors, nfds_t count, int timeoutMs)
{
    using Poll = int (*) (pollfd*, nfds_t, int);
    static const auto libcPoll = reinterpret_cast<Poll> (dlsym (RTLD_NEXT, "poll"));

    if (std::this_thread::get_id() == countedThread.load())
        ++pollsOfCountedThread;

    return libcPoll (descriptors, count, timeoutMs);
}

TEST (MessageLoopPolls, OnePollPerEventWhileTheLoopIdlesBetweenThem)
{
    const int ticker = timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    ASSERT_GE (ticker, 0);
    const itimerspec every10ms { { 0, 10'000'000 }, { 0, 10'000'000 } };
    ASSERT_EQ (timerfd_settime (ticker, 0, &every10ms, nullptr), 0);

    int ticks = 0;
    juce::LinuxEventLoop::registerFdCallback (ticker, [&] (int fd)
    {
        uint64_t expirations = 0;
        if (read (fd, &expirations, sizeof (expirations)) == (ssize_t) sizeof (expirations))
            ++ticks;
    });

    // Whatever the start left queued goes first.
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}

    countedThread = std::this_thread::get_id();

    while (ticks < 50)
        juce::dispatchNextMessageOnSystemQueue (false);

    countedThread = std::thread::id();
    juce::LinuxEventLoop::unregisterFdCallback (ticker);
    close (ticker);

    // Three a tick before; a few more for whatever else came in between.
    EXPECT_LE (pollsOfCountedThread.load(), ticks + 10) << pollsOfCountedThread.load() << " polls for " << ticks << " ticks";
}
