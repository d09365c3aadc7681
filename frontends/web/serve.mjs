// A small static server for the browser build, on 127.0.0.1 only.
//
//   node frontends/web/serve.mjs [--root build/web/site] [--port 8080]
//
// Port 0 takes a free one. Prints "serving http://127.0.0.1:PORT/" once it
// listens. Also a module: startServer({ root, port, folder }) for the browser
// tests, where folder (say '/games/latchkey/') serves the site from a
// sub-folder of the address, as a shared host would.
//
// What a static host for the site should do, done here:
// - the build's .br and .gz copies are sent in place of a file to browsers
//   that take them (Content-Encoding, Vary: Accept-Encoding);
// - NAME?v=VERSION, where VERSION is the file's content hash (the page asks
//   for everything that way), is cached for a year and never revalidated;
//   everything else (the page, sw.js, the manifest) is revalidated each time
//   (no-cache with an ETag, answered 304 while unchanged).
import { createHash } from 'node:crypto';
import { createReadStream, promises as fs } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.wav': 'audio/wav',
  '.ttf': 'font/ttf',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

const FOREVER = 'public, max-age=31536000, immutable';
const REVALIDATE = 'no-cache';
// The precompressed copies, best first, as the build writes them.
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// The content hash that versions a file (as the build computes it), kept
// while the file is unchanged.
const versions = new Map();
async function versionOf(file, st) {
  const known = versions.get(file);
  if (known && known.mtimeMs === st.mtimeMs && known.size === st.size) return known.version;
  const version = createHash('sha256').update(await fs.readFile(file)).digest('hex').slice(0, 12);
  versions.set(file, { mtimeMs: st.mtimeMs, size: st.size, version });
  return version;
}

function accepted(header) {
  const out = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

async function stored(file) {
  const st = await fs.stat(file).catch(() => null);
  return st && st.isFile() ? st : null;
}

export function startServer({ root, port = 0, host = '127.0.0.1', folder = '/' }) {
  const base = path.resolve(root);
  const server = http.createServer(async (req, res) => {
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') {
        res.writeHead(405, { Allow: 'GET, HEAD' }).end();
        return;
      }
      const url = new URL(req.url, 'http://localhost');
      if (!url.pathname.startsWith(folder)) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      let rel = decodeURIComponent(url.pathname.slice(folder.length - 1));
      if (rel.endsWith('/')) rel += 'index.html';
      const file = path.resolve(base, `.${rel}`);
      if (file !== base && !file.startsWith(base + path.sep)) {
        res.writeHead(403).end();
        return;
      }
      const st = await stored(file);
      if (!st) {
        res.writeHead(404, { 'Content-Type': 'text/plain', 'Cache-Control': REVALIDATE }).end('not found\n');
        return;
      }
      const version = await versionOf(file, st);
      const wanted = url.searchParams.get('v');
      let body = file, size = st.size, encoding = null;
      const takes = accepted(req.headers['accept-encoding']);
      for (const [name, suffix] of ENCODINGS) {
        const copy = takes.has(name) ? await stored(file + suffix) : null;
        if (copy && copy.mtimeMs >= st.mtimeMs) {
          body = file + suffix;
          size = copy.size;
          encoding = name;
          break;
        }
      }
      const etag = `"${version}${encoding ? `-${encoding}` : ''}"`;
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': wanted === version ? FOREVER : REVALIDATE,
        ETag: etag,
        Vary: 'Accept-Encoding',
      };
      if (encoding) headers['Content-Encoding'] = encoding;
      const seen = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
      if (seen.includes(etag)) {
        res.writeHead(304, headers).end();
        return;
      }
      headers['Content-Length'] = size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') res.end();
      else createReadStream(body).pipe(res);
    } catch (e) {
      res.writeHead(400).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const { port: p } = server.address();
      resolve({ server, url: `http://${host}:${p}${folder}` });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const opt = (name, def) => {
    const k = args.indexOf(name);
    return k >= 0 && k + 1 < args.length ? args[k + 1] : def;
  };
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = opt('--root', path.join(here, '..', '..', 'build', 'web', 'site'));
  const port = Number(opt('--port', '8080'));
  try {
    await fs.access(path.join(root, 'latchkey.wasm'));
  } catch (e) {
    console.error(`serve: no latchkey.wasm in ${root} (build it: cmake --build --preset web)`);
    process.exit(1);
  }
  const { url } = await startServer({ root, port }).catch((e) => {
    console.error(`serve: cannot listen on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  });
  console.log(`serving ${url}`);
  console.log('open it in a browser; Ctrl+C stops the server');
}
