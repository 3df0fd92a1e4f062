// The service worker: keeps the files of one build of the game so that a second visit starts
// from them, with or without a network. web/site/build.mjs fills in the version and the files.
//
// - Installing keeps every file of this build in a cache of its own; it then takes over at once.
// - The page itself (a navigation) is asked of the network first, so that a new build is seen
//   on the next start; without an answer in a moment (offline, a dead connection) the kept
//   page starts. Everything else comes from the cache, being named by its version.
// - A new build's worker replaces this one and deletes this build's cache.
// Settings are not here: they live in IndexedDB, which this worker never touches.
'use strict';
const VERSION = '__DARTS_VERSION__';
const FILES = __DARTS_FILES__;
const CACHE = 'darts-' + VERSION;
const PAGE_WAIT_MS = 2500;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('darts-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page from the network, unless it does not answer in time; then the kept one.
function page(request) {
  const kept = () => caches.open(CACHE).then((cache) => cache.match('./'));
  return new Promise((resolve) => {
    let done = false;
    const settle = (response) => { if (!done && response) { done = true; resolve(response); } };
    const timer = setTimeout(() => kept().then(settle), PAGE_WAIT_MS);
    fetch(request).then((response) => {
      clearTimeout(timer);
      if (response.ok) settle(response);
      else kept().then((k) => settle(k || response));
    }, () => {
      clearTimeout(timer);
      kept().then((k) => settle(k || Response.error()));
    });
  });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(page(request));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request)).then((hit) => hit || fetch(request)));
});
