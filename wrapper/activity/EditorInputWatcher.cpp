/*
 * Keeps two flags, pointerInside and focusInside, for one X window and turns X events into the two
 * callbacks. watchWindow reads their starting values from the server; after that
 * handlePendingEvents, called by the JUCE event loop when the connection's descriptor has data,
 * updates them from crossing and focus events. Both then call updateRawInputSelection, which asks
 * for raw input while either flag is set. A null connection means that setup failed, and
 * watchWindow then does nothing.
 */
#include "EditorInputWatcher.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace sorvenax
{

namespace
{
    // The watched window may go before we hear of it: a request on it must
    // not end the process through Xlib's default error handler.
    int ignoreXError (Display*, XErrorEvent*)     { return 0; }

    // Xlib reports errors late, and its handler is shared by the whole process. The first XSync
    // lets errors of earlier requests reach the old handler; the second collects those of this
    // scope before the old handler returns.
    struct ScopedIgnoredXErrors
    {
        explicit ScopedIgnoredXErrors (Display* d) : display (d)
        {
            XSync (display, False);
            previous = XSetErrorHandler (ignoreXError);
        }

        ~ScopedIgnoredXErrors()
        {
            XSync (display, False);
            XSetErrorHandler (previous);
        }

        Display* display;
        XErrorHandler previous = nullptr;
    };

    // Walks up the window tree, one server round trip per level. The root's parent is None, which
    // ends the walk; the depth limit bounds it if the tree changes meanwhile.
    bool isWithin (Display* display, ::Window child, ::Window ancestor)
    {
        for (int depth = 0; child != None && depth < 64; ++depth)
        {
            if (child == ancestor)
                return true;

            ::Window root = None, parent = None, *children = nullptr;
            unsigned int numChildren = 0;

            if (XQueryTree (display, child, &root, &parent, &children, &numChildren) == 0)
                return false;

            if (children != nullptr)
                XFree (children);

            child = parent;
        }

        return false;
    }
}

struct EditorInputWatcher::Connection
{
    Display* display = nullptr;
    int xinputOpcode = 0;
};

EditorInputWatcher::EditorInputWatcher()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    int opcode = 0, firstEvent = 0, firstError = 0, major = 2, minor = 2;

    if (! XQueryExtension (display, "XInputExtension", &opcode, &firstEvent, &firstError)
        || XIQueryVersion (display, &major, &minor) != Success)
    {
        XCloseDisplay (display);
        return;
    }

    connection = std::make_unique<Connection>();
    connection->display = display;
    connection->xinputOpcode = opcode;

    // The callback captures this, so the destructor unregisters it before it closes the display.
    juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int) { handlePendingEvents(); });
}

EditorInputWatcher::~EditorInputWatcher()
{
    if (connection == nullptr)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (connection->display));
    XCloseDisplay (connection->display);
}

bool EditorInputWatcher::isWatching() const noexcept     { return connection != nullptr && window != 0; }
bool EditorInputWatcher::isPointerInside() const noexcept { return pointerInside; }
bool EditorInputWatcher::hasFocus() const noexcept        { return focusInside; }

void EditorInputWatcher::watchWindow (unsigned long windowId)
{
    if (connection == nullptr || windowId == window)
        return;

    auto* display = connection->display;
    const auto previous = (::Window) window;
    window = windowId;
    // Both start as false, so a window of 0 or a query that fails below counts as outside.
    pointerInside = focusInside = false;

    {
        ScopedIgnoredXErrors ignoreErrors (display);

        if (previous != None)
            XSelectInput (display, previous, NoEventMask);

        if (window != 0)
        {
            const auto watched = (::Window) window;
            XSelectInput (display, watched, EnterWindowMask | LeaveWindowMask | FocusChangeMask);

            ::Window root = None, child = None;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned int buttons = 0;
            XWindowAttributes attributes {};

            // The position is relative to the watched window: at a width of 800, x from 0 to 799
            // is inside.
            if (XQueryPointer (display, watched, &root, &child, &rootX, &rootY, &x, &y, &buttons) != 0
                && XGetWindowAttributes (display, watched, &attributes) != 0)
                pointerInside = x >= 0 && y >= 0 && x < attributes.width && y < attributes.height;

            ::Window focus = None;
            int revertTo = 0;
            XGetInputFocus (display, &focus, &revertTo);
            // The focus often sits on a descendant, hence the walk up. None and PointerRoot are
            // special values, not windows to query.
            focusInside = focus != None && focus != PointerRoot && isWithin (display, focus, watched);
        }
    }

    updateRawInputSelection();

    if (onPresenceChanged != nullptr)
        onPresenceChanged();
}

void EditorInputWatcher::updateRawInputSelection()
{
    const bool wanted = window != 0 && (pointerInside || focusInside);

    if (wanted == selectingRawInput)
        return;

    // Left all zero, the mask cancels the earlier selection.
    unsigned char bits[XIMaskLen (XI_LASTEVENT)] = {};

    if (wanted)
    {
        XISetMask (bits, XI_RawKeyPress);
        XISetMask (bits, XI_RawButtonPress);
        XISetMask (bits, XI_RawMotion);
    }

    XIEventMask mask { XIAllMasterDevices, (int) sizeof (bits), bits };
    XISelectEvents (connection->display, DefaultRootWindow (connection->display), &mask, 1);
    // No reply is awaited here, so without the flush the request could stay in Xlib's buffer.
    XFlush (connection->display);
    selectingRawInput = wanted;
}

void EditorInputWatcher::handlePendingEvents()
{
    auto* display = connection->display;
    bool input = false, presenceChanged = false;

    // Drain everything: events already read into Xlib's queue would not make the descriptor
    // readable again.
    while (XPending (display) > 0)
    {
        XEvent event {};
        XNextEvent (display, &event);

        switch (event.type)
        {
            case EnterNotify:
                presenceChanged |= ! pointerInside;
                input |= ! pointerInside;
                pointerInside = true;
                break;

            case LeaveNotify:
                // Into a child window is still within; a grab's crossing is
                // no move of the pointer.
                if (event.xcrossing.detail != NotifyInferior && event.xcrossing.mode != NotifyGrab)
                {
                    presenceChanged |= pointerInside;
                    pointerInside = false;
                }
                break;

            case FocusIn:
                // With these details the focus is not on this window or a descendant: the event
                // only follows the pointer or a focus of root or none.
                if (event.xfocus.detail != NotifyPointer && event.xfocus.detail != NotifyPointerRoot
                    && event.xfocus.detail != NotifyDetailNone)
                {
                    presenceChanged |= ! focusInside;
                    input |= ! focusInside;
                    focusInside = true;
                }
                break;

            case FocusOut:
                // Focus moving to a child is still within, and a keyboard grab does not move it.
                if (event.xfocus.detail != NotifyInferior && event.xfocus.mode != NotifyGrab
                    && event.xfocus.mode != NotifyWhileGrabbed)
                {
                    presenceChanged |= focusInside;
                    focusInside = false;
                }
                break;

            case GenericEvent:
                if (event.xcookie.extension == connection->xinputOpcode)
                {
                    const auto type = event.xcookie.evtype;
                    // Raw events come from the root window, whichever window they are meant for.
                    // With the focus inside and the pointer elsewhere, a key counts and a motion
                    // does not.
                    input |= (type == XI_RawKeyPress && focusInside)
                          || ((type == XI_RawButtonPress || type == XI_RawMotion) && pointerInside);
                }
                break;

            default:
                break;
        }
    }

    updateRawInputSelection();

    // Called once per batch, after the selection is up to date; a leave and an enter that cancel
    // out are still reported.
    if (presenceChanged && onPresenceChanged != nullptr)
        onPresenceChanged();

    if (input && onInput != nullptr)
        onInput();
}

} // namespace sorvenax
