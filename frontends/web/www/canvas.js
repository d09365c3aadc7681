// Replays the module's encoded display lists (frontends/web/canvas_encoder.h)
// on a canvas with its 2D context: the stage stretched exactly to the canvas's
// pixels, paths with solid and gradient paints, text, clip paths and the glow
// as a shadow blur. A frame that names boxes redraws only inside them (the
// module sent just the commands that reach them); the rest of the canvas
// keeps the last frame's pixels. A glow group is drawn on a layer of its
// own no bigger than its content and halo, in whole canvas pixels.
// A big gradient fill is rasterized once into a bitmap of its own (FillCache)
// and from then on copied: screens share their backdrops, and a part redrawn
// under a turning dial is a copy instead of the gradients again. A screen
// shown before can come back as a kept copy of the canvas with what differs
// drawn over it (KeptFrame). Bitmaps and copies are made in idle time, a
// band of rows at a step (work, keepStep).

const Op = {
  Frame: 1, DefShape: 2, DefText: 3, Shape: 4, Text: 5,
  PushClip: 6, PopClip: 7, BeginGlow: 8, EndGlow: 9,
  SizedFrame: 10, ReachedGlow: 11, KeptFrame: 12,
};
// Kept copies of screens shown before (the module counts as many).
const KEPT_SCREENS = 3;
const JOINS = ['miter', 'round', 'bevel'];
const CAPS = ['butt', 'round', 'square'];
const ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2;

// 0xAARRGGBB to a CSS colour; `alpha` multiplies the colour's own.
export function cssColour(argb, alpha = 1) {
  const a = (Math.floor(argb / 0x1000000) & 0xff) / 255 * alpha;
  return `rgba(${(argb >>> 16) & 0xff},${(argb >>> 8) & 0xff},${argb & 0xff},${Math.min(1, Math.max(0, a))})`;
}

function makeCanvas(w, h) {
  if (typeof OffscreenCanvas === 'function') return new OffscreenCanvas(w, h);
  const c = document.createElement('canvas');
  c.width = w;
  c.height = h;
  return c;
}

// Gradient fills kept as bitmaps, by shape and placement in canvas pixels
// (up to a whole-pixel shift, so they land pixel for pixel as a fill would),
// within a budget of pixels: the least recently used go first. Only fills
// covering at least MIN_SHARE of the canvas are worth a bitmap.
const MIN_SHARE = 1 / 16;
// The budget, in canvases' worth of pixels.
const BUDGET_CANVASES = 12;

export class FillCache {
  constructor() {
    this.entries = new Map();  // key -> { bands, x, y, w, h }; Map order: least recently used first
    this.pixels = 0;
    this.budget = 0;
    this.W = 0;
    this.H = 0;
    this.made = 0;  // fills rasterized, for the tests
  }

  // For a canvas of W x H; another size drops every bitmap.
  sizeFor(W, H) {
    if (W === this.W && H === this.H) return;
    this.clear();
    this.W = W;
    this.H = H;
    this.budget = BUDGET_CANVASES * W * H;
  }

  clear() {
    for (const e of this.entries.values()) closeBands(e.bands);
    this.entries.clear();
    this.pixels = 0;
  }

  // The device box a fill of path bounds `b` under matrix m (a b c d e f,
  // canvas pixels) covers within the canvas, padded a pixel for its
  // antialiased edge; null when too small to keep.
  box(b, m) {
    if (!b) return null;
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (const [px, py] of [[b[0], b[1]], [b[2], b[1]], [b[0], b[3]], [b[2], b[3]]]) {
      const x = m[0] * px + m[2] * py + m[4], y = m[1] * px + m[3] * py + m[5];
      x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
    }
    const left = Math.max(0, Math.floor(x0) - 1), top = Math.max(0, Math.floor(y0) - 1);
    const right = Math.min(this.W, Math.ceil(x1) + 1), bottom = Math.min(this.H, Math.ceil(y1) + 1);
    const w = right - left, h = bottom - top;
    if (!(w > 0 && h > 0) || w * h < MIN_SHARE * this.W * this.H) return null;
    return { x: left, y: top, w, h };
  }

  static key(id, m) {
    // The whole-pixel part of the shift is the bitmap's place; the rest is
    // in its pixels.
    const fx = m[4] - Math.floor(m[4]), fy = m[5] - Math.floor(m[5]);
    return `${id}:${m[0]}:${m[1]}:${m[2]}:${m[3]}:${fx}:${fy}:${Math.floor(m[4])}:${Math.floor(m[5])}`;
  }

  get(key) {
    const e = this.entries.get(key);
    if (!e) return null;
    this.entries.delete(key);  // now the most recently used
    this.entries.set(key, e);
    return e;
  }

  // Room for `need` more pixels: the least recently used go first, but not
  // those used since frame `keep` (the screen on show); false if it cannot
  // be made.
  makeRoom(need, keep) {
    if (need > this.budget) return false;
    for (const [k, old] of this.entries) {
      if (this.pixels + need <= this.budget) break;
      if (old.used >= keep) continue;
      closeBands(old.bands);
      this.entries.delete(k);
      this.pixels -= old.w * old.h;
    }
    return this.pixels + need <= this.budget;
  }

  add(key, bands, box, used) {
    const e = { bands, x: box.x, y: box.y, w: box.w, h: box.h, used };
    this.entries.set(key, e);
    this.pixels += box.w * box.h;
    this.made++;
    return e;
  }
}

// Rows of a fill's bitmap rasterized per step, a small slice of idle time.
// Each band is a bitmap of its own: made at once (a band drawn into a
// bigger canvas would be rasterized only when all of it is read), and
// copied band by band.
const BAND_PIXELS = 1 << 18;

function closeBands(bands) {
  for (const b of bands) if (b.image.close) b.image.close();
}

function bandImage(c) {
  return c.transferToImageBitmap ? c.transferToImageBitmap() : c;
}

// A fill's bitmap made a band of rows at a time, in idle time.
class FillJob {
  constructor(key, s, m, box) {
    Object.assign(this, { key, s, m, box, row: 0, bands: [] });
  }

  get done() { return this.row >= this.box.h; }

  // One band; true when the bitmap is whole.
  step() {
    const { box, m, s } = this;
    const rows = Math.min(box.h - this.row, Math.max(1, Math.floor(BAND_PIXELS / box.w)));
    const c = makeCanvas(box.w, rows);
    const ctx = c.getContext('2d');
    ctx.setTransform(m[0], m[1], m[2], m[3], m[4] - box.x, m[5] - box.y - this.row);
    ctx.fillStyle = s.fill;
    ctx.fill(s.path);
    this.bands.push({ image: bandImage(c), y: this.row, h: rows });
    this.row += rows;
    return this.done;
  }
}

// A copy of the canvas made a band of rows at a time, in idle time; spoilt
// when a frame is drawn before it is whole.
class KeepJob {
  constructor(canvas, frameNo) {
    Object.assign(this, { canvas, frameNo, row: 0, bands: [] });
  }

  get done() { return this.row >= this.canvas.height; }

  step() {
    const W = this.canvas.width, H = this.canvas.height;
    const rows = Math.min(H - this.row, Math.max(1, Math.floor(BAND_PIXELS / W)));
    const c = makeCanvas(W, rows);
    c.getContext('2d').drawImage(this.canvas, 0, this.row, W, rows, 0, 0, W, rows);
    this.bands.push({ image: bandImage(c), y: this.row, h: rows });
    this.row += rows;
    return this.done;
  }
}

// Draws the part of bands (a bitmap at x, y in rows) within x0 y0 x1 y1.
function drawBands(ctx, e, x0, y0, x1, y1) {
  for (const b of e.bands) {
    const top = Math.max(y0, e.y + b.y), bottom = Math.min(y1, e.y + b.y + b.h);
    if (bottom <= top) continue;
    ctx.drawImage(b.image, x0 - e.x, top - e.y - b.y, x1 - x0, bottom - top, x0, top, x1 - x0, bottom - top);
  }
}

export class CanvasPainter {
  constructor(canvas) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d', { alpha: false });
    this.shapes = new Map();  // id -> { path, fill, stroke, width, join, cap }
    this.styles = new Map();  // id -> { font, size, colour, align, width, lineHeight }
    this.spare = [];          // offscreen canvases for glow groups
    this.decoder = new TextDecoder();
    this.fills = new FillCache();
    this.looks = new Map();  // a gradient shape's definition -> its look's number
    this.jobs = [];        // fills to keep, made in idle time (FillJob), the screen's own first
    this.frameNo = 0;      // frames drawn
    this.screenFrom = 0;   // the frame the screen on show was drawn whole in
    this.direct = false;   // every fill drawn as a fill (the tests' reference)
    this.missedWhole = 0;  // big fills not kept when the screen was last drawn whole
    this.kept = new Map();  // id -> a copy of the canvas showing a screen, in bands (the module's id), oldest first
    this.keepJob = null;    // a copy under way (KeepJob)
    this.missingKept = 0;   // the kept copy a frame asked for and this page lacks
    this.fromKept = false;  // the screen on show was drawn from a kept copy
  }

  // nums: Float64Array of one encoded frame; strs: its UTF-8 text block.
  // False, and nothing drawn, when the frame was encoded for a canvas of
  // another size (it leaves out what lies hidden at that size).
  draw(nums, strs) {
    this.nums = nums;
    this.strs = strs;
    this.i = 0;
    const W = this.canvas.width, H = this.canvas.height;
    this.layers = [{ ctx: this.ctx, clips: 0, glow: null, canvas: this.canvas, x: 0, y: 0, w: W, h: H }];
    this.boxed = false;
    this.glows = 0;
    this.sx = 1;
    this.sy = 1;
    if (W !== this.fills.W || H !== this.fills.H) {
      this.jobs = [];
      this.dropKept();
    }
    this.fills.sizeFor(W, H);
    this.frameNo++;
    this.copies = 0;  // fills copied from their bitmaps in this frame
    this.misses = 0;  // and big fills drawn as fills
    this.within = null;  // a frame drawn in parts: the device box round its boxes
    while (this.i < nums.length) {
      const op = nums[this.i++];
      switch (op) {
        case Op.Frame:
        case Op.SizedFrame:
        case Op.KeptFrame: {
          const w = nums[this.i++], h = nums[this.i++], bg = nums[this.i++];
          if (op !== Op.Frame) {
            const cw = nums[this.i++], ch = nums[this.i++];
            if (cw > 0 && (cw !== W || ch !== H)) return false;
          }
          this.sx = W / (w > 0 ? w : 800);
          this.sy = H / (h > 0 ? h : 480);
          const ctx = this.ctx;
          ctx.setTransform(1, 0, 0, 1, 0, 0);
          ctx.globalAlpha = 1;
          if (op === Op.KeptFrame) {
            // A screen shown before: its kept copy, then what differs.
            const id = nums[this.i++];
            const copy = this.kept.get(id);
            if (!copy) {
              this.missingKept = id;
              return false;
            }
            // (Opaque, as the canvas: laid over it, band by band.)
            ctx.globalCompositeOperation = 'source-over';
            drawBands(ctx, { bands: copy, x: 0, y: 0 }, 0, 0, W, H);
            this.screenFrom = this.frameNo;
            this.fromKept = true;
            const boxes = nums[this.i++];
            if (boxes === 0) break;
            this.clipToBoxes(boxes);
          } else {
            const boxes = nums[this.i++];
            if (boxes > 0) {
              this.clipToBoxes(boxes);
            } else {
              this.screenFrom = this.frameNo;
              this.fromKept = false;
            }
          }
          ctx.globalCompositeOperation = 'copy';
          ctx.fillStyle = cssColour(bg);
          ctx.fillRect(0, 0, W, H);
          ctx.globalCompositeOperation = 'source-over';
          break;
        }
        case Op.DefShape: this.defShape(); break;
        case Op.DefText: this.defText(); break;
        case Op.Shape: this.shape(); break;
        case Op.Text: this.text(); break;
        case Op.PushClip: {
          const layer = this.top();
          const path = this.readPath();
          layer.ctx.save();
          layer.ctx.setTransform(this.sx, 0, 0, this.sy, -layer.x, -layer.y);
          layer.ctx.clip(path);
          layer.clips++;
          break;
        }
        case Op.PopClip: {
          const layer = this.top();
          if (layer.clips > 0) {
            layer.ctx.restore();
            layer.clips--;
          }
          break;
        }
        case Op.BeginGlow: this.beginGlow(false); break;
        case Op.ReachedGlow: this.beginGlow(true); break;
        case Op.EndGlow:
          if (this.layers.length > 1) this.endGlow();
          break;
        default:
          throw new Error(`bad canvas operation ${op} at ${this.i - 1}`);
      }
    }
    while (this.layers.length > 1) this.endGlow();
    this.lastCopies = this.copies;
    if (this.screenFrom === this.frameNo) this.missedWhole = this.misses;
    const root = this.layers[0];
    while (root.clips-- > 0) root.ctx.restore();
    if (this.boxed) this.ctx.restore();
    return true;
  }

  // The frame's boxes (stage coordinates) as the canvas's clip, widened to
  // whole device pixels (the module counts with that).
  clipToBoxes(n) {
    const ctx = this.ctx, v = this.nums;
    ctx.save();
    this.boxed = true;
    ctx.beginPath();
    const w = { x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity };
    for (let k = 0; k < n; k++, this.i += 4) {
      const x0 = Math.floor(v[this.i] * this.sx), y0 = Math.floor(v[this.i + 1] * this.sy);
      const x1 = Math.ceil(v[this.i + 2] * this.sx), y1 = Math.ceil(v[this.i + 3] * this.sy);
      ctx.rect(x0, y0, x1 - x0, y1 - y0);
      w.x0 = Math.min(w.x0, x0); w.y0 = Math.min(w.y0, y0); w.x1 = Math.max(w.x1, x1); w.y1 = Math.max(w.y1, y1);
    }
    ctx.clip();
    this.within = w;
  }

  top() { return this.layers[this.layers.length - 1]; }
  num() { return this.nums[this.i++]; }
  str() {
    const off = this.num(), len = this.num();
    return len ? this.decoder.decode(this.strs.subarray(off, off + len)) : '';
  }

  // A path; its points' box (curves stay inside their control points) in
  // this.pathBox: [x0, y0, x1, y1], or null for no points.
  readPath() {
    const p = new Path2D();
    const n = this.num();
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (let k = 0; k < n; k++) {
      const op = this.num();
      const v = this.nums, i = this.i;
      const points = op === 0 || op === 1 ? 1 : op === 2 ? 3 : 0;
      for (let q = 0; q < points; q++) {
        const x = v[i + 2 * q], y = v[i + 2 * q + 1];
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (y < y0) y0 = y;
        if (y > y1) y1 = y;
      }
      if (op === 0) { p.moveTo(v[i], v[i + 1]); this.i += 2; }
      else if (op === 1) { p.lineTo(v[i], v[i + 1]); this.i += 2; }
      else if (op === 2) { p.bezierCurveTo(v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4], v[i + 5]); this.i += 6; }
      else p.closePath();
    }
    this.pathBox = x1 >= x0 ? [x0, y0, x1, y1] : null;
    return p;
  }

  // A paint as a fill or stroke style; null for none. Gradients are kept
  // with the shape: their coordinates are the shape's, like its path.
  readPaint() {
    const kind = this.num();
    if (kind === 0) return null;
    if (kind === 1) return cssColour(this.num());
    let g;
    if (kind === 2) {
      const x0 = this.num(), y0 = this.num(), x1 = this.num(), y1 = this.num();
      g = this.ctx.createLinearGradient(x0, y0, x1, y1);
    } else {
      const x0 = this.num(), y0 = this.num(), r0 = this.num(), x1 = this.num(), y1 = this.num(), r1 = this.num();
      g = this.ctx.createRadialGradient(x0, y0, Math.max(0, r0), x1, y1, Math.max(0, r1));
    }
    const stops = this.num();
    for (let k = 0; k < stops; k++) {
      const off = this.num(), c = this.num();
      g.addColorStop(Math.min(1, Math.max(0, off)), cssColour(c));
    }
    return g;
  }

  defShape() {
    const id = this.num();
    const from = this.i;
    const path = this.readPath();
    const box = this.pathBox;
    const fill = this.readPaint();
    const stroke = this.readPaint();
    const width = this.num(), join = this.num(), cap = this.num();
    const cached = fill && typeof fill !== 'string';
    this.shapes.set(id, {
      id, path, fill, stroke, width, join: JOINS[join] || 'round', cap: CAPS[cap] || 'round',
      // A gradient fill may be kept as a bitmap (FillCache), named by what
      // it draws: screens drawn alike from shapes of their own share it.
      box: cached ? box : null,
      look: cached ? this.look(this.nums.subarray(from, this.i)) : 0,
    });
  }

  // The first shape's id with the same encoded path and paints.
  look(def) {
    const text = def.join(',');
    let id = this.looks.get(text);
    if (id === undefined) {
      id = this.looks.size + 1;
      this.looks.set(text, id);
    }
    return id;
  }

  defText() {
    const id = this.num();
    const family = this.str();
    const size = this.num(), bold = this.num(), italic = this.num(), colour = this.num();
    const align = this.num(), width = this.num();
    this.num();  // the field's height: text is not cut to it
    const lineHeight = this.num();
    const font = `${italic ? 'italic ' : ''}${bold ? 'bold ' : ''}${size}px "${family || 'DejaVu Sans'}", "DejaVu Sans", sans-serif`;
    this.styles.set(id, { font, size, colour, align, width, lineHeight });
  }

  // The command's matrix after the stage-to-pixel scale, on the top layer.
  setMatrix(ctx) {
    const v = this.nums, i = this.i, layer = this.top();
    const m = [this.sx * v[i], this.sy * v[i + 1], this.sx * v[i + 2], this.sy * v[i + 3],
               this.sx * v[i + 4] - layer.x, this.sy * v[i + 5] - layer.y];
    ctx.setTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    this.i += 6;
    return m;
  }

  shape() {
    const s = this.shapes.get(this.num());
    const ctx = this.top().ctx;
    const m = this.setMatrix(ctx);
    const [a, b, c, d] = m;
    const alpha = this.num();
    if (!s) return;
    ctx.globalAlpha = Math.min(1, Math.max(0, alpha));
    if (s.fill) {
      if (!this.cachedFill(ctx, s, m)) {
        ctx.fillStyle = s.fill;
        ctx.fill(s.path);
      }
    }
    if (s.stroke) {
      let w = s.width;
      if (w <= 0) {  // a hairline: one device pixel whatever the scale
        const det = Math.abs(a * d - b * c);
        w = det > 0 ? Math.hypot(d, b) / det : 1;
      }
      ctx.lineWidth = w;
      ctx.lineJoin = s.join;
      ctx.lineCap = s.cap;
      ctx.miterLimit = 4;
      ctx.strokeStyle = s.stroke;
      ctx.stroke(s.path);
    }
  }

  // A big gradient fill on the canvas itself (not a glow's layer) from its
  // bitmap; false when it is drawn as a fill (the first time, its bitmap
  // then queued for idle time).
  cachedFill(ctx, s, m) {
    if (this.direct || !s.box || this.layers.length !== 1) return false;
    const box = this.fills.box(s.box, m);
    if (!box) return false;
    const key = FillCache.key(s.look, m);
    const e = this.fills.get(key);
    if (!e) {
      // Drawn as a fill this time; its bitmap is made in idle time.
      this.misses++;
      if (!this.jobs.some((j) => j.key === key)) {
        const k = this.jobs.findIndex((j) => j.ahead);
        this.jobs.splice(k < 0 ? this.jobs.length : k, 0, new FillJob(key, s, m, box));
      }
      return false;
    }
    e.used = this.frameNo;
    this.copies++;
    // Only what the frame redraws is copied.
    let x0 = e.x, y0 = e.y, x1 = e.x + e.w, y1 = e.y + e.h;
    const w = this.within;
    if (w) {
      x0 = Math.max(x0, w.x0); y0 = Math.max(y0, w.y0); x1 = Math.min(x1, w.x1); y1 = Math.min(y1, w.y1);
    }
    if (x1 > x0 && y1 > y0) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      drawBands(ctx, e, x0, y0, x1, y1);
      ctx.setTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    return true;
  }

  // A copy of the canvas as it stands, made in idle time (keepStep); whole,
  // it is kept under the id `keepAs` gives (0: not now).
  startKeeping() {
    this.keepJob = new KeepJob(this.canvas, this.frameNo);
  }

  // One band of the copy; true while there is more to do.
  keepStep(keepAs) {
    const job = this.keepJob;
    if (!job) return false;
    if (job.frameNo !== this.frameNo || job.canvas.width !== this.canvas.width ||
        job.canvas.height !== this.canvas.height) {
      closeBands(job.bands);
      this.keepJob = null;  // a frame was drawn meanwhile: started again later
      return false;
    }
    if (!job.step()) return true;
    this.keepJob = null;
    const id = keepAs();
    if (id <= 0) {
      closeBands(job.bands);
      return false;
    }
    this.kept.set(id, job.bands);
    for (const [k, bands] of this.kept) {
      if (this.kept.size <= KEPT_SCREENS) break;
      closeBands(bands);
      this.kept.delete(k);
    }
    return false;
  }

  dropKept() {
    for (const bands of this.kept.values()) closeBands(bands);
    this.kept.clear();
    if (this.keepJob) closeBands(this.keepJob.bands);
    this.keepJob = null;
  }

  // Whether there are fills to make in idle time.
  get idleWork() { return this.jobs.length > 0; }

  // Makes fills' bitmaps, a band at a time, while `more()` allows; true
  // while work is left.
  work(more) {
    while (this.jobs.length && more()) {
      const job = this.jobs[0];
      if (this.fills.entries.has(job.key)) {
        this.jobs.shift();
        continue;
      }
      if (job.row === 0) {
        // Room first: what the screen on show uses is kept; a fill of a
        // screen ahead that does not fit is not made.
        const need = job.box.w * job.box.h;
        if (!this.fills.makeRoom(need, job.ahead ? this.screenFrom : this.frameNo)) {
          this.jobs.shift();
          continue;
        }
      }
      if (job.step()) {
        this.jobs.shift();
        if (this.fills.makeRoom(job.box.w * job.box.h, job.ahead ? this.screenFrom : this.frameNo))
          // A screen ahead's fill counts as the screen's own: those nearer,
          // queued first, are not pushed out by those further off.
          this.fills.add(job.key, job.bands, job.box, job.ahead ? this.screenFrom : this.frameNo);
        else
          closeBands(job.bands);
      }
    }
    return this.jobs.length > 0;
  }

  // The module's fills of the screens one tap away (lk_fills_ahead): the
  // shapes' definitions are read now, the fills queued after the screen's own.
  ahead(nums) {
    this.nums = nums;
    this.i = 0;
    const W = this.fills.W, H = this.fills.H;
    this.layers = [{ ctx: this.ctx, clips: 0, glow: null, canvas: this.canvas, x: 0, y: 0, w: W, h: H }];
    while (this.i < nums.length) {
      const op = nums[this.i++];
      if (op === Op.DefShape) {
        this.defShape();
      } else if (op === Op.Shape) {
        const s = this.shapes.get(this.num());
        const v = nums, i = this.i;
        const m = [this.sx * v[i], this.sy * v[i + 1], this.sx * v[i + 2], this.sy * v[i + 3],
                   this.sx * v[i + 4], this.sy * v[i + 5]];
        this.i += 7;  // the matrix and the alpha (a bitmap is drawn with any)
        const box = s && s.box && this.fills.box(s.box, m);
        if (!box) continue;
        const key = FillCache.key(s.look, m);
        if (this.fills.entries.has(key) || this.jobs.some((j) => j.key === key)) continue;
        const job = new FillJob(key, s, m, box);
        job.ahead = true;
        this.jobs.push(job);
      } else {
        throw new Error(`bad operation ${op} among the fills ahead`);
      }
    }
  }

  text() {
    const t = this.styles.get(this.num());
    const ctx = this.top().ctx;
    this.setMatrix(ctx);
    const alpha = this.num();
    const text = this.str();
    if (!t || t.size <= 0) return;
    ctx.globalAlpha = 1;
    ctx.font = t.font;
    ctx.textAlign = 'left';
    ctx.textBaseline = 'alphabetic';
    ctx.fillStyle = cssColour(t.colour, alpha);
    const lines = text.split('\n');
    for (let n = 0; n < lines.length; n++) {
      let line = lines[n];
      if (line.endsWith('\r')) line = line.slice(0, -1);
      if (!line) continue;
      let x = 0;
      if (t.align !== ALIGN_LEFT) {
        const adv = ctx.measureText(line).width;
        x = t.align === ALIGN_CENTER ? (t.width - adv) / 2 : t.align === ALIGN_RIGHT ? t.width - adv : 0;
      }
      ctx.fillText(line, x, 0.8 * t.size + n * t.lineHeight * t.size);
    }
  }

  // A cleared canvas of W x H for a glow's layers.
  layerCanvas(W, H) {
    let k = this.spare.findIndex((c) => c.width === W && c.height === H);
    if (k < 0 && this.spare.length > 0) k = this.spare.length - 1;
    let c = k >= 0 ? this.spare.splice(k, 1)[0] : null;
    if (!c) {
      c = makeCanvas(W, H);
    } else if (c.width !== W || c.height !== H) {
      c.width = W;
      c.height = H;
    }
    const ctx = c.getContext('2d');
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.shadowColor = 'transparent';
    ctx.clearRect(0, 0, W, H);
    return { canvas: c, ctx };
  }

  // A glow with its reach is drawn on layers of that size, else of the canvas's.
  beginGlow(reached) {
    this.glows++;
    const g = {
      colour: this.num(), alpha: this.num(), blurX: this.num(), blurY: this.num(),
      strength: this.num(), quality: this.num(), outer: this.num() !== 0, knockout: this.num() !== 0,
    };
    const W = this.canvas.width, H = this.canvas.height;
    if (!reached) {
      const { canvas, ctx } = this.layerCanvas(W, H);
      this.layers.push({ canvas, ctx, clips: 0, glow: g, x: 0, y: 0, w: W, h: H });
      return;
    }
    // Its reach in canvas pixels, from multiples of 8 (the layer's pixels
    // then lie as the canvas's would), within the canvas.
    const x0 = this.num(), y0 = this.num(), x1 = this.num(), y1 = this.num();
    const left = Math.max(0, Math.floor((Math.floor(x0 * this.sx) - 2) / 8) * 8);
    const top = Math.max(0, Math.floor((Math.floor(y0 * this.sy) - 2) / 8) * 8);
    const right = Math.min(W, Math.ceil(x1 * this.sx) + 2), bottom = Math.min(H, Math.ceil(y1 * this.sy) + 2);
    const w = Math.max(1, right - left), h = Math.max(1, bottom - top);
    const { canvas, ctx } = this.layerCanvas(w, h);
    this.layers.push({ canvas, ctx, clips: 0, glow: g, x: left, y: top, w, h });
  }

  // The group's content with its halo, onto the layer below: the halo is the
  // content's shadow (outer) or the shadow of what lies outside it (inner),
  // blurred as the desktop's box blur of the same size and laid on as often
  // as the glow's strength and alpha ask.
  endGlow() {
    const layer = this.layers.pop();
    while (layer.clips-- > 0) layer.ctx.restore();
    const g = layer.glow;
    const W = layer.w, H = layer.h;
    const passes = Math.min(15, Math.max(1, g.quality | 0));
    const sigma = (blur, scale) => {
      const r = Math.max(0, Math.floor(blur * scale / 2));
      return Math.sqrt(passes * ((2 * r + 1) ** 2 - 1) / 12);
    };
    const blur = 2 * Math.max(sigma(g.blurX, this.sx), sigma(g.blurY, this.sy));

    let source = layer.canvas;
    let inverse = null;
    if (!g.outer) {
      inverse = this.layerCanvas(W, H);
      inverse.ctx.fillStyle = '#000';
      inverse.ctx.fillRect(0, 0, W, H);
      inverse.ctx.globalCompositeOperation = 'destination-out';
      inverse.ctx.drawImage(layer.canvas, 0, 0);
      source = inverse.canvas;
    }
    // One blurred copy: the source itself lands off the canvas, only its
    // shadow falls on it.
    const once = this.layerCanvas(W, H);
    once.ctx.shadowColor = cssColour((g.colour % 0x1000000) + 0xff000000);
    once.ctx.shadowBlur = blur;
    once.ctx.shadowOffsetX = W + 16;
    once.ctx.drawImage(source, -(W + 16), 0);
    // Strength times alpha, added up and clamped as the desktop does.
    const halo = this.layerCanvas(W, H);
    const hc = halo.ctx;
    hc.globalCompositeOperation = 'lighter';
    const gain = Math.max(0, g.strength) * Math.max(0, g.alpha);
    for (let left = gain; left > 0; left -= 1) {
      hc.globalAlpha = Math.min(1, left);
      hc.drawImage(once.canvas, 0, 0);
    }
    hc.globalAlpha = 1;
    if (!g.outer) {
      hc.globalCompositeOperation = 'destination-in';
      hc.drawImage(layer.canvas, 0, 0);
    } else if (g.knockout) {
      hc.globalCompositeOperation = 'destination-out';
      hc.drawImage(layer.canvas, 0, 0);
    }
    hc.globalCompositeOperation = 'source-over';

    const below = this.top(), parent = below.ctx;
    const dx = layer.x - below.x, dy = layer.y - below.y;
    parent.save();
    parent.setTransform(1, 0, 0, 1, 0, 0);
    parent.globalAlpha = 1;
    parent.globalCompositeOperation = 'source-over';
    if (g.outer) parent.drawImage(halo.canvas, dx, dy);
    if (!g.knockout) parent.drawImage(layer.canvas, dx, dy);
    if (!g.outer) parent.drawImage(halo.canvas, dx, dy);
    parent.restore();

    this.spare.push(layer.canvas, once.canvas, halo.canvas);
    if (inverse) this.spare.push(inverse.canvas);
  }
}
