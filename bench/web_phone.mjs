// The browser version on a mid-range phone's network: Chromium (Debian's,
// found on PATH) with its network throttled to 1.6 Mbit/s down, 750 kbit/s
// up and 150 ms of latency, and its CPU slowed 4x. For a first visit (an
// empty cache) and a second one (the service worker's cache), over a few
// fresh browser profiles: the bytes our server sent for the visit (HTTP
// headers and bodies, the service worker's downloads included), and the
// time from the start of the navigation to the first frame drawn (with the
// moments the files were in and the game had started).
// Not a test: run it by hand after `cmake --build --preset web`.
//
//   node bench/web_phone.mjs [RUNS] [CPU_SLOWDOWN]
//
// LATCHKEY_WEB_SITES=DIR:DIR:... compares sites (say main's build and this
// one), a fresh profile of each by turns, so that both see the same load.
import { statSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..');
const sites = (process.env.LATCHKEY_WEB_SITES || process.env.LATCHKEY_WEB_SITE ||
               path.join(repo, 'build', 'web', 'site')).split(':');
const require = createRequire(path.join(repo, 'tests', 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { startServer } = await import(pathToFileURL(path.join(repo, 'frontends', 'web', 'serve.mjs')).href);

const runs = Number(process.argv[2] || 3);
const PHONE = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
const CPU_SLOWDOWN = Number(process.argv[3] || 4);
const exe = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((f) => {
  try { return statSync(f).isFile(); } catch (e) { return false; }
});
if (!exe) throw new Error('no chromium');

// Every byte the servers have written, over every connection so far.
const servers = [];
for (const site of sites) servers.push(await startServer({ root: site, port: 0 }));
const sockets = new Set();
let closedBytes = 0;
for (const { server } of servers) {
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => { closedBytes += s.bytesWritten; sockets.delete(s); });
  });
}
const sent = () => closedBytes + [...sockets].reduce((n, s) => n + s.bytesWritten, 0);

// Waits until the server has sent nothing for quietMs.
async function quiet(quietMs = 1500, limitMs = 60_000) {
  const end = Date.now() + limitMs;
  let last = sent(), since = Date.now();
  while (Date.now() < end) {
    await new Promise((ok) => setTimeout(ok, 100));
    if (sent() !== last) {
      last = sent();
      since = Date.now();
    } else if (Date.now() - since >= quietMs) {
      return;
    }
  }
}

async function visit(page, url) {
  const before = sent();
  await page.goto(url);
  await page.waitForFunction(() => window.latchkey && window.latchkey.timing.firstFrame !== null, null,
                             { timeout: 60_000, polling: 50 });
  const timing = await page.evaluate(() => {
    // when the page's bytes were in, and the module's and the art's copy's
    const nav = performance.getEntriesByType('navigation')[0];
    const done = (part) => {
      const e = performance.getEntriesByType('resource').find((r) => r.name.includes(part));
      return e ? e.responseEnd : NaN;
    };
    return { ...window.latchkey.timing, page: nav ? nav.responseEnd : NaN,
             wasm: done('latchkey.wasm'), art: done('package.bin') };
  });
  await page.waitForFunction(() => ['ready', 'failed'].includes(window.latchkey.worker.state), null, { timeout: 60_000 });
  await quiet();
  return { ...timing, total: sent() - before };
}

const browser = await chromium.launch({
  executablePath: exe,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const first = sites.map(() => []), second = sites.map(() => []);
try {
  for (let k = 0; k < runs; k++) for (let i = 0; i < sites.length; i++) {
    const ctx = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3,
                                           hasTouch: true, isMobile: true });
    const page = await ctx.newPage();
    const cdp = await ctx.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, ...PHONE });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
    first[i].push(await visit(page, servers[i].url));
    second[i].push(await visit(page, servers[i].url));
    await ctx.close();
  }
} finally {
  await browser.close();
  for (const { server } of servers) server.close();
}

const sorted = (list, key) => list.map((t) => t[key]).sort((a, b) => a - b);
const median = (list, key) => {
  const v = sorted(list, key);
  return v[v.length >> 1];
};
const p90 = (list, key) => {
  const v = sorted(list, key);
  return v[Math.min(v.length - 1, Math.ceil(v.length * 0.9) - 1)];
};
const kb = (n) => `${(n / 1e3).toFixed(0)} kB`;
const ms = (n) => `${Math.round(n)} ms`;
const cpu = os.cpus();
console.log(`machine: ${cpu[0].model.trim()}, ${cpu.length} threads; ${process.platform}; ` +
            `load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}`);
console.log(`profile: ${PHONE.downloadThroughput * 8 / 1e6} Mbit/s down, ${PHONE.latency} ms latency, CPU ${CPU_SLOWDOWN}x slower; ` +
            `medians (p90, max) of ${runs} fresh profiles${sites.length > 1 ? ' per site, by turns' : ''}`);
sites.forEach((site, i) => {
  if (sites.length > 1) console.log(`site ${site}:`);
  for (const [name, list] of [['first visit', first[i]], ['second visit', second[i]]]) {
    console.log(`  ${name}: ${kb(median(list, 'total'))} on the wire; first frame after ${ms(median(list, 'firstFrame'))} ` +
                `(p90 ${ms(p90(list, 'firstFrame'))}, max ${ms(sorted(list, 'firstFrame').pop())})`);
    console.log(`    page in ${ms(median(list, 'page'))}, script running ${ms(median(list, 'start'))}, ` +
                `module in ${ms(median(list, 'wasm'))}, art's copy in ${ms(median(list, 'art'))}, ` +
                `files in and compiled ${ms(median(list, 'fetched'))}, game started ${ms(median(list, 'started'))}`);
  }
});
