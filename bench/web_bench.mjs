// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's speed and weight, in Debian's chromium:
//   node bench/web_bench.mjs SITEDIR [loads] [keystrokes]
// - navigation start to the first painted result (the Element Timing of
//   Label5), against the page's floor: the same markup and stylesheet, font
//   and pictures, with the result already in it and no script, loads
//   interleaved;
// - a keystroke in Edit1 to the new result painted (the key's event time to
//   the end of the frame after Label5 changed), against the browser's own
//   floor for the same: the floor page with a one-line script that writes
//   into Label5 on every input, with no engine. Blocks of keys on the two
//   pages alternate, so that both meet the same load of the machine;
// - the transfer of a load at device scale 1, gzipped, and the whole site's.
// Prints key=value lines for scripts/bench.sh.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const require = createRequire(path.resolve('web/package.json'));
const { chromium } = require('playwright-core');
const { serve } = await import(path.resolve('web/serve.mjs'));

const [site, loadsArg, keysArg] = process.argv.slice(2);
const loads = Number(loadsArg || 20), keystrokes = Number(keysArg || 200);

// The floor: the site's own page with its script modules and the engine
// taken out and the start result written in.
const floorDir = fs.mkdtempSync(path.join(os.tmpdir(), 'velorata-floor-'));
fs.cpSync(site, floorDir, { recursive: true });
const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
const floorHtml = html.replace(/<script[^>]*><\/script>\n?/, '').replace(/<link rel="modulepreload"[^>]*>\n?/g, '')
    .replace(/(<span id="Label5"[^>]*>)(<\/span>)/, '$1666$2');
if (floorHtml === html || !floorHtml.includes('>666</span>')) throw new Error('the floor page could not be made from the site');
fs.writeFileSync(path.join(floorDir, 'index.html'), floorHtml);

const server = await serve(site);
const floorServer = await serve(floorDir);
const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});

async function firstResult(url) {
    const context = await browser.newContext({ deviceScaleFactor: 1 });
    await context.addInitScript(() => {
        window.__result = new Promise((resolve) => {
            new PerformanceObserver((list) => {
                for (const e of list.getEntries()) if (e.identifier === 'Label5') resolve(e.renderTime || e.loadTime);
            }).observe({ type: 'element', buffered: true });
        });
    });
    const page = await context.newPage();
    let bytes = 0;
    const files = [];
    page.on('response', async (r) => {
        try {
            const body = await r.body();
            bytes += zlib.gzipSync(body, { level: 9 }).length;
            files.push(new URL(r.url()).pathname);
        } catch { /* a response without a body */ }
    });
    await page.goto(url);
    const ms = await page.evaluate(() => window.__result);
    await page.waitForLoadState('networkidle');
    await context.close();
    return { ms, bytes, files };
}

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };
const pct = (v, q) => { const s = [...v].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };

const pageUrl = `http://127.0.0.1:${server.address().port}/`;
const floorUrl = `http://127.0.0.1:${floorServer.address().port}/`;
await firstResult(pageUrl);
await firstResult(floorUrl);
const pageMs = [], floorMs = [];
let transfer = 0;
for (let i = 0; i < loads; ++i) {
    const p = await firstResult(pageUrl);
    pageMs.push(p.ms);
    transfer = p.bytes;
    floorMs.push((await firstResult(floorUrl)).ms);
}

// Keystrokes: Backspace and "0" by turns, so that Edit1 holds "9" and "90"
// by turns and every key changes the result.
async function typing(url) {
    const context = await browser.newContext({ deviceScaleFactor: 1 });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForSelector('html[data-ready="true"]');
    await page.evaluate(() => {
        window.__keys = [];
        let t0 = 0;
        document.addEventListener('keydown', (e) => { t0 = e.timeStamp; }, true);
        new MutationObserver(() => {
            const start = t0;
            requestAnimationFrame(() => setTimeout(() => window.__keys.push(performance.now() - start), 0));
        }).observe(document.getElementById('Label5'), { childList: true, characterData: true, subtree: true });
    });
    await page.locator('#Edit1').click();
    await page.keyboard.press('End');
    return {
        async press(count) {
            const done = await page.evaluate(() => window.__keys.length);
            for (let i = 0; i < count; ++i) {
                await page.keyboard.press((done + i) % 2 ? '0' : 'Backspace');
                await page.evaluate((n) => new Promise((ok) => {
                    const wait = () => (window.__keys.length >= n ? ok() : setTimeout(wait, 1));
                    wait();
                }), done + i + 1);
            }
        },
        async times() { const t = await page.evaluate(() => window.__keys); await context.close(); return t; },
    };
}

fs.writeFileSync(path.join(floorDir, 'floor.js'),
    "document.getElementById('Edit1').addEventListener('input', (e) => { document.getElementById('Label5').textContent = String(e.target.value.length); });\n"
    + "document.documentElement.dataset.ready = 'true';\n");
fs.writeFileSync(path.join(floorDir, 'index.html'), floorHtml.replace('</body>', '<script src="floor.js"></script>\n</body>'));
const typingPage = await typing(pageUrl), typingFloor = await typing(floorUrl);
const block = 20;
for (let n = 0; n < keystrokes; n += block) {
    await typingPage.press(Math.min(block, keystrokes - n));
    await typingFloor.press(Math.min(block, keystrokes - n));
}
const keys = await typingPage.times(), floorKeys = await typingFloor.times();
await browser.close();
server.close();
floorServer.close();
fs.rmSync(floorDir, { recursive: true, force: true });

let site_gz = 0;
(function walk(dir) {
    for (const f of fs.readdirSync(dir, { withFileTypes: true })) {
        const p = path.join(dir, f.name);
        if (f.isDirectory()) walk(p);
        else site_gz += zlib.gzipSync(fs.readFileSync(p), { level: 9 }).length;
    }
})(site);

const out = {
    loads, page_ms: median(pageMs).toFixed(1), floor_ms: median(floorMs).toFixed(1),
    ratio: (median(pageMs) / median(floorMs)).toFixed(2),
    keystrokes, key_ms: median(keys).toFixed(2), key_p95_ms: pct(keys, 0.95).toFixed(2), key_max_ms: Math.max(...keys).toFixed(2),
    key_floor_ms: median(floorKeys).toFixed(2), key_floor_p95_ms: pct(floorKeys, 0.95).toFixed(2),
    key_ratio: (median(keys) / median(floorKeys)).toFixed(2), key_p95_ratio: (pct(keys, 0.95) / pct(floorKeys, 0.95)).toFixed(2),
    transfer_kb: (transfer / 1024).toFixed(1), site_kb: (site_gz / 1024).toFixed(1),
};
console.log(Object.entries(out).map(([k, v]) => `${k}=${v}`).join(' '));
