// Watches an X server from outside a program, for the start-up, CPU and
// memory figures of bench/run. It talks to the server directly through xcb,
// so it measures any program the same way and adds no toolkit of its own.
//
//   windowprobe launch TITLE PROGRAM [ARGS...]
//       starts PROGRAM, waits for its first painted window titled TITLE,
//       prints the milliseconds from just before the start, then ends it.
//   windowprobe wait TITLE
//       waits for a painted window titled TITLE and prints its id.
//   windowprobe pixel WINDOW X Y
//       prints the colour at (X, Y) of the window as "r g b".
//   windowprobe shot WINDOW FILE
//       saves the window's contents as a binary PPM picture.
//
// "Painted" means mapped and no longer of one uniform colour: a window that
// is mapped but not yet drawn shows one colour (its background, or black).
// The server is polled every 2 ms.

#include <xcb/xcb.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T>
Reply<T> own(T *reply)
{
    return Reply<T>(reply, &std::free);
}

[[noreturn]] void die(const char *why)
{
    std::fprintf(stderr, "windowprobe: %s\n", why);
    std::exit(2);
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto reply = own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string textProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    auto reply = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!reply || reply->format != 8)
        return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       std::size_t(xcb_get_property_value_length(reply.get())));
}

struct Probe
{
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t netWmName = 0;

    Probe()
    {
        int screenNumber = 0;
        c = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(c))
            die("cannot connect to the X server");
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&it);
        root = it.data->root;
        netWmName = atom(c, "_NET_WM_NAME");
    }
    ~Probe() { xcb_disconnect(c); }

    // Whether the window is mapped and shows more than one colour.
    bool painted(xcb_window_t window)
    {
        auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        if (!geometry || geometry->width == 0 || geometry->height == 0)
            return false;
        auto image = own(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width,
                          geometry->height, ~0u),
            nullptr));
        if (!image || image->depth < 24)
            return false;
        const auto *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image.get()));
        const int count = xcb_get_image_data_length(image.get()) / 4;
        for (int i = 1; i < count; ++i) {
            if ((pixels[i] ^ pixels[0]) & 0xffffffu)
                return true;
        }
        return false;
    }

    // A painted, mapped top-level window with the given title, or 0.
    xcb_window_t find(const std::string &title)
    {
        auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (!tree)
            return 0;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int i = count - 1; i >= 0; --i) {
            auto attributes = own(xcb_get_window_attributes_reply(
                c, xcb_get_window_attributes(c, children[i]), nullptr));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            std::string name = textProperty(c, children[i], netWmName);
            if (name.empty())
                name = textProperty(c, children[i], XCB_ATOM_WM_NAME);
            if (name == title && painted(children[i]))
                return children[i];
        }
        return 0;
    }

    xcb_window_t waitFor(const std::string &title, pid_t child)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            if (xcb_window_t window = find(title))
                return window;
            if (child > 0 && waitpid(child, nullptr, WNOHANG) == child)
                die("the program ended before showing its window");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        die("no painted window within 30 s");
    }
};

} // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "launch" && argc >= 4) {
        Probe probe;
        pid_t child = 0;
        const auto start = Clock::now();
        if (posix_spawn(&child, argv[3], nullptr, nullptr, argv + 3, environ) != 0)
            die("cannot start the program");
        probe.waitFor(argv[2], child);
        const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
        std::printf("%.1f\n", elapsed.count());
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return 0;
    }
    if (command == "wait" && argc == 3) {
        Probe probe;
        std::printf("%u\n", probe.waitFor(argv[2], 0));
        return 0;
    }
    if (command == "pixel" && argc == 5) {
        Probe probe;
        const auto window = xcb_window_t(std::strtoul(argv[2], nullptr, 0));
        auto image = own(xcb_get_image_reply(
            probe.c,
            xcb_get_image(probe.c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(std::atoi(argv[3])),
                          int16_t(std::atoi(argv[4])), 1, 1, ~0u),
            nullptr));
        if (!image)
            die("cannot read the window");
        const uint32_t pixel = *reinterpret_cast<const uint32_t *>(xcb_get_image_data(image.get()));
        std::printf("%u %u %u\n", (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
        return 0;
    }
    if (command == "shot" && argc == 4) {
        Probe probe;
        const auto window = xcb_window_t(std::strtoul(argv[2], nullptr, 0));
        auto geometry = own(xcb_get_geometry_reply(probe.c, xcb_get_geometry(probe.c, window),
                                                   nullptr));
        if (!geometry)
            die("no such window");
        auto image = own(xcb_get_image_reply(
            probe.c,
            xcb_get_image(probe.c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width,
                          geometry->height, ~0u),
            nullptr));
        if (!image)
            die("cannot read the window");
        std::FILE *file = std::fopen(argv[3], "wb");
        if (!file)
            die("cannot write the picture");
        std::fprintf(file, "P6\n%u %u\n255\n", geometry->width, geometry->height);
        const auto *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image.get()));
        for (int i = 0; i < geometry->width * geometry->height; ++i) {
            const unsigned char rgb[3] = {static_cast<unsigned char>(pixels[i] >> 16),
                                          static_cast<unsigned char>(pixels[i] >> 8),
                                          static_cast<unsigned char>(pixels[i])};
            std::fwrite(rgb, 1, 3, file);
        }
        std::fclose(file);
        return 0;
    }
    std::fprintf(stderr, "usage: windowprobe launch TITLE PROGRAM [ARGS...] | wait TITLE | "
                         "pixel WINDOW X Y | shot WINDOW FILE\n");
    return 2;
}
