// close_window [--delay SECONDS] [--signal NUMBER] PROGRAM [ARGUMENT...]
//
// Runs PROGRAM, waits for its top-level window to appear, lets it run for
// SECONDS (default 1), then asks the window to close the way a window
// manager does: a WM_DELETE_WINDOW client message. With --signal it sends
// that signal to the program instead (a closed terminal, Ctrl-C, kill). Reports on standard
// error when the request went out and how long the program took to exit
// after it, and exits with the program's status (124 when it had to be
// killed, 125 when it died of a signal, 126 when no window appeared).

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

double const window_timeout = 30;
double const exit_timeout = 30;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool OwnedBy(Display *display, Window window, Atom pid_atom, pid_t pid)
{
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char *data = nullptr;
    bool owned = false;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) == Success &&
        data && format == 32 && count == 1)
        owned = *reinterpret_cast<unsigned long *>(data) == (unsigned long)pid;
    if (data)
        XFree(data);
    return owned;
}

bool TakesDeleteRequests(Display *display, Window window, Atom delete_atom)
{
    Atom *protocols = nullptr;
    int count = 0;
    bool takes = false;
    if (XGetWMProtocols(display, window, &protocols, &count))
    {
        for (int i = 0; i < count; ++i)
            takes = takes || protocols[i] == delete_atom;
        XFree(protocols);
    }
    return takes;
}

bool Shown(Display *display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The program's top-level window that is on screen and takes delete
// requests. (SDL makes and drops a hidden window of the same kind while it
// starts.)
Window FindWindow(Display *display, pid_t pid, Atom pid_atom, Atom delete_atom)
{
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        if (OwnedBy(display, children[i], pid_atom, pid) &&
            TakesDeleteRequests(display, children[i], delete_atom) && Shown(display, children[i]))
            found = children[i];
    if (children)
        XFree(children);
    return found;
}

bool Exited(pid_t pid, int &status)
{
    return waitpid(pid, &status, WNOHANG) == pid;
}

int ExitCode(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    fprintf(stderr, "close_window: program died of signal %d\n", WTERMSIG(status));
    return 125;
}

int X11Error(Display *, XErrorEvent *)
{
    // A window can go away between listing and reading it; ignore that.
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    double delay = 1;
    int signal_number = 0;
    int first = 1;
    for (;;)
    {
        if (first + 1 < argc && strcmp(argv[first], "--delay") == 0)
            delay = atof(argv[first + 1]);
        else if (first + 1 < argc && strcmp(argv[first], "--signal") == 0)
            signal_number = atoi(argv[first + 1]);
        else
            break;
        first += 2;
    }
    if (first >= argc)
    {
        fprintf(stderr,
                "usage: close_window [--delay SECONDS] [--signal NUMBER] PROGRAM [ARGUMENT...]\n");
        return 2;
    }

    Display *display = XOpenDisplay(nullptr);
    if (!display)
    {
        fprintf(stderr, "close_window: cannot open the X display\n");
        return 2;
    }
    // The program gets its own connection, not a copy of this one.
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    XSetErrorHandler(X11Error);
    Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    Atom protocols_atom = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom delete_atom = XInternAtom(display, "WM_DELETE_WINDOW", False);

    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0)
    {
        // Ctrl-C reaches the program as it would from a terminal, even when
        // this tool was started with SIGINT ignored (a background job).
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        execv(argv[first], argv + first);
        fprintf(stderr, "close_window: cannot run %s\n", argv[first]);
        _exit(127);
    }

    int status = 0;
    Clock::time_point start = Clock::now();
    Window window = 0;
    while (!(window = FindWindow(display, pid, pid_atom, delete_atom)))
    {
        if (Exited(pid, status))
        {
            fprintf(stderr, "close_window: program ended before its window appeared\n");
            return ExitCode(status);
        }
        if (Since(start) > window_timeout)
        {
            fprintf(stderr, "close_window: no window appeared\n");
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return 126;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    Clock::time_point shown = Clock::now();
    while (Since(shown) < delay)
    {
        if (Exited(pid, status))
        {
            fprintf(stderr, "close_window: program ended before the close request\n");
            return ExitCode(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    window = FindWindow(display, pid, pid_atom, delete_atom);
    if (!window)
    {
        fprintf(stderr, "close_window: the program's window went away\n");
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return 126;
    }

    if (signal_number)
    {
        kill(pid, signal_number);
        fprintf(stderr, "close_window: signal %d sent to the program\n", signal_number);
    }
    else
    {
        XEvent event;
        memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols_atom;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)delete_atom;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
        fprintf(stderr, "close_window: close request sent to window 0x%lx\n",
                (unsigned long)window);
    }
    Clock::time_point sent = Clock::now();

    while (!Exited(pid, status))
    {
        if (Since(sent) > exit_timeout)
        {
            fprintf(stderr, "close_window: program still running %.0f s after the close request\n",
                    exit_timeout);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return 124;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    fprintf(stderr, "close_window: program exited %.3f s after the close request\n", Since(sent));
    XCloseDisplay(display);
    return ExitCode(status);
}
