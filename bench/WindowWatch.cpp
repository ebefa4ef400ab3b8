// sorvenax_window_watch WIDTHxHEIGHT SETTLE_MS IDLE_MS PROGRAM [ARGS...]
//
// Starts PROGRAM and prints on stdout:
//   exec_at_ms <CLOCK_MONOTONIC just before its exec>
//   shown_ms <from then to the first moment a viewable window of exactly
//             WIDTH x HEIGHT (the synth's editor) exists in the window tree>
//   painted_ms <from exec to the first moment that window holds the editor's
//               content: many colours, not an empty background>
// then lets it run SETTLE_MS more; with IDLE_MS > 0 it then prints, over the
// next IDLE_MS:
//   idle_cpu_pct <the program's utime+stime, in percent of one core>
//   idle_run_pct <the same from the scheduler's nanosecond run time>
//   idle_wakeups_per_s <context switches of all its threads per second>
//   idle_rss_kb <its resident size at the end>
//   loadavg <the machine's 1-minute load average at the start>
//   also_idle_cpu_pct <utime+stime of the process $SORVENAX_WATCH_ALSO_PID,
//                      e.g. the X server, which does part of every repaint>
// and ends the program (SIGTERM, then SIGKILL). With SORVENAX_WATCH_MINIMISE=1
// the window is minimised (ICCCM: the window manager on the display does it)
// before the settling time. SORVENAX_WATCH_POINTER=away puts the pointer
// beside the window and the keyboard focus on the root window (the window in
// the background); =over puts the pointer over the editor and the focus on
// the window (in front, untouched). With SORVENAX_WATCH_PRESS_AT=X,Y (in the
// editor), after the idle time the pointer goes there and presses the button,
// moves up in three small steps and lets go; then it prints
//   press_reaction_ms <from the press to the editor's first repaint> Exits 1 when the window never came within 60 s.
// Watches from outside: the program under test needs no code of its own for
// this.

#include "support/WindowManagerAtoms.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>

#include <dirent.h>
#include <set>

#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

using namespace sorvenax;

namespace
{
    double nowMs()
    {
        timespec t {};
        clock_gettime (CLOCK_MONOTONIC, &t);
        return (double) t.tv_sec * 1.0e3 + (double) t.tv_nsec * 1.0e-6;
    }

    void createWindowManagerAtoms (Display* display)
    {
        for (auto* name : windowManagerAtomNames)
            XInternAtom (display, name, False);

        XSync (display, False);
    }

    int ignoreErrors (Display*, XErrorEvent*)   { return 0; }

    // Windows come and go while we look: a failed query just means "not this one".
    Window findViewableWindowOfSize (Display* display, Window window, int width, int height)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return 0;

        if (attributes.width == width && attributes.height == height)
            return window;

        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int numChildren = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
            return 0;

        Window found = 0;

        for (unsigned int i = 0; i < numChildren && found == 0; ++i)
            found = findViewableWindowOfSize (display, children[i], width, height);

        if (children != nullptr)
            XFree (children);

        return found;
    }

    // An empty window is one colour (or the few of a plain background); a
    // drawn editor has text, edges and gradients.
    bool holdsDrawnContent (Display* display, Window window, int width, int height)
    {
        XImage* image = XGetImage (display, window, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap);

        if (image == nullptr)
            return false;

        std::set<unsigned long> colours;

        for (int y = 0; y < height && colours.size() < 16; y += 3)
            for (int x = 0; x < width && colours.size() < 16; x += 3)
                colours.insert (XGetPixel (image, x, y));

        XDestroyImage (image);
        return colours.size() >= 16;
    }

    Window parentOf (Display* display, Window window)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int numChildren = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
            return 0;

        if (children != nullptr)
            XFree (children);

        return parent == root ? 0 : parent;
    }

    // The outermost window around this one below the root: the window
    // manager's frame, title bar included.
    Window outermostWindow (Display* display, Window window)
    {
        for (Window parent = parentOf (display, window); parent != 0; parent = parentOf (display, window))
            window = parent;

        return window;
    }

    bool screenBoundsOf (Display* display, Window window, int& x, int& y, int& width, int& height)
    {
        XWindowAttributes attributes {};
        Window child = 0;

        if (XGetWindowAttributes (display, window, &attributes) == 0
             || XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child) == 0)
            return false;

        width = attributes.width;
        height = attributes.height;
        return true;
    }

    // The window in the background (pointer beside it, focus elsewhere) or
    // in front (pointer over the editor, focus on it).
    void placePointer (Display* display, Window editor, bool over)
    {
        int x = 0, y = 0, w = 0, h = 0;

        if (! screenBoundsOf (display, over ? editor : outermostWindow (display, editor), x, y, w, h))
            return;

        const int screenWidth = DisplayWidth (display, DefaultScreen (display));
        const int screenHeight = DisplayHeight (display, DefaultScreen (display));

        if (over)
        {
            XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, x + w / 2, y + h / 2);
            XSync (display, False);
            usleep (200000);
            XSetInputFocus (display, editor, RevertToPointerRoot, CurrentTime);
        }
        else
        {
            // The widest gap beside the window.
            const int pointerX = x > screenWidth - (x + w) ? x / 2 : (x + w + screenWidth) / 2;
            XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, pointerX, screenHeight / 2);
            XSync (display, False);
            usleep (200000);
            XSetInputFocus (display, PointerRoot, RevertToPointerRoot, CurrentTime);
        }

        XSync (display, False);
    }

    // Milliseconds from a press at (pressX, pressY) of the editor to the
    // editor's first repaint; negative when none came within 5 s.
    double pressReaction (Display* display, Window editor, int pressX, int pressY)
    {
        int damageEventBase = 0, damageErrorBase = 0, x = 0, y = 0, w = 0, h = 0;

        if (XDamageQueryExtension (display, &damageEventBase, &damageErrorBase) == 0
             || ! screenBoundsOf (display, editor, x, y, w, h))
            return -1.0;

        // Arriving over the window is the first thing a person's click does.
        XTestFakeMotionEvent (display, -1, x + pressX, y + pressY, CurrentTime);
        XSync (display, False);

        const Damage damage = XDamageCreate (display, editor, XDamageReportNonEmpty);
        XSync (display, False);

        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }

        XDamageSubtract (display, damage, None, None);
        XSync (display, False);

        const double pressedAt = nowMs();
        XTestFakeButtonEvent (display, 1, True, CurrentTime);

        for (int step = 1; step <= 3; ++step)
            XTestFakeMotionEvent (display, -1, x + pressX, y + pressY - 4 * step, CurrentTime);

        XSync (display, False);
        double reactedAt = -1.0;

        while (reactedAt < 0.0 && nowMs() - pressedAt < 5000.0)
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);

                if (event.type == damageEventBase + XDamageNotify && reactedAt < 0.0)
                    reactedAt = nowMs();
            }

            usleep (200);
        }

        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XDamageDestroy (display, damage);
        XSync (display, False);
        return reactedAt < 0.0 ? -1.0 : reactedAt - pressedAt;
    }

    // The window the window manager looks after: the ancestor with WM_STATE.
    Window findClientWindow (Display* display, Window window)
    {
        const Atom wmState = XInternAtom (display, "WM_STATE", False);

        for (Window current = window; current != 0;)
        {
            Atom type = 0;
            int format = 0;
            unsigned long numItems = 0, bytesAfter = 0;
            unsigned char* data = nullptr;

            if (XGetWindowProperty (display, current, wmState, 0, 2, False, AnyPropertyType, &type, &format,
                                    &numItems, &bytesAfter, &data) == Success && data != nullptr)
            {
                XFree (data);

                if (type != None)
                    return current;
            }

            current = parentOf (display, current);
        }

        return 0;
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

    // Summed over the process's threads from /proc/<pid>/task/*: scheduler
    // run time in nanoseconds and context switches.
    struct ThreadTotals { long long runNs = 0, switches = 0; };

    ThreadTotals threadTotals (pid_t pid)
    {
        ThreadTotals totals;
        char path[384];
        std::snprintf (path, sizeof (path), "/proc/%d/task", (int) pid);
        DIR* tasks = opendir (path);

        if (tasks == nullptr)
            return totals;

        while (auto* entry = readdir (tasks))
        {
            if (entry->d_name[0] == '.')
                continue;

            std::snprintf (path, sizeof (path), "/proc/%d/task/%s/schedstat", (int) pid, entry->d_name);

            if (FILE* file = std::fopen (path, "r"))
            {
                long long runNs = 0;
                if (std::fscanf (file, "%lld", &runNs) == 1)
                    totals.runNs += runNs;
                std::fclose (file);
            }

            std::snprintf (path, sizeof (path), "/proc/%d/task/%s/status", (int) pid, entry->d_name);

            if (FILE* file = std::fopen (path, "r"))
            {
                char line[256];
                long long count = 0;

                while (std::fgets (line, sizeof (line), file) != nullptr)
                    if (std::sscanf (line, "voluntary_ctxt_switches: %lld", &count) == 1
                        || std::sscanf (line, "nonvoluntary_ctxt_switches: %lld", &count) == 1)
                        totals.switches += count;

                std::fclose (file);
            }
        }

        closedir (tasks);
        return totals;
    }

    long long residentKb (pid_t pid)
    {
        char path[64];
        std::snprintf (path, sizeof (path), "/proc/%d/status", (int) pid);
        FILE* file = std::fopen (path, "r");

        if (file == nullptr)
            return -1;

        char line[256];
        long long kb = -1;

        while (std::fgets (line, sizeof (line), file) != nullptr)
            if (std::sscanf (line, "VmRSS: %lld", &kb) == 1)
                break;

        std::fclose (file);
        return kb;
    }

    double loadAverage()
    {
        double load = -1.0;

        if (FILE* file = std::fopen ("/proc/loadavg", "r"))
        {
            if (std::fscanf (file, "%lf", &load) != 1)
                load = -1.0;
            std::fclose (file);
        }

        return load;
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
    double shownAt = -1.0, paintedAt = -1.0;
    Window editor = 0;

    while (nowMs() - start < 60000.0)
    {
        editor = findViewableWindowOfSize (display, root, width, height);

        if (editor != 0)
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
        // Looked at again after every drawing operation on the window, and
        // once right away, in case it was drawn before we asked to hear of it.
        int damageEventBase = 0, damageErrorBase = 0;
        const bool haveDamage = XDamageQueryExtension (display, &damageEventBase, &damageErrorBase) != 0;
        const Damage damage = haveDamage ? XDamageCreate (display, editor, XDamageReportNonEmpty) : 0;
        XSync (display, False);

        for (bool lookNow = true; nowMs() - start < 60000.0; usleep (500))
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);

                if (haveDamage && event.type == damageEventBase + XDamageNotify)
                {
                    XDamageSubtract (display, damage, None, None);
                    lookNow = true;
                }
            }

            if (lookNow && holdsDrawnContent (display, editor, width, height))
            {
                paintedAt = nowMs();
                break;
            }

            lookNow = ! haveDamage;
        }

        if (haveDamage)
            XDamageDestroy (display, damage);

        std::printf ("exec_at_ms %.3f\nshown_ms %.1f\n", start, shownAt - start);
        if (paintedAt >= 0.0)
            std::printf ("painted_ms %.1f\n", paintedAt - start);
        std::fflush (stdout);

        const char* minimiseText = std::getenv ("SORVENAX_WATCH_MINIMISE");

        if (minimiseText != nullptr && std::strcmp (minimiseText, "1") == 0)
        {
            usleep (500000);
            const Window client = findClientWindow (display, editor);

            if (client == 0 || XIconifyWindow (display, client, DefaultScreen (display)) == 0)
                std::fprintf (stderr, "Could not minimise the window (is a window manager running?)\n");

            XSync (display, False);
        }

        if (const char* pointerText = std::getenv ("SORVENAX_WATCH_POINTER"))
            if (std::strcmp (pointerText, "away") == 0 || std::strcmp (pointerText, "over") == 0)
                placePointer (display, editor, std::strcmp (pointerText, "over") == 0);

        usleep ((useconds_t) settleMs * 1000u);

        if (idleMs > 0)
        {
            const char* alsoText = std::getenv ("SORVENAX_WATCH_ALSO_PID");
            const pid_t also = alsoText != nullptr ? (pid_t) std::atoi (alsoText) : 0;

            const auto load = loadAverage();
            const auto ticksBefore = cpuTicks (child);
            const auto totalsBefore = threadTotals (child);
            const auto alsoBefore = also > 0 ? cpuTicks (also) : -1;
            const double idleStart = nowMs();
            usleep ((useconds_t) idleMs * 1000u);
            const auto ticksAfter = cpuTicks (child);
            const auto totalsAfter = threadTotals (child);
            const auto alsoAfter = also > 0 ? cpuTicks (also) : -1;
            const double elapsedMs = nowMs() - idleStart;

            const auto percent = [&] (long long ticks)
            {
                return 100.0 * (double) ticks * 1000.0 / (double) sysconf (_SC_CLK_TCK) / elapsedMs;
            };

            if (ticksBefore >= 0 && ticksAfter >= 0)
            {
                std::printf ("idle_cpu_pct %.3f\n", percent (ticksAfter - ticksBefore));
                std::printf ("idle_run_pct %.3f\n", 100.0 * (double) (totalsAfter.runNs - totalsBefore.runNs) * 1.0e-6 / elapsedMs);
                std::printf ("idle_wakeups_per_s %.1f\n", (double) (totalsAfter.switches - totalsBefore.switches) * 1000.0 / elapsedMs);
                std::printf ("idle_rss_kb %lld\n", residentKb (child));
                std::printf ("loadavg %.2f\n", load);
            }
            else
            {
                std::fprintf (stderr, "Could not read the program's CPU time\n");
            }

            if (alsoBefore >= 0 && alsoAfter >= 0)
                std::printf ("also_idle_cpu_pct %.3f\n", percent (alsoAfter - alsoBefore));

            std::fflush (stdout);
        }

        int pressX = 0, pressY = 0;

        if (const char* pressText = std::getenv ("SORVENAX_WATCH_PRESS_AT"))
        {
            if (std::sscanf (pressText, "%d,%d", &pressX, &pressY) == 2)
            {
                const auto reaction = pressReaction (display, editor, pressX, pressY);

                if (reaction >= 0.0)
                    std::printf ("press_reaction_ms %.1f\n", reaction);
                else
                    std::fprintf (stderr, "The editor did not repaint within 5 s of the press\n");

                std::fflush (stdout);
            }
        }
    }

    endChild (child);
    XCloseDisplay (display);
    return shownAt >= 0.0 ? 0 : 1;
}
