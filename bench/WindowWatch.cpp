// sorvenax_window_watch WIDTHxHEIGHT SETTLE_MS IDLE_MS PROGRAM [ARGS...]
//
// Starts PROGRAM and prints on stdout:
//   exec_at_ms <CLOCK_MONOTONIC just before its exec>
//   shown_ms <from then to the first moment a viewable window of exactly
//             WIDTH x HEIGHT (the synth's editor) exists in the window tree>
// then lets it run SETTLE_MS more; with IDLE_MS > 0 it then prints
//   idle_cpu_pct <the program's user+system CPU over the next IDLE_MS, in
//                 percent of one core>
//   also_idle_cpu_pct <the same for the process $SORVENAX_WATCH_ALSO_PID,
//                      e.g. the X server, which does part of every repaint>
// and ends the program (SIGTERM, then SIGKILL). Exits 1 when the window never
// came within 60 s. Watches from outside: the program under test needs no
// code of its own for this.

#include <X11/Xlib.h>

#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    double nowMs()
    {
        timespec t {};
        clock_gettime (CLOCK_MONOTONIC, &t);
        return (double) t.tv_sec * 1.0e3 + (double) t.tv_nsec * 1.0e-6;
    }

    // A bare X server has none of the atoms a window manager would create;
    // real desktops always have them.
    void createWindowManagerAtoms (Display* display)
    {
        const char* names[] = {
            "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_STATE", "WM_CHANGE_STATE",
            "_NET_WM_PING", "_NET_WM_NAME", "_NET_WM_ICON_NAME", "_NET_WM_PID", "_NET_WM_STATE",
            "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR",
            "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT",
            "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
            "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_ALLOWED_ACTIONS",
            "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE",
            "_NET_ACTIVE_WINDOW", "_NET_SUPPORTED", "_MOTIF_WM_HINTS", "UTF8_STRING"
        };

        for (auto* name : names)
            XInternAtom (display, name, False);

        XSync (display, False);
    }

    int ignoreErrors (Display*, XErrorEvent*)   { return 0; }

    // Windows come and go while we look: a failed query just means "not this one".
    bool hasViewableWindowOfSize (Display* display, Window window, int width, int height)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return false;

        if (attributes.width == width && attributes.height == height)
            return true;

        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int numChildren = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
            return false;

        bool found = false;

        for (unsigned int i = 0; i < numChildren && ! found; ++i)
            found = hasViewableWindowOfSize (display, children[i], width, height);

        if (children != nullptr)
            XFree (children);

        return found;
    }

    // utime + stime of every thread of the process, in clock ticks.
    long long cpuTicks (pid_t pid)
    {
        char path[64];
        std::snprintf (path, sizeof (path), "/proc/%d/stat", (int) pid);

        FILE* file = std::fopen (path, "r");

        if (file == nullptr)
            return -1;

        char line[4096] = {};
        const bool read = std::fgets (line, sizeof (line), file) != nullptr;
        std::fclose (file);

        // The command name may hold spaces: the fields start after its ')'.
        const char* fields = read ? std::strrchr (line, ')') : nullptr;

        if (fields == nullptr)
            return -1;

        unsigned long long utime = 0, stime = 0;

        if (std::sscanf (fields + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
            return -1;

        return (long long) (utime + stime);
    }

    void endChild (pid_t child)
    {
        kill (child, SIGTERM);

        for (int i = 0; i < 300; ++i)
        {
            if (waitpid (child, nullptr, WNOHANG) == child)
                return;

            usleep (10000);
        }

        kill (child, SIGKILL);
        waitpid (child, nullptr, 0);
    }
}

int main (int argc, char** argv)
{
    int width = 0, height = 0;

    if (argc < 5 || std::sscanf (argv[1], "%dx%d", &width, &height) != 2)
    {
        std::fprintf (stderr, "usage: %s WIDTHxHEIGHT SETTLE_MS IDLE_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }

    const int settleMs = std::atoi (argv[2]);
    const int idleMs = std::atoi (argv[3]);
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "No X display\n");
        return 2;
    }

    XSetErrorHandler (ignoreErrors);
    createWindowManagerAtoms (display);

    const double start = nowMs();
    const pid_t child = fork();

    if (child == 0)
    {
        execvp (argv[4], argv + 4);
        _exit (127);
    }

    const Window root = DefaultRootWindow (display);
    double shownAt = -1.0;

    while (nowMs() - start < 60000.0)
    {
        if (hasViewableWindowOfSize (display, root, width, height))
        {
            shownAt = nowMs();
            break;
        }

        if (waitpid (child, nullptr, WNOHANG) == child)
        {
            std::fprintf (stderr, "%s ended before its editor was shown\n", argv[4]);
            return 1;
        }

        usleep (1000);
    }

    if (shownAt >= 0.0)
    {
        std::printf ("exec_at_ms %.3f\nshown_ms %.1f\n", start, shownAt - start);
        std::fflush (stdout);
        usleep ((useconds_t) settleMs * 1000u);

        if (idleMs > 0)
        {
            const char* alsoText = std::getenv ("SORVENAX_WATCH_ALSO_PID");
            const pid_t also = alsoText != nullptr ? (pid_t) std::atoi (alsoText) : 0;

            const auto ticksBefore = cpuTicks (child);
            const auto alsoBefore = also > 0 ? cpuTicks (also) : -1;
            const double idleStart = nowMs();
            usleep ((useconds_t) idleMs * 1000u);
            const auto ticksAfter = cpuTicks (child);
            const auto alsoAfter = also > 0 ? cpuTicks (also) : -1;
            const double elapsedMs = nowMs() - idleStart;

            const auto percent = [&] (long long ticks)
            {
                return 100.0 * (double) ticks * 1000.0 / (double) sysconf (_SC_CLK_TCK) / elapsedMs;
            };

            if (ticksBefore >= 0 && ticksAfter >= 0)
                std::printf ("idle_cpu_pct %.3f\n", percent (ticksAfter - ticksBefore));
            else
                std::fprintf (stderr, "Could not read the program's CPU time\n");

            if (alsoBefore >= 0 && alsoAfter >= 0)
                std::printf ("also_idle_cpu_pct %.3f\n", percent (alsoAfter - alsoBefore));

            std::fflush (stdout);
        }
    }

    endChild (child);
    XCloseDisplay (display);
    return shownAt >= 0.0 ? 0 : 1;
}
