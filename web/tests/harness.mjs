// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What every browser test shares: the built site served on 127.0.0.1,
// Debian's chromium driven by playwright-core (no browser is downloaded),
// and the window's own inventory as the exporter wrote it.
//   VELORATA_SITE     the built site (default build-web/site)
//   VELORATA_EXPORT   the exporter's output (default build-web/export)
//   VELORATA_SHOTS    where screenshots go (default build-web/shots)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = process.env.VELORATA_SITE || path.join(root, 'build-web/site');
export const exportDir = process.env.VELORATA_EXPORT || path.join(root, 'build-web/export');
export const shotsDir = process.env.VELORATA_SHOTS || path.join(root, 'build-web/shots');
export const inventory = JSON.parse(fs.readFileSync(path.join(exportDir, 'window.json'), 'utf8'));

export const launchArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run'];

// One browser and one server for a test file; each test takes a fresh page
// (a fresh context: its own storage).
export async function start() {
    const server = await serve(siteDir);
    const url = `http://127.0.0.1:${server.address().port}/`;
    const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: launchArgs });
    const contexts = [];
    // `language`, when given, is what navigator.language says in place of the
    // context's locale (which stays the default locale of the page's Intl).
    // `prepare(context)`, when given, runs before the page opens (its routes
    // come before the harness's own).
    async function open({ scale = 1, locale = 'it-IT', language, storage = {}, blockStorage = false, bypassCSP = false, prepare } = {}) {
        const context = await browser.newContext({ deviceScaleFactor: scale, locale, bypassCSP, viewport: { width: 520, height: 560 } });
        contexts.push(context);
        // No request may leave 127.0.0.1.
        const foreign = [];
        await context.route('**/*', (route) => {
            const u = new URL(route.request().url());
            if (u.hostname !== '127.0.0.1') {
                foreign.push(u.href);
                return route.abort();
            }
            return route.continue();
        });
        await context.addInitScript(({ storage, blockStorage, language }) => {
            if (language !== undefined) Object.defineProperty(Navigator.prototype, 'language', { get: () => language });
            if (blockStorage) {
                Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('blocked', 'SecurityError'); } });
            } else {
                for (const [k, v] of Object.entries(storage)) window.localStorage.setItem(k, v);
            }
        }, { storage, blockStorage, language });
        if (prepare) await prepare(context);
        const page = await context.newPage();
        const problems = [];
        page.on('pageerror', (e) => problems.push(e.message));
        page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
        await page.goto(url);
        await page.waitForSelector('html[data-ready="true"]', { timeout: 10000 });
        page.problems = problems;
        page.foreign = foreign;
        return page;
    }
    async function stop() {
        for (const c of contexts) await c.close().catch(() => {});
        await browser.close();
        server.close();
    }
    return { url, browser, open, stop };
}

// The centre of an element, for real mouse events.
export async function centre(page, selector) {
    const b = await page.locator(selector).boundingBox();
    return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
}

export async function click(page, selector, button = 'left') {
    const { x, y } = await centre(page, selector);
    await page.mouse.click(x, y, { button });
}

// Selects everything in a field and types over it, as a user does.
export async function typeInto(page, selector, text) {
    await click(page, selector);
    await page.keyboard.press('Control+A');
    if (text === '') await page.keyboard.press('Delete');
    else await page.keyboard.type(text);
}

export const text = (page, id) => page.locator(`#${id}`).evaluate((el) => (el.tagName === 'INPUT' ? el.value : el.textContent));
export const register = (page, reg) => page.evaluate((r) => window.velorata.register(r), reg);
export const errorBox = (page) => page.evaluate(() => {
    const box = document.getElementById('ErrorDisplay');
    return box.hidden ? null : document.getElementById('ErrorDisplay-text').textContent;
});
export async function dismissError(page) {
    await click(page, '#ErrorDisplay-OK');
}
