// The service worker: keeps one version of the site, every file the page
// loads, so that the game starts without a network after the first visit.
//
// The build names each file after its content and writes this version's
// list and its own version below. A new build is a new worker (its text
// differs), which fetches the new list whole into a cache of its own before
// it takes over and drops the old one: a page never runs with files of two
// versions. The page itself (index.html, the one name kept) is asked of the
// network first, so that an update shows as soon as it is there, and comes
// from the cache when the network is not.
const VERSION = '@RUMPO_VERSION@';
const FILES = ['@RUMPO_FILES@'];
const CACHE = `rumpo-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past any HTTP cache, so that the list is this build's files.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith('rumpo-') && key !== CACHE) await caches.delete(key);
    }
    // The page's own request goes out while the worker starts, rather than
    // after it.
    if (self.registration.navigationPreload) await self.registration.navigationPreload.enable();
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    if (request.mode === 'navigate') {
      try {
        return (await event.preloadResponse) || await fetch(request);
      } catch (error) {
        const page = await cache.match('index.html');
        if (page) return page;
        throw error;
      }
    }
    // ?speed and the like belong to the page, not to the files.
    const hit = await cache.match(request, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});
