/*
 * Helpers around an SDL window: they list the screen areas, tell whether full screen can be
 * granted, and find and set the window's icon. The path from iconFile() can go straight to
 * setWindowIcon(), which takes "" as nothing to do and otherwise decodes the PNG with cairo and
 * converts its pixels for SDL. The window manager is questioned only under X11; elsewhere full
 * screen counts as grantable. Nothing is kept between calls.
 */
#include "frontends/desktop/desktop_window.h"

#include <SDL_syswm.h>
#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/runtime/file_read.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace lk {

std::vector<ScreenArea> screenAreas() {
    std::vector<ScreenArea> out;
    // Negative on an error, in which case the loop does not run and the list is empty.
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        // The usable bounds leave out panels and docks; the full bounds stand in when they are not
        // known. A display with neither is skipped, so an index in the result need not be SDL's
        // display index.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
            out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The property's values (32-bit items, as Xlib hands them over in longs).
std::vector<unsigned long> windowProperty(Display* d, Window w, Atom property, Atom type) {
    std::vector<unsigned long> out;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A missing property, or one of another type or format, gives an empty list. The length limit
    // of 4096 counts 32-bit units, not bytes.
    if (XGetWindowProperty(d, w, property, 0, 4096, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        actual == type && format == 32 && data) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        out.assign(items, items + count);
    }
    if (data) XFree(data);
    return out;
}

// A running EWMH window manager names its own check window on the root and
// on that window itself (a stale name left by one that quit does not), and
// lists the states it supports.
bool x11WindowManagerDoesFullScreen(Display* d) {
    // True means only if it exists: an atom that was never interned comes back as None, and then
    // no window manager can have set that property.
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", True);
    const Atom fullScreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", True);
    if (check == None || supported == None || fullScreen == None) return false;
    const Window root = DefaultRootWindow(d);
    // A check window that is gone must not end the game with an X error.
    XSync(d, False);
    // The sync before this delivers errors of earlier requests to the previous handler, so that
    // only those of the requests below are ignored.
    auto* old = XSetErrorHandler(ignoreXError);
    bool ok = false;
    const std::vector<unsigned long> wm = windowProperty(d, root, check, XA_WINDOW);
    if (wm.size() == 1) {
        // If the root names window 0x400007, that window's own property must also hold 0x400007.
        const std::vector<unsigned long> self = windowProperty(d, Window(wm[0]), check, XA_WINDOW);
        if (self.size() == 1 && self[0] == wm[0]) {
            for (unsigned long a : windowProperty(d, root, supported, XA_ATOM))
                if (Atom(a) == fullScreen) ok = true;
        }
    }
    // Brings in any error still on its way before the previous handler returns; that handler could
    // end the process.
    XSync(d, False);
    XSetErrorHandler(old);
    return ok;
}

}  // namespace
#endif

bool fullScreenGrantable(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads the version from the struct to know its layout, and the call fails if it is not
    // filled in.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return x11WindowManagerDoesFullScreen(info.info.x11.display);
#else
    (void)window;
#endif
    return true;
}

std::string iconFile(const std::string& gameDir) {
    // share/latchkey's share/ when installed.
    const size_t slash = gameDir.rfind('/');
    // "/usr/share/latchkey" gives "/usr/share", a bare "latchkey" gives ".", and "/latchkey" gives
    // "", so that the path below begins with "/icons".
    const std::string parent = gameDir == "." ? ".."
                               : slash == std::string::npos ? "."
                               : slash == 0 ? "" : gameDir.substr(0, slash);
    // 64 pixels first: what a title bar or a task switcher shows.
    for (const char* size : {"64x64", "128x128", "48x48", "256x256", "32x32"}) {
        // Size goes before place: a 64x64 icon in the parent folder wins over a 128x128 one in
        // gameDir.
        for (const std::string& dir : {gameDir, parent}) {
            const std::string path = dir + "/icons/hicolor/" + size + "/apps/" LATCHKEY_APP_ID ".png";
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
        }
    }
    return "";
}

namespace {

struct PngBytes {
    const std::string* data;
    size_t at = 0;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
    auto* in = static_cast<PngBytes*>(closure);
    // Cairo wants exactly `length` bytes or an error. `at` never passes the size, so the
    // subtraction cannot wrap.
    if (in->data->size() - in->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, in->data->data() + in->at, length);
    in->at += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string setWindowIcon(SDL_Window* window, const std::string& pngFile) {
    if (pngFile.empty()) return "";
    constexpr size_t kMaxIconBytes = 4 << 20;
    constexpr int kMaxIconSide = 1024;
    std::string bytes, why;
    if (readRegularFile(pngFile, kMaxIconBytes, bytes, why) != FileRead::Ok) return pngFile + ": " + why;
    PngBytes in{&bytes};
    cairo_surface_t* png = cairo_image_surface_create_from_png_stream(readPng, &in);
    // Cairo returns a surface even on failure, never null, so the status tells the outcome and the
    // surface still has to be destroyed.
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        const std::string err = cairo_status_to_string(cairo_surface_status(png));
        cairo_surface_destroy(png);
        return pngFile + ": " + err;
    }
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    // The copy below takes alpha from the top byte, which a picture without alpha (RGB24) does not
    // define, so such a file is refused.
    if (w <= 0 || h <= 0 || w > kMaxIconSide || h > kMaxIconSide ||
        cairo_image_surface_get_format(png) != CAIRO_FORMAT_ARGB32) {
        cairo_surface_destroy(png);
        return pngFile + ": not a colour picture of a sensible size";
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) {
        cairo_surface_destroy(png);
        return std::string("cannot make the icon: ") + SDL_GetError();
    }
    // Cairo's pixels are premultiplied, SDL's are not: the same 32-bit
    // words otherwise.
    cairo_surface_flush(png);
    const unsigned char* src = cairo_image_surface_get_data(png);
    const int srcStride = cairo_image_surface_get_stride(png);
    for (int y = 0; y < h; ++y) {
        // Rows are found by each surface's own stride, since either may pad its rows.
        const auto* from = reinterpret_cast<const uint32_t*>(src + size_t(y) * size_t(srcStride));
        auto* to = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(icon->pixels) + size_t(y) * size_t(icon->pitch));
        for (int x = 0; x < w; ++x) {
            const uint32_t p = from[x];
            const uint32_t a = p >> 24;
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // be a division by zero.
            if (a == 0) {
                to[x] = 0;
                continue;
            }
            // Divides the alpha out, rounding to nearest: c = 64 at a = 128 gives (16320 + 64) /
            // 128 = 128. The cap keeps a channel larger than its alpha from spilling into the next
            // one.
            auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            to[x] = (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
        }
    }
    cairo_surface_destroy(png);
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, so the surface can be freed here.
    SDL_FreeSurface(icon);
    return "";
}

}  // namespace lk
