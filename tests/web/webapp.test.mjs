// The browser version as a phone's web app, in Debian's Chromium: phone
// sized (390 x 844 upright, 844 x 390 sideways), touch, three device pixels
// to the CSS pixel, the site served from a sub-folder as a shared host would.
// Installable (Chromium's own check), the rotate picture upright with the app
// in the background, the stage filling the screen sideways and played by
// touch, offline play from the service worker, and a new build replacing the
// old cache.
//
//   LATCHKEY_WEB_SITE    the built site (default build/web/site)
//   LATCHKEY_WEB_SHOTS   a folder for screenshots of each phone view (optional)
//
//   node --test tests/web/webapp.test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startServer } from '../../frontends/web/serve.mjs';
import { appScreenshot, launchChromium, launchProfile, onDemand, repo, site, siteFiles, walkthroughPicture } from './chromium.mjs';
import { decodePng } from './png.mjs';

const FOLDER = '/games/latchkey/';
const STAGE_W = 800, STAGE_H = 480;
const UPRIGHT = { width: 390, height: 844 }, SIDEWAYS = { width: 844, height: 390 };
const shots = process.env.LATCHKEY_WEB_SHOTS;

const watchdog = setTimeout(() => {
  console.error('web app test: over 150 s, giving up');
  process.exit(1);
}, 150_000);
watchdog.unref();

let browser, server, base, phone, page, profile;
const served = [];     // every address our server was asked for
const pageErrors = [];

before(async () => {
  ({ server, url: base } = await startServer({ root: site, port: 0, folder: FOLDER }));
  server.on('request', (req) => served.push(req.url));
  browser = await launchChromium();
  // The phone the player keeps: a profile of its own, as installing needs.
  profile = mkdtempSync(path.join(os.tmpdir(), 'latchkey-profile-'));
  phone = await newPhone(SIDEWAYS, profile);
  page = await newPage(phone);
  if (shots) mkdirSync(shots, { recursive: true });
});

after(async () => {
  if (phone) await phone.close().catch(() => {});
  if (browser) await browser.close().catch(() => {});
  if (server) server.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// A phone: touch, dense, and what the page asks of the screen recorded
// (headless Chromium grants or refuses it without showing anything).
async function newPhone(viewport, userDataDir = null) {
  const options = { viewport, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
  const ctx = userDataDir ? await launchProfile(userDataDir, options) : await browser.newContext(options);
  ctx.setDefaultTimeout(15_000);
  await ctx.addInitScript(() => {
    window.asked = [];
    const fs = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (...a) {
      window.asked.push('fullscreen');
      return fs.apply(this, a);
    };
    if (screen.orientation) {
      screen.orientation.lock = (o) => {
        window.asked.push(`lock:${o}`);
        return Promise.reject(new DOMException('not on this screen', 'NotSupportedError'));
      };
    }
  });
  return ctx;
}

async function newPage(ctx) {
  const p = ctx.pages()[0] || await ctx.newPage();
  p.on('pageerror', (e) => pageErrors.push(e.message));
  return p;
}

const probe = (q, p = page) => p.evaluate((query) => window.latchkey.probe(query), q);
const shell = async (name, p = page) => (await probe({ q: 'shell', name }, p)).value;
const countdown = async (p = page) => Number((await probe({ q: 'level', name: 'TIMECNT' }, p)).value);

async function load(p = page, address = base) {
  await p.goto(address);
  await p.waitForFunction(() => window.latchkey && window.latchkey.timing.firstFrame !== null, null, { timeout: 10_000 });
}

async function settle(screen, p = page, limitMs = 20_000) {
  const end = Date.now() + limitMs;
  let last = null;
  for (;;) {
    const s = await probe({ q: 'state' }, p);
    if (s.quiet && (!screen || s.screen === screen)) {
      if (last && s.frames > last.frames) return s;
      last = s;
    } else {
      last = null;
    }
    if (Date.now() > end) throw new Error(`not settled${screen ? ` on ${screen}` : ''} within ${limitMs} ms: ${JSON.stringify(s)}`);
    await p.waitForTimeout(40);
  }
}

async function tap(target, p = page) {
  const c = await probe({ q: 'clip', target }, p);
  assert.ok(c.visible && c.w > 0, `${target} is not on show: ${JSON.stringify(c)}`);
  assert.ok(c.hit.startsWith(c.path), `a tap on ${target}'s centre reaches ${c.hit || 'nothing'}`);
  const box = await p.locator('#stage').boundingBox();
  await p.touchscreen.tap(box.x + (c.x + c.w / 2) * box.width / STAGE_W, box.y + (c.y + c.h / 2) * box.height / STAGE_H);
}

async function toLevelOneStart(p = page) {
  await settle('a2', p);
  await tap('play_btn', p);
  await settle('a3', p);
  await tap('next_btns', p);
  await settle('a4', p);
  await tap('L1', p);
  await settle('a5', p);
}

async function shot(name, p = page) {
  if (shots) await p.screenshot({ path: path.join(shots, `${name}.png`) });
}

// What is on show: the rotate picture, and every canvas with a box.
function onShow(p = page) {
  return p.evaluate(() => {
    const shown = (el) => {
      const r = el.getBoundingClientRect(), cs = getComputedStyle(el);
      return cs.display !== 'none' && cs.visibility !== 'hidden' && r.width > 0 && r.height > 0;
    };
    const img = document.querySelector('#rotate img');
    const r = document.getElementById('rotate').getBoundingClientRect();
    return {
      rotate: shown(document.getElementById('rotate')),
      title: document.getElementById('rotate-title').innerText,
      rotateBox: [r.x, r.y, r.width, r.height],
      picture: img ? { loaded: img.complete && img.naturalWidth > 0, box: img.getBoundingClientRect().toJSON() } : null,
      canvases: [...document.querySelectorAll('canvas')].filter(shown).map((c) => {
        const b = c.getBoundingClientRect();
        return { id: c.id, x: b.x, y: b.y, w: b.width, h: b.height, pw: c.width, ph: c.height };
      }),
    };
  });
}

// Waits until the service worker has this build's files in its cache.
async function cached(p = page) {
  await p.waitForFunction(() => window.latchkey.worker.state === 'ready' || window.latchkey.worker.state === 'failed');
  assert.equal(await p.evaluate(() => window.latchkey.worker.error), null);
  return p.evaluate(async () => {
    const names = (await caches.keys()).filter((n) => n.startsWith('latchkey-'));
    const files = [];
    for (const n of names) for (const r of await (await caches.open(n)).keys()) files.push(new URL(r.url));
    return { names, files: files.map((u) => ({ path: u.pathname, v: u.searchParams.get('v') })) };
  });
}

// The files of the site the server was asked for (since index `from` of served), as paths in the site.
const servedFiles = (from = 0, list = served, folder = FOLDER) =>
  list.slice(from).map((u) => decodeURIComponent(u.split('?')[0]).slice(folder.length));

// What this page's caches hold, as {path: [versions]}.
function cacheContents(p = page) {
  return p.evaluate(async (folder) => {
    const out = {};
    for (const n of (await caches.keys()).filter((k) => k.startsWith('latchkey-'))) {
      for (const r of await (await caches.open(n)).keys()) {
        const u = new URL(r.url);
        const file = decodeURIComponent(u.pathname).slice(folder.length);
        (out[file] = out[file] || []).push(u.searchParams.get('v'));
      }
    }
    return out;
  }, FOLDER);
}

// Opens the "Where?" of a walkthrough page's step and waits for its own
// pictures (not those of its "What to do?"): [src, drawn] of each.
function showStep(p, n) {
  return p.evaluate((k) => {
    const where = document.querySelector(`#step-${k} > details`);
    where.open = true;
    const imgs = [...where.children].filter((e) => e.tagName === 'IMG');
    return Promise.all(imgs.map((i) => {
      i.loading = 'eager';
      return (i.complete ? Promise.resolve() : new Promise((r) => { i.onload = r; i.onerror = r; }))
        .then(() => [new URL(i.src).pathname, i.naturalWidth > 0]);
    }));
  }, n);
}

// The colours the art generator paints with.
const palette = new Set([...readFileSync(path.join(repo, 'tools', 'artgen', 'draw.py'), 'utf8')
  .matchAll(/^[A-Z0-9_]+ = "(#[0-9a-f]{6})"/gm)].map((m) => m[1]));

async function fetchBytes(address) {
  const r = await fetch(address);
  assert.equal(r.status, 200, address);
  return Buffer.from(await r.arrayBuffer());
}

// The images a .ico holds: [width, height, bytes].
function icoImages(buf) {
  assert.deepEqual([buf.readUInt16LE(0), buf.readUInt16LE(2)], [0, 1], 'not an icon file');
  const out = [];
  for (let k = 0; k < buf.readUInt16LE(4); k++) {
    const e = 6 + 16 * k;
    const size = buf.readUInt32LE(e + 8), offset = buf.readUInt32LE(e + 12);
    out.push([buf[e] || 256, buf[e + 1] || 256, buf.subarray(offset, offset + size)]);
  }
  return out;
}

const alphaAt = (img, x, y) => img.data[(y * img.width + x) * 4 + 3];
const corners = (img) => [[0, 0], [img.width - 1, 0], [0, img.height - 1], [img.width - 1, img.height - 1]]
  .map(([x, y]) => alphaAt(img, x, y));

test('Chromium finds the page installable: manifest with its id, description and screenshots, icons of the declared sizes, favicon, no zoom', async () => {
  await load();
  await cached();
  const cdp = await phone.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const app = await cdp.send('Page.getAppManifest');
  assert.deepEqual(app.errors, []);
  const { appId } = await cdp.send('Page.getAppId');
  await cdp.detach();

  const manifestUrl = new URL(await page.getAttribute('link[rel=manifest]', 'href'), base).href;
  const m = JSON.parse(await (await fetchBytes(manifestUrl)).toString('utf8'));
  assert.equal(new URL(m.start_url, manifestUrl).href, base, 'starts in the site\'s own folder');
  assert.equal(new URL(m.scope, manifestUrl).href, base);
  // The app is known by its id, a name on the host (whose root it is taken
  // from), not by the folder it starts in.
  assert.equal(m.id, '/latchkey');
  assert.equal(appId, new URL(m.id, new URL(base).origin).href);
  assert.notEqual(appId, base);
  assert.ok(m.description.length > 40, `a description: ${m.description}`);
  assert.equal(await page.getAttribute('meta[name=description]', 'content'), m.description, 'the page says the same');
  // The game's own screens, each as declared: a PNG of its size, wide, the stage's shape.
  assert.ok(m.screenshots.length >= 1, 'screenshots');
  for (const shot of m.screenshots) {
    assert.deepEqual(Object.keys(shot).sort(), ['form_factor', 'sizes', 'src', 'type'], shot.src);
    assert.deepEqual([shot.type, shot.form_factor], ['image/png', 'wide'], shot.src);
    const img = decodePng(await fetchBytes(new URL(shot.src, manifestUrl).href), shot.src);
    assert.equal(`${img.width}x${img.height}`, shot.sizes, shot.src);
    assert.equal(img.width * STAGE_H, img.height * STAGE_W, `${shot.src}: not the stage's shape`);
  }
  assert.equal(new Set(m.screenshots.map((x) => x.src)).size, m.screenshots.length, 'each screenshot once');
  assert.equal(m.display, 'fullscreen');
  assert.ok(m.display_override.includes('standalone'), 'a fallback to standalone');
  assert.equal(m.orientation, 'landscape');
  assert.ok(m.name && m.short_name);
  for (const colour of [m.theme_color, m.background_color]) assert.ok(palette.has(colour), `${colour} is not the art's`);
  assert.equal(await page.getAttribute('meta[name=theme-color]', 'content'), m.theme_color);

  // Each icon as declared; "any" has clear corners, maskable and the touch icon fill the square.
  const icons = m.icons.map((i) => [i.src, i.sizes, i.purpose, new URL(i.src, manifestUrl).href]);
  const touch = await page.getAttribute('link[rel=apple-touch-icon]', 'href');
  icons.push(['apple-touch-icon', '180x180', 'full', new URL(touch, base).href]);
  for (const purpose of ['any', 'maskable']) {
    for (const size of ['192x192', '512x512']) {
      assert.ok(icons.some((i) => i[2] === purpose && i[1] === size), `no ${purpose} icon of ${size}`);
    }
  }
  for (const [src, sizes, purpose, address] of icons) {
    const img = decodePng(await fetchBytes(address), src);
    assert.equal(`${img.width}x${img.height}`, sizes, src);
    assert.equal(alphaAt(img, img.width >> 1, img.height >> 1), 255, `${src}: its middle is not opaque`);
    if (purpose === 'any') assert.deepEqual(corners(img), [0, 0, 0, 0], `${src}: corners not clear`);
    else assert.deepEqual(corners(img), [255, 255, 255, 255], `${src}: does not fill its square`);
  }
  const favicon = icoImages(await fetchBytes(new URL(await page.getAttribute('link[rel=icon][sizes*="16x16"]', 'href'), base).href));
  assert.deepEqual(favicon.map(([w, h]) => `${w}x${h}`), ['16x16', '32x32', '48x48']);
  for (const [w, h, png] of favicon) assert.deepEqual([decodePng(png).width, decodePng(png).height], [w, h]);

  // Neither a pinch nor a double tap zooms the page.
  const viewport = await page.getAttribute('meta[name=viewport]', 'content');
  assert.match(viewport, /user-scalable=no/);
  assert.match(viewport, /maximum-scale=1(\D|$)/);
  assert.deepEqual(await page.evaluate(() => [getComputedStyle(document.documentElement).touchAction,
                                                getComputedStyle(document.getElementById('stage')).touchAction]),
                   ['none', 'none']);
});

test('sideways the stage fills the screen exactly, in device pixels, and the game plays by touch', async () => {
  const view = await onShow();
  assert.equal(view.rotate, false, 'no rotate picture sideways');
  assert.deepEqual(view.canvases, [{ id: 'stage', x: 0, y: 0, w: SIDEWAYS.width, h: SIDEWAYS.height,
                                     pw: SIDEWAYS.width * 3, ph: SIDEWAYS.height * 3 }]);
  assert.deepEqual(await page.evaluate(() => window.asked), [], 'nothing asked before a tap');
  await toLevelOneStart();
  await shot('sideways-level1-start');
  // The first touch asked for the whole screen and the landscape lock, once.
  assert.deepEqual(await page.evaluate(() => window.asked), ['fullscreen', 'lock:landscape']);
  await tap('play_btn');  // New game
  await settle('a5');
  assert.equal(await shell('GAME_STARTED'), 'true');
  await tap('RightBtn');
  await settle();
  assert.equal((await probe({ q: 'clip', target: 'MainGameMc1' })).label, 'a2', 'a tap turned to the next room');
  const before = await countdown();
  await page.waitForTimeout(1300);
  assert.ok(await countdown() < before, 'the countdown runs');
  await shot('sideways-level1-play');
});

test('turned upright: the rotate picture instead of the stage, the level stored and its countdown stopped; sideways again it plays on', async () => {
  await page.evaluate(() => localStorage.removeItem('latchkey/dare1.json'));
  await page.setViewportSize(UPRIGHT);
  await page.waitForFunction(() => !window.latchkey.active);
  const view = await onShow();
  assert.equal(view.rotate, true, 'the rotate picture shows');
  assert.equal(view.title, 'Turn your phone sideways');
  assert.ok(view.picture.loaded, 'its picture is drawn');
  const b = view.picture.box;
  assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= UPRIGHT.width && b.y + b.height <= UPRIGHT.height && b.width > 200,
            `the picture sits on the screen: ${JSON.stringify(b)}`);
  assert.ok(Math.abs(b.width / b.height - 360 / 220) < 0.02, 'the picture keeps its shape');
  // No stage drawn off its shape: here none at all.
  for (const c of view.canvases) {
    assert.ok(Math.abs(c.w / c.h / (5 / 3) - 1) <= 0.1, `a visible canvas of ${c.w} x ${c.h}`);
  }
  assert.deepEqual(view.canvases, [], 'the stage is not on show');
  assert.equal(await shell('GAME_DEACTIVE'), 'true');
  assert.ok(await page.evaluate(() => localStorage.getItem('latchkey/dare1.json')), 'the open level is stored');
  const stopped = await countdown();
  const frames = (await probe({ q: 'state' })).frames;
  await page.waitForTimeout(1300);
  assert.equal(await countdown(), stopped, 'the countdown does not run upright');
  assert.equal((await probe({ q: 'state' })).frames, frames, 'no frames upright');
  await shot('upright-in-level');

  await page.setViewportSize(SIDEWAYS);
  await page.waitForFunction(() => window.latchkey.active);
  assert.equal(await shell('GAME_DEACTIVE'), 'false');
  assert.equal((await onShow()).rotate, false);
  await page.waitForTimeout(1300);
  assert.ok(await countdown() < stopped, 'the countdown runs again');
});

test('a page opened upright shows the rotate picture and holds the loader until turned; a tap on it asks to turn', async () => {
  const upright = await newPhone(UPRIGHT);
  const p = await newPage(upright);
  try {
    await p.goto(base);
    // (nothing is drawn upright: the first frame waits for the stage to show)
    await p.waitForFunction(() => window.latchkey && window.latchkey.timing.started !== null, null, { timeout: 10_000 });
    const view = await onShow(p);
    assert.equal(view.rotate, true);
    assert.deepEqual(view.canvases, []);
    assert.equal(await p.evaluate(() => window.latchkey.active), false);
    const s = await probe({ q: 'state' }, p);
    await p.waitForTimeout(1500);
    const later = await probe({ q: 'state' }, p);
    assert.deepEqual([later.screen, later.frames], [s.screen, s.frames], 'the loader is held');
    assert.equal(s.screen, 'a1');
    await shot('upright-loader', p);
    // A tap on the picture asks for the whole screen, held sideways.
    await p.touchscreen.tap(UPRIGHT.width / 2, UPRIGHT.height / 2);
    await p.waitForFunction(() => window.asked.length === 2);
    assert.deepEqual(await p.evaluate(() => window.asked), ['fullscreen', 'lock:landscape']);
    assert.equal(await p.evaluate(() => window.latchkey.active), false, 'still upright: still in the background');
    await p.setViewportSize(SIDEWAYS);
    await p.waitForFunction(() => window.latchkey.timing.firstFrame !== null);
    await settle('a2', p);  // the loader runs on to the play page
  } finally {
    await upright.close();
  }
});

test('offline: the loader, the play page and level 1 start come from the service worker; the stored level is offered as Continue', async () => {
  const { names, files } = await cached();
  assert.equal(names.length, 1, `one cache: ${names}`);
  // Every file of the site but the walkthrough pictures, at the version the page asks for; the worker
  // itself is kept by the browser.
  const want = siteFiles().filter((f) => f !== 'sw.js' && !onDemand(f)).map((f) => FOLDER + f);
  // (and the app's screenshots once Chromium's install check has looked at them)
  assert.deepEqual(files.map((f) => f.path).filter((f) => !appScreenshot(f.slice(FOLDER.length))).sort(), want);
  assert.ok(files.every((f) => /^[0-9a-f]{12}$/.test(f.v)), 'each kept at its version');
  assert.ok(want.includes(`${FOLDER}assets/walkthrough/level1.html`), 'the walkthrough pages are kept');
  // The first visits downloaded none of the walkthrough pictures.
  assert.ok(siteFiles().filter(walkthroughPicture).length > 100, 'the site has the walkthrough pictures');
  assert.deepEqual(servedFiles().filter((f) => onDemand(f) && !appScreenshot(f)), [], 'no walkthrough picture was asked for');
  assert.ok(await page.evaluate(() => localStorage.getItem('latchkey/dare1.json')), 'a level stored before');

  const asked = served.length;
  await phone.setOffline(true);
  try {
    await page.reload();
    await page.waitForFunction(() => window.latchkey && window.latchkey.timing.firstFrame !== null, null, { timeout: 10_000 });
    assert.equal(await page.evaluate(() => navigator.onLine), false);
    // What the first frame waits on came by the worker's routes, straight from its cache.
    const routed = await page.evaluate(() => Object.fromEntries(performance.getEntriesByType('resource')
      .map((r) => [new URL(r.name).pathname.replace(/.*\//, ''), r.workerFinalSourceType])));
    for (const f of ['latchkey.js', 'canvas.js', 'latchkey.wasm', 'package.bin', 'config.json'])
      assert.equal(routed[f], 'cache', `${f} from the cache by a route: ${JSON.stringify(routed)}`);
    assert.equal((await probe({ q: 'state' })).screen, 'a1', 'the loader');
    await toLevelOneStart();
    assert.equal((await probe({ q: 'clip', target: 'loadbtn' })).frame, 1, 'Continue is offered');
    await tap('loadbtn');
    await settle('a5');
    assert.equal(await shell('GAME_STARTED'), 'true', 'the stored level plays');
    // Offline is the game's own case: its no-connection pop-up, as before.
    await page.waitForFunction(() => window.latchkey.probe({ q: 'clip', target: 'popUp' }).visible === true);
    assert.equal(await shell('gameInterPause'), 'true');
    await shot('offline-continue');
    // (Chromium's own look for a new worker is not held by the emulated offline.)
    assert.deepEqual(served.slice(asked).filter((u) => !u.endsWith('/sw.js')), [], 'nothing reached the server');
  } finally {
    await phone.setOffline(false);
  }
});

test('a walkthrough picture is fetched once its page shows it, kept, and shown from the cache offline', async () => {
  const asked = served.length;
  await page.goto(new URL('assets/walkthrough/level1.html', base).href);
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'the page is the worker\'s');
  // (The browser also asks the host's root for a favicon, outside the site: the walkthrough's folder is the site's.)
  const walkthrough = (u) => u.startsWith(`${FOLDER}assets/walkthrough/`);
  assert.deepEqual(served.slice(asked).filter(walkthrough), [], 'the page and its style came from the cache');
  const shown = await showStep(page, 1);
  assert.ok(shown.length >= 1 && shown.every(([, drawn]) => drawn), `step 1's pictures: ${JSON.stringify(shown)}`);
  const files = shown.map(([src]) => src.slice(FOLDER.length));
  // Asked for at their versions, each once, and nothing else.
  const worker = readFileSync(path.join(site, 'sw.js'), 'utf8');
  const versions = new Map(JSON.parse(/const ON_DEMAND = (\[.*?\]);/.exec(worker)[1]));
  assert.deepEqual(served.slice(asked).filter(walkthrough).sort(),
                   files.map((f) => `${FOLDER}${f}?v=${versions.get(f)}`).sort());
  const kept = await cacheContents();
  for (const f of files) assert.deepEqual(kept[f], [versions.get(f)], `${f} kept at its version`);
  assert.deepEqual(Object.keys(kept).filter((f) => onDemand(f) && !appScreenshot(f)).sort(), [...files].sort(),
                   'only the pictures shown are kept');

  const before = served.length;
  await phone.setOffline(true);
  try {
    await page.reload();
    const again = await showStep(page, 1);
    assert.deepEqual(again, shown, 'offline, step 1 shows the same pictures');
    // A step not looked at yet has nothing kept to show offline: its pictures were never downloaded.
    const unseen = await showStep(page, 2);
    assert.ok(unseen.length >= 1 && unseen.every(([, drawn]) => !drawn), `step 2 offline: ${JSON.stringify(unseen)}`);
    assert.deepEqual(served.slice(before).filter((u) => !u.endsWith('/sw.js')), [], 'nothing reached the server');
  } finally {
    await phone.setOffline(false);
  }
});

test('a new build fills its own cache, carries over the pictures shown whose version it shares, deletes the old one ' +
     'and leaves the saved levels alone', async () => {
  const copy = mkdtempSync(path.join(os.tmpdir(), 'latchkey-site-'));
  const local = await startServer({ root: copy, port: 0, folder: FOLDER });
  const asked = [];
  local.server.on('request', (req) => asked.push(req.url));
  const ctx = await newPhone(SIDEWAYS);
  try {
    cpSync(site, copy, { recursive: true, preserveTimestamps: true });
    const p = await newPage(ctx);
    await load(p, local.url);
    const first = await cached(p);
    assert.equal(first.names.length, 1);
    await p.evaluate(() => localStorage.setItem('latchkey/dare2.json', '{"kept": true}'));
    // Two walkthrough pictures shown (fetched through the worker, as a page's would be).
    await p.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const [same, redrawn] = siteFiles(copy).filter(walkthroughPicture).slice(0, 2);
    const status = await p.evaluate((files) => Promise.all(files.map(async (f) => (await fetch(f)).status)), [same, redrawn]);
    assert.deepEqual(status, [200, 200]);
    const shown = await cacheContents(p);
    assert.ok(shown[same] && shown[redrawn], 'both kept');

    // The next build: one module and one of those pictures changed.
    appendFileSync(path.join(copy, 'canvas.js'), '\n// the next build\n');
    appendFileSync(path.join(copy, redrawn), Buffer.from([0]));
    const web = path.join(repo, 'frontends', 'web');
    execFileSync('python3', [path.join(web, 'finish_site.py'), '--site', copy, '--page', path.join(web, 'www', 'index.html'),
                             '--worker', path.join(web, 'service_worker.js')], { stdio: 'ignore', timeout: 60_000 });
    const build = /const BUILD = "([0-9a-f]+)"/.exec(readFileSync(path.join(copy, 'sw.js'), 'utf8'))[1];
    assert.notEqual(`latchkey-${build}`, first.names[0]);

    // The browser looks for a new worker a moment after the page has loaded.
    await p.reload();
    const end = Date.now() + 15_000;
    let names;
    for (;;) {
      names = await p.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('latchkey-')));
      if ((names.length === 1 && names[0] === `latchkey-${build}`) || Date.now() > end) break;
      await p.waitForTimeout(100);
    }
    assert.deepEqual(names, [`latchkey-${build}`], 'the new cache, the old one gone');
    assert.equal(await p.evaluate(() => localStorage.getItem('latchkey/dare2.json')), '{"kept": true}');
    // The unchanged picture came over from the old cache, not from the server again; the changed one waits to be shown.
    const kept = await cacheContents(p);
    assert.deepEqual(kept[same], shown[same], `${same} carried over`);
    assert.equal(kept[redrawn], undefined, `${redrawn} (changed) not kept`);
    assert.deepEqual(Object.keys(kept).filter(onDemand), [same], 'no other picture kept');
    assert.equal(servedFiles(0, asked).filter((f) => f === same).length, 1, `${same} downloaded once`);

    // From then on the page is the new build's.
    await load(p, local.url);
    const version = await p.evaluate(() => JSON.parse(document.getElementById('site-files').textContent)['canvas.js']);
    const changed = /"canvas.js":"([0-9a-f]+)"/.exec(readFileSync(path.join(copy, 'index.html'), 'utf8'))[1];
    assert.equal(version, changed);
  } finally {
    await ctx.close();
    local.server.close();
    rmSync(copy, { recursive: true, force: true });
  }
});

test('no page errors', () => {
  assert.deepEqual(pageErrors, []);
});
