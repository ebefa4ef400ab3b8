#include "DisplayLossHandler.h"

#include <juce_core/juce_core.h>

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

    int handleDisplayLoss (void*)
    {
        // The default action of SIGALRM ends the process: a last save that
        // hangs cannot keep it alive.
        ::alarm (5);

        if (auto& lastWords = lastWordsOnDisplayLoss())
            lastWords();

        ::_exit (1);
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
