// The paths every phone's browser takes, played in one engine (engines.mjs):
// the first frame, mouse clicks and finger taps, the picture against
// cairo's, sound after a tap, storing on hide and Continue, the service
// worker and offline play. One table of cases for every engine; a case the
// engine cannot do in CI is skipped with its reason.
//
//   LATCHKEY_ENGINE     firefox | webkit | chromium
//   LATCHKEY_WEB_SITE   the built site (default build/web/site)
//   LATCHKEY_BIN        the native latchkey, which draws the reference screens
//   LATCHKEY_CONSOLE    set: the page's console (Firefox, Chromium) in the output
//
//   LATCHKEY_ENGINE=firefox node --test tests/web/engines.test.mjs
//   LATCHKEY_ENGINE=webkit xvfb-run -a node --test tests/web/engines.test.mjs
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { startServer } from '../../frontends/web/serve.mjs';
import { site } from './chromium.mjs';
import { ENGINES } from './engines.mjs';
import { decodePng, readPng } from './png.mjs';
import { STAGE_H, STAGE_W, at, canvasPixelsInPage, drawReferences, far, mismatch } from './stage.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const name = process.env.LATCHKEY_ENGINE || 'firefox';
const engine = ENGINES[name];
if (!engine) throw new Error(`LATCHKEY_ENGINE=${name}: not one of ${Object.keys(ENGINES).join(', ')}`);
const VIEW = { width: 960, height: 640 };

const watchdog = setTimeout(() => {
  console.error(`engine test (${name}): over 170 s, giving up`);
  process.exit(1);
}, 170_000);
watchdog.unref();

// Our server on 127.0.0.1, which can play a lost network: it then drops every
// connection, open or new, and counts what it was asked for.
let server, base, offline = false;
const sockets = new Set();
const served = [];
let drv, refs;

before(async () => {
  ({ server, url: base } = await startServer({ root: site, port: 0 }));
  server.on('connection', (s) => {
    if (offline) { s.destroy(); return; }
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  server.on('request', (req) => served.push(req.url));
  if (process.env.LATCHKEY_BIN) refs = drawReferences(process.env.LATCHKEY_BIN, site, path.join(here, 'screens.lks'));
  drv = await engine.launch(VIEW);
});

after(async () => {
  if (drv) await drv.close();
  if (server) { server.closeAllConnections(); server.close(); }
  if (refs) rmSync(refs, { recursive: true, force: true });
});

function goOffline(on) {
  offline = on;
  if (on) for (const s of sockets) s.destroy();
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const probe = (q) => drv.evaluate((query) => window.latchkey.probe(query), q);
const state = () => probe({ q: 'state' });
const shell = async (n) => (await probe({ q: 'shell', name: n })).value;

// Polls `check` up to `count` times, `everyMs` apart; its last answer. The
// count only keeps a broken engine from hanging the run (generous: a slow
// machine takes more polls, never a different verdict).
async function poll(check, what, count = 750, everyMs = 40) {
  let last;
  for (let k = 0; k < count; k++) {
    last = await check();
    if (last) return last;
    await pause(everyMs);
  }
  throw new Error(`${name}: ${what} did not come after ${count} polls`);
}

async function load() {
  await drv.goto(base);
  await poll(() => drv.evaluate(() => !!(window.latchkey && window.latchkey.timing.firstFrame !== null)), 'the first frame');
}

// The game takes input with nothing moving or pending, twice in a row across
// a display frame, optionally on a given screen.
async function settle(screen) {
  let last = null;
  return poll(async () => {
    const s = await state();
    if (s.quiet && (!screen || s.screen === screen)) {
      if (last && s.frames > last.frames) return s;
      last = s;
    } else {
      last = null;
    }
    return null;
  }, `a settled ${screen || 'screen'}`, 1500);
}

// Where a clip's centre lies on the page, once a tap there is known to reach it.
async function pointOf(target) {
  const p = await drv.evaluate(([t, W, H]) => {
    const c = window.latchkey.probe({ q: 'clip', target: t });
    const r = document.getElementById('stage').getBoundingClientRect();
    return { c, x: r.left + (c.x + c.w / 2) * r.width / W, y: r.top + (c.y + c.h / 2) * r.height / H };
  }, [target, STAGE_W, STAGE_H]);
  assert.equal(p.c.error, undefined, `${target}: ${p.c.error}`);
  assert.ok(p.c.visible && p.c.w > 0 && p.c.h > 0, `${target} is not on show: ${JSON.stringify(p.c)}`);
  assert.ok(p.c.hit.startsWith(p.c.path), `a tap on ${target}'s centre reaches ${p.c.hit || 'nothing'}`);
  return p;
}

async function click(target) {
  const p = await pointOf(target);
  await drv.click(p.x, p.y);
}

// The kinds of pointer that pressed the canvas since the last call.
const pressedBy = () => drv.evaluate(() => {
  if (!window.pressedBy) {
    window.pressedBy = [];
    document.getElementById('stage').addEventListener('pointerdown', (e) => window.pressedBy.push(e.pointerType), true);
  }
  return window.pressedBy.splice(0);
});

const canvasPixels = async () => Buffer.from(await drv.evaluate(canvasPixelsInPage, [STAGE_W, STAGE_H]), 'base64');

// What the player sees: the page's screenshot, sampled at the centre of each
// stage pixel where the stage lies on it.
async function shownPixels() {
  const r = await drv.evaluate(() => {
    const b = document.getElementById('stage').getBoundingClientRect();
    return { x: b.left, y: b.top, w: b.width, h: b.height, vw: innerWidth };
  });
  const png = decodePng(await drv.screenshot(), 'screenshot');
  const k = png.width / r.vw;  // device pixels per CSS pixel
  const out = Buffer.alloc(STAGE_W * STAGE_H * 3);
  for (let y = 0; y < STAGE_H; y++) {
    const py = Math.min(png.height - 1, Math.floor((r.y + (y + 0.5) * r.h / STAGE_H) * k));
    for (let x = 0; x < STAGE_W; x++) {
      const px = Math.min(png.width - 1, Math.floor((r.x + (x + 0.5) * r.w / STAGE_W) * k));
      const i = (py * png.width + px) * 4, o = (y * STAGE_W + x) * 3;
      out[o] = png.data[i];
      out[o + 1] = png.data[i + 1];
      out[o + 2] = png.data[i + 2];
    }
  }
  return out;
}

// Text-heavy screens differ more: glyphs are placed at fractional advances in
// a browser, at whole pixels by cairo, so the ends of long lines drift.
const LIMITS = { instructions: [0.08, 0.05] };

// Both the canvas's pixels and the page's screenshot (the canvas as the
// engine puts it on the screen) against cairo's picture.
async function expectLikeCairo(screen) {
  if (!refs) return;  // no native binary given: the other checks still run
  const ref = readPng(path.join(refs, `${screen}.png`));
  const [pixels, blocks] = LIMITS[screen] || [0.05, 0.02];
  for (const [what, img] of [['canvas', await canvasPixels()], ['screenshot', await shownPixels()]]) {
    const m = mismatch(img, ref);
    console.log(`# ${name} ${screen} ${what}: ${(m.pixels * 100).toFixed(2)}% of pixels, ${(m.blocks * 100).toFixed(2)}% of blocks differ from cairo`);
    assert.ok(m.pixels < pixels && m.blocks < blocks,
              `${name} ${screen} ${what}: ${(m.pixels * 100).toFixed(1)}% of the pixels and ${(m.blocks * 100).toFixed(1)}% of the blocks differ from cairo's picture`);
  }
}

async function toLevelOneStart() {
  await settle('a2');
  await click('play_btn');
  await settle('a3');
  await click('next_btns');
  await settle('a4');
  await click('L1');
  await settle('a5');
}

const skipUnless = (can, why) => (can ? {} : { skip: why });

test(`${engine.label}: the page loads to its first frame and fills the canvas in device pixels`, async () => {
  await load();
  assert.equal((await state()).screen, 'a1');
  const size = await drv.evaluate(() => {
    const c = document.getElementById('stage');
    return [c.width, c.height, innerWidth, innerHeight, devicePixelRatio];
  });
  assert.equal(size[4], engine.can.dpr);
  assert.deepEqual(size.slice(0, 2), [Math.round(size[2] * size[4]), Math.round(size[3] * size[4])]);
  const img = await canvasPixels();
  const corner = at(img, 2, 2);
  let other = 0;
  for (let y = 10; y < STAGE_H; y += 37) for (let x = 10; x < STAGE_W; x += 41) if (far(at(img, x, y), corner, 30)) other++;
  assert.ok(other > 20, `the loader's picture is nearly flat (${other} points differ from the corner)`);
});

test('the loader leads to the play page, drawn as cairo draws it', async () => {
  const s = await settle('a2');
  assert.equal(s.input, true);
  await expectLikeCairo('play_page');
});

test('a mouse click on Play shows the instructions, drawn as cairo draws them', async () => {
  await pressedBy();
  if (engine.can.audioGated) {
    assert.notEqual(await drv.evaluate(() => window.latchkey.audioState), 'running', 'no sound before a gesture');
  }
  await click('play_btn');
  await settle('a3');
  assert.deepEqual(await pressedBy(), ['mouse']);
  assert.equal(await drv.evaluate(() => navigator.userActivation.hasBeenActive), true,
               'the click counts as the player\'s gesture');
  await expectLikeCairo('instructions');
  assert.ok((await drv.evaluate(() => window.latchkey.sounds)).includes('Button'), 'the click asked for its sound');
});

test('the sound started with that click: Web Audio runs', skipUnless(engine.can.audio, engine.can.audioWhy), async () => {
  // The context resumes as the gesture's promise settles.
  await poll(async () => (await drv.evaluate(() => window.latchkey.audioState)) === 'running',
             'a running AudioContext');
});

test('a finger\'s tap on Next shows level select, drawn as cairo draws it', skipUnless(engine.can.touch, engine.can.touchWhy), async () => {
  const p = await pointOf('next_btns');
  await drv.touch(p.x, p.y);
  await settle('a4');
  assert.deepEqual(await pressedBy(), ['touch']);
  await expectLikeCairo('level_select');
});

test('level 1 by mouse: New game, the music, an item taken to the panel', async () => {
  if ((await state()).screen === 'a3') {  // no finger's tap above
    await click('next_btns');
    await settle('a4');
    await expectLikeCairo('level_select');
  }
  await click('L1');
  await settle('a5');
  assert.equal((await probe({ q: 'clip', target: 'loadbtn' })).frame, 2, 'nothing stored yet: no Continue');
  await click('play_btn');  // New game
  await settle('a5');
  assert.equal(await shell('GAME_STARTED'), 'true');
  assert.ok((await drv.evaluate(() => window.latchkey.sounds)).includes('loop:bgSound'), 'the music started');
  for (let k = 0; k < 3; k++) {
    await click('RightBtn');
    await settle();
  }
  await click('Clip4/m8');
  await settle();
  await click('m8_1/clickmc');
  await settle();
  await click('m8_1/obj1_0');
  await settle();
  assert.deepEqual((await state()).inventory, [1], 'item 1 is in the inventory');
});

test('hidden, the page stores the open level and draws nothing; after a reload Continue brings the item back', async () => {
  await drv.evaluate(() => localStorage.removeItem('latchkey/dare1.json'));
  await drv.hide();
  await poll(() => drv.evaluate(() => document.visibilityState === 'hidden'), 'the page hidden');
  await poll(async () => (await shell('GAME_DEACTIVE')) === 'true', 'the game in the background');
  const record = await drv.evaluate(() => localStorage.getItem('latchkey/dare1.json'));
  assert.ok(record, 'stored on hiding');
  assert.equal(JSON.parse(record)['latchkey-store'], 1);
  const frames = (await state()).frames;
  await pause(300);
  assert.equal((await state()).frames, frames, 'no frame drawn while hidden');
  await drv.show();
  await poll(() => drv.evaluate(() => document.visibilityState === 'visible'), 'the page shown');
  await poll(async () => (await shell('GAME_DEACTIVE')) === 'false', 'the game in the foreground');
  await poll(async () => (await state()).frames > frames, 'a frame drawn again');

  await drv.reload();
  try {
    await poll(() => drv.evaluate(() => !!(window.latchkey && window.latchkey.timing.firstFrame !== null)), 'the first frame');
  } catch (e) {
    // WebKitGTK now and then gives no first frame after this reload on a busy
    // machine; say what the page was doing, for the next one to look at.
    const seen = await drv.evaluate(() => JSON.stringify({ visibility: document.visibilityState, focus: document.hasFocus(),
      ready: document.readyState, game: !!window.latchkey, timing: window.latchkey && window.latchkey.timing }));
    throw new Error(`${e.message}; the page: ${seen}; its errors: ${JSON.stringify(await drv.errors())}`);
  }
  await toLevelOneStart();
  assert.equal((await probe({ q: 'clip', target: 'loadbtn' })).frame, 1, 'Continue is offered');
  await click('loadbtn');
  await settle('a5');
  assert.deepEqual((await state()).inventory, [1]);
});

test('turned upright the rotate picture shows and the game waits; sideways again it plays on', async () => {
  const onShow = () => drv.evaluate(() => {
    const shown = (el) => getComputedStyle(el).display !== 'none' && el.getBoundingClientRect().width > 0;
    const img = document.querySelector('#rotate img');
    const c = document.getElementById('stage');
    return { rotate: shown(document.getElementById('rotate')), stage: shown(c), picture: !!img && img.complete && img.naturalWidth > 0,
             canvas: [c.width, c.height], page: [innerWidth, innerHeight] };
  });
  await settle('a5');
  await drv.resize(400, 800);
  await poll(async () => (await shell('GAME_DEACTIVE')) === 'true', 'the game in the background upright');
  const upright = await onShow();
  assert.deepEqual([upright.rotate, upright.stage, upright.picture], [true, false, true], JSON.stringify(upright));
  const frames = (await state()).frames;
  await pause(300);
  assert.equal((await state()).frames, frames, 'no frame drawn upright');

  await drv.resize(VIEW.width, VIEW.height);
  await poll(async () => (await shell('GAME_DEACTIVE')) === 'false', 'the game in the foreground sideways');
  await poll(async () => (await state()).frames > frames, 'a frame drawn again');
  const sideways = await onShow();
  assert.deepEqual([sideways.rotate, sideways.stage], [false, true], JSON.stringify(sideways));
  assert.deepEqual(sideways.canvas, sideways.page.map((v) => Math.round(v * engine.can.dpr)), 'the canvas fits the page again');
  await settle('a5');
});

test('the service worker keeps the game: with the network gone it loads, plays and offers Continue',
     skipUnless(engine.can.serviceWorker, engine.can.serviceWorkerWhy), async () => {
  const worker = await poll(async () => {
    const w = await drv.evaluate(() => window.latchkey.worker);
    return w.state === 'ready' || w.state === 'failed' ? w : null;
  }, 'the service worker', 1500);
  assert.deepEqual(worker, { ...worker, state: 'ready', error: null });
  // Its cache filled on install: the module and the art among them.
  const kept = await drv.evaluate(async () => {
    const out = [];
    for (const n of (await caches.keys()).filter((k) => k.startsWith('latchkey-'))) {
      for (const r of await (await caches.open(n)).keys()) out.push(new URL(r.url).pathname);
    }
    return out;
  });
  for (const f of ['/index.html', '/latchkey.wasm', '/latchkey.js', '/assets/art/package.bin']) assert.ok(kept.includes(f), `${f} is kept`);
  // The page's own reload may go to the server; from here nothing can reach it.
  assert.ok(await drv.evaluate(() => navigator.serviceWorker.controller !== null), 'the page is the worker\'s');
  const asked = served.length;
  goOffline(true);
  try {
    await drv.reload();
    await poll(() => drv.evaluate(() => !!(window.latchkey && window.latchkey.timing.firstFrame !== null)), 'the first frame offline');
    assert.equal((await state()).screen, 'a1');
    await toLevelOneStart();
    assert.equal((await probe({ q: 'clip', target: 'loadbtn' })).frame, 1, 'Continue is offered');
    await click('loadbtn');
    await settle('a5');
    assert.equal(await shell('GAME_STARTED'), 'true', 'the stored level plays');
    assert.deepEqual(served.slice(asked), [], 'nothing reached the server');
  } finally {
    goOffline(false);
  }
});

test('no page errors', async () => {
  assert.deepEqual(await drv.errors(), []);
});
