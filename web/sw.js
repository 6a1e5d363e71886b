// The page's service worker: after one visit the game starts and plays
// without a network. What the menu needs is kept at install; the packs that
// come later (topics, ball sheets) are kept as they arrive. Files with a hash
// in their name never change, so they are answered from the cache; the page
// itself is asked for on the network first, so a new version is seen at once.
// Only GET requests are answered: the game's network-time HEAD request must
// reach the server.
const VERSION = /*VERSION*/;
const PRECACHE = /*PRECACHE*/;
const CACHE = 'wordshoot-' + VERSION;

// The page registers the worker once it has loaded: the files are in the
// browser's own cache by then and are not downloaded twice.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(PRECACHE.map((url) => new Request(url, { cache: 'force-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('wordshoot-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put('./', copy));
      }
      return response;
    }).catch(() => caches.match('./', { cacheName: CACHE }).then((r) => r || Response.error())));
    return;
  }
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok) cache.put(request, response.clone());
    return response;
  }));
});
