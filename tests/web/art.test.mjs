// Which art the browser version reads, in Debian's Chromium: the build's
// binary copy (package.bin) and none of the JSON symbol files; a copy that
// is missing or damaged on the way sends the page to the JSON, which plays
// the same; damaged JSON behind a damaged copy stops the start with the
// loader's message naming the file.
//
//   LATCHKEY_WEB_SITE   the built site (default build/web/site)
//
//   node --test tests/web/art.test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startServer } from '../../frontends/web/serve.mjs';
import { artJsonBesideCopy, launchChromium, site } from './chromium.mjs';

const watchdog = setTimeout(() => {
  console.error('art test: over 120 s, giving up');
  process.exit(1);
}, 120_000);
watchdog.unref();

const COPY = 'assets/art/package.bin';
const JSON_FILES = artJsonBesideCopy();
let server, base, browser;
const pageErrors = [];

before(async () => {
  ({ server, url: base } = await startServer({ root: site, port: 0 }));
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.close().catch(() => {});
  if (server) server.close();
});

// A fresh browser context (no cache, no service worker), the site's files
// served through `change` (file, bytes) -> bytes, or null for a 404; the
// page loaded until it draws or says it cannot start.
async function visit(change = null) {
  const ctx = await browser.newContext({ viewport: { width: 800, height: 480 }, serviceWorkers: 'block' });
  ctx.setDefaultTimeout(15_000);
  const asked = [], lines = [];
  await ctx.route('**/*', async (route) => {
    const url = new URL(route.request().url());
    if (!url.href.startsWith(base)) return route.abort();
    const file = decodeURIComponent(url.pathname.slice(new URL(base).pathname.length));
    asked.push(file);
    if (!change) return route.continue();
    const bytes = change(file, () => readFileSync(path.join(site, file)));
    if (bytes === undefined) return route.continue();
    if (bytes === null) return route.fulfill({ status: 404, body: 'not here' });
    return route.fulfill({ status: 200, body: bytes, contentType: 'application/octet-stream' });
  });
  const page = await ctx.newPage();
  page.on('pageerror', (e) => pageErrors.push(e.message));
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(base);
  await page.waitForFunction(() => (window.latchkey && window.latchkey.timing.firstFrame !== null) ||
                                   document.querySelector('main.message'), null, { timeout: 15_000 });
  const seen = await page.evaluate(() => ({
    artFrom: window.latchkey.artFrom,
    message: document.querySelector('main.message') ? document.querySelector('main.message').innerText : null,
    screen: window.latchkey.timing.firstFrame !== null ? window.latchkey.probe({ q: 'state' }).screen : null,
  }));
  await ctx.close();
  return { ...seen, asked, lines };
}

const json = (asked) => asked.filter((f) => JSON_FILES.includes(f)).sort();

test('the site has the copy, and the page reads it and none of the JSON symbol files', async () => {
  assert.ok(JSON_FILES.length >= 5, `the JSON beside the copy: ${JSON_FILES}`);
  const v = await visit();
  assert.equal(v.message, null, v.message);
  assert.equal(v.artFrom, 'copy');
  assert.equal(v.screen, 'a1', 'the loader draws');
  assert.equal(v.asked.filter((f) => f === COPY).length, 1, `asked for: ${v.asked}`);
  assert.deepEqual(json(v.asked), []);
});

test('a copy missing or damaged on the way: the page says why and reads the JSON, and the game starts the same', async () => {
  const cases = [
    { what: 'missing', change: () => null, says: /no binary copy of the art/ },
    { what: 'cut short', change: (bytes) => bytes.subarray(0, bytes.length >> 1), says: /refused.*package\.bin/ },
    { what: 'of another version', change: (bytes) => Buffer.concat([bytes.subarray(0, 8), Buffer.from([99]), bytes.subarray(9)]),
      says: /refused.*package\.bin: is not a binary art package of this version/ },
    { what: 'a byte too many', change: (bytes) => Buffer.concat([bytes, Buffer.from([0])]), says: /refused.*package\.bin: is damaged/ },
    { what: 'one byte changed inside', change: (bytes) => { const b = Buffer.from(bytes); b[b.length >> 1] ^= 0x10; return b; },
      says: /refused.*package\.bin: is damaged/ },
  ];
  for (const c of cases) {
    const v = await visit((file, read) => (file === COPY ? c.change(read()) : undefined));
    assert.equal(v.message, null, `${c.what}: ${v.message}`);
    assert.equal(v.artFrom, 'json', c.what);
    assert.equal(v.screen, 'a1', c.what);
    assert.deepEqual(json(v.asked), JSON_FILES, `${c.what}: the JSON fetched`);
    assert.ok(v.lines.some((l) => c.says.test(l)), `${c.what}: ${v.lines.join(' | ')}`);
  }
});

test('a damaged copy and damaged JSON: the start stops with the loader\'s message naming the file', async () => {
  const broken = JSON_FILES.find((f) => f.endsWith('/level2.json'));
  const v = await visit((file, read) => {
    if (file === COPY) return read().subarray(0, 100);
    if (file === broken) return Buffer.from('{"symbols": [ {"name": ');
    return undefined;
  });
  assert.equal(v.artFrom, 'json');
  assert.match(v.message || '', /Latchkey cannot start/);
  assert.match(v.message, /assets\/art\/level2\.json/);
});

test('no page errors', () => {
  assert.deepEqual(pageErrors, []);
});
