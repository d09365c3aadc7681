// Captions: the panel and its words, and the runtime's channel that shows one
// at a time.
#include "platform/runtime/caption.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"

namespace lk {

namespace caption {

namespace {

// No font metrics here: a bold sans letter is taken as 0.58 of the size wide,
// a little more than the average, so the panel holds its words with room.
constexpr double kLetterWidth = 0.58 * kTextSize;
constexpr double kMaxTextWidth = 660;
constexpr double kPadX = 22, kPadY = 12;
constexpr double kRadius = 14;
constexpr double kBorder = 2;
constexpr double kBottomGap = 66;  // from the panel to the stage's bottom edge, clear of a banner ad
constexpr double kLineHeight = 1.25;
constexpr double kFieldWidth = 760;  // the text's field, centred on the stage

enum Ink { kEdge, kBody, kInks };
constexpr std::array<uint32_t, kInks> kColours{0xFFE9D9A6u, 0xFF1B1E24u};

// One quarter disc per corner and ink, a unit square per ink; placed and
// stretched by matrices, so no shape is ever made per caption.
struct Pieces {
    std::array<std::array<ShapeData, 4>, kInks> corners;  // top-left, top-right, bottom-right, bottom-left
    std::array<ShapeData, kInks> square;
    TextStyle text;
};

Path quarter(int corner, double r) {
    // The quarter of a disc of radius r about the origin that faces the corner.
    constexpr double k = 0.5522847498;
    const double sx = corner == 1 || corner == 2 ? 1 : -1;
    const double sy = corner >= 2 ? 1 : -1;
    Path p;
    p.moveTo(0, 0);
    p.lineTo(sx * r, 0);
    p.cubicTo(sx * r, sy * r * k, sx * r * k, sy * r, 0, sy * r);
    p.close();
    return p;
}

const Pieces& pieces() {
    static const Pieces p = [] {
        Pieces out;
        for (int ink = 0; ink < kInks; ++ink) {
            const double r = ink == kEdge ? kRadius + kBorder : kRadius;
            for (int c = 0; c < 4; ++c) {
                ShapeData& s = out.corners[size_t(ink)][size_t(c)];
                s.path = quarter(c, r);
                s.fill.kind = Paint::Kind::Solid;
                s.fill.color = Color{kColours[size_t(ink)]};
            }
            ShapeData& sq = out.square[size_t(ink)];
            sq.path.addRect(0, 0, 1, 1);
            sq.fill.kind = Paint::Kind::Solid;
            sq.fill.color = Color{kColours[size_t(ink)]};
        }
        out.text.font = "DejaVu Sans";
        out.text.size = kTextSize;
        out.text.bold = true;
        out.text.color = Color{0xFFFFFFFFu};
        out.text.align = TextStyle::Align::Center;
        out.text.width = kFieldWidth;
        out.text.height = kTextSize * kLineHeight * kMaxLines;
        out.text.lineHeight = kLineHeight;
        return out;
    }();
    return p;
}

double widthOf(const std::string& line) {
    // UTF-8: count the letters, not the bytes.
    size_t letters = 0;
    for (unsigned char ch : line)
        if ((ch & 0xC0) != 0x80) ++letters;
    return double(letters) * kLetterWidth;
}

void push(DisplayList& out, const ShapeData& s, const Matrix& m, double alpha) {
    DrawCmd cmd;
    cmd.op = DrawCmd::Op::Shape;
    cmd.matrix = m;
    cmd.alpha = alpha;
    cmd.shape = &s;
    out.cmds.push_back(std::move(cmd));
}

void bar(DisplayList& out, Ink ink, double x, double y, double w, double h, double alpha) {
    if (w > 0 && h > 0) push(out, pieces().square[size_t(ink)], Matrix{w, 0, 0, h, x, y}, alpha);
}

// A rounded rectangle of one ink: three bands and four corners that do not
// overlap, so a fading panel shows no darker seams.
void rounded(DisplayList& out, Ink ink, double x, double y, double w, double h, double r, double alpha) {
    bar(out, ink, x + r, y, w - 2 * r, h, alpha);
    bar(out, ink, x, y + r, r, h - 2 * r, alpha);
    bar(out, ink, x + w - r, y + r, r, h - 2 * r, alpha);
    const auto& c = pieces().corners[size_t(ink)];
    push(out, c[0], Matrix::translate(x + r, y + r), alpha);
    push(out, c[1], Matrix::translate(x + w - r, y + r), alpha);
    push(out, c[2], Matrix::translate(x + w - r, y + h - r), alpha);
    push(out, c[3], Matrix::translate(x + r, y + h - r), alpha);
}

}  // namespace

double alphaAt(int64_t age) {
    if (age < 0 || age >= kShownUs) return 0;
    if (age < kFadeInUs) return double(age + 1) / double(kFadeInUs);
    if (age < kFadeOutStartUs) return 1;
    return double(kShownUs - age) / double(kShownUs - kFadeOutStartUs);
}

std::string wrap(const std::string& text) {
    std::vector<std::string> lines(1);
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n')) {
            if (text[i] == '\n' && !lines.back().empty()) lines.emplace_back();
            ++i;
        }
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\n') ++j;
        if (j == i) break;
        const std::string word = text.substr(i, j - i);
        std::string& line = lines.back();
        if (!line.empty() && widthOf(line + " " + word) > kMaxTextWidth) lines.push_back(word);
        else line += (line.empty() ? "" : " ") + word;
        i = j;
    }
    if (lines.size() > size_t(kMaxLines)) {
        lines.resize(size_t(kMaxLines));
        lines.back() += "...";
    }
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

void append(DisplayList& out, const std::string& text, double alpha, int stageWidth, int stageHeight) {
    if (text.empty() || alpha <= 0) return;
    int lines = 1;
    double widest = 0;
    size_t from = 0;
    while (true) {
        const size_t nl = text.find('\n', from);
        widest = std::max(widest, widthOf(text.substr(from, nl == std::string::npos ? nl : nl - from)));
        if (nl == std::string::npos) break;
        ++lines;
        from = nl + 1;
    }
    const double lineH = kTextSize * kLineHeight;
    // Whole stage pixels, so the bands meet without a seam at the stage's size.
    const double w = std::round(std::min(double(stageWidth) - 20, widest + 2 * kPadX));
    const double h = std::round(lines * lineH + 2 * kPadY - (kLineHeight - 1) * kTextSize);
    const double x = std::round((stageWidth - w) / 2), y = std::round(stageHeight - kBottomGap - h);
    rounded(out, kEdge, x - kBorder, y - kBorder, w + 2 * kBorder, h + 2 * kBorder, kRadius + kBorder, alpha);
    rounded(out, kBody, x, y, w, h, kRadius, alpha);
    DrawCmd cmd;
    cmd.op = DrawCmd::Op::Text;
    cmd.matrix = Matrix::translate(std::round((stageWidth - kFieldWidth) / 2), y + kPadY - 1);
    cmd.alpha = alpha;
    cmd.textStyle = &pieces().text;
    cmd.text = text;
    out.cmds.push_back(std::move(cmd));
}

}  // namespace caption

// --- the runtime's caption channel -----------------------------------------------

void Runtime::say(const std::string& text) {
    if (text.empty()) return;
    ++changes_;
    caption_ = {++saidSerial_, now_, text};
    captionLines_ = caption::wrap(text);
    said_.push_back(caption_);
    while (said_.size() > kSaidKept) said_.pop_front();
    effectsUntil_ = std::max(effectsUntil_, now_ + caption::kShownUs);
}

std::string Runtime::captionShowing() const {
    return caption_.serial && caption::alphaAt(now_ - caption_.at) > 0 ? caption_.text : std::string();
}

void Runtime::appendCaption(DisplayList& out) const {
    if (!caption_.serial) return;
    caption::append(out, captionLines_, caption::alphaAt(now_ - caption_.at), art_->stageWidth, art_->stageHeight);
}

}  // namespace lk
