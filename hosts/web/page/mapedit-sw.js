// SPDX-License-Identifier: GPL-3.0-or-later
// The page's service worker: keeps every file of the page, so that it starts without a
// network. The build fills in the files and a version made from their contents; a new build is
// a new version, which the next visit takes in, and the old files are dropped.
'use strict';

const Version = '@VERSION@';
const Files = @FILES@;
const CacheName = 'mapedit-' + Version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CacheName).then((cache) => cache.addAll(Files))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('mapedit-') && name !== CacheName)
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
