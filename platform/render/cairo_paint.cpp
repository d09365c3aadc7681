/*
 * Turns colours, gradients and paths into cairo state, and makes the images to draw on. setPaint
 * and buildPath only prepare the context; neither fills nor strokes. makeImage gives large pixel
 * buffers a mapping of their own and ties its release to the surface's end.
 */
#include "platform/render/cairo_paint.h"

#include <sys/mman.h>

#include <algorithm>

namespace lk {

void setColor(cairo_t* cr, Color c, double alpha) {
    cairo_set_source_rgba(cr, c.r(), c.g(), c.b(), std::clamp(c.a() * alpha, 0.0, 1.0));
}

bool setPaint(cairo_t* cr, const Paint& p, double alpha) {
    cairo_pattern_t* pat = nullptr;
    switch (p.kind) {
    case Paint::Kind::None:
        return false;
    case Paint::Kind::Solid:
        setColor(cr, p.color, alpha);
        return true;
    case Paint::Kind::Linear:
        pat = cairo_pattern_create_linear(p.x0, p.y0, p.x1, p.y1);
        break;
    case Paint::Kind::Radial:
        pat = cairo_pattern_create_radial(p.x0, p.y0, p.r0, p.x1, p.y1, p.r1);
        break;
    }
    // The extra alpha is multiplied into every stop: a stop of 0.5 at alpha 0.5 is set as 0.25.
    for (const GradientStop& s : p.stops)
        cairo_pattern_add_color_stop_rgba(pat, std::clamp(s.offset, 0.0, 1.0), s.color.r(), s.color.g(),
                                          s.color.b(), std::clamp(s.color.a() * alpha, 0.0, 1.0));
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pat);
    // cairo_set_source took its own reference, so this drops only ours.
    cairo_pattern_destroy(pat);
    return true;
}

void buildPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const PathCmd& c : path.cmds) {
        switch (c.op) {
        case PathCmd::Op::Move: cairo_move_to(cr, c.p[0].x, c.p[0].y); break;
        case PathCmd::Op::Line: cairo_line_to(cr, c.p[0].x, c.p[0].y); break;
        case PathCmd::Op::Cubic:
            cairo_curve_to(cr, c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y);
            break;
        case PathCmd::Op::Close: cairo_close_path(cr); break;
        }
    }
}

namespace {

constexpr size_t kMapApart = 1 << 20;

struct Mapped {
    void* at;
    size_t bytes;
};
// cairo tells user data apart by the key's address; its content is not used.
const cairo_user_data_key_t kMappedKey{};

void unmap(void* data) {
    auto* m = static_cast<Mapped*>(data);
    ::munmap(m->at, m->bytes);
    delete m;
}

}  // namespace

cairo_surface_t* makeImage(int w, int h) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    // The stride is -1 for a width cairo cannot take; the size then counts as 0 and cairo's own
    // call below reports the error.
    const size_t bytes = stride > 0 && h > 0 ? size_t(stride) * size_t(h) : 0;
    if (bytes < kMapApart) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Anonymous pages start zeroed, so the image begins fully transparent, as cairo's own do.
    void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(at), CAIRO_FORMAT_ARGB32, w, h, stride);
    auto* m = new Mapped{at, bytes};
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(s, &kMappedKey, m, unmap) != CAIRO_STATUS_SUCCESS) {
        // After a failure no unmap is attached, so it is called by hand, once the surface pointing
        // at the pixels is gone.
        cairo_surface_destroy(s);
        unmap(m);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    return s;
}

}  // namespace lk
