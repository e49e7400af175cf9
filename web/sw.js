// The service worker: keeps the game's files so it starts with no network
// after the first visit. The cache's name carries a hash of the files
// (make-page.js writes it), so a new build installs a fresh cache and drops
// the old one. Every file is served from the cache first; anything else goes
// to the network, and the game server's API (/api/) is never cached or
// answered from the cache: its answers are live.
const CACHE = 'shapefall-@VERSION@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('shapefall-') && k !== CACHE)
                                      .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin || url.pathname.includes('/api/')) return;
  // The page's flags live in its query string; they name the same file.
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
