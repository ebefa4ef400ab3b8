/*
 * Loads libjack at run time, opens a client on a JACK server that is already running and prints
 * that server's ports to standard output. The functions found in the library are gathered in one
 * struct, and run() goes on only when none of them is missing. The order in run() matters:
 * messages are routed before the client opens, and the list is flushed before it closes.
 */
#include "JackPortLister.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
#include "standalone/linux/JackMessages.h"

#include <jack/jack.h>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace sorvenax::JackPortLister
{

namespace
{
    // The client name of the framework's own scan, as patch bays knew it.
    constexpr const char* clientName = "JuceJackDummy";

    struct Libjack
    {
        // dlsym gives null for a name the library lacks, which isComplete() checks before anything
        // is called.
        explicit Libjack (void* handle)
            : open ((OpenFn) dlsym (handle, "jack_client_open")),
              close ((CloseFn) dlsym (handle, "jack_client_close")),
              getPorts ((GetPortsFn) dlsym (handle, "jack_get_ports")),
              freeList ((FreeFn) dlsym (handle, "jack_free")) {}

        bool isComplete() const noexcept
        {
            return open != nullptr && close != nullptr && getPorts != nullptr && freeList != nullptr;
        }

        using OpenFn = jack_client_t* (*) (const char*, jack_options_t, jack_status_t*, ...);
        using CloseFn = int (*) (jack_client_t*);
        using GetPortsFn = const char** (*) (jack_client_t*, const char*, const char*, unsigned long);
        using FreeFn = void (*) (void*);

        OpenFn open;
        CloseFn close;
        GetPortsFn getPorts;
        FreeFn freeList;
    };

    void writePorts (const Libjack& jack, jack_client_t* client, unsigned long flags, const char* kind)
    {
        // Null when no port matches: such a kind simply prints no lines.
        if (auto* ports = jack.getPorts (client, nullptr, nullptr, flags))
        {
            // The array ends with a null pointer. A name holding a line break would reach the
            // reader as two lines, so it is left out.
            for (auto** port = ports; *port != nullptr; ++port)
                if (std::strchr (*port, '\n') == nullptr)
                    std::printf ("%s %s\n", kind, *port);

            jack.freeList (ports);
        }
    }
}

bool isRequested (int argc, char* argv[]) noexcept
{
    return argc == 2 && std::strcmp (argv[1], argument) == 0;
}

int run()
{
    auto* handle = dlopen ("libjack.so.0", RTLD_LAZY);

    if (handle == nullptr)
        handle = dlopen ("libjack.so", RTLD_LAZY);

    if (handle == nullptr)
        return 2;

    const Libjack jack (handle);

    if (! jack.isComplete())
        return 2;

    // Its standard error is the application's: libjack's words go through the
    // same filter as there.
    routeJackMessages();

    jack_status_t status {};
    // JackNoStartServer keeps libjack from launching a server just because somebody looked for
    // one.
    auto* client = jack.open (clientName, JackNoStartServer, &status);

    if (client == nullptr)
        return 1;

    writePorts (jack, client, JackPortIsOutput, "output");
    writePorts (jack, client, JackPortIsInput, "input");
    std::puts ("end");
    // Into a pipe stdout is fully buffered: unflushed, the list would still be in this process if
    // the close hung.
    std::fflush (stdout);

    jack.close (client);
    return 0;
}

} // namespace sorvenax::JackPortLister
#endif
