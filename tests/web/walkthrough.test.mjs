// The hint's walkthrough in the browser: Watch opens level 1's page from the
// site itself, in a new tab, at the player's step with its answer hidden,
// and every picture of every step shows there.
// Served on 127.0.0.1 only, every other address refused.
//
//   LATCHKEY_WEB_SITE   the built site (default build/web/site)
//
//   node --test tests/web/walkthrough.test.mjs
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

const watchdog = setTimeout(() => {
  console.error('walkthrough test: over 60 s, giving up');
  process.exit(1);
}, 60_000);
watchdog.unref();


let server, base, browser, context, page;

before(async () => {
  ({ server, url: base } = await startServer({ root: site, port: 0 }));
  browser = await chromium.launch({ executablePath: findOnPath(['chromium', 'chromium-browser']), headless: true,
                                    timeout: 30_000, args: ['--disable-gpu', '--no-first-run'] });
  context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  context.setDefaultTimeout(15_000);
  await context.route('**/*', (route) => (route.request().url().startsWith(base) ? route.continue() : route.abort()));
  page = await context.newPage();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await new Promise((r) => server.close(r));
});

const probe = (q) => page.evaluate((query) => window.latchkey.probe(query), q);

async function settle(screen) {
  const end = Date.now() + 20_000;
  for (;;) {
    const s = await probe({ q: 'state' });
    if (s.quiet && (!screen || s.screen === screen)) return s;
    if (Date.now() > end) throw new Error(`not settled on ${screen}: ${JSON.stringify(s)}`);
    await page.waitForTimeout(60);
  }
}

async function click(target) {
  const c = await probe({ q: 'clip', target });
  assert.ok(c.visible && c.w > 0, `${target} is not on show: ${JSON.stringify(c)}`);
  const box = await page.locator('#stage').boundingBox();
  await page.mouse.click(box.x + (c.x + c.w / 2) * box.width / STAGE_W, box.y + (c.y + c.h / 2) * box.height / STAGE_H);
  await page.waitForTimeout(100);
}

test('Watch opens the level\'s own walkthrough page from the site, every picture there', async () => {
  await page.goto(base);
  await page.waitForFunction(() => window.latchkey && window.latchkey.timing.firstFrame !== null);
  await settle('a2');
  await click('play_btn');
  await settle('a3');
  await click('next_btns');
  await settle('a4');
  await click('L1');
  await settle('a5');
  await click('play_btn');
  await settle('a5');
  await click('HINT_BTN');
  const tab = context.waitForEvent('page');
  await click('vid_Btn');
  const opened = await tab;
  await opened.waitForLoadState('load');
  // At the player's step, the first on a level just begun; its answer still hidden.
  assert.equal(opened.url(), new URL('assets/walkthrough/level1.html#step-1', base).href);
  assert.ok(await opened.evaluate(() => document.getElementById('step-1') !== null), 'the page has step 1');
  assert.equal(await opened.evaluate(() => document.querySelectorAll('details[open]').length), 0,
    'an answer shows before it is asked for');
  const steps = await opened.locator('ol.steps > li').count();
  assert.ok(steps > 10, `${steps} steps listed`);
  // The answers are hidden until asked: open every one, then every picture must have loaded.
  await opened.evaluate(() => document.querySelectorAll('details').forEach((d) => { d.open = true; }));
  await opened.evaluate(() => Promise.all([...document.images].map((i) => {
    i.loading = 'eager';
    return i.complete ? null : new Promise((r) => { i.onload = r; i.onerror = r; });
  })));
  const broken = await opened.evaluate(() => [...document.images].filter((i) => !i.naturalWidth).map((i) => i.src));
  assert.deepEqual(broken, []);
  assert.ok(await opened.evaluate(() => document.images.length) >= steps);
});
