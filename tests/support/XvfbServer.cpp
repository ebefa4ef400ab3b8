/*
 * Starts a private X server for a test and drives it through command-line tools. The constructor
 * launches Xvfb, reads back the display number the server chose, creates the window manager atoms
 * and then starts an XSETTINGS manager; a failure at one of these steps leaves displayName empty,
 * which is how callers see that nothing is running. Input, window searches and screenshots each go
 * through run(), which starts a separate program with DISPLAY set to this server. Direct Xlib
 * calls are kept to atoms and selection owners, on short-lived connections.
 */
#include "XvfbServer.h"
#include "WindowManagerAtoms.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace sorvenax
{

namespace
{
    // A connection of our own through libX11 opened at run time, so the test
    // binary needs no X11 link.
    class XlibConnection
    {
    public:
        explicit XlibConnection (const juce::String& displayName)
            : xlib (dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
        {
            if (xlib == nullptr)
                return;

            // Xlib is a C library, so plain names are enough for dlsym. The signatures replace
            // Display* by void* and XIDs and atoms by unsigned long, which keeps the X11 headers
            // out.
            openDisplay       = reinterpret_cast<OpenDisplay>       (dlsym (xlib, "XOpenDisplay"));
            closeDisplay      = reinterpret_cast<CloseDisplay>      (dlsym (xlib, "XCloseDisplay"));
            internAtom        = reinterpret_cast<InternAtom>        (dlsym (xlib, "XInternAtom"));
            getSelectionOwner = reinterpret_cast<GetSelectionOwner> (dlsym (xlib, "XGetSelectionOwner"));

            // The display is opened only if all four functions were found, so isOpen() also tells
            // that atom() and hasOwner() have something to call.
            if (openDisplay != nullptr && closeDisplay != nullptr && internAtom != nullptr && getSelectionOwner != nullptr)
                display = openDisplay (displayName.toRawUTF8());
        }

        ~XlibConnection()
        {
            // The connection is closed before the library is unloaded, because closeDisplay points
            // into it.
            if (display != nullptr)
                closeDisplay (display);

            if (xlib != nullptr)
                dlclose (xlib);
        }

        bool isOpen() const                                 { return display != nullptr; }
        // The final 0 is Xlib's only_if_exists argument: an atom that does not exist yet is
        // created. Neither this nor hasOwner() checks the display, so callers ask isOpen() first.
        unsigned long atom (const char* name) const         { return internAtom (display, name, 0); }
        bool hasOwner (unsigned long selection) const       { return getSelectionOwner (display, selection) != 0; }

    private:
        using OpenDisplay       = void* (*) (const char*);
        using CloseDisplay      = int (*) (void*);
        using InternAtom        = unsigned long (*) (void*, const char*, int);
        using GetSelectionOwner = unsigned long (*) (void*, unsigned long);

        void* xlib = nullptr;
        void* display = nullptr;
        OpenDisplay openDisplay = nullptr;
        CloseDisplay closeDisplay = nullptr;
        InternAtom internAtom = nullptr;
        GetSelectionOwner getSelectionOwner = nullptr;

        JUCE_DECLARE_NON_COPYABLE (XlibConnection)
    };

    // Collects text from the pipe until a newline, the end of the pipe or the deadline. The digits
    // may come in pieces: "9" and then "9\n" give "99". An early end returns what has come so far,
    // possibly nothing.
    juce::String readDisplayNumber (int fd, int timeoutMs)
    {
        juce::String text;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! text.containsChar ('\n') && juce::Time::getMillisecondCounter() < deadline)
        {
            pollfd pfd { fd, POLLIN, 0 };

            // Waits at most 100 ms at a time, so the deadline is looked at again even when the
            // server stays silent.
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

    // Close-on-exec keeps the pipe out of unrelated child processes. The write end is handed to
    // start() separately, since -displayfd needs it open in the server.
    if (pipe2 (fds, O_CLOEXEC) != 0)
        return;

    // With -noreset the server keeps its state when its last client leaves. Otherwise the atoms
    // made over a connection that closes at once would be lost again.
    const auto started = server.start ({ "Xvfb", "-displayfd", juce::String (fds[1]),
                                         "-screen", "0", "1280x800x24", "-noreset", "-nolisten", "tcp" },
                                       {}, {}, fds[1]);
    // Our copy of the write end must go before reading: while it is open, a server that dies early
    // would never show as the end of the pipe.
    close (fds[1]);

    const auto number = started ? readDisplayNumber (fds[0], 20000) : juce::String();
    close (fds[0]);

    if (number.isEmpty() || ! number.containsOnly ("0123456789"))
    {
        server.terminate();
        return;
    }

    displayName = ":" + number;

    // Both helpers connect through displayName, so it is set first, and cleared again if either
    // fails. The atoms come before the settings manager because it is a client too.
    if (! createWindowManagerAtoms() || ! startSettingsManager())
    {
        settingsManager.terminate();
        server.terminate();
        displayName = {};
    }
}

XvfbServer::~XvfbServer()
{
    // The client goes before its server, and the settings file after the program that was given
    // it.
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

    XlibConnection x (displayName);

    if (! x.isOpen())
        return false;

    const auto selection = x.atom ("_XSETTINGS_S0");
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    // An XSETTINGS manager announces itself by owning the selection of its screen, here screen 0.
    // Waiting for an owner means that clients started later find the settings; a manager that
    // exits early ends the wait at once.
    while (! x.hasOwner (selection))
    {
        if (! settingsManager.isRunning() || juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::Thread::sleep (20);
    }

    return true;
}

bool XvfbServer::createWindowManagerAtoms() const
{
    XlibConnection x (displayName);

    if (! x.isOpen())
        return false;

    bool ok = true;

    // The call stands left of the && so that the remaining atoms are still created after one has
    // failed.
    for (auto* name : windowManagerAtomNames)
        ok = x.atom (name) != 0 && ok;

    return ok;
}

std::optional<juce::String> XvfbServer::run (const juce::StringArray& argv, int timeoutMs) const
{
    return SpawnedProcess::run (argv, { { "DISPLAY", displayName } }, timeoutMs);
}

std::optional<juce::String> XvfbServer::findVisibleWindowNamed (const juce::String& title) const
{
    // The search takes a regular expression; the anchors keep a longer title that merely contains
    // this one from matching. Of several matches the first line of output is used.
    if (auto found = run ({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$" }))
    {
        auto id = found->upToFirstOccurrenceOf ("\n", false, false).trim();

        if (id.isNotEmpty())
            return id;
    }

    return std::nullopt;
}

juce::Image XvfbServer::takeScreenshot (const juce::File& keepAs) const
{
    // Without a file to keep, the picture goes through a temporary one, deleted once it is loaded.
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

bool XvfbServer::drag (juce::Point<int> from, const std::vector<juce::Point<int>>& steps) const
{
    // The whole gesture is one xdotool command chain, so the button stays down between the steps.
    // Each step is relative to the last position: from (100, 100), steps (5, 0) and (0, -3) end at
    // (105, 97).
    juce::StringArray argv { "xdotool", "mousemove", juce::String (from.x), juce::String (from.y),
                             "sleep", "0.2", "mousedown", "1" };

    // The -- ends the options, so that a negative step such as -3 is taken as a number.
    for (auto step : steps)
        argv.addArray ({ "mousemove_relative", "--", juce::String (step.x), juce::String (step.y) });

    argv.addArray ({ "sleep", "0.1", "mouseup", "1" });
    // Allows 60 seconds instead of the usual 20, as the chain grows with the number of steps.
    return run (argv, 60000).has_value();
}

} // namespace sorvenax
