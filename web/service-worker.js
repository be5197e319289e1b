// Keeps the site for use without a network. The build writes the site's
// files and a name made from their contents into the two lines below
// (web/service_worker.cmake): a new build is a new worker with a cache of
// its own, which takes over at once and deletes the caches of older builds.
//
// Every file of the site comes from the cache (the address's query aside:
// index.html?embed is index.html); only what the cache lacks goes to the
// network.
'use strict';

const kCache = 'vovorev-@VOVOREV_SITE_BUILD@';
const kFiles = [@VOVOREV_SITE_FILES@];

self.addEventListener('install', event => {
  // Fetched past the browser's HTTP cache, so that the new cache holds this
  // build's files and not older copies.
  const requests = kFiles.map(file => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(kCache).then(cache => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  const older = name => name.startsWith('vovorev-') && name !== kCache;
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(older).map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache)
    .then(cache => cache.match(request, { ignoreSearch: true }))
    .then(kept => kept || fetch(request)));
});
