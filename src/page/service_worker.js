// Keeps the page's own files, so that a page visited once starts without a
// network. make_pages.mjs writes the version (a hash of the files) and the
// list of files into the lines marked below. A new version is fetched and
// kept while the old one runs; it takes over when no window of the page is
// open any more, i.e. at the next start, and removes the old files.
'use strict';

const VERSION = 'lumiroka-@VERSION@';
const FILES = ['./', @FILES@];

self.addEventListener('install', (event) => {
  // Revalidated against the host: where its HTTP cache already holds the
  // files of this visit, they are not sent a second time.
  event.waitUntil(caches.open(VERSION).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith('lumiroka-') && n !== VERSION).map((n) => caches.delete(n)))));
});

// The kept files first (the page and a deep link into it are the same file);
// anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(VERSION).then(async (cache) => {
    const kept = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    return kept || fetch(request);
  }));
});
