// What the end-to-end tests need from the X server that xdotool does not
// give: screen pixels read back quickly enough to time a colour cycle of a
// few milliseconds, and a window closed the way a window manager closes it
// (WM_DELETE_WINDOW, so the program runs its own close handling; xdotool's
// windowclose destroys the window under the program's feet).
//
//   xprobe pixel X Y                  colour of one screen pixel, as rrggbb
//   xprobe grab X Y W H FILE          saves a screen rectangle
//   xprobe diffbox X Y W H FILE       box of the pixels that differ now from
//                                     FILE, relative to X Y: x0 y0 x1 y1, or
//                                     "none"
//   xprobe watch X Y MS               samples one pixel for MS milliseconds;
//                                     a line "milliseconds rrggbb" per change
//   xprobe close WINDOW               asks a window to close
//   xprobe maximise WINDOW            asks the window manager to maximise a
//                                     window (both _NET_WM_STATE_MAXIMIZED_*)
//   xprobe minimise WINDOW            asks the window manager to iconify it
//   xprobe state WINDOW               the window's ICCCM state (WM_STATE:
//                                     NORMAL, ICONIC or WITHDRAWN), then its
//                                     _NET_WM_STATE atoms, one a line without
//                                     the prefix, then "end"
//   xprobe geometry WINDOW            the window's client area on the screen:
//                                     x y width height (xdotool counts a
//                                     window manager's frame in twice)
//   xprobe wm                         waits up to ten seconds for an EWMH
//                                     window manager; prints its name

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

Display *display = nullptr;

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: xprobe pixel X Y | grab X Y W H FILE | diffbox X Y W H FILE"
                         " | watch X Y MS | close WINDOW | maximise WINDOW | minimise WINDOW"
                         " | state WINDOW | geometry WINDOW | wm\n");
    std::exit(2);
}

long number(const char *text)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 0);
    if (!*text || *end)
        usage();
    return value;
}

// The rectangle's pixels as 0xrrggbb, row by row.
std::vector<std::uint32_t> grab(int x, int y, int width, int height)
{
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width),
                              unsigned(height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "xprobe: cannot read %dx%d at %d,%d\n", width, height, x, y);
        std::exit(1);
    }
    std::vector<std::uint32_t> pixels;
    pixels.reserve(std::size_t(width) * std::size_t(height));
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            pixels.push_back(std::uint32_t(XGetPixel(image, col, row) & 0xffffff));
    XDestroyImage(image);
    return pixels;
}

int closeWindow(Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

// A request to the window manager about a client's _NET_WM_STATE, sent to the
// root window as the EWMH says a pager sends it.
int changeState(Window window, const char *first, const char *second)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // add
    event.xclient.data.l[1] = long(XInternAtom(display, first, False));
    event.xclient.data.l[2] = long(XInternAtom(display, second, False));
    event.xclient.data.l[3] = 2; // from a pager: the user's own request
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
    return 0;
}

// The atoms of a window's property of type ATOM (format 32), or nothing.
std::vector<Atom> atomsOf(Window window, const char *property, Atom type)
{
    std::vector<Atom> atoms;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024, False,
                           type, &actualType, &format, &count, &remaining, &data)
            == Success
        && data) {
        if (actualType == type && format == 32)
            atoms.assign(reinterpret_cast<Atom *>(data), reinterpret_cast<Atom *>(data) + count);
        XFree(data);
    }
    return atoms;
}

int printState(Window window)
{
    // The window manager keeps WM_STATE; a client may write _NET_WM_STATE
    // itself (Wine does), so only the first says for certain whether the
    // window is minimised.
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    long state = 0; // WithdrawnState
    if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &count,
                           &remaining, &data)
            == Success
        && data) {
        if (format == 32 && count >= 1)
            state = reinterpret_cast<long *>(data)[0];
        XFree(data);
    }
    std::printf("%s\n", state == NormalState ? "NORMAL" : state == IconicState ? "ICONIC" : "WITHDRAWN");
    for (Atom atom : atomsOf(window, "_NET_WM_STATE", XA_ATOM)) {
        char *name = XGetAtomName(display, atom);
        if (!name)
            continue;
        const char *prefix = "_NET_WM_STATE_";
        std::printf("%s\n", std::strncmp(name, prefix, std::strlen(prefix)) == 0
                                ? name + std::strlen(prefix)
                                : name);
        XFree(name);
    }
    std::printf("end\n");
    return 0;
}

int printGeometry(Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return 1;
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    std::printf("%d %d %d %d\n", x, y, attributes.width, attributes.height);
    return 0;
}

// The EWMH window manager's check window names it; a manager that has not
// yet started has none.
int waitForWindowManager()
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto check = atomsOf(DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK",
                                   XA_WINDOW);
        if (!check.empty()) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, remaining = 0;
            unsigned char *name = nullptr;
            XGetWindowProperty(display, Window(check.front()),
                               XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                               AnyPropertyType, &type, &format, &count, &remaining, &name);
            std::printf("%s\n", name && format == 8 ? reinterpret_cast<char *>(name) : "unnamed");
            if (name)
                XFree(name);
            return 0;
        }
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "xprobe: no EWMH window manager came up\n");
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        usage();
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xprobe: no X server\n");
        return 1;
    }
    const std::string command = argv[1];

    if (command == "pixel" && argc == 4) {
        std::printf("%06x\n", grab(int(number(argv[2])), int(number(argv[3])), 1, 1).front());
    } else if ((command == "grab" || command == "diffbox") && argc == 7) {
        const int x = int(number(argv[2])), y = int(number(argv[3]));
        const int width = int(number(argv[4])), height = int(number(argv[5]));
        const std::vector<std::uint32_t> now = grab(x, y, width, height);
        if (command == "grab") {
            std::ofstream(argv[6], std::ios::binary)
                .write(reinterpret_cast<const char *>(now.data()), std::streamsize(now.size() * 4));
        } else {
            std::ifstream in(argv[6], std::ios::binary);
            const std::string saved{std::istreambuf_iterator<char>(in), {}};
            if (saved.size() != now.size() * 4) {
                std::fprintf(stderr, "xprobe: %s is not a grab of that size\n", argv[6]);
                return 1;
            }
            int x0 = width, y0 = height, x1 = -1, y1 = -1;
            for (int row = 0; row < height; ++row) {
                for (int col = 0; col < width; ++col) {
                    std::uint32_t before;
                    std::memcpy(&before, saved.data() + (std::size_t(row) * width + col) * 4, 4);
                    if (before != now[std::size_t(row) * width + col]) {
                        x0 = std::min(x0, col), y0 = std::min(y0, row);
                        x1 = std::max(x1, col), y1 = std::max(y1, row);
                    }
                }
            }
            if (x1 < 0)
                std::printf("none\n");
            else
                std::printf("%d %d %d %d\n", x0, y0, x1, y1);
        }
    } else if (command == "watch" && argc == 5) {
        const int x = int(number(argv[2])), y = int(number(argv[3]));
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::milliseconds(number(argv[4]));
        std::uint32_t last = 0x1000000; // no colour
        for (auto now = start; now < end; now = std::chrono::steady_clock::now()) {
            const std::uint32_t colour = grab(x, y, 1, 1).front();
            if (colour != last) {
                const auto elapsed = std::chrono::duration<double, std::milli>(now - start).count();
                std::printf("%.1f %06x\n", elapsed, colour);
                last = colour;
            }
        }
    } else if (command == "close" && argc == 3) {
        return closeWindow(Window(number(argv[2])));
    } else if (command == "maximise" && argc == 3) {
        return changeState(Window(number(argv[2])), "_NET_WM_STATE_MAXIMIZED_VERT",
                           "_NET_WM_STATE_MAXIMIZED_HORZ");
    } else if (command == "minimise" && argc == 3) {
        XIconifyWindow(display, Window(number(argv[2])), DefaultScreen(display));
        XSync(display, False);
    } else if (command == "state" && argc == 3) {
        return printState(Window(number(argv[2])));
    } else if (command == "geometry" && argc == 3) {
        return printGeometry(Window(number(argv[2])));
    } else if (command == "wm" && argc == 2) {
        return waitForWindowManager();
    } else {
        usage();
    }
    XCloseDisplay(display);
    return 0;
}
