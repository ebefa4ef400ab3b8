// sorvenax_fifty_ticker: the floor of the idle figures. A small window with
// drawn content (so sorvenax_window_watch finds it, 64 x 48), then nothing
// but waking 50 times a second, as an editor idle tick does, and doing
// nothing with it.
#include <X11/Xlib.h>

#include <ctime>

int main()
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return 2;

    const int screen = DefaultScreen (display);
    const Window window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 64, 48, 0, 0, 0);
    XSelectInput (display, window, ExposureMask);
    XMapWindow (display, window);

    // Drawn once it can be seen, or the drawing is lost.
    for (XEvent event {}; event.type != Expose;)
        XNextEvent (display, &event);

    // The watcher takes many colours for a painted editor.
    const GC gc = XCreateGC (display, window, 0, nullptr);

    for (int i = 0; i < 24; ++i)
    {
        XSetForeground (display, gc, (unsigned long) (0x0a0a0a * (unsigned long) i + 0x102030));
        XFillRectangle (display, window, gc, (i % 8) * 8, (i / 8) * 16, 8, 16);
    }

    XSync (display, False);

    timespec next {};
    clock_gettime (CLOCK_MONOTONIC, &next);

    for (;;)
    {
        next.tv_nsec += 20000000L;

        if (next.tv_nsec >= 1000000000L)
        {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }

        clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}
