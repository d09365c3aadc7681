// The built site's page, versions and compressed copies, and the static
// server: what goes over the wire for each kind of request, checked against
// the files themselves.
//
//   node --test tests/web/serve.test.mjs
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, statSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { startServer } from '../../frontends/web/serve.mjs';
import { appScreenshot, artJsonBesideCopy, onDemand, site, siteFiles, walkthroughPicture } from './chromium.mjs';

let server, base;

before(async () => {
  ({ server, url: base } = await startServer({ root: site, port: 0, folder: '/sub/folder/' }));
});

after(() => server && server.close());

function get(address, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(address, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const versionOf = (rel) => createHash('sha256').update(readFileSync(path.join(site, rel))).digest('hex').slice(0, 12);
const decode = { br: brotliDecompressSync, gzip: gunzipSync, none: (b) => b };

test('the page names every file at its content hash, in its links and in its table of versions', () => {
  const page = readFileSync(path.join(site, 'index.html'), 'utf8');
  const table = JSON.parse(/<script type="application\/json" id="site-files">(.*?)<\/script>/.exec(page)[1]);
  const want = Object.fromEntries(siteFiles().filter((f) => f !== 'index.html' && f !== 'sw.js').map((f) => [f, versionOf(f)]));
  assert.deepEqual(table, want);
  const refs = [...page.matchAll(/(?:href|src)="([^"]+)"|url\("([^"]+)"\)/g)].map((m) => m[1] || m[2]);
  const local = refs.filter((r) => !/^[a-z]+:/.test(r));
  assert.ok(local.length >= 10, `the page's own links: ${local}`);
  for (const ref of local) {
    const [file, query] = ref.split('?');
    assert.ok(file in want, `${ref}: no such file in the site`);
    assert.equal(query, `v=${want[file]}`, ref);
  }
  const map = JSON.parse(/<script type="importmap">(.*?)<\/script>/.exec(page)[1]);
  for (const f of Object.keys(want).filter((n) => n.endsWith('.js'))) {
    assert.equal(map.imports[`./${f}`], `./${f}?v=${want[f]}`, `the import map for ${f}`);
  }
});

test('the service worker lists every file but itself at its content hash, under a cache named by them all: ' +
     'the game and the walkthrough pages kept on install, their pictures once shown, the art\'s JSON and the app\'s screenshots once asked for', () => {
  const worker = readFileSync(path.join(site, 'sw.js'), 'utf8');
  const files = JSON.parse(/const FILES = (\[.*?\]);/.exec(worker)[1]);
  const later = JSON.parse(/const ON_DEMAND = (\[.*?\]);/.exec(worker)[1]);
  const all = siteFiles().filter((f) => f !== 'sw.js').map((f) => [f, versionOf(f)]);
  assert.deepEqual(files, all.filter(([f]) => !onDemand(f)));
  assert.deepEqual(later, all.filter(([f]) => onDemand(f)));
  assert.match(worker, /const BUILD = "[0-9a-f]{12}";/);
  // On install: the page, its modules, the module, the art, the fonts, the sounds, the icons and every walkthrough
  // page's text; once shown: each picture of those pages.
  const kept = files.map(([f]) => f);
  const kinds = [/^index\.html$/, /^latchkey\.js$/, /^latchkey\.wasm$/, /^assets\/art\/package\.json$/,
                 /^assets\/art\/package\.bin$/, /\.ttf$/,
                 /^assets\/art\/sounds\/.*\.wav$/, /^icons\/.*\.png$/, /^manifest\.webmanifest$/,
                 /^assets\/walkthrough\/level1\.html$/, /^assets\/walkthrough\/level3\.html$/,
                 /^assets\/walkthrough\/.*\.css$/];
  for (const kind of kinds) assert.ok(kept.some((f) => kind.test(f)), `nothing kept on install matches ${kind}`);
  const pages = kept.filter((f) => /^assets\/walkthrough\/level\d\.html$/.test(f));
  const shown = pages.flatMap((f) => [...readFileSync(path.join(site, f), 'utf8').matchAll(/<img src="([^"]+)"/g)]
    .map((m) => path.posix.join('assets/walkthrough', m[1])));
  assert.ok(shown.length > 100, `${shown.length} pictures on the walkthrough pages`);
  // Beside the art's binary copy, its JSON symbol files wait until a page asks for them.
  const json = artJsonBesideCopy();
  assert.deepEqual(json, ['ui.json', 'shell.json', 'level1.json', 'level2.json', 'level3.json'].map((f) => `assets/art/${f}`).sort());
  assert.deepEqual(later.map(([f]) => f).filter((f) => !json.includes(f) && !appScreenshot(f)), [...new Set(shown)].sort(),
                   'the pictures kept once shown are the pages\' own');
  assert.deepEqual(later.map(([f]) => f).filter((f) => json.includes(f)), json);
  // And the web app's screenshots, which only the browser's install dialog asks for.
  const manifest = JSON.parse(readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  assert.deepEqual(later.map(([f]) => f).filter(appScreenshot), manifest.screenshots.map((x) => x.src).sort());
});

test('the build writes gzip and brotli copies of the text files and the module, each the same bytes', () => {
  const text = siteFiles().filter((f) => /\.(html|js|json|wasm|svg|ttf|webmanifest)$/.test(f) &&
                                        statSync(path.join(site, f)).size >= 1024);
  assert.ok(text.includes('latchkey.wasm') && text.includes('index.html') && text.some((f) => f.startsWith('assets/art/')),
            `the site's text files: ${text}`);
  for (const f of text) {
    const original = readFileSync(path.join(site, f));
    for (const [suffix, unpack] of [['.gz', gunzipSync], ['.br', brotliDecompressSync]]) {
      const copy = path.join(site, f + suffix);
      assert.ok(existsSync(copy), `no ${f}${suffix}`);
      const packed = readFileSync(copy);
      assert.ok(packed.length < original.length * 0.9, `${f}${suffix} saves little: ${packed.length} of ${original.length}`);
      assert.ok(unpack(packed).equals(original), `${f}${suffix} is not ${f}`);
    }
  }
  // none for what is compressed already
  for (const f of siteFiles().filter((n) => /\.(png|webp)$/.test(n))) assert.ok(!existsSync(path.join(site, `${f}.gz`)), f);
});

test('each request gets the encoding it accepts, the right length and the same file', async () => {
  const cases = [
    // file, Accept-Encoding, the encoding sent
    ['latchkey.wasm', 'gzip, deflate, br', 'br'],
    ['latchkey.wasm', 'gzip', 'gzip'],
    ['latchkey.wasm', 'br;q=0, gzip', 'gzip'],
    ['latchkey.wasm', '', 'none'],
    ['latchkey.wasm', 'identity', 'none'],
    ['assets/art/level1.json', 'br', 'br'],
    ['index.html', 'gzip, br', 'br'],
    ['icons/icon-192.png', 'gzip, br', 'none'],
  ];
  for (const [file, accept, sent] of cases) {
    const r = await get(base + file, accept ? { 'Accept-Encoding': accept } : {});
    const what = `${file} with "${accept}"`;
    assert.equal(r.status, 200, what);
    assert.equal(r.headers['content-encoding'] || 'none', sent, what);
    assert.equal(Number(r.headers['content-length']), r.body.length, what);
    assert.match(r.headers.vary || '', /Accept-Encoding/i, what);
    assert.ok(decode[sent](r.body).equals(readFileSync(path.join(site, file))), `${what}: not the file`);
  }
  const types = { 'latchkey.wasm': 'application/wasm', 'manifest.webmanifest': 'application/manifest+json',
                  'icons/rotate.svg': 'image/svg+xml', 'favicon.ico': 'image/x-icon', 'sw.js': 'text/javascript',
                  'assets/walkthrough/level1.html': 'text/html', 'assets/walkthrough/walkthrough.css': 'text/css',
                  [siteFiles().find(walkthroughPicture)]: 'image/webp' };
  for (const [file, type] of Object.entries(types)) {
    assert.match((await get(base + file)).headers['content-type'], new RegExp(`^${type.replace('+', '\\+')}`), file);
  }
});

test('a versioned address is kept for a year; the page, the worker and a stale version are revalidated', async () => {
  const wasm = versionOf('latchkey.wasm');
  const cases = [
    // address, kept for good
    [`latchkey.wasm?v=${wasm}`, true],
    [`assets/art/ui.json?v=${versionOf('assets/art/ui.json')}`, true],
    [`${siteFiles().find(walkthroughPicture)}?v=${versionOf(siteFiles().find(walkthroughPicture))}`, true],
    ['latchkey.wasm', false],
    ['latchkey.wasm?v=000000000000', false],
    ['', false],
    ['index.html', false],
    ['sw.js', false],
    ['manifest.webmanifest', false],
  ];
  for (const [address, forever] of cases) {
    const r = await get(base + address, { 'Accept-Encoding': 'gzip' });
    assert.equal(r.status, 200, address);
    const cc = r.headers['cache-control'];
    if (forever) assert.match(cc, /max-age=31536000/, `${address}: ${cc}`);
    else assert.equal(cc, 'no-cache', `${address}: ${cc}`);
  }
});

test('an unchanged file is answered 304 to its ETag, per encoding; the folder and outside it are kept apart', async () => {
  const first = await get(`${base}index.html`, { 'Accept-Encoding': 'br' });
  assert.ok(first.headers.etag, 'an ETag');
  const again = await get(`${base}index.html`, { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  const other = await get(`${base}index.html`, { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
  assert.equal(other.status, 200, 'the gzip copy is another representation');
  assert.equal((await get(base)).status, 200, 'the folder itself is the page');
  assert.equal((await get(new URL('/index.html', base).href)).status, 404, 'nothing outside the folder');
  assert.equal((await get(`${base}..%2f..%2fetc/passwd`)).status, 403);
});
