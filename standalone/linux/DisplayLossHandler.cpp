#include "DisplayLossHandler.h"

#include <juce_events/juce_events.h>

#include <atomic>

#if JUCE_LINUX || JUCE_BSD
 #include <dlfcn.h>
 #include <unistd.h>
#endif

using namespace juce;

namespace sorvenax
{

#if JUCE_LINUX || JUCE_BSD
namespace
{
    std::function<void()>& lastWordsOnDisplayLoss()
    {
        static std::function<void()> lastWords;
        return lastWords;
    }

    std::atomic<bool> watchdogSet { false }, lastWordsBegun { false };

    [[noreturn]] void waitForTheEnd()
    {
        for (;;)
            ::pause();
    }

    // On the message thread, where the app's objects are used. Said once: a
    // second connection lost meanwhile waits for the end.
    [[noreturn]] void sayLastWordsAndEnd()
    {
        if (lastWordsBegun.exchange (true))
            waitForTheEnd();

        if (auto& lastWords = lastWordsOnDisplayLoss())
            lastWords();

        ::_exit (1);
    }

    // Xlib calls this on whatever thread used the broken connection: the
    // app's own on the message thread, or a synth's own connection on the
    // synth's thread. Xlib ends the process when it returns, so it never does.
    int handleDisplayLoss (void*)
    {
        // The default action of SIGALRM ends the process: a last save that
        // hangs, or a message thread that never comes, cannot keep it alive.
        if (! watchdogSet.exchange (true))
            ::alarm (5);

        auto* messageManager = MessageManager::getInstanceWithoutCreating();

        if (messageManager == nullptr || messageManager->isThisTheMessageThread())
            sayLastWordsAndEnd();

        MessageManager::callAsync ([] { sayLastWordsAndEnd(); });
        waitForTheEnd();
    }
}

void setDisplayLossHandler (std::function<void()> lastWords)
{
    lastWordsOnDisplayLoss() = std::move (lastWords);

    // The framework loads libX11 at run time; this finds that same copy.
    auto* library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);

    if (library == nullptr)
        return;

    using IOErrorHandler = int (*) (void*);
    using SetIOErrorHandler = IOErrorHandler (*) (IOErrorHandler);

    if (auto* setHandler = reinterpret_cast<SetIOErrorHandler> (::dlsym (library, "XSetIOErrorHandler")))
        setHandler (handleDisplayLoss);

    // The library stays loaded as long as the framework keeps it.
    ::dlclose (library);
}
#else
void setDisplayLossHandler (std::function<void()>) {}
#endif

} // namespace sorvenax
