#include "JackMessages.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
 #include <cstdio>
 #include <cstring>
 #include <dlfcn.h>
#endif

using namespace juce;

namespace sorvenax
{

#if JUCE_LINUX || JUCE_BSD
namespace
{
    // What libjack says when a client looks for a server and there is no
    // server socket. Other reasons (a socket it may not use, one nobody
    // answers) are worth seeing and stay.
    bool saysOnlyThatNoServerIsRunning (const char* message)
    {
        static constexpr const char* noServer[] =
        {
            "Cannot connect to server socket err = No such file or directory",
            "Cannot connect to server request channel",
            "jack server is not running or cannot be started",
            "JackShmReadWritePtr::~JackShmReadWritePtr - Init not done for -1, skipping unlock",
            "JackShmReadWritePtr1::~JackShmReadWritePtr1 - Init not done for -1, skipping unlock"
        };

        for (auto* text : noServer)
            if (std::strcmp (message, text) == 0)
                return true;

        return false;
    }

    // Called on whatever thread libjack is on: no state, only stdio.
    void printUnlessNoServer (const char* message)
    {
        if (message == nullptr || saysOnlyThatNoServerIsRunning (message))
            return;

        std::fprintf (stderr, "%s\n", message);
        std::fflush (stderr);
    }

    using MessageFunction = void (*) (const char*);
    using SetMessageFunction = void (*) (MessageFunction);
}

void routeJackMessages()
{
    // The library the framework's JACK device type opens at run time; the
    // handle stays open, as the framework's does, so the routing stays too.
    auto* libjack = dlopen ("libjack.so.0", RTLD_LAZY);

    if (libjack == nullptr)
        libjack = dlopen ("libjack.so", RTLD_LAZY);

    if (libjack == nullptr)
        return;

    for (auto* setter : { "jack_set_error_function", "jack_set_info_function" })
        if (auto set = reinterpret_cast<SetMessageFunction> (dlsym (libjack, setter)))
            set (printUnlessNoServer);
}
#else
void routeJackMessages() {}
#endif

} // namespace sorvenax
