// The site's service worker (the build writes it as sw.js, with the lists
// below filled in): the files of this build are kept in one cache named by
// the build's hash, so that after one visit the game starts and plays with no
// network at all. The game and the walkthrough pages' text are kept on
// install; the walkthrough pages' pictures only once a page has shown them
// (a stuck player looks at a step or two: a first visit should not download
// them all), and from then on they come from the cache, offline too; so are
// the art's JSON files beside its binary copy (the page asks for them only
// if the copy is refused). A new
// build is a new sw.js: it fills its own cache, takes over the pictures of
// the old one whose version it shares, and deletes the caches of older
// builds. Saved games live in the page's localStorage, never touched here.
const BUILD = '__BUILD__';
const FILES = __FILES__;  // [path, version] of every file kept on install
const ON_DEMAND = __ON_DEMAND__;  // [path, version] of every file kept once asked for
const PREFIX = 'latchkey-';
const CACHE = PREFIX + BUILD;

const scope = new URL(self.registration.scope);
const versions = new Map([...FILES, ...ON_DEMAND]);
const later = new Set(ON_DEMAND.map(([path]) => path));
const address = (path, version) => new URL(`${path}?v=${version}`, scope).href;

// The pictures an older build's cache has at the version this one lists.
async function carryOver(cache) {
  const wanted = new Set(ON_DEMAND.map(([path, version]) => address(path, version)));
  for (const name of await caches.keys()) {
    if (!name.startsWith(PREFIX) || name === CACHE) continue;
    const old = await caches.open(name);
    for (const request of await old.keys()) {
      if (!wanted.has(request.url) || await cache.match(request)) continue;
      const response = await old.match(request);
      if (response) await cache.put(request, response);
    }
  }
}

// A URL pattern that matches this address only.
const literal = (text) => text.replace(/[:*?+(){}\\]/g, '\\$&');
function exactly(href) {
  const u = new URL(href);
  return new URLPattern({ protocol: literal(u.protocol.slice(0, -1)), hostname: literal(u.hostname), port: u.port,
                          pathname: literal(u.pathname), search: literal(u.search.slice(1)) });
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // Where the browser routes by itself (Chromium), the files kept on
    // install come from the cache without this worker's turn: a second
    // visit's page and module wait on nothing here. (A file missing there
    // comes from the network.)
    if (event.addRoutes && typeof URLPattern === 'function') {
      try {
        await event.addRoutes({
          condition: { or: FILES.map(([path, version]) => ({ urlPattern: exactly(address(path, version)) })) },
          source: { cacheName: CACHE },
        });
      } catch (e) {
        // (no routes: every request comes here, as elsewhere)
      }
    }
    const cache = await caches.open(CACHE);
    // The addresses the page asks for: a server may have them in the
    // browser's cache already, from the page's own first visit.
    await cache.addAll(FILES.map(([path, version]) => address(path, version)));
    await carryOver(cache);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// A file of the site, with or without its version, and the site's folder
// itself: this build's copy from the cache; a picture not kept yet is
// fetched at its version and kept. Anything else goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let path = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  if (path === '' || path.endsWith('/')) path += 'index.html';
  const version = versions.get(path);
  if (version === undefined) return;
  const key = address(path, version);
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(key);
    if (kept) return kept;
    if (!later.has(path)) return fetch(request);
    const response = await fetch(key);
    // Kept before the page has it: a picture shown is a picture kept.
    if (response.ok) await cache.put(key, response.clone());
    return response;
  })());
});
