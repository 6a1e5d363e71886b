// For bench/window.sh: watches the X screen from outside a program and
// prints when its first non-black pixel appears, so the game, the minimal
// SDL2 program and any peer are timed the same way whatever they report
// themselves. The X server's root must be black (Xvfb -br).
//   bench_first_pixels [timeout_ms]
// Prints "ready" once it watches; then, when a pixel of the screen is not
// black, "first_pixels_unix_us=N" (or N = -1 on timeout) and exits.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

long long UnixMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool AnyLit(XImage* img) {
    for (int y = 0; y < img->height; y += 2)
        for (int x = 0; x < img->width; x += 2)
            if ((XGetPixel(img, x, y) & 0xffffff) != 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const long long timeoutUs = (argc > 1 ? std::atoll(argv[1]) : 10000) * 1000;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "first_pixels: no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(d);
    XWindowAttributes attr;
    XGetWindowAttributes(d, root, &attr);
    std::printf("ready\n");
    std::fflush(stdout);
    const long long start = UnixMicros();
    long long found = -1;
    while (UnixMicros() - start < timeoutUs) {
        const long long before = UnixMicros();
        XImage* img = XGetImage(d, root, 0, 0, unsigned(attr.width), unsigned(attr.height), AllPlanes, ZPixmap);
        const bool lit = img && AnyLit(img);
        if (img) XDestroyImage(img);
        // The pixels were there when the request was made, at the latest.
        if (lit) {
            found = before;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::printf("first_pixels_unix_us=%lld\n", found);
    XCloseDisplay(d);
    return 0;
}
