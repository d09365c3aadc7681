// What a changed frame costs the browser version: the whole animation-frame
// callback (the module's tick and encoding, the page's replay on its canvas,
// and the canvas's rasterization, forced at the callback's end by reading
// one pixel back) for a countdown tick in a room, the frames of a dial's turn
// in a close view and those of a screen change (a room arrow, a close view
// opening, and back from it to the room). In Debian's Chromium with its CPU
// slowed 4x, at a phone's size (844 x 390 CSS pixels, density 3) and at
// 1920 x 1080. Only callbacks that drew count. The page's idle callbacks (it
// makes its fills' bitmaps there) are timed apart, their drawing flushed
// the same way: a slice that ran long would delay the next frame.
// Not a test: run it by hand after `cmake --build --preset web`.
//
//   node bench/web_frames.mjs [ROUNDS] [CPU_SLOWDOWN]
//   LATCHKEY_WEB_SITE=DIR     another build's site (default build/web/site)
//   LATCHKEY_BENCH_JSON=FILE  the samples as JSON too
import { statSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..');
const site = process.env.LATCHKEY_WEB_SITE || path.join(repo, 'build', 'web', 'site');
const require = createRequire(path.join(repo, 'tests', 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { startServer } = await import(pathToFileURL(path.join(repo, 'frontends', 'web', 'serve.mjs')).href);

const rounds = Number(process.argv[2] || 3);
const CPU_SLOWDOWN = Number(process.argv[3] || 4);
const STAGE_W = 800, STAGE_H = 480;
const SIZES = [
  { name: 'phone 844x390 @3', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  { name: 'desktop 1920x1080', viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1 },
];
const exe = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((f) => {
  try { return statSync(f).isFile(); } catch (e) { return false; }
});
if (!exe) throw new Error('no chromium');

// Times every animation-frame callback that touched the stage's canvas,
// with the canvas's pending drawing flushed inside it.
function frameTimer() {
  window.__frames = [];
  window.__idle = [];
  if (window.requestIdleCallback) {
    const ric = window.requestIdleCallback.bind(window);
    window.requestIdleCallback = (cb, o) => ric((d) => {
      const t0 = performance.now();
      cb(d);
      document.getElementById('stage').getContext('2d').getImageData(0, 0, 1, 1);
      window.__idle.push(performance.now() - t0);
    }, o);
  }
  let drew = false;
  const proto = CanvasRenderingContext2D.prototype;
  const setTransform = proto.setTransform;
  proto.setTransform = function (...args) {
    if (this.canvas && this.canvas.id === 'stage') drew = true;
    return setTransform.apply(this, args);
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((ts) => {
    drew = false;
    const t0 = performance.now();
    cb(ts);
    if (drew) {
      document.getElementById('stage').getContext('2d').getImageData(0, 0, 1, 1);
      window.__frames.push(performance.now() - t0);
    }
  });
}

const { server, url } = await startServer({ root: site, port: 0 });
const browser = await chromium.launch({
  executablePath: exe,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});

async function session(size) {
  const { name, ...options } = size;
  const ctx = await browser.newContext(options);
  ctx.setDefaultTimeout(60_000);
  await ctx.addInitScript(frameTimer);
  const page = await ctx.newPage();
  const probe = (q) => page.evaluate((query) => window.latchkey.probe(query), q);
  const settle = async () => {
    const end = Date.now() + 60_000;
    for (;;) {
      const s = await probe({ q: 'state' });
      if (s.quiet) return s;
      if (Date.now() > end) throw new Error(`not settled: ${JSON.stringify(s)}`);
      await page.waitForTimeout(100);
    }
  };
  const tap = async (target) => {
    const c = await probe({ q: 'clip', target });
    if (!c.visible) throw new Error(`${target} is not on show`);
    const box = await page.locator('#stage').boundingBox();
    await page.mouse.click(box.x + (c.x + c.w / 2) * box.width / STAGE_W, box.y + (c.y + c.h / 2) * box.height / STAGE_H);
  };
  // The frames drawn while `act` runs and the game settles after it.
  const frames = async (act, extraMs = 300) => {
    await page.evaluate(() => { window.__frames = []; });
    await act();
    await page.waitForTimeout(200);
    await settle();
    await page.waitForTimeout(extraMs);
    return page.evaluate(() => window.__frames);
  };

  await page.goto(url);
  await page.waitForFunction(() => window.latchkey && window.latchkey.timing.firstFrame !== null, null, { timeout: 60_000 });
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
  const canvas = await page.evaluate(() => [document.getElementById('stage').width, document.getElementById('stage').height]);
  await settle();
  await tap('play_btn'); await settle();
  await tap('next_btns'); await settle();
  await tap('L1'); await settle();
  await tap('play_btn'); await settle();
  await page.waitForTimeout(1500);
  // Level 1's room a1 with the countdown running: every drawn frame is a tick.
  const tick = await frames(() => page.waitForTimeout(4200), 0);
  const screen = await frames(() => tap('RightBtn'));           // a1 -> a2
  const open = await frames(() => tap('Clip2/m2'));              // a close view opens
  open.push(...await frames(() => tap('m2_1/clickmc')));
  const dial = await frames(async () => { await tap('m2_1/c1'); await settle(); await tap('m2_1/c1'); });
  // Out of the dial panel and the close view: the room again.
  const back = await frames(async () => { await tap('DownBtn'); await settle(); await tap('DownBtn'); });
  const idle = await page.evaluate(() => window.__idle);
  await ctx.close();
  return { canvas, tick, dial, screen, open, back, idle };
}

const results = [];
try {
  for (const size of SIZES) {
    const all = { tick: [], dial: [], screen: [], open: [], back: [], idle: [] };
    let canvas;
    for (let k = 0; k < rounds; k++) {
      const r = await session(size);
      canvas = r.canvas;
      for (const key of Object.keys(all)) all[key].push(...r[key]);
    }
    results.push({ size: size.name, canvas, ...all });
  }
} finally {
  await browser.close();
  server.close();
}

const stats = (v) => {
  const s = [...v].sort((a, b) => a - b);
  if (!s.length) return 'no frames';
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))].toFixed(1);
  return `median ${at(0.5)} ms, p90 ${at(0.9)} ms, max ${s[s.length - 1].toFixed(1)} ms (${s.length} frames)`;
};
const cpu = os.cpus();
console.log(`machine: ${cpu[0].model.trim()}, ${cpu.length} threads; load ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}`);
console.log(`Chromium, software canvas, CPU ${CPU_SLOWDOWN}x slower; ${rounds} sessions per size`);
if (process.env.LATCHKEY_BENCH_JSON) {
  const { writeFileSync } = await import('node:fs');
  writeFileSync(process.env.LATCHKEY_BENCH_JSON, JSON.stringify({
    machine: { cpu: cpu[0].model.trim(), threads: cpu.length, load: os.loadavg() },
    cpuSlowdown: CPU_SLOWDOWN, rounds, site, results,
  }, null, 1));
}
for (const r of results) {
  console.log(`${r.size} (canvas ${r.canvas[0]}x${r.canvas[1]}):`);
  console.log(`  countdown tick in a room: ${stats(r.tick)}`);
  console.log(`  dial turn in a close view: ${stats(r.dial)}`);
  console.log(`  screen change, room arrow: ${stats(r.screen)}`);
  console.log(`  screen change, close view: ${stats(r.open)}`);
  console.log(`  screen change, back to the room: ${stats(r.back)}`);
  const every = [...r.tick, ...r.dial, ...r.screen, ...r.open, ...r.back];
  console.log(`  every drawn frame:         ${stats(every)}`);
  console.log(`  idle callbacks (not frames): ${stats(r.idle)}`);
}
