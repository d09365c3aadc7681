// The browser version's size and start-up: the .wasm's size, and the time
// from the start of the page's navigation to its first drawn frame in
// headless Chromium (Debian's, found on PATH), over a few fresh loads.
// Not a test: run it by hand after `cmake --build --preset web`.
//
//   NODE_PATH=tests/web/node_modules node bench/web_first_frame.mjs [RUNS]
import { statSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..');
const site = process.env.LATCHKEY_WEB_SITE || path.join(repo, 'build', 'web', 'site');
const require = createRequire(path.join(repo, 'tests', 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { startServer } = await import(pathToFileURL(path.join(repo, 'frontends', 'web', 'serve.mjs')).href);

const runs = Number(process.argv[2] || 7);
const exe = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((f) => {
  try { return statSync(f).isFile(); } catch (e) { return false; }
});
if (!exe) throw new Error('no chromium');

const wasm = statSync(path.join(site, 'latchkey.wasm')).size;
const { server, url } = await startServer({ root: site, port: 0 });
const browser = await chromium.launch({
  executablePath: exe,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const times = [];
try {
  for (let k = 0; k < runs; k++) {
    const ctx = await browser.newContext({ viewport: { width: 800, height: 480 } });  // a cold cache each time
    const page = await ctx.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.latchkey && window.latchkey.timing.firstFrame !== null, null, { timeout: 20_000 });
    times.push(await page.evaluate(() => ({ ...window.latchkey.timing })));
    await ctx.close();
  }
} finally {
  await browser.close();
  server.close();
}
const median = (key) => {
  const v = times.map((t) => t[key]).sort((a, b) => a - b);
  return { median: Math.round(v[v.length >> 1]), best: Math.round(v[0]), worst: Math.round(v[v.length - 1]) };
};
const first = median('firstFrame');
console.log(`latchkey.wasm: ${wasm} bytes (${(wasm / 1048576).toFixed(2)} MiB)`);
console.log(`first frame after navigation start, ${runs} cold loads: median ${first.median} ms, ` +
            `best ${first.best} ms, worst ${first.worst} ms`);
console.log(`  of which (medians): script running ${median('start').median} ms, files fetched ${median('fetched').median} ms, ` +
            `game started ${median('started').median} ms`);
