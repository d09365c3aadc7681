// A frame's display list as the page replays it on a canvas (www/canvas.js):
// a list of numbers and a block of UTF-8 text that they point into.
//
// Shapes and text styles belong to the art package and never change, so each
// is sent once with an id (a definition) and from then on named by that id.
// Colours travel as their 0xAARRGGBB value; every number fits a double.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontends/web/canvas_damage.h"
#include "frontends/web/fills_ahead.h"
#include "platform/runtime/display_list.h"

namespace lk::web {

// The operations; canvas.js has the same table.
enum class CanvasOp : int {
    Frame = 1,      // width, height, background, box count, boxes (x0 y0 x1 y1): only those redrawn, none: all
    DefShape = 2,   // id, path, fill paint, stroke paint, stroke width, join, cap
    DefText = 3,    // id, font (offset, length), size, bold, italic, colour, align, width, height, line height
    Shape = 4,      // id, matrix (a b c d tx ty), alpha
    Text = 5,       // style id, matrix, alpha, text (offset, length)
    PushClip = 6,   // path in stage coordinates
    PopClip = 7,
    BeginGlow = 8,  // colour, alpha, blur x, blur y, strength, quality, outer, knockout
    EndGlow = 9,
    // What the encoder sends: Frame with the canvas's size it was encoded for
    // (0 x 0: not known) after the background, and BeginGlow with the group's
    // reach (content and halo: x0 y0 x1 y1) after the knockout.
    SizedFrame = 10,
    ReachedGlow = 11,
    // A screen shown before, from the page's kept copy: SizedFrame's fields,
    // then the copy's id, then the boxes drawn over it (none: it is the same
    // picture) and the commands that reach them.
    KeptFrame = 12,
};
// A path: its command count, then per command its op (0 move, 1 line,
// 2 cubic, 3 close) and its 2, 2, 6 or 0 coordinates.
// A paint: 0 none; 1 solid, colour; 2 linear, x0 y0 x1 y1, stops;
// 3 radial, x0 y0 r0 x1 y1 r1, stops; stops: count, then offset and colour each.

class CanvasEncoder {
public:
    // Encodes the list; true when what it draws differs from the last one
    // encoded (or the last one was marked stale). When only parts changed,
    // the frame names them and carries only the commands that reach them.
    bool encode(const DisplayList& list);
    // The next encode counts as changed (the canvas was resized or cleared).
    void markStale() { stale_ = true; }
    // The next encode is whole and from nothing kept (the page's test of
    // drawing in parts, a kept copy the page lacks).
    void markWhole() {
        stale_ = true;
        fromNothing_ = true;
    }
    // The canvas's size in pixels: what lies under opaque rectangles there is
    // left out. The frame names the size it was encoded for; a canvas of
    // another size must have it encoded again. 0 x 0: nothing left out.
    void setCanvasSize(int w, int h) {
        if (w != canvasW_ || h != canvasH_) {
            stale_ = true;
            kept_.clear();
        }
        canvasW_ = w;
        canvasH_ = h;
    }

    // Screens coming back (a room after its close view): the page keeps a
    // copy of the canvas as it stands, after the last list encoded was drawn,
    // under the id this returns (0: the size is not known). A frame that would
    // be drawn whole is drawn from the kept copy nearest it instead, when
    // only parts of it differ. The last kKept are kept; the page keeps as
    // many.
    static constexpr size_t kKept = 3;
    int keepScreen();
    // The page no longer has that copy (or the canvas lost its picture: 0, all).
    void dropKept(int id);

    // The fills of the screens one tap away (fills_ahead.h), for the page to
    // rasterize in idle time: the shapes' definitions it lacks, then a Shape
    // for each fill. The page must read the definitions at once (later frames
    // name those shapes by id only).
    void encodeAhead(const std::vector<AheadFill>& fills);
    const std::vector<double>& aheadNumbers() const { return ahead_; }

    const std::vector<double>& numbers() const { return nums_; }
    const std::string& strings() const { return strs_; }
    size_t definedShapes() const { return shapeIds_.size(); }

private:
    void path(const Path& p);
    void paint(const Paint& p);
    void matrix(const Matrix& m);
    void text(const std::string& s);
    double shapeId(const ShapeData& s);
    double styleId(const TextStyle& t);

    std::unordered_map<const ShapeData*, uint32_t> shapeIds_;
    std::unordered_map<const TextStyle*, uint32_t> styleIds_;
    CanvasDamage damage_;
    std::vector<double> nums_;
    std::string strs_;
    std::vector<double> ahead_;
    struct Kept {
        int id;
        CanvasDamage damage;  // planned last on the list the copy shows
    };
    std::vector<Kept> kept_;  // oldest first
    int keptNext_ = 1;
    bool fromNothing_ = false;
    bool stale_ = true;
    int canvasW_ = 0, canvasH_ = 0;
};

}  // namespace lk::web
