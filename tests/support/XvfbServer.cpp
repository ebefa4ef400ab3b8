#include "XvfbServer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
    // What a window manager would have interned; a hosted GTK editor dies on
    // the X error that their absence causes.
    const char* const windowManagerAtoms[] =
    {
        "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_STATE", "WM_CHANGE_STATE",
        "_NET_WM_PING", "_NET_WM_NAME", "_NET_WM_ICON_NAME", "_NET_WM_PID", "_NET_WM_STATE",
        "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR",
        "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT",
        "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_ALLOWED_ACTIONS",
        "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE",
        "_NET_ACTIVE_WINDOW", "_NET_SUPPORTED", "_MOTIF_WM_HINTS", "UTF8_STRING"
    };

    juce::String readDisplayNumber (int fd, int timeoutMs)
    {
        juce::String text;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! text.containsChar ('\n') && juce::Time::getMillisecondCounter() < deadline)
        {
            pollfd pfd { fd, POLLIN, 0 };

            if (poll (&pfd, 1, 100) <= 0)
                continue;

            char buffer[32] = {};
            const auto n = read (fd, buffer, sizeof (buffer) - 1);

            if (n <= 0)
                break;

            text += juce::String (buffer, (size_t) n);
        }

        return text.trim();
    }
}

XvfbServer::XvfbServer()
{
    int fds[2];

    if (pipe2 (fds, O_CLOEXEC) != 0)
        return;

    const auto started = server.start ({ "Xvfb", "-displayfd", juce::String (fds[1]),
                                         "-screen", "0", "1280x800x24", "-noreset", "-nolisten", "tcp" },
                                       {}, {}, fds[1]);
    close (fds[1]);

    const auto number = started ? readDisplayNumber (fds[0], 20000) : juce::String();
    close (fds[0]);

    if (number.isEmpty() || ! number.containsOnly ("0123456789"))
    {
        server.terminate();
        return;
    }

    displayName = ":" + number;

    if (! createWindowManagerAtoms() || ! startSettingsManager())
    {
        settingsManager.terminate();
        server.terminate();
        displayName = {};
    }
}

XvfbServer::~XvfbServer()
{
    settingsManager.terminate();
    server.terminate();
    settingsFile.deleteFile();
}

// What a desktop session's settings daemon gives. Without it the framework
// asks gsettings, forking from a process whose other threads may hold the
// allocator's lock: under a sanitizer that child can hang in malloc forever.
bool XvfbServer::startSettingsManager()
{
    settingsFile = juce::File::createTempFile (".xsettingsd");

    if (! settingsFile.replaceWithText ("Gdk/WindowScalingFactor 1\nNet/ThemeName \"Adwaita\"\n")
        || ! settingsManager.start ({ "xsettingsd", "-c", settingsFile.getFullPathName() },
                                    { { "DISPLAY", displayName } }, {}, -1, false))
        return false;

    auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

    if (xlib == nullptr)
        return false;

    using OpenDisplay        = void* (*) (const char*);
    using InternAtom         = unsigned long (*) (void*, const char*, int);
    using GetSelectionOwner  = unsigned long (*) (void*, unsigned long);
    using CloseDisplay       = int (*) (void*);

    auto openDisplay       = reinterpret_cast<OpenDisplay>       (dlsym (xlib, "XOpenDisplay"));
    auto internAtom        = reinterpret_cast<InternAtom>        (dlsym (xlib, "XInternAtom"));
    auto getSelectionOwner = reinterpret_cast<GetSelectionOwner> (dlsym (xlib, "XGetSelectionOwner"));
    auto closeDisplay      = reinterpret_cast<CloseDisplay>      (dlsym (xlib, "XCloseDisplay"));

    bool owned = false;

    if (openDisplay != nullptr && internAtom != nullptr && getSelectionOwner != nullptr && closeDisplay != nullptr)
    {
        if (auto* display = openDisplay (displayName.toRawUTF8()))
        {
            const auto selection = internAtom (display, "_XSETTINGS_S0", 0);
            const auto deadline = juce::Time::getMillisecondCounter() + 10000;

            while (! (owned = getSelectionOwner (display, selection) != 0)
                   && settingsManager.isRunning()
                   && juce::Time::getMillisecondCounter() < deadline)
                juce::Thread::sleep (20);

            closeDisplay (display);
        }
    }

    dlclose (xlib);
    return owned;
}

bool XvfbServer::createWindowManagerAtoms() const
{
    // Through a handle of our own, so the test binary needs no X11 link.
    auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

    if (xlib == nullptr)
        return false;

    using OpenDisplay  = void* (*) (const char*);
    using InternAtom   = unsigned long (*) (void*, const char*, int);
    using CloseDisplay = int (*) (void*);

    auto openDisplay  = reinterpret_cast<OpenDisplay>  (dlsym (xlib, "XOpenDisplay"));
    auto internAtom   = reinterpret_cast<InternAtom>   (dlsym (xlib, "XInternAtom"));
    auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (xlib, "XCloseDisplay"));

    bool ok = false;

    if (openDisplay != nullptr && internAtom != nullptr && closeDisplay != nullptr)
    {
        if (auto* display = openDisplay (displayName.toRawUTF8()))
        {
            ok = true;

            for (auto* name : windowManagerAtoms)
                ok = internAtom (display, name, 0) != 0 && ok;

            closeDisplay (display);
        }
    }

    dlclose (xlib);
    return ok;
}

std::optional<juce::String> XvfbServer::run (const juce::StringArray& argv, int timeoutMs) const
{
    return XvfbProcess::run (argv, { { "DISPLAY", displayName } }, timeoutMs);
}

juce::Image XvfbServer::takeScreenshot (const juce::File& keepAs) const
{
    auto file = keepAs != juce::File() ? keepAs : juce::File::createTempFile (".png");

    if (! run ({ "import", "-display", displayName, "-window", "root", file.getFullPathName() }).has_value())
        return {};

    auto image = juce::ImageFileFormat::loadFrom (file);

    if (keepAs == juce::File())
        file.deleteFile();

    return image;
}

bool XvfbServer::click (juce::Point<int> screenPosition) const
{
    // A short pause between arriving and pressing, as a hand would make.
    return run ({ "xdotool", "mousemove", juce::String (screenPosition.x), juce::String (screenPosition.y),
                  "sleep", "0.2", "click", "1" }).has_value();
}

bool XvfbServer::pressKey (const juce::String& keyName) const
{
    return run ({ "xdotool", "key", keyName }).has_value();
}
