// The site's service worker (the build writes it as sw.js, with the list
// below filled in): every file of this build is kept in one cache named by
// the build's hash, so that after one visit the game starts and plays with no
// network at all. A new build is a new sw.js: it fills its own cache, takes
// over and deletes the caches of older builds. Saved games live in the page's
// localStorage, which is never touched here.
const BUILD = '__BUILD__';
const FILES = __FILES__;  // [path, version] for every file of the site
const PREFIX = 'latchkey-';
const CACHE = PREFIX + BUILD;

const scope = new URL(self.registration.scope);
const versions = new Map(FILES);
const address = (path, version) => new URL(`${path}?v=${version}`, scope).href;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The addresses the page asks for: a server may have them in the
    // browser's cache already, from the page's own first visit.
    await cache.addAll(FILES.map(([path, version]) => address(path, version)));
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
// itself: this build's copy from the cache. Anything else goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let path = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  if (path === '' || path.endsWith('/')) path += 'index.html';
  const version = versions.get(path);
  if (version === undefined) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(address(path, version))) || fetch(request);
  })());
});
