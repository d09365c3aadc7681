// The stores in localStorage when the origin's quota leaves no room to copy
// a damaged record aside: a record too big to copy, and one of a size the
// game could write, on an origin nearly full (any page of the site can fill
// it). The damaged record must still never block saving: as much of it as
// fits is kept under its ".corrupt" key, the console says so, and the level
// played next is saved.
//
//   LATCHKEY_WEB_SITE   the built site (default build/web/site)
//
//   node --test tests/web/store.test.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { startServer } from '../../frontends/web/serve.mjs';
import { launchChromium, site } from './chromium.mjs';

const STAGE_W = 800, STAGE_H = 480;
const KEY = 'latchkey/dare1.json';

const watchdog = setTimeout(() => {
  console.error('store test: over 150 s, giving up');
  process.exit(1);
}, 150_000);
watchdog.unref();

let server, base, browser;

before(async () => {
  ({ server, url: base } = await startServer({ root: site, port: 0 }));
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.close().catch(() => {});
  if (server) server.close();
});

// A page of its own (its own localStorage), the game's console lines
// gathered.
async function openPage() {
  const ctx = await browser.newContext({ viewport: { width: 800, height: 480 } });
  ctx.setDefaultTimeout(15_000);
  await ctx.route('**/*', (route) => (route.request().url().startsWith(base) ? route.continue() : route.abort()));
  const page = await ctx.newPage();
  const lines = [], errors = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => errors.push(e.message));
  return { ctx, page, lines, errors };
}

function player(page) {
  const probe = (q) => page.evaluate((query) => window.latchkey.probe(query), q);
  const settle = async (screen) => {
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
      if (Date.now() > end) throw new Error(`not settled${screen ? ` on ${screen}` : ''}: ${JSON.stringify(s)}`);
      await page.waitForTimeout(40);
    }
  };
  const click = async (target) => {
    const c = await probe({ q: 'clip', target });
    assert.ok(c.visible && c.w > 0 && c.hit.startsWith(c.path), `${target} cannot be clicked: ${JSON.stringify(c)}`);
    const box = await page.locator('#stage').boundingBox();
    await page.mouse.click(box.x + (c.x + c.w / 2) * box.width / STAGE_W, box.y + (c.y + c.h / 2) * box.height / STAGE_H);
  };
  return { probe, settle, click };
}

// Fills the origin's localStorage with other pages' keys until a value of
// `free` characters more would no longer fit (give or take a kilobyte).
async function fillLeaving(page, free) {
  return page.evaluate((leave) => {
    let n = 0;
    for (const size of [1 << 20, 1 << 16, 1 << 10]) {
      const chunk = 'f'.repeat(size);
      for (;;) {
        try { localStorage.setItem(`other/fill-${n}`, chunk); n++; } catch (e) { break; }
      }
    }
    // Free `leave` again: whole chunks of filler, then a shorter last one.
    let freed = 0;
    for (let k = n - 1; k >= 0 && freed < leave; k--) {
      const v = localStorage.getItem(`other/fill-${k}`);
      localStorage.removeItem(`other/fill-${k}`);
      freed += v.length;
      if (freed > leave) localStorage.setItem(`other/fill-${k}`, 'f'.repeat(freed - leave));
    }
    try { localStorage.setItem('other/probe', 'f'.repeat(leave + (4 << 10))); return 'not full'; } catch (e) { return 'full'; }
    finally { localStorage.removeItem('other/probe'); }
  }, free);
}

// A record that is damaged (its list never closes) of `size` characters.
const damaged = (size) => '{"latchkey-store": 1, "values": [' + 'x'.repeat(size - 33);

const cases = [
  // Too big to copy within the quota, nothing else stored.
  { name: 'a 3 MB damaged record', size: 3 << 20, free: null },
  // Too big to copy with the origin nearly full; the same at a size the game
  // could have written itself.
  { name: 'a 3 MB damaged record, the quota nearly full', size: 3 << 20, free: 16 << 10 },
  { name: 'a 900 KB damaged record, the quota nearly full', size: 900 << 10, free: 16 << 10 },
];

for (const c of cases) {
  test(`${c.name}: what fits is kept aside and the level saves again`, async (t) => {
    const { ctx, page, lines, errors } = await openPage();
    try {
      // Stored while no game runs: leaving a page stores its open level.
      await page.goto(`${base}no-such-page`);
      const text = damaged(c.size);
      await page.evaluate(([k, v]) => localStorage.setItem(k, v), [KEY, text]);
      if (c.free !== null) assert.equal(await fillLeaving(page, c.free), 'full', 'the origin is nearly full');
      const copyFits = await page.evaluate(([k, v]) => {
        try { localStorage.setItem(k + '.test', v); localStorage.removeItem(k + '.test'); return true; } catch (e) { return false; }
      }, [KEY, text]);
      assert.equal(copyFits, false, 'no room for a second copy of the record');

      await page.goto(base);
      await page.waitForFunction(() => window.latchkey && window.latchkey.timing.firstFrame !== null, null, { timeout: 20_000 })
        .catch((e) => { throw new Error(`the game did not start: ${e.message}; console: ${lines.join(' | ')}; errors: ${errors.join(' | ')}`); });
      const { probe, settle, click } = player(page);
      await settle('a2');
      await click('play_btn');
      await settle('a3');
      await click('next_btns');
      await settle('a4');
      await click('L1');
      await settle('a5');
      assert.equal((await probe({ q: 'clip', target: 'loadbtn' })).frame, 2, 'no Continue for a damaged record');
      await click('play_btn');  // New game
      await settle('a5');
      await click('HOME_BTN');
      await settle();
      await click('hmeYesBtn');
      await settle('a4');

      const [record, kept] = await page.evaluate((k) => [localStorage.getItem(k), localStorage.getItem(k + '.corrupt')], KEY);
      assert.ok(record && record !== text, `the new record is saved (console: ${lines.filter((l) => /store|dare1/.test(l)).join(' | ')})`);
      const doc = JSON.parse(record);
      assert.equal(doc['latchkey-store'], 1);
      assert.ok(Object.keys(doc.values).length > 5, 'the record holds the level');
      assert.equal((await probe({ q: 'store', name: 'dare1' })).value, 'saved');

      // What was kept: the whole record, or its start cut with a note, and
      // never a small part when the quota had room for more.
      assert.ok(kept, 'something of the damaged record is kept under .corrupt');
      const note = kept.match(/\n\[latchkey: cut here; the first (\d+) of (\d+) bytes kept[^\]]*\]\n$/);
      if (note) {
        const n = Number(note[1]);
        t.diagnostic(`kept ${n} of ${c.size} bytes`);
        assert.equal(Number(note[2]), c.size);
        assert.equal(kept.slice(0, n), text.slice(0, n), 'the kept part is the record\'s start');
        assert.equal(kept.length, n + note[0].length);
        assert.ok(n > c.size * 0.8, `kept ${n} of ${c.size} bytes: the quota had room for more`);
        assert.ok(lines.some((l) => l.includes(`the first ${n} of ${c.size} bytes are kept as ${KEY}.corrupt`)),
                  'the console says what was kept');
      } else {
        assert.equal(kept, text, 'kept whole');
      }
      if (c.free !== null) assert.ok(note, 'a nearly full quota keeps a part');
      assert.equal(await page.evaluate(() => localStorage.getItem('latchkey.room')), null, 'no probe left behind');
      assert.deepEqual(errors, []);
    } finally {
      await ctx.close();
    }
  });
}
