// Keeps the site for use without a network. The build writes the site's
// files with their SHA-256 and a name made from their contents into the two
// lines below (web/service_worker.cmake): a new build is a new worker with a
// cache of its own, which takes over at once and deletes the caches of
// older builds.
//
// Every file of the site comes from the cache (the address's query aside:
// index.html?embed is index.html); only what the cache lacks goes to the
// network. What the cache holds is checked against its SHA-256 each time it
// is served: an entry that is not what the build made (a cut download, a
// damaged disk) is fetched again, and while that cannot be had (offline)
// the page gets a network error, never the damaged file.
'use strict';

const kCache = 'vovorev-@VOVOREV_SITE_BUILD@';
const kFiles = [@VOVOREV_SITE_FILES@
];
const kDigests = new Map(kFiles.map(([file, digest]) => [new URL(file, self.location).href, digest]));

async function digestOf(response) {
  const bytes = await response.clone().arrayBuffer();
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, b => b.toString(16).padStart(2, '0')).join('');
}

// The response if it holds what the build made (or the file is none the
// build keeps), else null.
async function checked(url, response) {
  const wanted = kDigests.get(url);
  if (!response || !response.ok || wanted === undefined) return response || null;
  return (await digestOf(response)) === wanted ? response : null;
}

// The build's file from the network, past the browser's HTTP cache; kept
// when it is right.
async function fetchChecked(cache, url) {
  const response = await checked(url, await fetch(new Request(url, { cache: 'reload' })));
  if (!response) throw new Error(`${url} from the network is not the file this build made`);
  await cache.put(url, response.clone());
  return response;
}

self.addEventListener('install', event => {
  event.waitUntil(caches.open(kCache)
    .then(cache => Promise.all(kFiles.map(([file]) => fetchChecked(cache, new URL(file, self.location).href))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  const older = name => name.startsWith('vovorev-') && name !== kCache;
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(older).map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

async function serve(request) {
  const cache = await caches.open(kCache);
  const url = new URL(request.url);
  url.search = '';
  const kept = await cache.match(url.href);
  if (kept && await checked(url.href, kept)) return kept;
  if (!kDigests.has(url.href)) return kept || fetch(request);
  if (kept) await cache.delete(url.href);
  return fetchChecked(cache, url.href).catch(() => Response.error());
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(serve(request));
});
