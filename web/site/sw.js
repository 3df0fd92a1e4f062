// The service worker: keeps the files of one build of the game so that a second visit starts
// from them, with or without a network. web/site/build.mjs fills in the version and the files.
//
// - Installing keeps every file of this build in a cache of its own, each checked against the
//   size and SHA-256 the build gave it (a damaged answer is asked for again, past the browser's
//   HTTP cache; one that stays damaged fails the install, which the next start tries again);
//   it then takes over at once.
// - A kept file is checked again each time it is served: a damaged one is dropped and fetched
//   again (checked), so a start that met it is followed by one that has it whole.
// - The page itself (a navigation) is asked of the network first, so that a new build is seen
//   on the next start; without an answer in a moment (offline, a dead connection) the kept
//   page starts. Everything else comes from the cache, being named by its version.
// - A new build's worker replaces this one and deletes this build's cache.
// Settings are not here: they live in IndexedDB, which this worker never touches.
'use strict';
const VERSION = '__DARTS_VERSION__';
const FILES = __DARTS_FILES__;  // { url, size, sha256 }; the page ('./') with neither
const CACHE = 'darts-' + VERSION;
const PAGE_WAIT_MS = 2500;
const BY_URL = new Map(FILES.map((f) => [new URL(f.url, self.location).href, f]));

async function sha256(bytes) {
  const d = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(d, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Whether a response holds the bytes the build made for this file.
async function whole(response, file) {
  if (!response || !response.ok) return false;
  if (!file.sha256) return true;
  const bytes = await response.clone().arrayBuffer();
  return bytes.byteLength === file.size && (await sha256(bytes)) === file.sha256;
}

// The file from the network, checked: asked once more, past the HTTP cache, if it came damaged.
async function fetchWhole(file) {
  for (const cache of ['default', 'reload']) {
    const response = await fetch(file.url, { cache });
    if (await whole(response, file)) return response;
  }
  throw new Error(file.url + ' did not arrive whole');
}

// The kept copy of a file checked; a damaged one dropped and fetched again.
async function heal(request, file) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(request);
  if (hit && (await whole(hit, file))) return;
  await cache.delete(request);
  await cache.put(request, await fetchWhole(file));
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => Promise.all(FILES.map(async (f) => cache.put(f.url, await fetchWhole(f)))))
    .then(() => self.skipWaiting()));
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
  const file = BY_URL.get(request.url);
  if (file && file.sha256) event.waitUntil(heal(request, file).catch(() => {}));
});
