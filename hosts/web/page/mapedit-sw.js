// SPDX-License-Identifier: GPL-3.0-or-later
// The page's service worker: keeps every file of the page, so that it starts without a
// network. The build fills in the files and a version made from their contents; a new build is
// a new version, which the next visit takes in, and the old files are dropped. The caches are
// named by the worker's scope, so that copies of the page elsewhere on the same origin keep
// theirs.
'use strict';

const Version = '@VERSION@';
const Files = @FILES@;
// A scope is a URL, which holds no space.
const CachePrefix = 'mapedit ' + self.registration.scope + ' ';
const CacheName = CachePrefix + Version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CacheName).then((cache) => cache.addAll(Files))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(CachePrefix) && name !== CacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CacheName)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
