/*
 * Turns a display list into pixels in two stages. computeBoxes first works out which device pixels
 * each command may touch and which opaque rectangles hide what came before them; a Replay then
 * runs the commands in order on a stack of layers, leaving out what those boxes show to be
 * unneeded. Painter splits the frame or its changed boxes into parts and gives each job a Band of
 * its own, whose gradient cache and scratch surface no other job touches, so drawing needs no
 * locks. The boxes must come from the same list and output size as the replay.
 */
#include "platform/render/cairo_replay.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/render/cairo_paint.h"
#include "platform/render/render_threads.h"
#include "platform/render/upright_cover.h"
#include "platform/render/gradient_fill.h"

namespace lk {

namespace {

// The axes are scaled apart, so the stage fills the output even when the proportions differ. A
// list without a usable size counts as 800 x 480: at 1600 x 960 output that gives a scale of 2 on
// both axes.
cairo_matrix_t stageToPixels(const DisplayList& list, int w, int h) {
    const double sw = list.width > 0 ? list.width : 800;
    const double sh = list.height > 0 ? list.height : 480;
    cairo_matrix_t base;
    cairo_matrix_init_scale(&base, w / sw, h / sh);
    return base;
}

cairo_matrix_t fullMatrix(const cairo_matrix_t& base, const Matrix& m) {
    cairo_matrix_t cm, full;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_matrix_multiply(&full, &cm, &base);  // m first, then the stage-to-pixel scale
    return full;
}

// How far a glow's halo reaches beyond its content, in device pixels.
void glowReach(const Glow& g, const cairo_matrix_t& base, int& passes, int& rx, int& ry, int& px, int& py) {
    // Each blur pass spreads the content by one radius, so the reach is the radius times the
    // passes, and a pixel to spare. With blurX 6, a scale of 2 and quality 3, rx is 6 and px is 6
    // * 3 + 1 = 19. The boxes and the layers both size themselves from this.
    passes = std::clamp(g.quality, 1, 15);
    rx = std::max(0, int(std::floor(g.blurX * base.xx / 2)));
    ry = std::max(0, int(std::floor(g.blurY * base.yy / 2)));
    px = rx * passes + 1;
    py = ry * passes + 1;
}

// Device pixels covered by a user-space rectangle under the current matrix,
// with a margin for antialiasing.
PixelBox deviceBox(cairo_t* cr, double x0, double y0, double x1, double y1) {
    // All four corners are mapped, since under a rotation or skew any of them may turn out the
    // outermost.
    double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    // NaN corners fail every comparison above and leave the minimum above the maximum; the negated
    // test turns that into an empty box. So does an extent beyond 1e7 pixels.
    if (!(maxX >= minX && maxY >= minY) || maxX - minX > 1e7 || maxY - minY > 1e7) return {};
    return {int(std::floor(minX)) - 2, int(std::floor(minY)) - 2, int(std::ceil(maxX)) + 2,
            int(std::ceil(maxY)) + 2};
}

void setTextFont(cairo_t* cr, const TextStyle& t) {
    cairo_select_font_face(cr, t.font.empty() ? "DejaVu Sans" : t.font.c_str(),
                           t.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           t.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, t.size);
}

// Puts an upright line's origin on a whole device pixel. Cairo rounds each
// glyph to a pixel, and a centred line with hinted advances often starts
// exactly half a pixel off: which way that rounds then hangs on the last bit
// of the matrix, which differs between a whole frame and a part of it drawn
// on a scratch surface, so the same line would jump a pixel between them.
void snapTextOrigin(cairo_t* cr, double& x, double& y) {
    // Only an upright matrix has lines that run along the pixel rows; rotated or skewed text keeps
    // its exact origin.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0) return;
    double dx = x, dy = y;
    cairo_user_to_device(cr, &dx, &dy);
    // A hair above a half rounds up whatever the last bit says.
    constexpr double kHair = 1e-6;
    // Both 10.5 and 10.4999999 end up at 11: the second becomes 11.0000009 before the floor, where
    // a plain rounding would have given 10.
    dx = std::floor(dx + 0.5 + kHair);
    dy = std::floor(dy + 0.5 + kHair);
    cairo_device_to_user(cr, &dx, &dy);
    x = dx;
    y = dy;
}

// Lays the text out line by line under cr's matrix and font, drawing it
// when asked; returns the device pixels it may cover.
PixelBox layOutText(cairo_t* cr, const DrawCmd& cmd, bool draw) {
    // Measuring and drawing share this one walk, so the box that decides whether text is redrawn
    // follows the same line breaks, alignment and advances as the glyphs themselves.
    const TextStyle& t = *cmd.textStyle;
    double minX = 0, maxX = 0, lastBaseline = 0;
    size_t start = 0;
    for (int line = 0; start <= cmd.text.size(); ++line) {
        size_t end = cmd.text.find('\n', start);
        if (end == std::string::npos) end = cmd.text.size();
        std::string s = cmd.text.substr(start, end - start);
        if (!s.empty() && s.back() == '\r') s.pop_back();
        start = end + 1;

        // The first baseline lies 0.8 of the size below the top and lineHeight is a multiple of
        // the size: size 20 with lineHeight 1.2 puts baselines at 16, 40 and 64.
        const double baseline = 0.8 * t.size + line * t.lineHeight * t.size;
        lastBaseline = baseline;
        if (s.empty()) continue;
        cairo_text_extents_t ext;
        cairo_text_extents(cr, s.c_str(), &ext);
        double x = 0;
        if (t.align == TextStyle::Align::Center) x = (t.width - ext.x_advance) / 2;
        else if (t.align == TextStyle::Align::Right) x = t.width - ext.x_advance;
        // Ink can stick out on either side of the advance, as an italic letter does, so the
        // bearings count as well as the advance.
        minX = std::min(minX, x + std::min(0.0, ext.x_bearing));
        maxX = std::max(maxX, x + std::max(ext.x_advance, ext.x_bearing + ext.width));
        if (draw) {
            double ox = x, oy = baseline;
            snapTextOrigin(cr, ox, oy);
            cairo_move_to(cr, ox, oy);
            cairo_show_text(cr, s.c_str());
        }
    }
    // A quarter of the size is added on each side. One line at size 20 spans from -5 to 16 + 6 + 5
    // = 27 in height, before the matrix is applied.
    const double m = t.size * 0.25;
    return deviceBox(cr, minX - m, -m, maxX + m, lastBaseline + 0.3 * t.size + m);
}

// Gives the pixels that fill and stroke together may touch. Too small a box would leave stale
// pixels behind after a partial redraw, so the stroke's reach is estimated on the large side.
PixelBox shapeBox(const cairo_matrix_t& base, const DrawCmd& cmd) {
    const ShapeData& s = *cmd.shape;
    const cairo_matrix_t m = fullMatrix(base, cmd.matrix);
    double pad = 1;
    if (s.stroke.visible()) {
        // Half the line, or a whole device pixel for a hairline; miters and
        // square caps reach further out.
        const double norm = std::sqrt(m.xx * m.xx + m.yx * m.yx + m.xy * m.xy + m.yy * m.yy);
        double reach = s.strokeWidth > 0 ? s.strokeWidth / 2 * norm : 1;
        // The factor 4 matches the miter limit set in drawShape: a longer miter is cut to a bevel
        // there. Raising that limit means raising this factor too. It also covers square caps,
        // whose corners reach about 1.42 half widths.
        if (s.join == ShapeData::Join::Miter) reach *= 4;
        else if (s.cap == ShapeData::Cap::Square) reach *= 1.5;
        pad += reach;
    }
    return pathDeviceBox(s.path, m, pad);
}

// Whether every pixel the paint reaches is opaque at alpha 1 (a radial
// with a focus leaves pixels outside both circles clear).
bool opaquePaint(const Paint& p) {
    // Opacity is judged from the paint's own colours; the command's alpha is tested by coverBox.
    auto opaque = [](Color c) { return (c.argb >> 24) == 0xFF; };
    switch (p.kind) {
    case Paint::Kind::Solid: return opaque(p.color);
    case Paint::Kind::Radial:
        // Only circles with one centre and different radii pass; they then need opaque stops, just
        // as a linear gradient does.
        if (p.x0 != p.x1 || p.y0 != p.y1 || p.r0 == p.r1) return false;
        [[fallthrough]];
    case Paint::Kind::Linear:
        // all_of holds for an empty list, so a gradient without stops has to be ruled out first.
        return !p.stops.empty() &&
               std::all_of(p.stops.begin(), p.stops.end(), [&](const GradientStop& s) { return opaque(s.color); });
    case Paint::Kind::None: return false;
    }
    return false;
}

// The device pixels an opaque shape covers whole when it is a rectangle
// upright on the screen; empty for anything else.
PixelBox coverBox(const cairo_matrix_t& base, const DrawCmd& cmd, int w, int h) {
    // Only the fill is asked about. A stroke is painted over it, and nothing painted over opaque
    // pixels makes them translucent.
    if (!cmd.shape || cmd.alpha < 1 || !opaquePaint(cmd.shape->fill)) return {};
    const cairo_matrix_t m = fullMatrix(base, cmd.matrix);
    return uprightRectPixels(cmd.shape->path.cmds, {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}, w, h);
}

// Measures on the scratch context and leaves its matrix and font changed, so each call sets both
// anew, and one scratch context must not serve two threads at once.
PixelBox textBox(cairo_t* scratch, const cairo_matrix_t& base, const DrawCmd& cmd) {
    if (!cmd.textStyle || cmd.text.empty() || cmd.textStyle->size <= 0) return {};
    const cairo_matrix_t m = fullMatrix(base, cmd.matrix);
    cairo_set_matrix(scratch, &m);
    setTextFont(scratch, *cmd.textStyle);
    return layOutText(scratch, cmd, false);
}

// A clip or glow still open while computeBoxes walks the list. clipBox counts for a clip, px and
// py for a glow's reach; index is the command that opened it, whose box gathers those of its
// content.
struct Group {
    bool clip;
    PixelBox clipBox;
    int px = 0, py = 0;
    int index;
};

// --- drawing ----------------------------------------------------------------

// One drawing target: the output, or the offscreen content of a glow over
// `rect` of the output.
struct Layer {
    // Layers are copied as plain values, so copying one takes no new reference. The surface and
    // context belong to the entry on Replay's stack and are released once, by endGlow or by the
    // destructor.
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PixelBox rect;        // the output pixels this layer covers
    cairo_matrix_t base;  // stage to this layer's pixels
    bool glowing = false;
    Glow glow;
    // Clips saved on this layer's context and not yet restored; it keeps a PopClip from undoing a
    // state that no PushClip saved.
    int clipDepth = 0;
    // Set once something has been painted here. A glow layer left undrawn is dropped without the
    // cost of a blur.
    bool drawn = false;
};

// Paints the fill, then the stroke on top. target is the whole layer in its own pixels, starting
// at 0, 0, and not a box of the output.
void drawShape(cairo_t* cr, const cairo_matrix_t& base, const DrawCmd& cmd, GradientCache& gradients,
               const PixelBox& target) {
    const ShapeData& s = *cmd.shape;
    cairo_save(cr);
    const cairo_matrix_t m = fullMatrix(base, cmd.matrix);
    cairo_set_matrix(cr, &m);
    const bool gradient = s.fill.kind == Paint::Kind::Linear || s.fill.kind == Paint::Kind::Radial;
    // The cache is tried first and reports whether it did the fill; when it did not, fillGradient
    // paints the gradient afresh. Solid fills take the plain path fill below.
    const bool cached = gradient && gradients.fill(cr, s, cmd.alpha, target);
    if (gradient && !cached) {
        fillGradient(cr, s, cmd.alpha, target);
    } else if (!cached && s.fill.visible()) {
        buildPath(cr, s.path);
        setPaint(cr, s.fill, cmd.alpha);
        cairo_fill(cr);
    }
    if (s.stroke.visible()) {
        buildPath(cr, s.path);
        setPaint(cr, s.stroke, cmd.alpha);
        double width = s.strokeWidth;
        if (width <= 0) {  // a hairline: one device pixel whatever the scale
            // One device pixel is carried back into user space, because cairo takes line widths
            // there: at a uniform scale of 4 the width becomes 0.25.
            double ux = 1, uy = 0;
            cairo_device_to_user_distance(cr, &ux, &uy);
            width = std::hypot(ux, uy);
        }
        cairo_set_line_width(cr, width);
        switch (s.join) {
        case ShapeData::Join::Miter: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
        case ShapeData::Join::Round: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
        case ShapeData::Join::Bevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
        }
        switch (s.cap) {
        case ShapeData::Cap::Butt: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
        case ShapeData::Cap::Round: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
        case ShapeData::Cap::Square: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
        }
        // shapeBox counts on this limit for how far a corner may reach.
        cairo_set_miter_limit(cr, 4);
        cairo_stroke(cr);
    }
    // cairo_restore does not bring back the path, so one left here would run on into the next
    // command's fill or clip.
    cairo_new_path(cr);
    cairo_restore(cr);
}

// Uses the same matrix, font and layout as textBox, so the glyphs land where the box was measured.
void drawText(cairo_t* cr, const cairo_matrix_t& base, const DrawCmd& cmd) {
    const TextStyle& t = *cmd.textStyle;
    if (t.size <= 0) return;
    cairo_save(cr);
    const cairo_matrix_t m = fullMatrix(base, cmd.matrix);
    cairo_set_matrix(cr, &m);
    setTextFont(cr, t);
    setColor(cr, t.color, cmd.alpha);
    layOutText(cr, cmd, true);
    cairo_new_path(cr);
    cairo_restore(cr);
}

// Box blur of a float image, clamping at the edges. radius 0 leaves it.
void boxBlur(std::vector<float>& img, std::vector<float>& tmp, int w, int h, int rx, int ry) {
    // A running sum makes the cost per pixel the same whatever the radius. Edge pixels are
    // repeated outside the image, so the divisor stays 2r + 1. With rx 1, the row 0 3 0 keeps a
    // sum of 3 throughout and becomes 1 1 1.
    tmp.resize(img.size());
    if (rx > 0) {
        const float inv = 1.0f / float(2 * rx + 1);
        for (int y = 0; y < h; ++y) {
            const float* in = &img[size_t(y) * w];
            float* out = &tmp[size_t(y) * w];
            float sum = 0;
            for (int k = -rx; k <= rx; ++k) sum += in[std::clamp(k, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                out[x] = sum * inv;
                // The window moves one pixel right: the pixel entering is added and the one
                // leaving is taken off, both held to the row by the same clamping as the first
                // sum.
                sum += in[std::min(x + rx + 1, w - 1)] - in[std::max(x - rx, 0)];
            }
        }
        // Swapping hands the result to img without a copy; tmp is left with the old pixels, to be
        // overwritten by the next pass.
        img.swap(tmp);
    }
    // Rows and then columns give the same result as averaging the whole rectangle, for far less
    // work.
    if (ry > 0) {
        const float inv = 1.0f / float(2 * ry + 1);
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int k = -ry; k <= ry; ++k) sum += img[size_t(std::clamp(k, 0, h - 1)) * w + x];
            for (int y = 0; y < h; ++y) {
                tmp[size_t(y) * w + x] = sum * inv;
                sum += img[size_t(std::min(y + ry + 1, h - 1)) * w + x] - img[size_t(std::max(y - ry, 0)) * w + x];
            }
        }
        img.swap(tmp);
    }
}

// Replays a list into a surface that covers `area` of the output (the whole
// output, or a scratch surface over a part of it).
class Replay {
public:
    // Keeps references to list, boxes and gradients, which must outlive it. base_ maps the stage
    // to the whole output; the root layer adds a shift so that the area's corner lands on its
    // pixel 0, 0. With area.x0 at 100 and a scale of 2, stage x 60 maps to 120 and is drawn at 20.
    Replay(const DisplayList& list, const CommandBoxes& boxes, const PixelBox& area, cairo_surface_t* target,
           int w, int h, GradientCache& gradients)
        : list_(list), boxes_(boxes), w_(w), h_(h), gradients_(gradients), base_(stageToPixels(list, w, h)) {
        Layer root;
        // The root takes a reference of its own, so the destructor can drop it while the caller's
        // stays.
        root.surface = cairo_surface_reference(target);
        root.cr = cairo_create(target);
        root.rect = area;
        cairo_matrix_t shift;
        cairo_matrix_init_translate(&shift, -area.x0, -area.y0);
        cairo_matrix_multiply(&root.base, &base_, &shift);
        layers_.push_back(root);
    }

    // Glows the list never closed are composed into their parents here. The picture is therefore
    // complete only once the Replay is gone, and its pixels are to be read after that.
    ~Replay() {
        while (layers_.size() > 1) endGlow();
        cairo_destroy(layers_[0].cr);
        cairo_surface_destroy(layers_[0].surface);
    }

    // The index comes back from step, because a group that need not be drawn is jumped over whole.
    void run() {
        background(list_.background);
        const int n = int(list_.cmds.size());
        for (int i = 0; i < n;) i = step(i);
    }

private:
    // Whether a box touches what the current layer covers.
    bool wanted(const PixelBox& b) const { return b.intersects(layers_.back().rect); }

    // SOURCE replaces the pixels, alpha included, instead of blending. The surface may still hold
    // an earlier frame, which a translucent background would otherwise let through.
    void background(Color c) {
        cairo_t* cr = layers_[0].cr;
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        setColor(cr, c, 1);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    // Runs command i; returns the next one to run.
    int step(int i) {
        // top refers into layers_, which beginGlow and endGlow grow and shrink, so it must not be
        // used after either of them.
        const DrawCmd& cmd = list_.cmds[size_t(i)];
        Layer& top = layers_.back();
        // For a group this is the command after its closing one. A group never closed has the
        // list's size as its end, so skipping it ends the run.
        const int skipTo = boxes_.end[size_t(i)] + 1;
        // Closing commands are not tested: one that is reached belongs to a group that was entered
        // and has to be undone. Hiding is judged against the root's area, since covers are
        // recorded only outside groups and so are painted onto the root.
        if (cmd.op != DrawCmd::Op::PopClip && cmd.op != DrawCmd::Op::EndGlow &&
            hiddenWithin(boxes_, size_t(i), layers_[0].rect))
            return cmd.op == DrawCmd::Op::PushClip || cmd.op == DrawCmd::Op::BeginGlow ? skipTo : i + 1;
        switch (cmd.op) {
        case DrawCmd::Op::Shape:
            if (cmd.shape && wanted(boxes_.box[size_t(i)])) {
                drawShape(top.cr, top.base, cmd, gradients_,
                          {0, 0, top.rect.x1 - top.rect.x0, top.rect.y1 - top.rect.y0});
                top.drawn = true;
            }
            break;
        case DrawCmd::Op::Text:
            if (cmd.textStyle && !cmd.text.empty() && wanted(boxes_.box[size_t(i)])) {
                drawText(top.cr, top.base, cmd);
                top.drawn = true;
            }
            break;
        case DrawCmd::Op::PushClip:
            // The whole group goes, its PopClip included; running that alone would undo the clip
            // around it.
            if (!wanted(boxes_.box[size_t(i)])) return skipTo;
            cairo_save(top.cr);
            // Clip paths are in stage coordinates and carry no matrix of their own; computeBoxes
            // maps them the same way.
            cairo_set_matrix(top.cr, &top.base);
            buildPath(top.cr, cmd.clipPath);
            cairo_clip(top.cr);
            ++top.clipDepth;
            break;
        case DrawCmd::Op::PopClip:
            if (top.clipDepth > 0) {
                cairo_restore(top.cr);
                --top.clipDepth;
            }
            break;
        case DrawCmd::Op::BeginGlow:
            // When no layer could be opened the content is skipped too, or it would be drawn onto
            // the parent without its glow.
            if (!wanted(boxes_.box[size_t(i)]) || !beginGlow(cmd.glow, boxes_.box[size_t(i)])) return skipTo;
            break;
        case DrawCmd::Op::EndGlow:
            // The root layer is never ended here, so a stray EndGlow does nothing.
            if (layers_.size() > 1) endGlow();
            break;
        }
        return i + 1;
    }

    // The glow's content goes to a layer over what the halo needs of it:
    // its own box, within reach of what is redrawn.
    bool beginGlow(const Glow& g, const PixelBox& groupBox) {
        int passes, rx, ry, px, py;
        glowReach(g, base_, passes, rx, ry, px, py);
        // Content outside the redrawn part can still throw its halo into it, hence the padding. If
        // the parent covers x 100 to 200 and px is 19, content from 81 to 219 matters, cut to the
        // group's box and the frame.
        const PixelBox rect = groupBox.intersected(layers_.back().rect.padded(px, py)).clamped(w_, h_);
        if (rect.empty()) return false;
        Layer l;
        l.surface = makeImage(rect.x1 - rect.x0, rect.y1 - rect.y0);
        if (cairo_surface_status(l.surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(l.surface);
            return false;
        }
        l.cr = cairo_create(l.surface);
        l.rect = rect;
        cairo_matrix_t shift;
        cairo_matrix_init_translate(&shift, -rect.x0, -rect.y0);
        // Built from base_ and not from the parent's matrix, because rect is in output pixels
        // however deep the glows are nested.
        cairo_matrix_multiply(&l.base, &base_, &shift);
        l.glowing = true;
        l.glow = g;
        layers_.push_back(l);
        return true;
    }

    void endGlow() {
        // The layer is copied out before the pop, and parent is taken after it, when the back of
        // the stack is the layer below.
        Layer l = layers_.back();
        layers_.pop_back();
        Layer& parent = layers_.back();
        while (l.clipDepth-- > 0) cairo_restore(l.cr);
        cairo_destroy(l.cr);
        cairo_surface_flush(l.surface);
        if (l.drawn && cairo_surface_status(l.surface) == CAIRO_STATUS_SUCCESS) {
            const Glow& g = l.glow;
            int passes, rx, ry, px, py;
            glowReach(g, base_, passes, rx, ry, px, py);
            cairo_surface_t* halo = makeHalo(l.surface, g, passes, rx, ry);
            // Both rects are in output pixels, so their difference places this layer on its
            // parent: 81 against 100 gives -19, and cairo cuts off what falls outside.
            const double dx = l.rect.x0 - parent.rect.x0, dy = l.rect.y0 - parent.rect.y0;
            cairo_t* cr = parent.cr;
            cairo_save(cr);
            // The offset is in pixels, so the matrix is reset. The parent's clip stays in force
            // and cuts both halo and content.
            cairo_identity_matrix(cr);
            // An outer halo lies under the content and an inner one over it. With knockout the
            // content itself is left out and the halo remains.
            if (g.outer) paintAt(cr, halo, dx, dy);
            if (!g.knockout) paintAt(cr, l.surface, dx, dy);
            if (!g.outer) paintAt(cr, halo, dx, dy);
            cairo_restore(cr);
            if (halo) cairo_surface_destroy(halo);
            // Tells an enclosing glow that it now has something to blur.
            parent.drawn = true;
        }
        cairo_surface_destroy(l.surface);
    }

    static void paintAt(cairo_t* cr, cairo_surface_t* s, double x, double y) {
        // makeHalo gives null when it fails; the content is then still painted without its halo.
        if (!s) return;
        cairo_set_source_surface(cr, s, x, y);
        cairo_paint(cr);
    }

    // The coloured halo from the alpha of the content, over the whole layer:
    // outside it for an outer glow, inside it for an inner one.
    cairo_surface_t* makeHalo(cairo_surface_t* content, const Glow& g, int passes, int rx, int ry) {
        const int aw = cairo_image_surface_get_width(content), ah = cairo_image_surface_get_height(content);
        const unsigned char* src = cairo_image_surface_get_data(content);
        const int sstride = cairo_image_surface_get_stride(content);
        if (!src) return nullptr;

        // The float buffers are members so that their memory serves the next glow of the same
        // replay.
        alpha_.assign(size_t(aw) * ah, 0);
        for (int y = 0; y < ah; ++y) {
            // ARGB32 pixels are native-endian 32-bit words, so the shift finds alpha in the top
            // byte on any machine.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(src + size_t(y) * sstride);
            for (int x = 0; x < aw; ++x) alpha_[size_t(y) * aw + x] = float(row[x] >> 24) / 255.0f;
        }
        // An inner glow blurs the inverse of the alpha, so that the emptiness around the content
        // bleeds inwards from its edges.
        blurred_ = alpha_;
        if (!g.outer)
            for (float& v : blurred_) v = 1.0f - v;
        for (int i = 0; i < passes; ++i) boxBlur(blurred_, tmp_, aw, ah, rx, ry);

        cairo_surface_t* halo = makeImage(aw, ah);
        if (cairo_surface_status(halo) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(halo);
            return nullptr;
        }
        cairo_surface_flush(halo);
        unsigned char* dst = cairo_image_surface_get_data(halo);
        const int dstride = cairo_image_surface_get_stride(halo);
        // Negative strength or alpha counts as 0. The product may exceed 1, which thickens the
        // halo; each pixel is held to 1 after it is applied.
        const float gain = float(std::max(0.0, g.strength) * std::max(0.0, g.alpha));
        const float cr = float(g.color.r()), cg = float(g.color.g()), cb = float(g.color.b());
        for (int y = 0; y < ah; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(dst + size_t(y) * dstride);
            for (int x = 0; x < aw; ++x) {
                const size_t i = size_t(y) * aw + x;
                float h = std::min(1.0f, blurred_[i] * gain);
                // Knocked out or inner: the halo keeps away from (outer) or to
                // (inner) the content itself.
                if (!g.outer) h *= alpha_[i];
                else if (g.knockout) h *= 1.0f - alpha_[i];
                // The colour is multiplied by the coverage, as premultiplied ARGB needs. At h 0.5
                // with full red, alpha and red both come to 128; with components up to 1, none
                // exceeds alpha.
                const uint32_t a8 = uint32_t(std::lround(h * 255));
                const uint32_t r8 = uint32_t(std::lround(cr * h * 255));
                const uint32_t g8 = uint32_t(std::lround(cg * h * 255));
                const uint32_t b8 = uint32_t(std::lround(cb * h * 255));
                row[x] = (a8 << 24) | (r8 << 16) | (g8 << 8) | b8;
            }
        }
        cairo_surface_mark_dirty(halo);
        return halo;
    }

    const DisplayList& list_;
    const CommandBoxes& boxes_;
    int w_, h_;
    GradientCache& gradients_;
    cairo_matrix_t base_;
    // The root first, then one layer for each glow being drawn, innermost last. The root stays
    // until the destructor.
    std::vector<Layer> layers_;
    std::vector<float> alpha_, blurred_, tmp_;
};

}  // namespace

// The context holds its own reference to the one-pixel surface, so the caller destroys only the
// context. It is there to measure text, not to be looked at.
cairo_t* makeScratchContext() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    cairo_surface_destroy(s);
    return cr;
}

// Fills out with one box per command, the covers and where each group ends. reuse gives, for each
// command, its index in the old list, or -1 for a new one. Old boxes are copied with their clips,
// glow reach and frame limits already applied, so they fit only commands paired under the same
// groups at the same output size.
void computeBoxes(const DisplayList& list, int w, int h, const std::vector<int>* reuse, const CommandBoxes* old,
                  cairo_t* scratch, CommandBoxes& out) {
    const size_t n = list.cmds.size();
    const cairo_matrix_t base = stageToPixels(list, w, h);
    out.box.assign(n, PixelBox{});
    // The list's size stands for no end found; plain commands keep that value as well.
    out.end.assign(n, int(n));
    out.covers.clear();
    std::vector<Group> open;
    for (size_t i = 0; i < n; ++i) {
        const DrawCmd& c = list.cmds[i];
        switch (c.op) {
        case DrawCmd::Op::Shape:
        case DrawCmd::Op::Text: {
            PixelBox b;
            const int from = reuse ? (*reuse)[i] : -1;
            if (from >= 0 && old && size_t(from) < old->box.size()) {
                b = old->box[size_t(from)];
            } else {
                if (c.op == DrawCmd::Op::Shape) b = c.shape ? shapeBox(base, c) : PixelBox{};
                else b = textBox(scratch, base, c);
                // Groups apply from the innermost outwards, as they do in drawing: a glow within a
                // clip widens the box before the clip cuts it, while a clip within a glow cuts
                // first.
                for (auto g = open.rbegin(); g != open.rend() && !b.empty(); ++g)
                    b = g->clip ? b.intersected(g->clipBox) : b.padded(g->px, g->py);
                b = b.clamped(w, h);
            }
            out.box[i] = b;
            // Only the innermost group takes the box now; it passes its own on when it closes.
            // Covers are taken outside groups alone, where no clip can trim them, and are added in
            // list order, which the search in hiddenWithin relies on.
            if (!open.empty()) out.box[size_t(open.back().index)].unite(b);
            else if (c.op == DrawCmd::Op::Shape)
                if (const PixelBox cover = coverBox(base, c, w, h); !cover.empty())
                    out.covers.push_back({int(i), cover});
            break;
        }
        case DrawCmd::Op::PushClip:
            open.push_back({true, pathDeviceBox(c.clipPath, base, 1), 0, 0, int(i)});
            break;
        case DrawCmd::Op::BeginGlow: {
            Group g{false, {}, 0, 0, int(i)};
            int passes, rx, ry;
            glowReach(c.glow, base, passes, rx, ry, g.px, g.py);
            open.push_back(g);
            break;
        }
        case DrawCmd::Op::PopClip:
        case DrawCmd::Op::EndGlow:
            // A closing command with nothing open is ignored, as it is in the replay.
            if (open.empty()) break;
            out.end[size_t(open.back().index)] = int(i);
            const PixelBox groupBox = out.box[size_t(open.back().index)];
            open.pop_back();
            if (!open.empty()) out.box[size_t(open.back().index)].unite(groupBox);
            break;
        }
    }
}

// Tells whether later opaque rectangles hide what command i would paint inside `within`. An empty
// overlap gives false: such a command is left to the replay's own box test.
bool hiddenWithin(const CommandBoxes& boxes, size_t i, const PixelBox& within) {
    if (boxes.covers.empty() || i >= boxes.box.size()) return false;
    const PixelBox b = boxes.box[i].intersected(within);
    if (b.empty()) return false;
    // A closed group is hidden only by covers after its end: for a PushClip at 4 that closes at 9
    // the search starts beyond 9. A plain command, or a group never closed, starts from its own
    // index.
    const int last = std::max(int(i), boxes.end[i] < int(boxes.box.size()) ? boxes.end[i] : int(i));
    // The covers drawn after the command (and after its group's end).
    auto after = std::upper_bound(boxes.covers.begin(), boxes.covers.end(), last,
                                  [](int k, const CommandBoxes::Cover& c) { return k < c.index; });
    return underCovers(b, boxes.covers.data() + (after - boxes.covers.begin()),
                       boxes.covers.data() + boxes.covers.size());
}

// --- the painter ------------------------------------------------------------

namespace {

// A band of a whole frame is at least this many pixels: below it the threads
// cost more than they save.
constexpr long kBandPixels = 256L * 1024;
// What drawing one command costs beyond its pixels, in pixels' worth.
constexpr double kCommandCost = 2000;

// The rows where n bands of about equal work begin (and the frame's end):
// each command weighs its box's width on each of its rows and a fixed part.
std::vector<int> bandRows(const DisplayList& list, const CommandBoxes& boxes, int w, int h, int n) {
    // Holds changes between rows: a box adds its weight at its first row and takes it off after
    // its last, so a tall box costs two writes. The extra entry serves boxes that end at the
    // frame's bottom.
    std::vector<double> step(size_t(h) + 1, 0.0);
    for (size_t i = 0; i < list.cmds.size(); ++i) {
        const DrawCmd::Op op = list.cmds[i].op;
        if (op != DrawCmd::Op::Shape && op != DrawCmd::Op::Text) continue;
        // The replay skips hidden commands, so they must not weigh on a band either.
        if (hiddenWithin(boxes, i, {0, 0, w, h})) continue;
        const PixelBox b = boxes.box[i].clamped(w, h);
        if (b.empty()) continue;
        // A box 100 wide and 20 high weighs 100 + 2000 / 20 = 200 on each row, which adds up to
        // its area and 2000 more.
        const double perRow = (b.x1 - b.x0) + kCommandCost / (b.y1 - b.y0);
        step[size_t(b.y0)] += perRow;
        step[size_t(b.y1)] -= perRow;
    }
    std::vector<double> upTo(size_t(h) + 1, 0.0);  // the work of rows [0, y)
    double row = 0;
    for (int y = 0; y < h; ++y) {
        row += step[size_t(y)];
        upTo[size_t(y) + 1] = upTo[size_t(y)] + row + w * 0.25;  // the background
    }
    std::vector<int> rows{0};
    for (int k = 1; k < n; ++k) {
        // Band k begins where the work above it first reaches k parts in n of the total.
        const double want = upTo[size_t(h)] * k / n;
        int y = int(std::lower_bound(upTo.begin(), upTo.end(), want) - upTo.begin());
        // Each band gets at least one row, with enough left for those after it: of 100 rows and 4
        // bands, the last begins at 99 at the latest. The range is valid only if h is at least n.
        y = std::clamp(y, rows.back() + 1, h - (n - k));
        rows.push_back(y);
    }
    rows.push_back(h);
    return rows;
}

}  // namespace

// What one job draws with. A band serves one job at a time, and both its cache and its surface
// last from frame to frame until a budget takes them.
struct Painter::Band {
    GradientCache gradients;
    cairo_surface_t* scratch = nullptr;

    ~Band() {
        if (scratch) cairo_surface_destroy(scratch);
    }
    size_t bytes() const {
        return scratch ? size_t(cairo_image_surface_get_stride(scratch)) * size_t(cairo_image_surface_get_height(scratch))
                       : 0;
    }
    // A surface of at least w x h, kept for the next frame.
    cairo_surface_t* surface(int w, int h) {
        // A taller surface of the same width is kept, which spares an allocation when heights
        // vary. It still holds old pixels; the replay's background overwrites them.
        if (!scratch || cairo_image_surface_get_width(scratch) != w || cairo_image_surface_get_height(scratch) < h) {
            if (scratch) cairo_surface_destroy(scratch);
            scratch = makeImage(w, h);
        }
        return cairo_surface_status(scratch) == CAIRO_STATUS_SUCCESS ? scratch : nullptr;
    }
};

// Threads that run the bands of one frame; the calling thread takes part.
class Painter::Pool {
public:
    // The helpers start at once and sleep in work() until a round begins.
    explicit Pool(int helpers) {
        for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { work(); });
    }
    ~Pool() {
        {
            // Set under the lock, so a helper cannot test quit_ and then fall asleep after the
            // wake-up has gone by.
            std::lock_guard<std::mutex> lock(m_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    // Runs job(0) .. job(n - 1) and returns when all are done.
    void run(int n, const std::function<void(int)>& job) {
        {
            // The whole round is set up under one lock, and the changed round_ is what tells
            // helpers of it. Only a pointer to job is kept, which holds because run waits for the
            // last job. One run at a time: a job must not call run itself.
            std::lock_guard<std::mutex> lock(m_);
            job_ = &job;
            jobs_ = n;
            next_ = 0;
            done_ = 0;
            ++round_;
        }
        wake_.notify_all();
        std::unique_lock<std::mutex> lock(m_);
        takeJobs(lock);
        // The caller finds no more jobs to take while helpers may still be busy with theirs, so it
        // waits for jobs done, not jobs handed out.
        finished_.wait(lock, [&] { return done_ == jobs_; });
        // A helper that wakes late then finds no job, instead of a pointer to one that is gone.
        job_ = nullptr;
    }

private:
    // Entered and left with the lock held; it is open only while a job runs. Indexes are handed
    // out under it, so no job runs twice.
    void takeJobs(std::unique_lock<std::mutex>& lock) {
        while (job_ && next_ < jobs_) {
            const int i = next_++;
            const std::function<void(int)>* job = job_;
            lock.unlock();
            (*job)(i);
            lock.lock();
            if (++done_ == jobs_) finished_.notify_all();
        }
    }
    void work() {
        std::unique_lock<std::mutex> lock(m_);
        uint64_t seen = 0;
        while (true) {
            // seen is each helper's own note of the last round it joined, so a spurious wake-up
            // changes nothing. One that slept through several rounds just joins the latest.
            wake_.wait(lock, [&] { return quit_ || round_ != seen; });
            if (quit_) return;
            seen = round_;
            takeJobs(lock);
        }
    }

    std::vector<std::thread> threads_;
    std::mutex m_;
    std::condition_variable wake_, finished_;
    const std::function<void(int)>* job_ = nullptr;
    int jobs_ = 0, next_ = 0, done_ = 0;
    uint64_t round_ = 0;
    bool quit_ = false;
};

// Defined here because Band and Pool are complete types only in this file, and destroying their
// owners needs that.
Painter::Painter() = default;
Painter::~Painter() = default;

int Painter::threads() {
    // Worked out once and then fixed for the process, so the shares of the gradient budget and the
    // size of the pool agree.
    static const int n = renderThreadCount(processCpuAllowance());
    return n;
}

// Adds bands up to i, each with its share of the gradient budget. This may move bands_, so it must
// not happen while jobs are reading it; the bands themselves stay where they are.
Painter::Band& Painter::band(size_t i) {
    while (bands_.size() <= i) {
        bands_.push_back(std::make_unique<Band>());
        bands_.back()->gradients.setBudget(budget_ / size_t(threads()));
    }
    return *bands_[i];
}

void Painter::paint(const DisplayList& list, const CommandBoxes& boxes, const std::vector<PixelBox>& region,
                    cairo_surface_t* target, int w, int h) {
    const PixelBox frame{0, 0, w, h};
    // Pending drawing has to reach memory before the pixels are written directly; the mark_dirty
    // at the end tells cairo that they changed.
    cairo_surface_flush(target);
    unsigned char* out = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    // Parts are copied straight into the target, so those drawn by different bands must not
    // overlap.
    auto drawPart = [&](Band& b, const PixelBox& part) {
        if (!out || part.empty()) return;
        replayPart(b, list, boxes, part, out + size_t(part.y0) * stride + size_t(part.x0) * 4, stride, w, h);
    };

    if (region.size() == 1 && region[0] == frame) {
        // 800 x 480 is 384000 pixels and gives one band; 1920 x 1080 gives 7, or as many as there
        // are threads if fewer.
        const int n = int(std::clamp<long>(long(w) * h / kBandPixels, 1, threads()));
        if (n == 1) {
            // One band covering the frame has no cut edges to hide, so it draws on the target
            // directly, without margin or copy.
            Replay(list, boxes, frame, target, w, h, band(0).gradients).run();
        } else {
            // Bands are made before the threads start, since the jobs only index bands_.
            for (int i = 0; i < n; ++i) band(size_t(i));
            const std::vector<int> rows = bandRows(list, boxes, w, h, n);
            forEach(n, [&](int i) { drawPart(*bands_[size_t(i)], {0, rows[size_t(i)], w, rows[size_t(i) + 1]}); });
        }
    } else {
        // Several big boxes (the tiles a whole redraw lacks) share the
        // threads; a few small ones stay on this one.
        long pixels = 0;
        for (const PixelBox& r : region) pixels += r.clamped(w, h).area();
        // Neither more jobs than boxes nor less than about a band's worth of pixels for each. An
        // empty region gives one job that finds nothing to draw.
        const int n = int(std::clamp<long>(std::min<long>(long(region.size()), pixels / kBandPixels), 1, threads()));
        for (int i = 0; i < n; ++i) band(size_t(i));
        // Boxes are dealt out in turn: with 7 boxes and 3 jobs, job 0 draws boxes 0, 3 and 6, one
        // after another on its own band.
        forEach(n, [&](int j) {
            for (size_t k = size_t(j); k < region.size(); k += size_t(n)) drawPart(*bands_[size_t(j)], region[k].clamped(w, h));
        });
    }
    cairo_surface_mark_dirty(target);
}

void Painter::paintPart(const DisplayList& list, const CommandBoxes& boxes, const PixelBox& part, unsigned char* out,
                        int stride, int w, int h) {
    // Draws on the calling thread with band 0, so it must not run while a paint is using that
    // band. out points at the part's first pixel, not the frame's.
    if (part.empty() || !out) return;
    replayPart(band(0), list, boxes, part, out, stride, w, h);
}

// Draws `part` of the frame with a margin on the band's scratch surface and
// copies only the part, to `to` (the part's top left pixel): cairo trims
// strokes to the surface, which moves the odd edge pixel by a few levels;
// the margin keeps that outside what is kept.
void Painter::replayPart(Band& b, const DisplayList& list, const CommandBoxes& boxes, const PixelBox& part,
                         unsigned char* to, int stride, int w, int h) {
    // The margin stops at the frame's edge, where a whole frame would be trimmed as well.
    const PixelBox area = part.padded(Painter::kMargin, Painter::kMargin).clamped(w, h);
    if (area.empty()) return;
    cairo_surface_t* scratch = b.surface(area.x1 - area.x0, area.y1 - area.y0);
    if (!scratch) return;
    // The temporary Replay is destroyed at the end of this statement, which closes any open glow
    // before the pixels are read below.
    Replay(list, boxes, area, scratch, w, h, b.gradients).run();
    cairo_surface_flush(scratch);
    const unsigned char* in = cairo_image_surface_get_data(scratch);
    const int inStride = cairo_image_surface_get_stride(scratch);
    for (int y = part.y0; y < part.y1; ++y)
        std::memcpy(to + size_t(y - part.y0) * stride, in + size_t(y - area.y0) * inStride + size_t(part.x0 - area.x0) * 4,
                    size_t(part.x1 - part.x0) * 4);
}

void Painter::forEach(int n, const std::function<void(int)>& job) {
    if (n <= 0) return;
    // Small work runs in order on the calling thread, and no helpers are started until a call
    // needs them.
    if (n == 1 || threads() == 1) {
        for (int i = 0; i < n; ++i) job(i);
        return;
    }
    // One helper fewer than the thread count, because the caller takes jobs too.
    if (!pool_) pool_ = std::make_unique<Pool>(threads() - 1);
    pool_->run(n, job);
}

void Painter::dropCaches() {
    for (auto& b : bands_) b->gradients.clear();
}

void Painter::setBudget(size_t bytes) {
    budget_ = bytes;
    // Divided by the thread count and not by the bands made so far, so the total stays in budget
    // as more bands appear.
    for (auto& b : bands_) b->gradients.setBudget(bytes / size_t(threads()));
}

void Painter::endFrame(size_t scratchBudget) {
    for (auto& b : bands_) b->gradients.endFrame();
    // The biggest surface goes first, so few are lost: with 8, 5 and 3 MB against a budget of 9,
    // dropping the 8 is enough. A total above the budget means some band still has a surface, so
    // biggest is never null after the search.
    while (scratchBytes() > scratchBudget) {
        Band* biggest = nullptr;
        for (auto& b : bands_)
            if (b->scratch && (!biggest || b->bytes() > biggest->bytes())) biggest = b.get();
        cairo_surface_destroy(biggest->scratch);
        biggest->scratch = nullptr;
    }
}

size_t Painter::gradientBytes() const {
    size_t n = 0;
    for (const auto& b : bands_) n += b->gradients.bytes();
    return n;
}

size_t Painter::scratchBytes() const {
    size_t n = 0;
    for (const auto& b : bands_) n += b->bytes();
    return n;
}

}  // namespace lk
