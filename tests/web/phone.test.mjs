// The page on a phone, in Debian's Chromium (touch, three device pixels to
// the CSS pixel): no work while it cannot be seen, and the whole screen
// asked for from a tap that counts.
//
// Held upright or hidden, the game is in the background and its clock
// paused, so the page must not draw, run animation frames or set timers:
// each page counts its requestAnimationFrame calls and callbacks, timers,
// idle callbacks (the page makes its fills' bitmaps in idle time) and
// canvas drawing calls, and the test steps a fixed number of the browser's
// own frames (counted, never timed) through a requestAnimationFrame of its
// own that the page's counts leave out. (Hidden is the page's own view of
// document.visibilityState: Chromium keeps running frames for it, so a loop
// left running would be counted.)
//
// A touch's pointerdown is not a gesture to the browser (it may start a
// scroll), so the whole screen is asked for when the finger lifts, and
// again on the next tap when refused: a stubbed requestFullscreen refuses
// once and notes the event and the page's user activation at each call.
//
//   LATCHKEY_WEB_SITE    the built site (default build/web/site)
//
//   node --test tests/web/phone.test.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { startServer } from '../../frontends/web/serve.mjs';
import { launchChromium, site } from './chromium.mjs';

const UPRIGHT = { width: 390, height: 844 }, SIDEWAYS = { width: 844, height: 390 };
const FRAMES = 30;

const watchdog = setTimeout(() => {
  console.error('phone test: over 100 s, giving up');
  process.exit(1);
}, 100_000);
watchdog.unref();

let browser, server, base;
const pageErrors = [];

before(async () => {
  ({ server, url: base } = await startServer({ root: site, port: 0 }));
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.close().catch(() => {});
  if (server) server.close();
});

// The page's work, counted from the start of its document.
function countWork() {
  const work = { rafAsked: 0, rafRan: 0, timers: 0, idleAsked: 0, idleRan: 0, draws: 0 };
  window.pageWork = work;
  window.firstDrawnAt = null;  // the stage canvas's size at its first drawing call
  const raf = window.requestAnimationFrame.bind(window);
  // The test's own frames, left out of the counts.
  window.browserFrames = (n) => new Promise((done) => {
    let k = 0;
    const step = () => (++k >= n ? done() : raf(step));
    raf(step);
  });
  window.requestAnimationFrame = (fn) => {
    work.rafAsked++;
    return raf((t) => { work.rafRan++; fn(t); });
  };
  if (window.requestIdleCallback) {
    const ric = window.requestIdleCallback.bind(window);
    window.requestIdleCallback = (fn, o) => {
      work.idleAsked++;
      return ric((d) => { work.idleRan++; fn(d); }, o);
    };
  }
  for (const name of ['setTimeout', 'setInterval']) {
    const f = window[name].bind(window);
    window[name] = (...a) => { work.timers++; return f(...a); };
  }
  const contexts = [window.CanvasRenderingContext2D, window.OffscreenCanvasRenderingContext2D].filter(Boolean);
  for (const proto of contexts.map((c) => c.prototype)) {
    for (const m of ['fill', 'stroke', 'fillRect', 'strokeRect', 'clearRect', 'fillText', 'strokeText', 'drawImage',
                     'putImageData', 'getImageData']) {
      const f = proto[m];
      proto[m] = function (...a) {
        work.draws++;
        if (window.firstDrawnAt === null && this.canvas && this.canvas.id === 'stage') {
          window.firstDrawnAt = [this.canvas.width, this.canvas.height];
        }
        return f.apply(this, a);
      };
    }
  }
}

// requestFullscreen refused the first time, then the browser's own; each
// call noted with the event it came from and whether the page had a gesture.
function stubFullscreen() {
  window.fullscreenAsks = [];
  window.locks = [];
  const real = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = function (...a) {
    window.fullscreenAsks.push({ event: window.event ? window.event.type : null,
                                 gesture: navigator.userActivation ? navigator.userActivation.isActive : null });
    if (window.fullscreenAsks.length === 1) return Promise.reject(new DOMException('not now', 'NotAllowedError'));
    return real.apply(this, a);
  };
  if (screen.orientation) {
    screen.orientation.lock = (o) => {
      window.locks.push({ orientation: o, fullscreen: document.fullscreenElement !== null });
      return Promise.resolve();
    };
  }
}

async function newPhone(viewport) {
  const ctx = await browser.newContext({ viewport, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  ctx.setDefaultTimeout(15_000);
  await ctx.addInitScript(countWork);
  await ctx.addInitScript(stubFullscreen);
  const p = await ctx.newPage();
  p.on('pageerror', (e) => pageErrors.push(e.message));
  return [ctx, p];
}

// Polls from here, not in the page (a poll in the page would be work of its own).
async function until(p, fn, what, limitMs = 10_000, arg = undefined) {
  const end = Date.now() + limitMs;
  while (!(await p.evaluate(fn, arg))) {
    if (Date.now() > end) throw new Error(`not ${what} within ${limitMs} ms`);
    await p.waitForTimeout(25);
  }
}

const work = (p) => p.evaluate(() => ({ ...window.pageWork }));
const since = (now, then) => Object.fromEntries(Object.keys(now).map((k) => [k, now[k] - then[k]]));
const NONE = { rafAsked: 0, rafRan: 0, timers: 0, idleAsked: 0, idleRan: 0, draws: 0 };

// The page's work over FRAMES of the browser's frames.
async function workOverFrames(p) {
  const from = await work(p);
  await p.evaluate((n) => window.browserFrames(n), FRAMES);
  return since(await work(p), from);
}

const canvasSize = (p) => p.evaluate(() => [document.getElementById('stage').width, document.getElementById('stage').height]);

test('opened upright, the page draws nothing and runs no frames until turned; then it draws, at the screen\'s size', async () => {
  const [ctx, p] = await newPhone(UPRIGHT);
  try {
    await p.goto(base);
    await until(p, () => window.latchkey && window.latchkey.timing.started !== null, 'started');
    assert.equal(await p.evaluate(() => window.latchkey.active), false);
    assert.deepEqual(await workOverFrames(p), NONE, 'no work upright');
    const all = await work(p);
    assert.equal(all.draws, 0, 'nothing drawn since the page opened');
    assert.equal(all.rafRan, 0, 'no animation frame ran since the page opened');
    assert.equal(await p.evaluate(() => window.latchkey.timing.firstFrame), null);

    await p.setViewportSize(SIDEWAYS);
    await until(p, () => window.latchkey.active && window.latchkey.timing.firstFrame !== null, 'drawn sideways');
    const running = await workOverFrames(p);
    assert.ok(running.rafRan >= FRAMES / 2, `frames run sideways: ${JSON.stringify(running)}`);
    assert.deepEqual(await canvasSize(p), [SIDEWAYS.width * 3, SIDEWAYS.height * 3]);
    assert.ok((await work(p)).draws > 0, 'drawn once sideways');
    // The first picture went to the canvas at the screen's size, not at the size it had hidden.
    assert.deepEqual(await p.evaluate(() => window.firstDrawnAt), [SIDEWAYS.width * 3, SIDEWAYS.height * 3]);
  } finally {
    await ctx.close();
  }
});

// Each case: how the page is put out of sight, and back.
const outOfSight = [
  ['held upright', (p) => p.setViewportSize(UPRIGHT), (p) => p.setViewportSize(SIDEWAYS)],
  ['hidden', (p) => setHidden(p, true), (p) => setHidden(p, false)],
];

function setHidden(p, hidden) {
  return p.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

for (const [name, away, back] of outOfSight) {
  test(`${name} in play, the page runs no frames, timers or drawing; back, it draws again`, async () => {
    const [ctx, p] = await newPhone(SIDEWAYS);
    try {
      await p.goto(base);
      await until(p, () => window.latchkey && window.latchkey.timing.firstFrame !== null, 'drawn');
      const playing = await workOverFrames(p);
      assert.ok(playing.rafRan >= FRAMES / 2, `the loader plays: ${JSON.stringify(playing)}`);
      const size = await canvasSize(p);

      await away(p);
      await until(p, () => !window.latchkey.active, 'in the background');
      const drawnAway = (await work(p)).draws;
      assert.deepEqual(await workOverFrames(p), NONE, `no work ${name}`);
      // A key meanwhile (the ring moves on) draws nothing either.
      await p.keyboard.press('Tab');
      assert.deepEqual(await workOverFrames(p), NONE, `no work after a key, ${name}`);
      assert.deepEqual(await canvasSize(p), size, 'the canvas keeps its picture at its size');

      await back(p);
      await until(p, () => window.latchkey.active, 'in the foreground');
      const resumed = await workOverFrames(p);
      assert.ok(resumed.rafRan >= FRAMES / 2, `frames run again: ${JSON.stringify(resumed)}`);
      assert.ok((await work(p)).draws > drawnAway, 'drawn again');
    } finally {
      await ctx.close();
    }
  });
}

// The bitmaps of big fills, the screen's own and those of the screens one
// tap away, are made in idle time: out of sight, that waits too.
for (const [name, away, back] of outOfSight) {
  test(`${name} with fills to make in idle time, the page makes none; back, it makes them`, async () => {
    const [ctx, p] = await newPhone(SIDEWAYS);
    const probe = (q) => p.evaluate((query) => window.latchkey.probe(query), q);
    const tap = async (target) => {
      await until(p, (t) => {
        const s = window.latchkey.probe({ q: 'state' });
        const c = window.latchkey.probe({ q: 'clip', target: t });
        return s.quiet && c.visible && c.w > 0;
      }, `${target} on show`, 20_000, target);
      const c = await probe({ q: 'clip', target });
      const box = await p.locator('#stage').boundingBox();
      await p.mouse.click(box.x + (c.x + c.w / 2) * box.width / 800, box.y + (c.y + c.h / 2) * box.height / 480);
    };
    const fills = () => p.evaluate(() => window.latchkey.fills);
    try {
      await p.goto(base);
      await until(p, () => window.latchkey && window.latchkey.timing.firstFrame !== null, 'drawn');
      for (const target of ['play_btn', 'next_btns', 'L1', 'play_btn', 'RightBtn']) await tap(target);
      await until(p, () => window.latchkey.probe({ q: 'clip', target: 'MainGameMc1' }).label === 'a2', 'in room a2');

      await away(p);
      await until(p, () => !window.latchkey.active, 'in the background');
      const held = await fills();
      assert.ok(held.queued > 0, `fills were waiting for idle time: ${JSON.stringify(held)}`);
      assert.deepEqual(await workOverFrames(p), NONE, `no work ${name}`);
      assert.deepEqual(await fills(), held, 'no fill made');

      await back(p);
      await until(p, () => window.latchkey.active, 'in the foreground');
      const idleBefore = (await work(p)).idleRan;
      await until(p, () => window.latchkey.fills.queued === 0, 'the fills made', 30_000);
      assert.ok((await fills()).made > held.made, 'fills made once back');
      assert.ok((await work(p)).idleRan > idleBefore, 'in idle callbacks');
    } finally {
      await ctx.close();
    }
  });
}

test('a touch asks for the whole screen when it lifts, with a gesture; refused, the next tap asks again; ' +
     'the stage fills the page either way', async () => {
  const [ctx, p] = await newPhone(SIDEWAYS);
  const asks = () => p.evaluate(() => window.fullscreenAsks);
  const stage = () => p.evaluate(() => {
    const r = document.getElementById('stage').getBoundingClientRect();
    return [r.x, r.y, r.width, r.height, getComputedStyle(document.getElementById('rotate')).display];
  });
  const filled = [0, 0, SIDEWAYS.width, SIDEWAYS.height, 'none'];
  try {
    await p.goto(base);
    await until(p, () => window.latchkey && window.latchkey.timing.firstFrame !== null, 'drawn');
    // A mouse click is no reason for the whole screen.
    await p.mouse.click(20, 20);
    assert.deepEqual(await asks(), []);

    await p.touchscreen.tap(20, 20);
    await until(p, () => window.fullscreenAsks.length === 1, 'asked');
    assert.deepEqual(await asks(), [{ event: 'pointerup', gesture: true }]);
    assert.equal(await p.evaluate(() => document.fullscreenElement), null, 'refused');
    assert.deepEqual(await p.evaluate(() => window.locks), [], 'no lock without the whole screen');
    assert.deepEqual(await stage(), filled, 'refused, the stage still fills the page');

    await p.touchscreen.tap(20, 20);
    await until(p, () => window.fullscreenAsks.length === 2 && document.fullscreenElement !== null, 'granted');
    assert.deepEqual((await asks())[1], { event: 'pointerup', gesture: true });
    await until(p, () => window.locks.length === 1, 'locked');
    assert.deepEqual(await p.evaluate(() => window.locks), [{ orientation: 'landscape', fullscreen: true }]);
    assert.deepEqual(await stage(), filled, 'granted, the stage fills the screen');

    // Granted: a tap asks nothing more.
    await p.touchscreen.tap(20, 20);
    await p.evaluate(() => window.browserFrames(5));
    assert.equal((await asks()).length, 2);
    assert.equal(await p.evaluate(() => window.locks.length), 1);

    // Left (the browser's own way out): the next tap asks again, and locks again.
    await p.evaluate(() => document.exitFullscreen());
    await until(p, () => document.fullscreenElement === null, 'left');
    await p.touchscreen.tap(20, 20);
    await until(p, () => window.fullscreenAsks.length === 3 && window.locks.length === 2, 'asked again');
    assert.deepEqual((await asks())[2], { event: 'pointerup', gesture: true });
  } finally {
    await ctx.close();
  }
});

test('no page errors', () => {
  assert.deepEqual(pageErrors, []);
});
