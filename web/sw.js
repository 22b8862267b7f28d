// Keeps the game's files so that it starts without the network. Every build has its own
// cache (its name carries a hash of the files, written in when the page is staged); a new
// build's worker fills its cache while the old one still serves, and old caches go only once
// the new worker is active. The save lives in IndexedDB, which this worker never touches.
'use strict';

const BUILD_ID = '@FY_BUILD_ID@';
const CACHE_PREFIX = 'forgeyard-';
const CACHE = CACHE_PREFIX + BUILD_ID;
// The files of a start, relative to this worker; the staging step writes the list it found.
const FILES = ['@FY_FILES@'];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) =>
      // 'no-cache' asks the server again (a cheap 304 when unchanged) so that a stale HTTP
      // cache entry of another build cannot slip into this build's cache.
      cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))
    )
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith(CACHE_PREFIX) && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim())
  );
});

// Cache first, then the network. A page visit is the start page whatever its query.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const key = request.mode === 'navigate' ? new URL('index.html', self.registration.scope).href : request;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(key, { ignoreSearch: request.mode === 'navigate' }))
      .then((hit) => hit || fetch(request))
  );
});
