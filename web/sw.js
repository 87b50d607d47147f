// The game's service worker: it keeps the page's files, so after one visit the game starts (and
// installs to a phone's home screen) without the network. Network first: a start online always
// gets the newest build, and what it fetched replaces the kept copy; offline, the kept copy
// answers. The address's query (the game's flags) never names a different file.
const kCache = 'pantry-siege';
const kFiles = [
  'pantry-siege.html', 'pantry-siege.js', 'pantry-siege.wasm', 'pantry-siege.data',
  'pantry-siege.webmanifest', 'icon-192.png', 'icon-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  url.search = '';
  const key = url.href;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(kCache).then((cache) => cache.put(key, copy)));
    }
    return response;
  }, () => caches.match(key).then((kept) => kept || Response.error())));
});
