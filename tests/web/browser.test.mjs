// The browser version played in a real Chromium: Debian's, found on PATH,
// driven by playwright-core, the site served on 127.0.0.1 only and every
// other address refused. Input goes in as real mouse clicks and touch taps
// on the canvas; the game's state is read back through the page's probe
// (window.latchkey.probe), its picture through the canvas's pixels.
//
//   LATCHKEY_WEB_SITE   the built site (default build/web/site)
//   LATCHKEY_BIN        the native latchkey, which draws the reference screens
//                       from the site's own art package
//
//   node --test tests/web/browser.test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../../frontends/web/serve.mjs';
import { findOnPath } from './chromium.mjs';
import { readPng } from './png.mjs';
import { STAGE_H, STAGE_W, at, canvasPixelsInPage, far, mismatch } from './stage.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..', '..');
const site = process.env.LATCHKEY_WEB_SITE || path.join(repo, 'build', 'web', 'site');
// The page is wider than the stage's shape and dense: the stage is stretched
// to it exactly, in device pixels.
const VIEW = { width: 960, height: 640 }, DPR = 2;

// Nothing here may hang: every wait has its limit, and the whole file too.
const watchdog = setTimeout(() => {
  console.error('browser test: over 150 s, giving up');
  process.exit(1);
}, 150_000);
watchdog.unref();


let server, base, browser, context, page;
const requests = [];   // every address the browser asked for
const pageErrors = [];
let refs;              // reference screens drawn by cairo

before(async () => {
  const executablePath = findOnPath(['chromium', 'chromium-browser']);
  assert.ok(executablePath, 'no chromium on PATH');
  ({ server, url: base } = await startServer({ root: site, port: 0 }));
  browser = await chromium.launch({
    executablePath,
    headless: true,
    timeout: 30_000,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  context = await newContext();
  page = await newPage(context);

  if (process.env.LATCHKEY_BIN) {
    refs = mkdtempSync(path.join(os.tmpdir(), 'latchkey-web-refs-'));
    execFileSync(process.env.LATCHKEY_BIN,
                 ['--art', path.join(site, 'assets', 'art'), '--config', path.join(site, 'assets', 'config.json'),
                  'run-script', '--screenshots', refs, path.join(here, 'screens.lks')],
                 { timeout: 60_000, stdio: ['ignore', 'ignore', 'inherit'] });
  }
});

after(async () => {
  if (browser) await browser.close().catch(() => {});
  if (server) server.close();
  if (refs) rmSync(refs, { recursive: true, force: true });
});

async function newContext() {
  const ctx = await browser.newContext({ viewport: VIEW, deviceScaleFactor: DPR, hasTouch: true });
  ctx.setDefaultTimeout(15_000);
  // Only our server: a page the game opens elsewhere is asked for, never fetched.
  await ctx.route('**/*', (route) => {
    const url = route.request().url();
    requests.push(url);
    return url.startsWith(base) ? route.continue() : route.abort();
  });
  return ctx;
}

async function newPage(ctx) {
  const p = await ctx.newPage();
  p.on('pageerror', (e) => pageErrors.push(e.message));
  return p;
}

const probe = (q) => page.evaluate((query) => window.latchkey.probe(query), q);
const state = () => probe({ q: 'state' });

async function load(query = '') {
  await page.goto(base + query);
  await page.waitForFunction(() => window.latchkey && window.latchkey.timing.firstFrame !== null,
                             null, { timeout: 10_000 });
}

// Waits until the game takes input with nothing moving or pending, twice in
// a row across a display frame, optionally on a given screen.
async function settle(screen, limitMs = 20_000) {
  const end = Date.now() + limitMs;
  let last = null;
  for (;;) {
    const s = await state();
    if (s.quiet && (!screen || s.screen === screen)) {
      if (last && s.frames > last.frames) return s;
      last = s;
    } else {
      last = null;
    }
    if (Date.now() > end) throw new Error(`not settled${screen ? ` on ${screen}` : ''} within ${limitMs} ms: ${JSON.stringify(s)}`);
    await page.waitForTimeout(40);
  }
}

// Where a clip's centre lies on the page, after checking that a tap there
// reaches it.
async function pointOf(target) {
  const c = await probe({ q: 'clip', target });
  assert.equal(c.error, undefined, `${target}: ${c.error}`);
  assert.ok(c.visible && c.w > 0 && c.h > 0, `${target} is not on show: ${JSON.stringify(c)}`);
  assert.ok(c.hit.startsWith(c.path), `a tap on ${target}'s centre reaches ${c.hit || 'nothing'}`);
  const box = await page.locator('#stage').boundingBox();
  return { x: box.x + (c.x + c.w / 2) * box.width / STAGE_W, y: box.y + (c.y + c.h / 2) * box.height / STAGE_H };
}

async function click(target) {
  const p = await pointOf(target);
  await page.mouse.click(p.x, p.y);
}

async function touch(target) {
  const p = await pointOf(target);
  await page.touchscreen.tap(p.x, p.y);
}

// The canvas's pixels, taken in the page at the centre of each stage pixel
// (the canvas has more: the stage is stretched to its device pixels).
async function canvasPixels() {
  return (await snapshot()).pixels;
}

// The pixels with the game's state at the same moment.
async function snapshot() {
  // one expression in the page, so that the state and the pixels are of one moment
  const [st, b64] = await page.evaluate(
    `[window.latchkey.probe({ q: 'state' }), (${canvasPixelsInPage})([${STAGE_W}, ${STAGE_H}])]`);
  return { state: st, pixels: Buffer.from(b64, 'base64') };
}

// Text-heavy screens differ more: the browser places glyphs at fractional
// advances, cairo at whole pixels, so the ends of long lines drift.
const LIMITS = { instructions: [0.08, 0.05] };

async function expectLikeCairo(name) {
  if (!refs) return;  // no native binary given: the other pixel checks still run
  const ref = readPng(path.join(refs, `${name}.png`));
  assert.deepEqual([ref.width, ref.height], [STAGE_W, STAGE_H]);
  const m = mismatch(await canvasPixels(), ref);
  console.log(`# ${name}: ${(m.pixels * 100).toFixed(2)}% of pixels, ${(m.blocks * 100).toFixed(2)}% of blocks differ from cairo`);
  const [pixels, blocks] = LIMITS[name] || [0.05, 0.02];
  assert.ok(m.pixels < pixels && m.blocks < blocks,
            `${name}: ${(m.pixels * 100).toFixed(1)}% of the pixels and ${(m.blocks * 100).toFixed(1)}% of the blocks differ from cairo's picture`);
}

test('the page loads, draws its first frame soon and stretches the stage to the canvas', async () => {
  await load();
  const t = await page.evaluate(() => window.latchkey.timing);
  assert.ok(t.firstFrame < 5000, `first frame after ${t.firstFrame} ms`);
  const s = await state();
  assert.equal(s.screen, 'a1');
  assert.equal(s.exited, false);
  const size = await page.evaluate(() => [document.getElementById('stage').width, document.getElementById('stage').height]);
  assert.deepEqual(size, [VIEW.width * DPR, VIEW.height * DPR], 'the canvas is drawn in device pixels');
  const img = await canvasPixels();
  // the loader draws something: not one flat colour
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

test('a click on Play shows the instructions; the privacy page opens in a new tab', async () => {
  await click('play_btn');
  await settle('a3');
  await expectLikeCairo('instructions');
  assert.ok((await page.evaluate(() => window.latchkey.sounds)).includes('Button'), 'the click sounded');
  const audio = await page.evaluate(() => window.latchkey.audioState);
  assert.equal(audio, 'running', 'the first click started Web Audio');

  const tab = context.waitForEvent('page', { timeout: 10_000 });
  const asked = context.waitForEvent('request', { predicate: (r) => /privacy-policy/.test(r.url()), timeout: 10_000 });
  await click('PrivacyClip');
  const opened = await tab;
  const request = await asked;
  assert.match(request.url(), /^https?:\/\/[^/]+\/page\/privacy-policy\.html$/);
  assert.equal(request.frame().page(), opened, 'the privacy page goes to the new tab');
  assert.notEqual(opened, page);
  await opened.close();
  assert.equal((await state()).screen, 'a3');
});

test('a touch tap on Next shows level select, drawn as cairo draws it', async () => {
  await page.bringToFront();
  await touch('next_btns');
  await settle('a4');
  await expectLikeCairo('level_select');
  // Level 1 open, 2 and 3 locked: their frames differ, and so does the picture.
  assert.equal((await probe({ q: 'clip', target: 'L1' })).frame, 1);
  assert.equal((await probe({ q: 'clip', target: 'L2' })).frame, 2);
});

test('level 1 starts and an item taken goes to the panel', async () => {
  await click('L1');
  await settle('a5');
  const fresh = await probe({ q: 'clip', target: 'loadbtn' });
  assert.equal(fresh.frame, 2, 'nothing stored yet: no Continue');
  await click('play_btn');  // New game
  await settle('a5');
  assert.equal((await probe({ q: 'shell', name: 'GAME_STARTED' })).value, 'true');
  assert.ok((await page.evaluate(() => window.latchkey.sounds)).includes('loop:bgSound'), 'the music started');
  assert.deepEqual((await state()).inventory, []);

  for (let k = 0; k < 3; k++) {
    await click('RightBtn');
    await settle();
  }
  assert.equal((await probe({ q: 'clip', target: 'MainGameMc1' })).label, 'a4');
  const panelBefore = await canvasPixels();

  await click('Clip4/m8');
  await settle();
  await click('m8_1/clickmc');
  await settle();
  await click('m8_1/obj1_0');
  await settle();
  assert.deepEqual((await state()).inventory, [1], 'item 1 is in the inventory');
  const md1 = await probe({ q: 'clip', target: 'PAN_MC/CONT_MC/md1' });
  assert.equal(md1.error, undefined, md1.error);
  assert.ok(md1.visible && md1.w > 0, 'its slot is on show');
  // The slot's part of the canvas shows something new.
  const panelAfter = await canvasPixels();
  let changed = 0, total = 0;
  for (let y = md1.y + 2; y < md1.y + md1.h - 2; y += 2) {
    for (let x = md1.x + 2; x < md1.x + md1.w - 2; x += 2) {
      total++;
      if (far(at(panelAfter, x, y), at(panelBefore, x, y), 30)) changed++;
    }
  }
  assert.ok(total > 0 && changed > total * 0.05, `the slot's pixels barely changed (${changed} of ${total})`);
});

test('Home, Yes stores the level in localStorage and goes back to level select', async () => {
  await click('HOME_BTN');
  await settle();
  await click('hmeYesBtn');
  await settle('a4');
  assert.equal((await state()).levelOpen, false);
  assert.equal((await probe({ q: 'store', name: 'dare1' })).value, 'saved');
  const record = await page.evaluate(() => localStorage.getItem('latchkey/dare1.json'));
  assert.ok(record, 'the record is under latchkey/dare1.json');
  const doc = JSON.parse(record);
  assert.equal(doc['latchkey-store'], 1);
  assert.ok(doc.values && typeof doc.values === 'object' && Object.keys(doc.values).length > 5);
});

async function toLevelOneStart() {
  await settle('a2');
  await click('play_btn');
  await settle('a3');
  await touch('next_btns');
  await settle('a4');
  await click('L1');
  await settle('a5');
}

test('after a reload the start page offers Continue, which brings the item back', async () => {
  await load();
  await toLevelOneStart();
  assert.equal((await probe({ q: 'clip', target: 'loadbtn' })).frame, 1, 'Continue is offered');
  await click('loadbtn');
  await settle('a5');
  assert.deepEqual((await state()).inventory, [1]);
});

test('the page hidden stores the open level; shown again it plays on', async () => {
  await page.evaluate(() => localStorage.removeItem('latchkey/dare1.json'));
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  assert.equal((await probe({ q: 'shell', name: 'GAME_DEACTIVE' })).value, 'true');
  assert.ok(await page.evaluate(() => localStorage.getItem('latchkey/dare1.json')), 'stored on hiding');
  await setHidden(false);
  assert.equal((await probe({ q: 'shell', name: 'GAME_DEACTIVE' })).value, 'false');
  const before = Number((await probe({ q: 'level', name: 'TIMECNT' })).value);
  await page.waitForTimeout(2300);
  const later = Number((await probe({ q: 'level', name: 'TIMECNT' })).value);
  assert.ok(later < before, `the countdown runs again (${before} then ${later})`);
});

test('offline pauses the level and shows the no-connection pop-up; online hides it', async () => {
  const before = await canvasPixels();
  await context.setOffline(true);
  await page.waitForFunction(() => !navigator.onLine);
  assert.equal((await probe({ q: 'shell', name: 'gameInterPause' })).value, 'true');
  await settle('a5');  // the pop-up comes a second later
  const pop = await probe({ q: 'clip', target: 'popUp' });
  assert.equal(pop.visible, true, 'the no-connection pop-up shows');
  const shown = await canvasPixels();
  assert.ok(far(at(shown, pop.x + pop.w / 2, pop.y + pop.h / 2), at(before, pop.x + pop.w / 2, pop.y + pop.h / 2), 20),
            'the pop-up is drawn');
  await context.setOffline(false);
  await page.waitForFunction(() => navigator.onLine);
  assert.equal((await probe({ q: 'shell', name: 'gameInterPause' })).value, 'false');
  assert.equal((await probe({ q: 'clip', target: 'popUp' })).visible, false, 'online again: the pop-up hides');
  assert.ok((await page.evaluate(() => window.latchkey.sounds)).slice(-1)[0] === 'loop:bgSound', 'the music starts again');
});

test('keys play without a mouse: Tab shows the ring, H the outlines, a click hides the ring', async () => {
  await settle('a5');
  const focus = () => probe({ q: 'focus' });
  assert.equal((await focus()).ring, false, 'no ring before a key is used');
  await page.keyboard.press('Tab');
  const first = await focus();
  assert.equal(first.ring, true);
  assert.ok(first.path, 'something is focused');
  const box = await probe({ q: 'clip', target: first.path });
  const ringPixel = at(await canvasPixels(), box.x - 3, box.y + box.h / 2);
  assert.ok(!far(ringPixel, [61, 230, 255], 50), `the ring is drawn left of ${first.path}: ${ringPixel}`);
  await page.keyboard.press('Tab');
  assert.notEqual((await focus()).path, first.path, 'Tab moves the focus');
  await page.keyboard.press('Shift+Tab');
  assert.equal((await focus()).path, first.path, 'Shift+Tab moves it back');

  await page.keyboard.down('h');
  assert.equal((await focus()).outlines, true);
  await page.keyboard.up('h');
  assert.equal((await focus()).outlines, false);

  // Two fingers held for a moment outline too; lifting one ends it, and the
  // first finger's press taps nothing.
  const touchAt = (type, id, primary) => page.evaluate(([t, i, p]) => {
    const c = document.getElementById('stage');
    const r = c.getBoundingClientRect();
    c.dispatchEvent(new PointerEvent(t, { pointerId: i, pointerType: 'touch', isPrimary: p, bubbles: true,
                                         cancelable: true, clientX: r.left + r.width * 0.5, clientY: r.top + 5 }));
  }, [type, id, primary]);
  const before = (await state()).screen;
  await touchAt('pointerdown', 11, true);
  await touchAt('pointerdown', 12, false);
  assert.equal((await focus()).outlines, false, 'not at once');
  await page.waitForFunction(() => window.latchkey.probe({ q: 'focus' }).outlines, null, { timeout: 3000 });
  await touchAt('pointerup', 12, false);
  assert.equal((await focus()).outlines, false, 'one finger lifted');
  await touchAt('pointerup', 11, true);
  assert.equal((await state()).screen, before);

  // A held item's slot takes a press: the hand shows over it.
  const slot = await pointOf('PAN_MC/CONT_MC/md1');
  await page.mouse.move(slot.x, slot.y);
  assert.equal(await page.evaluate(() => document.getElementById('stage').style.cursor), 'pointer');
  const label = await page.locator('#stage').boundingBox();
  await page.mouse.click(label.x + 45 * label.width / STAGE_W, label.y + 462 * label.height / STAGE_H);
  assert.equal((await focus()).ring, false, 'a pointer press hides the ring');
});

test('Escape closes what is open, else it is Back: the exit dialog; Yes ends the game with a link to start again', async () => {
  await click('HOME_BTN');
  await settle();
  // The Home panel is open: Escape is its No, not Back.
  await page.keyboard.press('Escape');
  await settle();
  assert.equal((await probe({ q: 'clip', target: 'HomeMc' })).visible, false, 'Escape closes the Home panel');
  assert.equal((await probe({ q: 'shell', name: 'isBackground' })).value, 'false', 'and opens no exit dialog');
  await click('HOME_BTN');
  await settle();
  await click('hmeYesBtn');
  await settle('a4');
  await page.keyboard.press('Escape');
  const dialog = await probe({ q: 'clip', target: 'ext_level' });
  assert.deepEqual([dialog.x <= 0, dialog.y > -400], [true, true], `the exit dialog is not on show: ${JSON.stringify(dialog)}`);
  await click('exNo');
  await settle('a4');

  // The browser's Back is the same key.
  await page.goBack();
  await page.waitForFunction(() => window.latchkey.probe({ q: 'shell', name: 'BackPressed' }).value === 'true');
  await click('exYes');
  await page.waitForSelector('#restart', { timeout: 10_000 });
  assert.match(await page.textContent('h1'), /ended/);
  assert.equal(await page.evaluate(() => window.latchkey.ended), true);

  await page.click('#restart');
  await page.waitForFunction(() => window.latchkey && window.latchkey.timing.firstFrame !== null);
  assert.equal((await state()).screen, 'a1');
});

test('a damaged record is kept aside and the level starts afresh', async () => {
  // Set while no game runs: leaving a page stores its open level.
  await page.goto(`${base}no-such-page`);
  await page.evaluate(() => localStorage.setItem('latchkey/dare1.json', '{"latchkey-store": 1, "values": ['));
  await load();
  await toLevelOneStart();
  assert.equal((await probe({ q: 'clip', target: 'loadbtn' })).frame, 2, 'no Continue for a damaged record');
  const kept = await page.evaluate(() => [localStorage.getItem('latchkey/dare1.json'),
                                          localStorage.getItem('latchkey/dare1.json.corrupt')]);
  assert.deepEqual(kept, [null, '{"latchkey-store": 1, "values": [']);
});

test('with ?ads=simulated the placeholder advertisement is drawn over the stage and closes with a click', async () => {
  await load('?ads=simulated');
  let before = null;
  const end = Date.now() + 20_000;
  for (;;) {
    const snap = await snapshot();
    if (snap.state.overlays > 0) break;
    before = snap.pixels;
    assert.ok(Date.now() < end, 'no advertisement within 20 s');
    await page.waitForTimeout(30);
  }
  assert.ok(before, 'an advertisement before the first picture');
  await page.waitForTimeout(100);  // drawn by the next animation frame
  const ad = await probe({ q: 'overlay' });
  assert.ok(ad.w > 0 && ad.h > 0, JSON.stringify(ad));
  const now = await canvasPixels();
  let changed = 0, total = 0;
  for (let y = Math.max(0, ad.y) + 4; y < Math.min(STAGE_H, ad.y + ad.h); y += 12) {
    for (let x = Math.max(0, ad.x) + 4; x < Math.min(STAGE_W, ad.x + ad.w); x += 12) {
      total++;
      if (far(at(now, x, y), at(before, x, y), 20)) changed++;
    }
  }
  assert.ok(changed > total * 0.3, `the advertisement's area barely changed (${changed} of ${total})`);

  const close = await probe({ q: 'overlay', child: 'adClose' });
  assert.equal(close.error, undefined, close.error);
  assert.ok(close.hit.startsWith(close.path), `a click on adClose reaches ${close.hit}`);
  const box = await page.locator('#stage').boundingBox();
  await page.mouse.click(box.x + (close.x + close.w / 2) * box.width / STAGE_W,
                         box.y + (close.y + close.h / 2) * box.height / STAGE_H);
  await settle('a2');
  assert.equal((await state()).overlays, 0, 'the advertisement closed');
});

test('the canvas painter draws a glow as a halo around its content, clips, and redraws only a frame\'s boxes', async () => {
  const glowPage = await newPage(context);
  await glowPage.setViewportSize({ width: 400, height: 240 });
  await glowPage.goto(`${base}no-such-page`);
  const px = await glowPage.evaluate(async () => {
    const { CanvasPainter } = await import('/canvas.js');
    const c = document.createElement('canvas');
    c.width = 800;  // stage 400 x 240 drawn at twice its size
    c.height = 480;
    document.body.append(c);
    const rect = (x, y, w, h) => [5, 0, x, y, 1, x + w, y, 1, x + w, y + h, 1, x, y + h, 3];
    const nums = [
      2, 1, ...rect(0, 0, 40, 40), 1, 0xffffffff, 0, 1, 0, 0,  // shape 1: a white square, no stroke
      1, 400, 240, 0xff000000, 0,                              // the frame: black, drawn whole
      8, 0xffff0000, 2, 5, 5, 2, 1, 1, 0,                      // a red outer glow
      4, 1, 1, 0, 0, 1, 100, 100, 1,                           // the square at (100, 100)
      9,
      6, ...rect(300, 0, 20, 240),                             // clipped to x in [300, 320)
      4, 1, 1, 0, 0, 1, 290, 100, 1,
      7,
    ];
    const painter = new CanvasPainter(c);
    painter.draw(new Float64Array(nums), new Uint8Array(0));
    const g = c.getContext('2d');
    const at = (x, y) => Array.from(g.getImageData(x * 2, y * 2, 1, 1).data.slice(0, 3));
    const px = { inside: at(120, 120), halo: at(98, 120), fading: at(97, 120), far: at(60, 120),
                 clippedIn: at(310, 120), clippedOut: at(295, 120) };
    // A frame that names a box: a grey background there, the rest kept.
    painter.draw(new Float64Array([1, 400, 240, 0xff808080, 1, 50, 0, 70, 240]), new Uint8Array(0));
    return { ...px, boxed: at(60, 120), besideBox: at(45, 120), keptSquare: at(120, 120) };
  });
  await glowPage.close();
  assert.deepEqual(px.inside, [255, 255, 255]);
  assert.ok(px.halo[0] > 120 && px.halo[1] < 60 && px.halo[2] < 60, `no red halo beside the square: ${px.halo}`);
  assert.ok(px.fading[0] < px.halo[0] && px.fading[0] > 10, `the halo does not fade outwards: ${px.fading}`);
  assert.deepEqual(px.far, [0, 0, 0]);
  assert.deepEqual(px.clippedIn, [255, 255, 255]);
  assert.deepEqual(px.boxed, [128, 128, 128]);
  assert.deepEqual(px.besideBox, [0, 0, 0]);
  assert.deepEqual(px.keptSquare, [255, 255, 255]);
  assert.deepEqual(px.clippedOut, [0, 0, 0]);
});

test('no page errors, and nothing fetched but from our server', () => {
  assert.deepEqual(pageErrors, []);
  const outside = requests.filter((u) => !u.startsWith(base) && !/privacy-policy/.test(u));
  assert.deepEqual(outside, []);
});
