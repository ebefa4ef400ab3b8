/*
 * Opens a second X display connection, selects raw key, button and touch presses on its root
 * window, and hands each to the onPress callback as a key or a button. The message loop watches
 * the connection's descriptor and calls readEvents when data arrives. If setup fails, display
 * stays null, which isWatching reports; other platforms get an inert version.
 */
#include "RawPressWatch.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>
 #include <X11/extensions/XInput2.h>
#endif

namespace sorvenax
{

#if JUCE_LINUX || JUCE_BSD

// A connection of its own: the framework's dispatch knows nothing of
// XInput2's events, and raw events on the root come to every client that
// asks for them.
struct RawPressWatch::Connection
{
    explicit Connection (std::function<void (Press)> callback) : onPress (std::move (callback))
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return;

        int firstEvent = 0, firstError = 0, major = 2, minor = 2;

        if (! XQueryExtension (display, "XInputExtension", &xiOpcode, &firstEvent, &firstError)
             || XIQueryVersion (display, &major, &minor) != Success)
        {
            XCloseDisplay (display);
            display = nullptr;
            return;
        }

        unsigned char mask[XIMaskLen (XI_LASTEVENT)] = {};
        XISetMask (mask, XI_RawKeyPress);
        XISetMask (mask, XI_RawButtonPress);

        // XIQueryVersion has put the server's version in major and minor, and touch events need
        // 2.2: with 2.0 both tests fail and only keys and buttons are selected.
        if (major > 2 || minor >= 2)
            XISetMask (mask, XI_RawTouchBegin);

        XIEventMask eventMask { XIAllMasterDevices, static_cast<int> (sizeof (mask)), mask };
        XISelectEvents (display, DefaultRootWindow (display), &eventMask, 1);
        // Sends the buffered selection now; the loop only waits for incoming data.
        XFlush (display);

        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int) { readEvents(); });
    }

    ~Connection()
    {
        if (display == nullptr)
            return;

        // Before closing, as ConnectionNumber needs the open display and the callback holds this.
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
        XCloseDisplay (display);
    }

    void readEvents()
    {
        // Empties Xlib's queue: events already read from the socket would not make the descriptor
        // readable again. onPress must not destroy the watch, since the loop goes on using
        // display.
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            // The kind is in the cookie's head; its data is not needed, and
            // Xlib frees unclaimed data itself.
            if (event.xcookie.type != GenericEvent || event.xcookie.extension != xiOpcode)
                continue;

            if (event.xcookie.evtype == XI_RawKeyPress)
                onPress (Press::key);
            else if (event.xcookie.evtype == XI_RawButtonPress || event.xcookie.evtype == XI_RawTouchBegin)
                onPress (Press::button);
        }
    }

    std::function<void (Press)> onPress;
    Display* display = nullptr;
    int xiOpcode = 0;
};

RawPressWatch::RawPressWatch (std::function<void (Press)> onPress)
    : connection (std::make_unique<Connection> (std::move (onPress)))
{
}

RawPressWatch::~RawPressWatch() = default;

bool RawPressWatch::isWatching() const noexcept
{
    return connection->display != nullptr;
}

#else

struct RawPressWatch::Connection {};

RawPressWatch::RawPressWatch (std::function<void (Press)>) {}
RawPressWatch::~RawPressWatch() = default;
bool RawPressWatch::isWatching() const noexcept   { return false; }

#endif

} // namespace sorvenax
