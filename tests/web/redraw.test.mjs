// The canvas is redrawn only where a frame changed. After each kind of
// change (a countdown tick, a screen change, a dial turning, an item taken, a
// refused item shaking) its pixels must be those of the same picture drawn
// whole: the page compares the two itself (window.latchkey.compareWithWholeRedraw).
// Big gradient fills copied from the bitmaps the page keeps must look as the
// fills drawn directly (compareWithDirectFills), and a room named ahead must
// find all of its fills made when it is first shown; a room coming back is
// drawn from a copy kept of it, and must look as drawn whole too.
// At a size where the stage's pixels are not whole device pixels, so that
// boxes meet antialiased edges.
//
//   LATCHKEY_WEB_SITE   the built site (default build/web/site)
//
//   node --test tests/web/redraw.test.mjs
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../../frontends/web/serve.mjs';
import { findOnPath } from './chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.LATCHKEY_WEB_SITE || path.resolve(here, '..', '..', 'build', 'web', 'site');
const STAGE_W = 800, STAGE_H = 480;
// A channel may be this far off where a box's edge cuts antialiasing, on at
// most this share of the pixels; anything drawn wrong is far more.
const TOLERANCE = 8, MAX_OFF_SHARE = 0.0005;

const watchdog = setTimeout(() => {
  console.error('redraw test: over 90 s, giving up');
  process.exit(1);
}, 90_000);
watchdog.unref();

let server, base, browser, page;
const pageErrors = [];

before(async () => {
  ({ server, url: base } = await startServer({ root: site, port: 0 }));
  browser = await chromium.launch({ executablePath: findOnPath(['chromium', 'chromium-browser']), headless: true,
                                    timeout: 30_000, args: ['--disable-gpu', '--no-first-run'] });
  const context = await browser.newContext({ viewport: { width: 1013, height: 607 }, deviceScaleFactor: 1.5 });
  context.setDefaultTimeout(15_000);
  await context.route('**/*', (route) => (route.request().url().startsWith(base) ? route.continue() : route.abort()));
  page = await context.newPage();
  page.on('pageerror', (e) => pageErrors.push(e.message));
  await page.goto(base);
  await page.waitForFunction(() => window.latchkey && window.latchkey.timing.firstFrame !== null);
});

after(async () => {
  if (browser) await browser.close();
  if (server) await new Promise((r) => server.close(r));
});

const probe = (q) => page.evaluate((query) => window.latchkey.probe(query), q);
const frames = async () => (await probe({ q: 'state' })).frames;
const drawn = () => page.evaluate(() => window.latchkey.timing.frames);

// Quiet (input taken, nothing moving or pending) twice in a row across a
// display frame: what a tap changed is on the screen.
async function settle() {
  const end = Date.now() + 20_000;
  let last = null;
  for (;;) {
    const s = await probe({ q: 'state' });
    if (s.quiet) {
      if (last && s.frames > last.frames) return s;
      last = s;
    } else {
      last = null;
    }
    if (Date.now() > end) throw new Error(`not settled: ${JSON.stringify(s)}`);
    await page.waitForTimeout(40);
  }
}

async function click(target) {
  const c = await probe({ q: 'clip', target });
  assert.ok(c.visible && c.w > 0, `${target} is not on show: ${JSON.stringify(c)}`);
  const box = await page.locator('#stage').boundingBox();
  await page.mouse.click(box.x + (c.x + c.w / 2) * box.width / STAGE_W, box.y + (c.y + c.h / 2) * box.height / STAGE_H);
}

// The canvas as it stands against a whole redraw, after at least one more
// frame has been drawn since `since`.
async function expectAsWhole(what, since, share = MAX_OFF_SHARE) {
  if (since !== undefined) {
    await page.waitForFunction((n) => window.latchkey.timing.frames > n, since, { timeout: 5000 });
  }
  const r = await page.evaluate((t) => window.latchkey.compareWithWholeRedraw(t), TOLERANCE);
  assert.equal(r.error, undefined, r.error);
  assert.ok(r.off <= r.pixels * 4 * share,
            `${what}: ${r.off} channels differ by more than ${TOLERANCE} (up to ${r.furthest}) from a whole redraw` +
            (pageErrors.length ? `; the page failed: ${pageErrors.join('; ')}` : ''));
}

test('a redraw of the changed parts looks as a whole redraw', async (t) => {
  await settle();
  for (const target of ['play_btn', 'next_btns', 'L1', 'play_btn']) {
    await click(target);
    await settle();
  }
  assert.equal((await probe({ q: 'clip', target: 'MainGameMc1' })).label, 'a1');

  await t.test('a countdown tick', async () => {
    const shown = await frames();
    await page.waitForFunction((n) => window.latchkey.probe({ q: 'state' }).frames > n + 30, shown, { timeout: 5000 });
    await expectAsWhole('countdown tick');
  });

  await t.test('a screen change, caught on its way and settled', async () => {
    for (let k = 0; k < 3; k++) {
      const n = await drawn();
      await click('RightBtn');
      await expectAsWhole(`room change ${k + 1}, moving`, n + 1);
      await settle();
      await expectAsWhole(`room change ${k + 1}, settled`);
    }
    assert.equal((await probe({ q: 'clip', target: 'MainGameMc1' })).label, 'a4');
  });

  await t.test('an item taken goes to the panel', async () => {
    await click('Clip4/m8');
    await settle();
    await expectAsWhole('close view opened');
    await click('m8_1/clickmc');
    await settle();
    const n = await drawn();
    await click('m8_1/obj1_0');
    await expectAsWhole('item taken, moving', n + 1);
    await settle();
    await expectAsWhole('item in the panel');
    assert.deepEqual((await probe({ q: 'state' })).inventory, [1]);
    await click('DownBtn');
    await settle();
  });

  await t.test('a refused item shakes', async () => {
    await click('Clip4/m4');
    await settle();
    await click('PAN_MC/CONT_MC/md1');
    await settle();
    await expectAsWhole('item selected');
    const n = await drawn();
    await click('m4_1/hitMc');
    for (let k = 1; k <= 3; k++) await expectAsWhole(`shaking, frame ${k}`, n + 2 * k);
    await settle();
    await page.waitForTimeout(600);
    await expectAsWhole('after the shake', n + 1);
    await click('DownBtn');
    await settle();
  });

  await t.test('a dial turning', async () => {
    await click('LeftBtn');
    await settle();
    await click('LeftBtn');
    await settle();
    assert.equal((await probe({ q: 'clip', target: 'MainGameMc1' })).label, 'a2');
    await click('Clip2/m2');
    await settle();
    await click('m2_1/clickmc');
    await settle();
    for (let k = 0; k < 3; k++) {
      const n = await drawn();
      await click('m2_1/c1');
      await expectAsWhole(`dial turn ${k + 1}, moving`, n + 1);
      await settle();
      await expectAsWhole(`dial turn ${k + 1}, settled`);
    }
  });

  // Big gradient fills are copied from bitmaps the page made in idle time
  // (of this screen's, and ahead, of the screens one tap away): they must
  // look as the fills drawn directly, here where the stage's pixels are not
  // whole device pixels and the fills' places fall inside pixels.
  await t.test('fills copied from their bitmaps look as fills', async () => {
    const expectAsFills = async (what) => {
      await page.waitForFunction(() => window.latchkey.fills.queued === 0, null, { timeout: 20_000 });
      const r = await page.evaluate((tol) => window.latchkey.compareWithDirectFills(tol), 2);
      assert.equal(r.error, undefined, r.error);
      assert.ok(r.copied > 0, `${what}: no fill copied`);
      assert.ok(r.off <= r.pixels * 4 * MAX_OFF_SHARE,
                `${what}: ${r.off} channels differ by more than 2 (up to ${r.furthest}) from the fills drawn`);
    };
    await expectAsFills('the dial panel');
    await click('DownBtn');  // out of the dial panel
    await settle();
    await click('DownBtn');  // out of the close view
    await settle();
    assert.equal((await probe({ q: 'clip', target: 'RightBtn' })).visible, true);
    await expectAsFills('room a2 after its close view');
    // Kept once at rest, the room comes back from its copy after a close
    // view, with what changed since drawn over it.
    await page.waitForFunction(() => window.latchkey.fills.screenKept, null, { timeout: 20_000 });
    const keptAt = (await probe({ q: 'state' })).now;
    await click('Clip2/m2');
    await settle();
    // The countdown ticks meanwhile: the room is not as it was kept.
    await page.waitForFunction((t) => window.latchkey.probe({ q: 'state' }).now > t + 1_100_000, keptAt,
                               { timeout: 5000 });
    await click('DownBtn');
    await settle();
    assert.equal(await page.evaluate(() => window.latchkey.fills.fromKept), true, 'room a2 from its kept copy');
    // (Held closer than other redraws: a stale countdown is a few hundred
    // pixels.)
    await expectAsWhole('room a2 from its kept copy', undefined, MAX_OFF_SHARE / 10);
    // Room a3, named ahead from a2 after the page forgot every fill: its
    // first frame copies every big fill.
    const drawn = await page.evaluate(() => { window.latchkey.forgetFills(); return window.latchkey.timing.frames; });
    await page.waitForFunction((n) => window.latchkey.timing.frames > n && window.latchkey.fills.queued === 0 &&
                               window.latchkey.fills.ahead === 0 && window.latchkey.fills.kept > 0, drawn,
                               { timeout: 20_000 });
    await click('RightBtn');
    await settle();
    assert.equal((await probe({ q: 'clip', target: 'MainGameMc1' })).label, 'a3');
    assert.equal(await page.evaluate(() => window.latchkey.fills.missedWhole), 0, 'room a3 drawn from fills made ahead');
    await expectAsFills('room a3');
  });

  assert.deepEqual(pageErrors, []);
});
