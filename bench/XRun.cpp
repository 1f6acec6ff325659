// Times one program as a user waits for it: started by exec on an X server of its own, until
// its main window's first pixels reach the server. The benchmark types the master password
// once the prompt is painted (with --typing-ms, that long after it, as a person takes time to
// type: work a program does meanwhile is not waited for), reads the program's memory at the
// first paint, and can then time clicks through the server. Prints one line:
//   painted_ms=<exec to first paint, the typing time taken out> rss_mb=<resident>
//   peak_mb=<peak> [prompt_ms=<exec to the prompt's first paint>]
//   [listclick_ms=<median> next_ms=<median>]
// With --exit it starts no X server and times a command-line run instead, from exec to its
// exit, with no display in its environment: painted_ms=<exec to exit>
// Plain Xlib, no Qt: its own start-up is not in what it measures.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Options
{
    int display = 91;
    std::string cpu;  // the program's cores, "2" or "2,3"
    std::string xcpu; // the server's
    std::string dir = ".";
    std::string mainTitle;
    std::string promptTitle = "Master Password";
    std::string password;
    double typingMs = 0; // from the prompt's first paint to the typing of the password
    // Clicks after the first paint: the window's layout, in pixels from its top left.
    bool clicks = false;
    int tabX = 0, tabY = 0, listX = 0, listY = 0, rowStep = 16, nextX = 0, nextY = 0;
    bool untilExit = false;  // a command-line run: no X server, timed to the program's exit
    bool fromBottom = false; // list and arrow places are measured up from the window's bottom
    int runs = 9;
    std::string shot; // a screenshot of the screen at the end, for placing the clicks
    std::vector<char*> program;
};

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "drovemark-xrun: %s\n", what.c_str());
    std::exit(1);
}

void pin(const std::string& cpus)
{
    if (cpus.empty()) {
        return;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    for (size_t at = 0; at < cpus.size();) {
        CPU_SET(std::atoi(cpus.c_str() + at), &set);
        const size_t comma = cpus.find(',', at);
        at = comma == std::string::npos ? cpus.size() : comma + 1;
    }
    sched_setaffinity(0, sizeof set, &set);
}

pid_t startServer(const Options& o)
{
    const pid_t pid = fork();
    if (pid == 0) {
        pin(o.xcpu);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string name = ":" + std::to_string(o.display);
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Reads a line's number from /proc/PID/status, in megabytes.
double statusMb(pid_t pid, const char* key)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        return 0;
    }
    char line[256];
    double kb = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, n) == 0) {
            kb = std::atof(line + n);
        }
    }
    std::fclose(f);
    return kb / 1024.0;
}

std::string titleOf(Display* dpy, Window w)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(dpy, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

class Session
{
public:
    Session(Display* dpy, const Options& o) : m_dpy(dpy), m_o(o)
    {
        int error = 0, major = 1, minor = 1;
        if (!XDamageQueryExtension(dpy, &m_damageEvent, &error) ||
            !XDamageQueryVersion(dpy, &major, &minor)) {
            fail("the X server has no DAMAGE extension");
        }
        // A window may go while it is watched; that is no failure of the run.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        int a, b, c, d;
        if (!XTestQueryExtension(dpy, &a, &b, &c, &d)) {
            fail("the X server has no XTEST extension");
        }
        XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
        XSync(dpy, False);
    }

    // Waits for the next event up to a time on the clock; false when none came.
    bool next(XEvent& event, double until)
    {
        while (!XPending(m_dpy)) {
            const double left = until - nowMs();
            if (left <= 0) {
                return false;
            }
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(ConnectionNumber(m_dpy), &fds);
            timeval tv{long(left / 1000), long(std::fmod(left, 1000.0) * 1000)};
            select(ConnectionNumber(m_dpy) + 1, &fds, nullptr, nullptr, &tv);
        }
        XNextEvent(m_dpy, &event);
        return true;
    }

    bool isDamage(const XEvent& event) const { return event.type == m_damageEvent + XDamageNotify; }

    Damage watch(Window w)
    {
        Damage damage = XDamageCreate(m_dpy, w, XDamageReportNonEmpty);
        XSelectInput(m_dpy, w, PropertyChangeMask | StructureNotifyMask);
        return damage;
    }

    void typeText(Window w, const std::string& text)
    {
        XSetInputFocus(m_dpy, w, RevertToParent, CurrentTime);
        for (const char ch : text + "\n") {
            const char name[2] = {ch, 0};
            KeySym sym = ch == '\n' ? XK_Return : ch == ' ' ? XK_space : XStringToKeysym(name);
            const KeyCode code = XKeysymToKeycode(m_dpy, sym);
            const bool shift = ch >= 'A' && ch <= 'Z';
            const KeyCode shiftCode = XKeysymToKeycode(m_dpy, XK_Shift_L);
            if (shift) {
                XTestFakeKeyEvent(m_dpy, shiftCode, True, 0);
            }
            XTestFakeKeyEvent(m_dpy, code, True, 0);
            XTestFakeKeyEvent(m_dpy, code, False, 0);
            if (shift) {
                XTestFakeKeyEvent(m_dpy, shiftCode, False, 0);
            }
        }
        XFlush(m_dpy);
    }

    void click(Window w, int x, int y)
    {
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(m_dpy, w, DefaultRootWindow(m_dpy), x, y, &rx, &ry, &child);
        XTestFakeMotionEvent(m_dpy, -1, rx, ry, 0);
        XTestFakeButtonEvent(m_dpy, 1, True, 0);
        XTestFakeButtonEvent(m_dpy, 1, False, 0);
        XFlush(m_dpy);
    }

    // Handles events until none has come for quiet milliseconds; the time of the last damage
    // of the main window (0 for none), whether its title changed.
    double settle(Damage damage, double quiet, double limit, bool* titleChanged = nullptr)
    {
        double last = 0;
        const double end = nowMs() + limit;
        XEvent event;
        while (next(event, std::min(end, nowMs() + quiet))) {
            if (isDamage(event)) {
                XDamageSubtract(m_dpy, damage, None, None);
                last = nowMs();
            } else if (event.type == PropertyNotify && titleChanged) {
                *titleChanged = true;
            }
        }
        return last;
    }

    Display* dpy() const { return m_dpy; }

private:
    Display* m_dpy;
    const Options& m_o;
    int m_damageEvent = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty()      ? 0
           : v.size() % 2 ? v[v.size() / 2]
                          : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

Options parse(int argc, char* argv[])
{
    Options o;
    int i = 1;
    auto value = [&]() -> const char* {
        if (i + 1 >= argc) {
            fail(std::string("no value for ") + argv[i]);
        }
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        } else if (a == "--display") {
            o.display = std::atoi(value());
        } else if (a == "--cpu") {
            o.cpu = value();
        } else if (a == "--xcpu") {
            o.xcpu = value();
        } else if (a == "--dir") {
            o.dir = value();
        } else if (a == "--main-title") {
            o.mainTitle = value();
        } else if (a == "--password") {
            o.password = value();
        } else if (a == "--typing-ms") {
            o.typingMs = std::atof(value());
        } else if (a == "--runs") {
            o.runs = std::atoi(value());
        } else if (a == "--clicks") {
            // TABX TABY LISTX LISTY ROWSTEP NEXTX NEXTY; TABX < 0: no tab to click
            o.clicks = true;
            o.tabX = std::atoi(value());
            o.tabY = std::atoi(value());
            o.listX = std::atoi(value());
            o.listY = std::atoi(value());
            o.rowStep = std::atoi(value());
            o.nextX = std::atoi(value());
            o.nextY = std::atoi(value());
        } else if (a == "--shot") {
            o.shot = value();
        } else if (a == "--exit") {
            o.untilExit = true;
        } else if (a == "--from-bottom") {
            o.fromBottom = true;
        } else {
            fail("unknown option " + a);
        }
    }
    for (; i < argc; ++i) {
        o.program.push_back(argv[i]);
    }
    o.program.push_back(nullptr);
    if (o.program.size() < 2 || (o.mainTitle.empty() && !o.untilExit)) {
        fail("usage: drovemark-xrun --main-title PREFIX [--display N] [--cpu C] [--xcpu C] "
             "[--dir DIR] [--password TEXT [--typing-ms MS]] [--clicks TX TY LX LY STEP NX NY] "
             "[--runs R] -- "
             "PROGRAM [ARGS]\n"
             "       drovemark-xrun --exit [--cpu C] [--xcpu C] [--dir DIR] -- PROGRAM [ARGS]");
    }
    return o;
}

// Starts the measured program on its core in its folder, its output thrown away, the
// environment set by setUp in the child.
template <typename SetUp>
pid_t startProgram(const Options& o, SetUp setUp)
{
    const pid_t child = fork();
    if (child == 0) {
        pin(o.cpu);
        if (chdir(o.dir.c_str()) != 0) {
            _exit(126);
        }
        setUp();
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execv(o.program[0], o.program.data());
        _exit(127);
    }
    return child;
}

// A command-line run: what a script calling the program waits for. Nothing in its environment
// names a display, so a run that still looked for one would fail.
int timeToExit(const Options& o)
{
    pin(o.xcpu);
    const double start = nowMs();
    const pid_t child = startProgram(o, [] {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
    });
    int status = 0;
    waitpid(child, &status, 0);
    const double ended = nowMs() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail("the command failed");
    }
    std::printf("painted_ms=%.3f\n", ended);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const Options o = parse(argc, argv);
    if (o.untilExit) {
        return timeToExit(o);
    }
    std::signal(SIGPIPE, SIG_IGN);
    // The runner waits on the server's core, not on the program's.
    pin(o.xcpu);
    const pid_t server = startServer(o);
    const std::string name = ":" + std::to_string(o.display);
    Display* dpy = nullptr;
    for (const double until = nowMs() + 10000; !dpy && nowMs() < until;) {
        dpy = XOpenDisplay(name.c_str());
        if (!dpy) {
            usleep(5000);
        }
    }
    if (!dpy) {
        kill(server, SIGTERM);
        fail("the X server " + name + " did not start");
    }
    int status = 0;
    {
        Session session(dpy, o);
        const double start = nowMs();
        const pid_t child = startProgram(o, [&name] {
            setenv("DISPLAY", name.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        });
        Window mainWindow = 0;
        Damage mainDamage = 0;
        bool typed = o.password.empty();
        double painted = 0;
        double rss = 0, peak = 0, promptPainted = 0;
        XEvent event;
        Damage promptDamage = 0;
        Window prompt = 0;
        double typeAt = 0; // set once the prompt is painted
        while (!painted) {
            if (!session.next(event, typeAt > 0 && !typed ? typeAt : start + 60000)) {
                if (typeAt > 0 && !typed) {
                    session.typeText(prompt, o.password);
                    typed = true;
                    continue;
                }
                break;
            }
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(dpy)) {
                const Window w = event.xmap.window;
                const std::string title = titleOf(dpy, w);
                if (title.rfind(o.mainTitle, 0) == 0 && !mainWindow) {
                    mainWindow = w;
                    mainDamage = session.watch(w);
                } else if (title == o.promptTitle && !typed) {
                    prompt = w;
                    promptDamage = session.watch(w);
                }
            } else if (session.isDamage(event)) {
                const auto* d = reinterpret_cast<const XDamageNotifyEvent*>(&event);
                if (d->drawable == mainWindow) {
                    painted = nowMs() - start;
                    rss = statusMb(child, "VmRSS:");
                    peak = statusMb(child, "VmHWM:");
                    XDamageSubtract(dpy, mainDamage, None, None);
                } else if (d->drawable == prompt && !typed) {
                    XDamageSubtract(dpy, promptDamage, None, None);
                    if (typeAt == 0) {
                        promptPainted = nowMs() - start;
                        typeAt = nowMs() + o.typingMs;
                    }
                    if (o.typingMs <= 0) {
                        session.typeText(prompt, o.password);
                        typed = true;
                    }
                }
            }
        }
        if (!painted) {
            kill(child, SIGKILL);
            kill(server, SIGTERM);
            waitpid(child, nullptr, 0);
            waitpid(server, nullptr, 0);
            fail("the main window was never painted");
        }
        // The time the person spent typing is theirs, not the program's.
        const double waited = typeAt > 0 ? painted - o.typingMs : painted;
        std::printf("painted_ms=%.3f rss_mb=%.1f peak_mb=%.1f", waited, rss, peak);
        if (promptPainted > 0) {
            std::printf(" prompt_ms=%.3f", promptPainted);
        }
        if (o.clicks) {
            session.settle(mainDamage, 300, 10000);
            XWindowAttributes attributes;
            XGetWindowAttributes(dpy, mainWindow, &attributes);
            const int base = o.fromBottom ? attributes.height : 0;
            if (o.tabX >= 0) {
                session.click(mainWindow, o.tabX, base + o.tabY);
                session.settle(mainDamage, 300, 10000);
            }
            // Entries one and two of the list by turns, so that each click changes the
            // selection; then the next arrow.
            std::vector<double> clicks, nexts;
            int misses = 0;
            for (int r = 0; r < o.runs + 1; ++r) {
                bool changed = false;
                const double t = nowMs();
                session.click(mainWindow, o.listX, base + o.listY + o.rowStep * (1 + r % 2));
                const double last = session.settle(mainDamage, 100, 5000, &changed);
                misses += last == 0;
                if (r > 0) {
                    clicks.push_back(last ? last - t : 0);
                }
            }
            for (int r = 0; o.nextX > 0 && r < o.runs + 1; ++r) {
                bool changed = false;
                const double t = nowMs();
                session.click(mainWindow, o.nextX, base + o.nextY);
                const double last = session.settle(mainDamage, 100, 5000, &changed);
                misses += last == 0 || !changed;
                if (r > 0) {
                    nexts.push_back(last ? last - t : 0);
                }
            }
            std::printf(" listclick_ms=%.3f", median(clicks));
            if (!nexts.empty()) {
                std::printf(" next_ms=%.3f", median(nexts));
            }
            if (misses) {
                std::printf(" misses=%d", misses);
            }
        }
        std::printf("\n");
        std::fflush(stdout);
        if (!o.shot.empty()) {
            session.settle(mainDamage, 300, 5000);
            const std::string command =
                "import -display " + name + " -window root '" + o.shot + "'";
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "drovemark-xrun: the screenshot was not taken\n");
            }
        }
        kill(child, SIGTERM);
        waitpid(child, &status, 0);
    }
    XCloseDisplay(dpy);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return 0;
}
