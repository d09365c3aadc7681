// ?record in a real Chromium: a session played with real clicks and keys is
// offered as a script when the game ends, and the native run-script replays
// it to the state it wrote down (the expectations at its end).
//
//   LATCHKEY_WEB_SITE   the built site (default build/web/site)
//   LATCHKEY_BIN        the native latchkey that replays the script (without
//                       it the replay is skipped, the rest still runs)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../../frontends/web/serve.mjs';
import { findOnPath } from './chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..', '..');
const site = process.env.LATCHKEY_WEB_SITE || path.join(repo, 'build', 'web', 'site');
const STAGE_W = 800, STAGE_H = 480;

const watchdog = setTimeout(() => {
  console.error('record test: over 90 s, giving up');
  process.exit(1);
}, 90_000);
watchdog.unref();


let server, base, browser, page, work;
const downloads = [];  // [name, text]

before(async () => {
  ({ server, url: base } = await startServer({ root: site, port: 0 }));
  browser = await chromium.launch({ executablePath: findOnPath(['chromium', 'chromium-browser']), headless: true,
    timeout: 30_000, args: ['--disable-gpu', '--no-first-run', '--disable-background-networking'] });
  const ctx = await browser.newContext({ viewport: { width: 800, height: 480 }, acceptDownloads: true });
  ctx.setDefaultTimeout(15_000);
  await ctx.route('**/*', (route) => (route.request().url().startsWith(base) ? route.continue() : route.abort()));
  page = await ctx.newPage();
  page.on('download', async (d) => {
    const file = await d.path();
    downloads.push([d.suggestedFilename(), readFileSync(file, 'utf8')]);
  });
  work = mkdtempSync(path.join(os.tmpdir(), 'latchkey-web-record-'));
});

after(async () => {
  if (browser) await browser.close().catch(() => {});
  if (server) server.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const probe = (q) => page.evaluate((query) => window.latchkey.probe(query), q);

async function settle(screen) {
  const end = Date.now() + 20_000;
  let last = null;
  for (;;) {
    const s = await probe({ q: 'state' });
    if (s.quiet && (!screen || s.screen === screen)) {
      if (last && s.frames > last.frames) return s;
      last = s;
    } else {
      last = null;
    }
    if (Date.now() > end) throw new Error(`not settled on ${screen}: ${JSON.stringify(s)}`);
    await page.waitForTimeout(40);
  }
}

async function click(target) {
  const c = await probe({ q: 'clip', target });
  assert.equal(c.error, undefined, `${target}: ${c.error}`);
  const box = await page.locator('#stage').boundingBox();
  await page.mouse.click(box.x + (c.x + c.w / 2) * box.width / STAGE_W, box.y + (c.y + c.h / 2) * box.height / STAGE_H);
}

test('a recorded session is offered when the game ends and replays to its end state', async () => {
  await page.goto(`${base}?record=trip.lks`);
  await page.waitForFunction(() => window.latchkey && window.latchkey.timing.firstFrame !== null);
  await settle('a2');
  await click('play_btn');
  await settle('a3');
  await page.keyboard.press('Tab');    // the ring
  await page.keyboard.press('Tab');    // Next
  await page.keyboard.press('Enter');
  await settle('a4');
  await click('L1');
  await settle();
  await click('play_btn');             // New game
  await settle('a5');
  await click('RightBtn');
  await settle();
  await click('HOME_BTN');
  await settle();
  await click('hmeYesBtn');            // stores the level
  await settle('a4');
  await page.keyboard.press('Escape');
  await click('exYes');
  await page.waitForSelector('#recording', { timeout: 10_000 });
  assert.equal(await page.getAttribute('#recording', 'download'), 'trip.lks');
  for (let k = 0; k < 50 && !downloads.length; k++) await page.waitForTimeout(100);

  assert.deepEqual(downloads.map(([name]) => name), ['trip.lks']);
  const script = downloads[0][1];
  for (const line of [/^# It started from no stored level\.$/m, /^# ads: none$/m, /^wait \d+f$/m, /^key tab$/m,
                      /^key enter$/m, /^key escape$/m, /^(tapat|pressat) [\d.]+ [\d.]+$/m, /^expect exited$/m,
                      /^expect screen a4$/m, /^expect store dare1 saved$/m])
    assert.match(script, line);
  if (!process.env.LATCHKEY_BIN) return;
  const file = path.join(work, 'trip.lks');
  writeFileSync(file, script);
  const run = (f) => execFileSync(process.env.LATCHKEY_BIN,
    ['--art', path.join(site, 'assets', 'art'), '--config', path.join(site, 'assets', 'config.json'), 'run-script', f],
    { timeout: 60_000, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  assert.match(run(file), /passed/);
  // The expectations bite: without Escape there is no exit dialog to say Yes to.
  const cut = path.join(work, 'cut.lks');
  writeFileSync(cut, script.split('\n').filter((l) => l !== 'key escape').join('\n'));
  assert.throws(() => run(cut), (e) => e.status === 1 && /expected exited, found running/.test(e.stderr));
});

// The page hidden: the script so far, ending in the state at that moment,
// and the stored level it started from (the first test stored level 1).
test('a recording is offered with its records when the page is hidden, and replays from them', async () => {
  downloads.length = 0;
  await page.goto(`${base}?record`);
  await page.waitForFunction(() => window.latchkey && window.latchkey.timing.firstFrame !== null);
  await settle('a2');
  await click('play_btn');
  await settle('a3');
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  for (let k = 0; k < 50 && downloads.length < 2; k++) await page.waitForTimeout(100);
  assert.deepEqual(downloads.map(([name]) => name).sort(), ['dare1.json', 'latchkey-session.lks']);
  const script = downloads.find(([name]) => name.endsWith('.lks'))[1];
  const record = downloads.find(([name]) => name === 'dare1.json')[1];
  assert.equal(record, await page.evaluate(() => localStorage.getItem('latchkey/dare1.json')));
  assert.match(script, /^# records: latchkey-session\.records$/m);
  assert.match(script, /^deactivate$/m);
  assert.match(script, /^expect running$/m);
  assert.match(script, /^expect screen a3$/m);
  if (!process.env.LATCHKEY_BIN) return;
  const file = path.join(work, 'latchkey-session.lks');
  writeFileSync(file, script);
  const run = () => execFileSync(process.env.LATCHKEY_BIN,
    ['--art', path.join(site, 'assets', 'art'), '--config', path.join(site, 'assets', 'config.json'), 'run-script', file],
    { timeout: 60_000, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  // Not without its records folder; with it, to the state it wrote down.
  assert.throws(run, (e) => e.status === 2 && /no records folder/.test(e.stderr));
  mkdirSync(path.join(work, 'latchkey-session.records'));
  writeFileSync(path.join(work, 'latchkey-session.records', 'dare1.json'), record);
  assert.match(run(), /passed/);
});
