// The browser version's canvas in two builds of the site, pixel for pixel:
// the same taps at the same moments of a frozen clock (so the countdown
// shows the same seconds), at a phone's size (844 x 390 at density 3) and
// at 1013 x 607 at density 1.5, after each step of level 1 (the room, the
// next room, a close view and its dial panel; a dial's turn is left out, as
// two runs of one build do not agree there).
// Prints how many channels differ and by how much; exits 1 if any do.
//
//   NODE_PATH=tests/web/node_modules node scripts/compare-web-canvas.mjs SITE_A SITE_B
import { statSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..');
const require = createRequire(path.join(repo, 'tests', 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { decodePng } = await import(pathToFileURL(path.join(repo, 'tests', 'web', 'png.mjs')).href);
const { startServer } = await import(pathToFileURL(path.join(repo, 'frontends', 'web', 'serve.mjs')).href);

const [siteA, siteB] = process.argv.slice(2);
if (!siteA || !siteB) {
  console.error('usage: compare-web-canvas.mjs SITE_A SITE_B');
  process.exit(2);
}
const STAGE_W = 800, STAGE_H = 480;
const SIZES = [
  { name: 'phone 844x390 @3', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  { name: '1013x607 @1.5', viewport: { width: 1013, height: 607 }, deviceScaleFactor: 1.5 },
];
const STEPS = [
  ['home', []], ['level 1, room a1', ['play_btn', 'next_btns', 'L1', 'play_btn']], ['room a2', ['RightBtn']],
  ['close view', ['Clip2/m2']], ['dial panel', ['m2_1/clickmc']],
];
const exe = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((f) => {
  try { return statSync(f).isFile(); } catch (e) { return false; }
});
if (!exe) throw new Error('no chromium');
const browser = await chromium.launch({ executablePath: exe, args: ['--disable-gpu', '--no-first-run'] });

// The canvas after each step, as RGBA bytes.
async function pictures(site, size) {
  const { server, url } = await startServer({ root: site, port: 0 });
  const { name, ...options } = size;
  const ctx = await browser.newContext(options);
  ctx.setDefaultTimeout(30_000);
  const page = await ctx.newPage();
  const run = async (ms) => { for (let t = 0; t < ms; t += 100) await page.clock.runFor(100); };
  await page.clock.install({ time: 0 });
  await page.goto(url);
  await page.waitForFunction(() => window.latchkey && window.latchkey.timing.started !== null, null, { polling: 100 });
  await run(200);
  const probe = (q) => page.evaluate((query) => window.latchkey.probe(query), q);
  const out = [];
  await run(3000);
  for (const [label, taps] of STEPS) {
    for (const target of taps) {
      const c = await probe({ q: 'clip', target });
      if (!c.visible) throw new Error(`${label}: ${target} is not on show`);
      const box = await page.locator('#stage').boundingBox();
      await page.mouse.click(box.x + (c.x + c.w / 2) * box.width / STAGE_W,
                             box.y + (c.y + c.h / 2) * box.height / STAGE_H);
      await run(2000);
    }
    await run(500);
    const png = await page.evaluate(() => document.getElementById('stage').toDataURL('image/png'));
    out.push(decodePng(Buffer.from(png.slice(png.indexOf(',') + 1), 'base64')));
  }
  await ctx.close();
  server.close();
  return out;
}

let differs = false;
try {
  for (const size of SIZES) {
    const a = await pictures(siteA, size), b = await pictures(siteB, size);
    STEPS.forEach(([label], k) => {
      a[k] = a[k].data;
      b[k] = b[k].data;
      let off = 0, furthest = 0;
      if (a[k].length !== b[k].length) throw new Error(`${size.name}, ${label}: the canvases differ in size`);
      for (let i = 0; i < a[k].length; i++) {
        const d = Math.abs(a[k][i] - b[k][i]);
        if (d) off++;
        furthest = Math.max(furthest, d);
      }
      if (off) differs = true;
      console.log(`${size.name}, ${label}: ${off} of ${a[k].length} channels differ, by up to ${furthest}`);
    });
  }
} finally {
  await browser.close();
}
process.exit(differs ? 1 : 0);
