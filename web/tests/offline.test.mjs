// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Installable and offline: the manifest and its icons, the service worker's
// store of the site at the first visit, the page started and computing with
// the browser offline and the server gone, and a rebuilt site taken up as a
// whole, never mixed with the build before it. Each test serves a copy of
// the site of its own, which it may rebuild.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';
import { writeServiceWorker } from '../offline.mjs';
import { siteDir, inventory, launchArgs } from './harness.mjs';

// A worker that never becomes active would leave a test waiting: each
// test has two minutes.
let browser;
const sites = [];
before(async () => {
    browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: launchArgs });
});
// Also after a failed test: a server left listening keeps the run alive.
after(async () => {
    await browser.close();
    for (const site of sites) site.stop();
});

async function copySite() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velorata-site-'));
    fs.cpSync(siteDir, dir, { recursive: true });
    const server = await serve(dir);
    const site = {
        dir, server, url: `http://127.0.0.1:${server.address().port}/`,
        stop() { server.closeAllConnections(); server.close(); fs.rmSync(dir, { recursive: true, force: true }); },
    };
    sites.push(site);
    return site;
}

async function visit(context, url) {
    const page = await context.newPage();
    page.problems = [];
    page.on('pageerror', (e) => page.problems.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') page.problems.push(m.text()); });
    await page.goto(url);
    await page.waitForSelector('html[data-ready="true"]', { timeout: 10000 });
    return page;
}

// Until the page's registration has an active worker that is done
// activating (its store is then complete, and the old ones are gone).
const activeWorker = (page) => page.evaluate(async () => {
    const r = await navigator.serviceWorker.ready;
    const w = r.active;
    if (w.state !== 'activated') await new Promise((ok) => w.addEventListener('statechange', () => w.state === 'activated' && ok()));
    return new URL(w.scriptURL).pathname;
});

// Until the worker the visit found installing (a new build's) is installed
// and waiting, or has failed ("redundant").
const newWorker = (page) => page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    for (let i = 0; i < 200 && !r.installing && !r.waiting; ++i) await new Promise((ok) => setTimeout(ok, 25));
    if (r.waiting) return 'installed';
    const w = r.installing;
    if (!w) return 'none';
    return new Promise((ok) => w.addEventListener('statechange', () => (w.state === 'installed' || w.state === 'redundant') && ok(w.state)));
});

const stores = (page) => page.evaluate(() => caches.keys());
const version = (dir) => JSON.parse(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8').match(/const BUILD = (\{.*\});/)[1]).version;

test('the manifest names the window, its icons are the program\'s, and the page links it', { timeout: 120000 }, async () => {
    const site = await copySite();
    const context = await browser.newContext();
    const page = await visit(context, site.url);
    const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        const response = await fetch(link.href);
        return { type: response.headers.get('content-type'), body: await response.json() };
    });
    assert.equal(manifest.type, 'application/manifest+json');
    const m = manifest.body;
    assert.equal(m.name, inventory.title.replace(/\s+/g, ' ').trim());
    assert.equal(m.display, 'standalone');
    assert.equal(new URL(m.start_url, site.url).href, site.url);
    assert.equal(m.background_color, inventory.palette.window);
    assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
    // Each icon is a PNG of the size it claims, served by the site.
    const sizes = await page.evaluate(async (icons) => Promise.all(icons.map(async (i) => {
        const img = new Image();
        img.src = i.src;
        await img.decode();
        return [i.sizes, `${img.naturalWidth}x${img.naturalHeight}`, i.purpose];
    })), m.icons);
    assert.deepEqual(sizes, [['192x192', '192x192', 'any'], ['512x512', '512x512', 'any'], ['512x512', '512x512', 'maskable']]);
    assert.deepEqual(page.problems, []);
    await context.close();
});

test('after a first visit the page starts and computes with the browser offline and the server gone', { timeout: 120000 }, async () => {
    const site = await copySite();
    const context = await browser.newContext({ locale: 'it-IT' });
    const first = await visit(context, site.url);
    assert.equal(await activeWorker(first), '/sw.js');
    assert.deepEqual(await stores(first), [`velorata-${version(site.dir)}`]);
    await context.setOffline(true);
    site.server.closeAllConnections();
    site.server.close();
    await first.reload();
    await first.waitForSelector('html[data-ready="true"]', { timeout: 10000 });
    assert.equal(await first.evaluate(() => navigator.serviceWorker.controller !== null), true, 'the worker serves the page');
    assert.equal(await first.locator('#Label5').textContent(), inventory.states['it-off'].controls.Label5.text);
    // The engine computes: another disc, another result, the engine's.
    await first.locator('#RadioButton2 input').click();
    const result = await first.locator('#Label5').textContent();
    assert.notEqual(result, inventory.states['it-off'].controls.Label5.text);
    assert.equal(result, await first.evaluate(() => window.velorata.register('Label5')));
    // A visit in a new tab, offline too, with the fonts and pictures of the store.
    const again = await visit(context, site.url);
    assert.equal(await again.evaluate(() => document.fonts.check('11px "Liberation Sans"') && [...document.images].every((i) => i.complete && i.naturalWidth > 0)), true);
    assert.deepEqual([...first.problems, ...again.problems], []);
    await context.close();
});

test('a rebuilt site is taken up whole: never half of one build, the old store removed', { timeout: 120000 }, async () => {
    const site = await copySite();
    const context = await browser.newContext();
    const title = (page) => page.evaluate(() => document.title);
    const styled = (page) => page.evaluate(async () => (await (await fetch('velorata.css')).text()).includes('/* rebuilt */'));
    let page = await visit(context, site.url);
    await activeWorker(page);
    const oldVersion = version(site.dir);
    const oldTitle = await title(page);
    await page.close();

    // A rebuild caught half way: the worker is new, a file it lists is not
    // yet. Its install fails; the old build stays whole.
    const index = path.join(site.dir, 'index.html');
    const rebuiltIndex = fs.readFileSync(index, 'utf8').replace(/<title>[^<]*<\/title>/, '<title>Velorata rebuilt</title>');
    const css = path.join(site.dir, 'velorata.css');
    const rebuiltCss = `${fs.readFileSync(css, 'utf8')}/* rebuilt */\n`;
    fs.writeFileSync(index, rebuiltIndex);
    fs.writeFileSync(css, rebuiltCss);
    const newVersion = writeServiceWorker(site.dir);
    fs.writeFileSync(index, fs.readFileSync(path.join(siteDir, 'index.html')));
    page = await visit(context, site.url);
    assert.equal(await newWorker(page), 'redundant', 'a store of mixed files is refused');
    assert.equal(await title(page), oldTitle);
    assert.equal(await styled(page), false);
    assert.deepEqual(await stores(page), [`velorata-${oldVersion}`]);
    await page.close();

    // The rebuild complete: the next visit still runs the old build whole
    // while it stores the new one; the visit after runs the new one.
    fs.writeFileSync(index, rebuiltIndex);
    assert.equal(writeServiceWorker(site.dir), newVersion);
    page = await visit(context, site.url);
    assert.equal(await newWorker(page), 'installed');
    assert.equal(await title(page), oldTitle, 'the page is of one build');
    assert.equal(await styled(page), false, 'the page is of one build');
    await page.close();
    page = await visit(context, site.url);
    await activeWorker(page);
    assert.equal(await title(page), 'Velorata rebuilt');
    assert.equal(await styled(page), true);
    assert.deepEqual(await stores(page), [`velorata-${newVersion}`]);
    assert.deepEqual(page.problems, []);
    await context.close();
});
