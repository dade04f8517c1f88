// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's start. The page is a view of the main window: the window
// itself, its own form code over a headless control kit, runs in the
// WebAssembly engine; the page hands it the user's input and draws the state
// it answers with, deciding nothing the window decides. Its modules, one
// job each, in page/:
//   engine.js       the engine link: loading, the start and input calls
//   window.js       one input handed over, its answer shown
//   view.js         the main window's state, drawn by the kind of each control
//   dialogs.js      Info and the error box as layers, the closed window
//   pointer.js      presses, releases and moves
//   caret.js        a field's caret placed at a point
//   controls.js     typing, lists, keyboard clicks, the up-downs' arrows
//   storage.js      the remembered language
//   window-data.js  what the build measured of the window
// What stays here: the first paint, the engine's start, the offline worker.
import * as engine from './page/engine.js';
import { WINDOW } from './page/window-data.js';
import { show } from './page/window.js';
import * as view from './page/view.js';
import * as dialogs from './page/dialogs.js';
import * as pointer from './page/pointer.js';
import * as controls from './page/controls.js';
import { remembered } from './page/storage.js';

const client = document.getElementById('client');

// The decimal separator follows the browser's language, as the window's
// follows the locale. A language the browser names but cannot format in
// (WebKitGTK names "C" under the C locale) gives way to its default locale.
function separator() {
    let format;
    try {
        format = new Intl.NumberFormat(navigator.language || 'it');
    } catch {
        format = new Intl.NumberFormat();
    }
    const parts = format.formatToParts(1.5);
    const decimal = parts.find((p) => p.type === 'decimal');
    return decimal && decimal.value === ',' ? ',' : '.';
}

// The markup shows the start result already: the engine's compilation
// waits until that is on the screen, so as not to take the processor from
// the first paint. Where the browser reports no paint of an element, or
// none comes (a page opened behind others), it waits for nothing, or a
// second at most.
function firstResultPainted() {
    if (!PerformanceObserver.supportedEntryTypes?.includes('element')) return Promise.resolve();
    return new Promise((resolve) => {
        const observer = new PerformanceObserver((list) => {
            if (list.getEntries().some((e) => e.identifier === 'Label5')) done();
        });
        const timer = setTimeout(() => done(), 1000);
        function done() {
            observer.disconnect();
            clearTimeout(timer);
            resolve();
        }
        observer.observe({ type: 'element', buffered: true });
    });
}

// The site's files are kept for use without a network by a service worker
// (sw.js, written by the build with the files' hashes), registered once
// the page has loaded so that it takes nothing from the first start. A page
// keeps the worker it started with: a new build's worker waits until no
// page of the old one is open.
function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    const register = () => navigator.serviceWorker.register('sw.js').catch(() => {
        // No worker (a private window, a policy): the page works online.
    });
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register, { once: true });
}

async function run() {
    await firstResultPainted();
    await engine.load();
    show(engine.start(WINDOW.frameHeight, separator().charCodeAt(0), remembered()));
    // The window's fields hold texts its code wrote, with the caret after
    // them, where a field the user focuses without placing it (a right
    // press) keeps it; the markup's fields have theirs before the text.
    client.querySelectorAll('input.edit').forEach((el) => el.setSelectionRange(el.value.length, el.value.length));
    controls.wire(client);
    dialogs.wire();
    pointer.wire();
    document.documentElement.dataset.ready = 'true';
    keepForOffline();
}

// For the tests and the bench: the window's state as drawn, and a
// register's text (the hidden ones are controls too).
window.velorata = {
    state: () => (engine.loaded() ? view.snapshot() : null),
    register: (name) => (engine.loaded() ? view.register(name) : null),
};

run();
