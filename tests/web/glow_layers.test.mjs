// A glow group is drawn on layers no bigger than its content and halo: the
// picture must be the one drawn with layers the canvas's size, pixel for
// pixel, for glows of each kind (outer, inner, knocked out, nested, round a
// clip, at the canvas's corners), on a phone's canvas (2532 x 1170, the
// stage's units between device pixels), at 1519 x 911 and at 800 x 480; and
// a frame encoded for a canvas of another size is refused.
//
//   LATCHKEY_WEB_SITE   the built site (default build/web/site)
//
//   node --test tests/web/glow_layers.test.mjs
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../../frontends/web/serve.mjs';
import { findOnPath } from './chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.LATCHKEY_WEB_SITE || path.resolve(here, '..', '..', 'build', 'web', 'site');

const watchdog = setTimeout(() => {
  console.error('glow layers test: over 60 s, giving up');
  process.exit(1);
}, 60_000);
watchdog.unref();

let server, base, browser, page;

before(async () => {
  ({ server, url: base } = await startServer({ root: site, port: 0 }));
  browser = await chromium.launch({ executablePath: findOnPath(['chromium', 'chromium-browser']), headless: true,
                                    timeout: 30_000, args: ['--disable-gpu', '--no-first-run'] });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await new Promise((r) => server.close(r));
});

// Encoded frames as the module sends them (frontends/web/canvas_encoder.h):
// squares in glow groups of each kind, one at the canvas's corner, one in
// another, one with a clip inside; each group's reach as the module counts it
// (canvas_damage.cpp's glowReach).
function drawBothWays(W, H) {
  return page.evaluate(async ([W, H]) => {
    const { CanvasPainter } = await import('/canvas.js');
    const reach = (blur, quality) => 4 * (Math.max(0, blur) / 2 + 1) * Math.sqrt(Math.min(15, Math.max(1, quality)) / 3) + 2;
    const square = (id, colour) => [2, id, 5, 0, 0, 0, 1, 40, 0, 1, 40, 40, 1, 0, 40, 3, 1, colour, 0, 0, 0, 0];
    const at = (id, x, y) => [4, id, 1, 0, 0, 1, x, y, 1];
    // With its reach (the module's), or without (layers the canvas's size).
    let reached = true;
    const glow = (x, y, blur, quality, outer, knockout, content, inner = 0) => {
      const r = reach(blur, quality) + 1.5 + inner;
      const head = [0xffffcc00, 0.8, blur, blur, 2, quality, outer, knockout];
      return [...(reached ? [11, ...head, x - r, y - r, x + 40 + r, y + 40 + r] : [8, ...head]), ...content, 9];
    };
    const frame = () => [10, 800, 480, 0xff203040, W, H, 0, ...square(1, 0xff3366cc), ...square(2, 0x80cc3366),
      ...at(1, 100, 100),
      ...glow(200, 100, 12, 1, 1, 0, at(1, 200, 100)),
      ...glow(300, 100, 8, 3, 0, 0, at(1, 300, 100)),
      ...glow(400, 100, 10, 2, 1, 1, at(2, 400, 100)),
      ...glow(760, 440, 16, 3, 1, 0, at(1, 760, 440)),
      ...glow(0, 0, 6, 1, 0, 0, at(2, 0, 0)),
      ...glow(500, 250, 20, 3, 1, 0, glow(500, 250, 4, 1, 0, 0, at(1, 500, 250)), reach(4, 1)),
      ...glow(600, 250, 10, 1, 1, 0, [6, 5, 0, 600, 250, 1, 620, 250, 1, 620, 290, 1, 600, 290, 3, ...at(1, 600, 250), 7]),
    ];
    const picture = (full) => {
      reached = !full;
      const nums = frame();
      const c = document.createElement('canvas');
      c.width = W;
      c.height = H;
      const p = new CanvasPainter(c);
      if (!p.draw(new Float64Array(nums), new Uint8Array(0))) throw new Error('refused the frame');
      return { data: c.getContext('2d').getImageData(0, 0, W, H).data, glows: p.glows };
    };
    const a = picture(true), b = picture(false);
    // A frame encoded for a canvas of another size is refused, nothing drawn.
    const other = document.createElement('canvas');
    other.width = W + 1;
    other.height = H;
    const refused = !new CanvasPainter(other).draw(new Float64Array(frame()), new Uint8Array(0));
    let off = 0, furthest = 0;
    for (let k = 0; k < a.data.length; k++) {
      const d = Math.abs(a.data[k] - b.data[k]);
      if (d) off++;
      furthest = Math.max(furthest, d);
    }
    return { off, furthest, glows: b.glows, refused };
  }, [W, H]);
}

test('glow layers no bigger than their reach draw what layers the canvas\'s size draw', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  page = await context.newPage();
  await page.goto(base);
  for (const [W, H] of [[2532, 1170], [1519, 911], [800, 480]]) {
    const r = await drawBothWays(W, H);
    assert.equal(r.glows, 8, `${W}x${H}: glow groups drawn`);
    assert.equal(r.off, 0, `${W}x${H}: ${r.off} channels differ, by up to ${r.furthest}`);
    assert.ok(r.refused, `${W}x${H}: a frame for another canvas's size was drawn`);
  }
  await context.close();
});
