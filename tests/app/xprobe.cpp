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
#include <vector>

namespace {

Display *display = nullptr;

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: xprobe pixel X Y | grab X Y W H FILE | diffbox X Y W H FILE"
                         " | watch X Y MS | close WINDOW\n");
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
    } else {
        usage();
    }
    XCloseDisplay(display);
    return 0;
}
