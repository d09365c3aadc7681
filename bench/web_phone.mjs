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
import { statSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..');
const site = process.env.LATCHKEY_WEB_SITE || path.join(repo, 'build', 'web', 'site');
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

// Every byte the server has written, over every connection so far.
const { server, url } = await startServer({ root: site, port: 0 });
const sockets = new Set();
let closedBytes = 0;
server.on('connection', (s) => {
  sockets.add(s);
  s.on('close', () => { closedBytes += s.bytesWritten; sockets.delete(s); });
});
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

async function visit(page) {
  const before = sent();
  await page.goto(url);
  await page.waitForFunction(() => window.latchkey && window.latchkey.timing.firstFrame !== null, null,
                             { timeout: 60_000, polling: 50 });
  const timing = await page.evaluate(() => ({ ...window.latchkey.timing }));
  await page.waitForFunction(() => ['ready', 'failed'].includes(window.latchkey.worker.state), null, { timeout: 60_000 });
  await quiet();
  return { ...timing, total: sent() - before };
}

const browser = await chromium.launch({
  executablePath: exe,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const first = [], second = [];
try {
  for (let k = 0; k < runs; k++) {
    const ctx = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3,
                                           hasTouch: true, isMobile: true });
    const page = await ctx.newPage();
    const cdp = await ctx.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, ...PHONE });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
    first.push(await visit(page));
    second.push(await visit(page));
    await ctx.close();
  }
} finally {
  await browser.close();
  server.close();
}

const median = (list, key) => {
  const v = list.map((t) => t[key]).sort((a, b) => a - b);
  return v[v.length >> 1];
};
const kb = (n) => `${(n / 1e3).toFixed(0)} kB`;
const ms = (n) => `${Math.round(n)} ms`;
const cpu = os.cpus();
console.log(`machine: ${cpu[0].model.trim()}, ${cpu.length} threads; ${process.platform}`);
console.log(`profile: ${PHONE.downloadThroughput * 8 / 1e6} Mbit/s down, ${PHONE.latency} ms latency, CPU ${CPU_SLOWDOWN}x slower; ` +
            `medians of ${runs} fresh profiles`);
for (const [name, list] of [['first visit', first], ['second visit', second]]) {
  console.log(`${name}: ${kb(median(list, 'total'))} on the wire; first frame after ${ms(median(list, 'firstFrame'))} ` +
              `(files in after ${ms(median(list, 'fetched'))}, game started after ${ms(median(list, 'started'))})`);
}
