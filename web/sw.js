// Emberwick's service worker: keeps the whole site (page, game, data, icons)
// in a cache so that after the first visit the game starts with no network.
// tools/web-build.sh writes the build's own version into CACHE, so a new build
// installs a new cache and the old one is dropped when it takes over.
const CACHE = 'emberwick-@VERSION@';
const FILES = [
  './',
  'index.html',
  'page-texts.js',
  'emberwick.js',
  'emberwick.wasm',
  'emberwick.data',
  'emberwick-late.data',
  'emberwick-late.json',
  'manifest.webmanifest',
  'icon.svg',
  'icon-192.png',
  'icon-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('emberwick-') && n !== CACHE)
        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// Cache first: the files of one build never change. The page's options
// (?level=, ?dpr=) do not make another page, so the query is ignored.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }).then((hit) => {
      if (hit) return hit;
      return fetch(request).then((response) => {
        if (response.ok) cache.put(request, response.clone());
        return response;
      });
    })));
});
