// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page in the three browser engines, each from Debian and driven by a
// client from npm (no browser is downloaded):
//   chromium          Debian's chromium through playwright-core
//   firefox           Debian's firefox-esr through puppeteer-core, WebDriver BiDi
//   webkit-C          Debian's WebKitGTK MiniBrowser through WebKitWebDriver and
//   webkit-it         selenium-webdriver, on a private Xvfb display, under
//                     LANG=C.UTF-8 and LANG=it_IT.UTF-8
//   VELORATA_ENGINES  a comma-separated choice of these (default: all)
// Each engine gets the same small set of calls (real mouse and keyboard
// input at page coordinates, a script run in the page, screenshots), so
// one test body runs in all of them. Errors, rejected promises, refused
// loads and policy violations are caught in the page by page-listeners.js,
// which the test server adds as a script of the site's own origin: the
// site's policy stays as it is and WebKit, whose driver passes on no
// console, is watched as the others are.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';
import { Builder, Capabilities, Key, Button, Origin } from 'selenium-webdriver';
import { serve } from '../serve.mjs';
import { siteDir, launchArgs } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const listeners = fs.readFileSync(path.join(here, 'page-listeners.js'), 'utf8');
const viewport = { width: 520, height: 560 };

// Waits for the page to have started; on a timeout the message carries what
// the page's listeners caught, which says why.
async function ready(p, ms = 10000) {
    const until = Date.now() + ms;
    for (;;) {
        const state = await p.eval(() => ({ ready: document.documentElement.dataset.ready === 'true', problems: window.__problems }));
        if (state.ready) return;
        if (Date.now() > until) throw new Error(`the page did not start: ${JSON.stringify(state.problems)}`);
        await new Promise((r) => setTimeout(r, 50));
    }
}

// What every engine's page offers beyond its driver: boxes and centres from
// the page itself, and real clicks at them.
function common(p) {
    p.box = (selector) => p.eval((s) => {
        const r = document.querySelector(s).getBoundingClientRect();
        return { x: r.left, y: r.top, width: r.width, height: r.height };
    }, selector);
    p.centre = async (selector) => {
        const b = await p.box(selector);
        return { x: Math.round(b.x + b.width / 2), y: Math.round(b.y + b.height / 2) };
    };
    p.click = async (selector) => {
        const c = await p.centre(selector);
        await p.down(c);
        await p.up();
    };
    p.reload = async () => {
        await p.refresh();
        await ready(p);
    };
    p.problems = () => p.eval(() => window.__problems);
    return p;
}

function chromiumEngine() {
    let browser;
    return {
        name: 'chromium',
        separator: ',',
        async launch() {
            browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: launchArgs });
        },
        async open(url) {
            const context = await browser.newContext({ locale: 'it-IT', viewport });
            const page = await context.newPage();
            const p = common({
                url,
                eval: (fn, arg) => page.evaluate(fn, arg),
                navigate: (u) => page.goto(u),
                refresh: () => page.reload(),
                down: async ({ x, y }) => { await page.mouse.move(x, y); await page.mouse.down(); },
                up: () => page.mouse.up(),
                type: (text) => page.keyboard.type(text),
                press: (key) => page.keyboard.press(key),
                selectAll: () => page.keyboard.press('Control+A'),
                shot: (selector, file) => page.locator(selector).screenshot({ path: file }),
                close: () => context.close(),
            });
            await p.navigate(url);
            await ready(p);
            return p;
        },
        async stop() { await browser?.close(); },
    };
}

function firefoxEngine() {
    let browser;
    return {
        name: 'firefox',
        separator: ',',
        async launch() {
            browser = await puppeteer.launch({
                browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr', headless: true,
                extraPrefsFirefox: { 'intl.accept_languages': 'it-IT' },
            });
        },
        async open(url) {
            // A context of its own: fresh storage for each page.
            const context = await browser.createBrowserContext();
            const page = await context.newPage();
            await page.setViewport(viewport);
            const p = common({
                url,
                eval: (fn, arg) => page.evaluate(fn, arg),
                navigate: (u) => page.goto(u),
                refresh: () => page.reload(),
                down: async ({ x, y }) => { await page.mouse.move(x, y); await page.mouse.down(); },
                up: () => page.mouse.up(),
                type: (text) => page.keyboard.type(text),
                press: (key) => page.keyboard.press(key),
                selectAll: async () => {
                    await page.keyboard.down('Control');
                    await page.keyboard.press('a');
                    await page.keyboard.up('Control');
                },
                shot: async (selector, file) => (await page.$(selector)).screenshot({ path: file }),
                close: () => context.close(),
            });
            await p.navigate(url);
            await ready(p);
            return p;
        },
        async stop() { await browser?.close(); },
    };
}

const freePort = () => new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
        const { port } = s.address();
        s.close(() => resolve(port));
    });
});

// A private X display: Xvfb picks a free number and writes it to fd 3.
async function startXvfb() {
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-dpi', '96', '-nolisten', 'tcp'],
        { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    const display = await new Promise((resolve, reject) => {
        let got = '';
        x.stdio[3].on('data', (d) => {
            got += d;
            if (got.includes('\n')) resolve(`:${got.trim()}`);
        });
        x.on('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
    });
    // Never left behind, even by a test run that is ended early.
    const stop = () => x.kill();
    process.on('exit', stop);
    return { display, stop };
}

let xvfb = null;
let xvfbUsers = 0;

// Debian's WebKitGTK: its MiniBrowser in automation mode, one driver
// process per language setting (the browser takes its language from LANG).
function webkitEngine(lang, separator) {
    let driverProcess, port;
    const sessions = [];
    async function startDriver() {
        port = await freePort();
        const env = { ...process.env, DISPLAY: xvfb.display, LANG: lang, LANGUAGE: '' };
        delete env.LC_ALL;
        delete env.WAYLAND_DISPLAY;
        driverProcess = spawn(process.env.WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'],
            { stdio: ['ignore', 'ignore', 'inherit'], env });
        process.on('exit', () => driverProcess.kill());
        for (let i = 0; i < 100; ++i) {
            const up = await new Promise((resolve) => {
                const c = net.connect(port, '127.0.0.1', () => { c.end(); resolve(true); });
                c.on('error', () => resolve(false));
            });
            if (up) return;
            await new Promise((r) => setTimeout(r, 50));
        }
        throw new Error('WebKitWebDriver did not start');
    }
    // A new session starts a fresh MiniBrowser, which WebKitWebDriver then
    // waits for with no limit of its own. Seen once on a loaded machine: a
    // MiniBrowser that could not open the display, and a session that never
    // came. So a session that has not started within 20 s is given up with
    // its driver, and tried once more with a new one; a second failure is
    // the test's.
    async function newSession(caps) {
        for (let attempt = 1; ; ++attempt) {
            let timer;
            const late = new Promise((_, reject) => {
                timer = setTimeout(() => reject(new Error('WebKitWebDriver started no session within 20 s')), 20000);
            });
            const session = new Builder().usingServer(`http://127.0.0.1:${port}/`).withCapabilities(caps).build();
            try {
                return await Promise.race([session, late]);
            } catch (e) {
                session.then((d) => d.quit(), () => {}).catch(() => {});
                if (attempt >= 2) throw e;
                driverProcess.kill();
                await startDriver();
            } finally {
                clearTimeout(timer);
            }
        }
    }
    return {
        name: `webkit-${lang.split(/[._]/)[0]}`,
        separator,
        async launch() {
            if (!xvfbUsers++) xvfb = await startXvfb();
            await startDriver();
        },
        async open(url) {
            const caps = new Capabilities({
                browserName: 'MiniBrowser',
                'webkitgtk:browserOptions': {
                    binary: process.env.WEBKIT_BROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
                    args: ['--automation'],
                },
            });
            // A session of its own: a fresh browser, with fresh storage. The
            // driver keeps one session at a time, so the previous page ends.
            for (const s of sessions.splice(0)) await s.quit().catch(() => {});
            const driver = await newSession(caps);
            sessions.push(driver);
            await driver.manage().window().setRect(viewport);
            // The keys the tests press, by the names the other drivers take.
            const keys = { Enter: Key.ENTER, End: Key.END, Home: Key.HOME, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, Backspace: Key.BACK_SPACE, Delete: Key.DELETE };
            const p = common({
                url,
                // The driver waits for a promise that the script returns.
                eval: (fn, arg) => driver.executeScript(`return (${fn})(arguments[0]);`, arg),
                navigate: (u) => driver.get(u),
                refresh: () => driver.navigate().refresh(),
                down: ({ x, y }) => driver.actions().move({ x, y, origin: Origin.VIEWPORT }).press(Button.LEFT).perform(),
                up: () => driver.actions().release(Button.LEFT).perform(),
                type: (text) => driver.actions().sendKeys(text).perform(),
                press: (key) => {
                    if (!keys[key]) throw new Error(`no WebKit key for ${key}`);
                    return driver.actions().sendKeys(keys[key]).perform();
                },
                selectAll: () => driver.actions().keyDown(Key.CONTROL).sendKeys('a').keyUp(Key.CONTROL).perform(),
                // WebKitGTK's element screenshot is taken from a place shifted
                // by the MiniBrowser's own bar above the page: the page's
                // screenshot, cut to the element's box here by ImageMagick's convert
                // (Debian's, which the set-up installs), is not.
                shot: async (selector, file) => {
                    // Its screenshot is of the last frame painted, which can
                    // still be one from before the last change: two frames on.
                    await p.eval(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
                    const b = await p.box(selector);
                    fs.writeFileSync(`${file}.page.png`, Buffer.from(await driver.takeScreenshot(), 'base64'));
                    const crop = `${Math.round(b.width)}x${Math.round(b.height)}+${Math.round(b.x)}+${Math.round(b.y)}`;
                    const done = spawnSync('/usr/bin/convert', [`${file}.page.png`, '-crop', crop, '+repage', file]);
                    fs.rmSync(`${file}.page.png`, { force: true });
                    if (done.status !== 0) throw new Error(`convert: ${done.stderr}`);
                },
                close: async () => {
                    const i = sessions.indexOf(driver);
                    if (i < 0) return;
                    sessions.splice(i, 1);
                    await driver.quit();
                },
            });
            await p.navigate(url);
            await ready(p);
            return p;
        },
        async stop() {
            for (const s of [...sessions]) await s.quit().catch(() => {});
            driverProcess?.kill();
            if (!--xvfbUsers) xvfb?.stop();
        },
    };
}

const all = {
    chromium: chromiumEngine,
    firefox: firefoxEngine,
    'webkit-C': () => webkitEngine('C.UTF-8', '.'),
    'webkit-it': () => webkitEngine('it_IT.UTF-8', ','),
};

export const engineNames = (process.env.VELORATA_ENGINES || Object.keys(all).join(',')).split(',').filter(Boolean);
for (const n of engineNames) if (!all[n]) throw new Error(`no engine ${n}: ${Object.keys(all).join(', ')}`);

// One engine and one test server for a group of tests; each open() is a
// fresh page (fresh storage), closed by stop(). `requests` lists every path
// the server was asked for, in order.
export async function startEngine(name) {
    const engine = all[name]();
    const requests = [];
    const server = await serve(siteDir, 0, { requests, files: { '/__tests__/page-listeners.js': listeners } });
    const url = `http://127.0.0.1:${server.address().port}/`;
    try {
        await engine.launch();
    } catch (e) {
        await engine.stop().catch(() => {});
        server.close();
        throw e;
    }
    const pages = [];
    return {
        name: engine.name,
        separator: engine.separator,
        url,
        requests,
        async open() {
            const p = await engine.open(url);
            pages.push(p);
            return p;
        },
        async stop() {
            for (const p of pages) await p.close().catch(() => {});
            await engine.stop();
            server.close();
        },
    };
}
