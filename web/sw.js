// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's service worker: it keeps one build of the site for use without
// a network. At install it stores every file of its build, each checked
// against the hash the build wrote here, in a store named by the build's
// version (a hash of all the files); a file that does not match (the site
// was rebuilt meanwhile) fails the install, and the worker already in place
// stays. Pages it controls get every file from its own store only, so a page
// never has files of two builds. A new build's worker waits until no page of
// the old one is open, then removes the old store.

// { version, files: { path: sha256 hex } }, filled in by web/offline.mjs.
const BUILD = /*BUILD*/null;
const STORE = `velorata-${BUILD.version}`;
// The start address stands for index.html.
const START = new URL('./', self.registration.scope).href;

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');

async function storeBuild() {
    const store = await caches.open(STORE);
    for (const [file, hash] of Object.entries(BUILD.files)) {
        const url = new URL(file, self.registration.scope).href;
        const response = await fetch(url, { cache: 'no-cache' });
        if (!response.ok) throw new Error(`${file}: ${response.status}`);
        const body = await response.clone().arrayBuffer();
        if (hex(await crypto.subtle.digest('SHA-256', body)) !== hash) throw new Error(`${file} is of another build`);
        await store.put(url, response.clone());
        if (file === 'index.html') await store.put(START, response);
    }
}

self.addEventListener('install', (event) => {
    event.waitUntil(storeBuild().catch(async (e) => {
        await caches.delete(STORE);
        throw e;
    }));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys().then((names) => Promise.all(
        names.filter((n) => n.startsWith('velorata-') && n !== STORE).map((n) => caches.delete(n)))));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith((async () => {
        const store = await caches.open(STORE);
        // A navigation with a query (a link, the installed start) is still
        // the page.
        const kept = await store.match(request, { ignoreSearch: request.mode === 'navigate' });
        return kept || fetch(request);
    })());
});
