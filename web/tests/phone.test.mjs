// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page on phones, with touch: Playwright's device descriptors (a
// touch screen, a mobile viewport, device ratio 3) at 360 x 780 and
// 390 x 844, and the narrowest, 320 wide. The window is scaled as one
// picture to the width, its layout the window's; taps act as clicks; a
// finger held in help mode shows a note until it is lifted; Info opens and
// closes; the fields take what the window's take.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { chromium, devices } from 'playwright-core';
import { serve } from '../serve.mjs';
import { siteDir, shotsDir, inventory, launchArgs } from './harness.mjs';

const phones = [
    ['360x780', { ...devices['Galaxy S8'], viewport: { width: 360, height: 780 }, screen: { width: 360, height: 780 } }],
    ['390x844', { ...devices['iPhone 12'], viewport: { width: 390, height: 844 }, screen: { width: 390, height: 844 } }],
    ['320x568', devices['iPhone SE']],
];

let server, browser, url;
before(async () => {
    server = await serve(siteDir);
    url = `http://127.0.0.1:${server.address().port}/`;
    browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: launchArgs });
    fs.mkdirSync(shotsDir, { recursive: true });
});
after(async () => { await browser.close(); server.close(); });

async function open(descriptor) {
    const context = await browser.newContext({ ...descriptor, locale: 'it-IT', serviceWorkers: 'block' });
    const page = await context.newPage();
    const problems = [], foreign = [], pointers = [];
    page.on('pageerror', (e) => problems.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
    page.on('request', (r) => { if (new URL(r.url()).hostname !== '127.0.0.1') foreign.push(r.url()); });
    await page.exposeFunction('pointerSeen', (type) => pointers.push(type));
    await page.addInitScript(() => {
        document.addEventListener('pointerdown', (e) => window.pointerSeen(e.pointerType), true);
    });
    await page.goto(url);
    await page.waitForSelector('html[data-ready="true"]', { timeout: 10000 });
    return { context, page, problems, foreign, pointers };
}

// Every shown control's box in the page, and the client's, in CSS pixels
// of the viewport.
const boxes = (page) => page.evaluate(() => {
    const out = {};
    for (const el of document.querySelectorAll('#client [id], #client')) {
        if (!el.getClientRects().length) continue;
        const r = el.getBoundingClientRect();
        out[el.id] = { x: r.left, y: r.top, right: r.right, width: r.width, height: r.height };
    }
    return { boxes: out, width: window.innerWidth, scrollWidth: document.documentElement.scrollWidth };
});

// A finger held on a point and lifted, through the browser's own touch
// input (Playwright has taps only).
async function hold(context, page, selector, ms = 800) {
    const b = await page.locator(selector).boundingBox();
    const point = { x: b.x + b.width / 2, y: b.y + b.height / 2 };
    const cdp = await context.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    await page.waitForTimeout(ms);
    return async ({ slide = 0 } = {}) => {
        // A finger that slides before it lifts: the browser may take it
        // for a scroll and cancel the pointer; the note hides all the same.
        for (let dy = 8; dy <= slide; dy += 8) {
            await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: point.x, y: point.y + dy }] });
        }
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await cdp.detach();
    };
}

const shown = (page, id) => page.locator(`#${id}`).isVisible();
const text = (page, id) => page.locator(`#${id}`).evaluate((el) => (el.tagName === 'INPUT' ? el.value : el.textContent));

for (const [size, descriptor] of phones) {
    test(`at ${size} the whole window is on the screen, scaled as one picture from the window's layout`, async () => {
        const { context, page, problems, foreign } = await open(descriptor);
        for (const on of [false, true]) {
            if (on) await page.locator('#CheckBox1 input').tap();
            const got = await boxes(page);
            const want = inventory.states[on ? 'it-on' : 'it-off'];
            // A mobile browser zooms a page that is too wide out until it
            // fits: the screen's width is the device's, not the page's.
            assert.equal(got.width, descriptor.viewport.width, 'the page is not zoomed out to fit');
            assert.ok(got.scrollWidth <= got.width, `the page is ${got.scrollWidth} px wide on a screen of ${got.width}`);
            const client = got.boxes.client;
            const scale = client.width / want.clientWidth;
            assert.ok(scale <= 1 && scale > 0.8, `scale ${scale}`);
            assert.ok(Math.abs(client.height / want.clientHeight - scale) < 0.01, 'the same scale both ways');
            const wrong = [];
            for (const [name, w] of Object.entries(want.controls)) {
                const g = got.boxes[name];
                if (!w.shown || !g) continue;
                // The client clips what reaches past it, as the window's does.
                const right = Math.min(g.right, client.x + client.width);
                if (g.x < 0 || right > got.width) wrong.push(`${name} shows at ${g.x}..${right}`);
                // Where the window has it, at the scale.
                for (const [k, v] of [['x', w.x * scale + client.x], ['y', w.y * scale + client.y], ['width', w.width * scale], ['height', w.height * scale]]) {
                    if (Math.abs(g[k] - v) > 1) wrong.push(`${name}.${k}: ${g[k].toFixed(1)}, window ${v.toFixed(1)}`);
                }
            }
            assert.deepEqual(wrong, []);
            if (on) await page.screenshot({ path: path.join(shotsDir, `phone-${size}-on.png`) });
            const form = await page.locator('#Form1').boundingBox();
            assert.ok(form.x >= 0 && form.x + form.width <= got.width, `the window lies at ${form.x}..${form.x + form.width}`);
        }
        // Crisp at the device's ratio: the pictures and the indicators' sprite
        // of that ratio.
        const ratio = descriptor.deviceScaleFactor;
        const loaded = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname));
        assert.ok(loaded.includes(`/pictures/indicators@${ratio}x.png`), `indicators at ${ratio}x: ${loaded}`);
        const sources = await page.locator('#client img').evaluateAll((imgs) => imgs.map((i) => new URL(i.currentSrc).pathname));
        assert.deepEqual(sources.filter((s) => !s.endsWith(`@${ratio}x.png`)), []);
        assert.deepEqual(problems, []);
        assert.deepEqual(foreign, []);
        await context.close();
    });
}

for (const [size, descriptor] of phones.slice(0, 2)) {
    test(`at ${size} taps act as clicks, a held finger shows a help note, Info opens and closes`, async () => {
        const { context, page, problems, foreign, pointers } = await open(descriptor);
        await page.screenshot({ path: path.join(shotsDir, `phone-${size}.png`) });
        // The screen's one zoom is the page's own, and the controls take no
        // double-tap zoom or wait for one.
        assert.equal(await page.locator('meta[name="viewport"]').getAttribute('content'), 'width=device-width, initial-scale=1');
        assert.equal(await page.locator('#RadioButton2').evaluate((e) => getComputedStyle(e).touchAction), 'manipulation');

        // A tap on a disc computes, as a click does.
        const before = await text(page, 'Label5');
        await page.locator('#RadioButton2').tap();
        assert.equal(await page.locator('#RadioButton2 input').isChecked(), true);
        assert.equal(await text(page, 'Label5'), await page.evaluate(() => window.velorata.register('Label5')));
        assert.notEqual(await text(page, 'Label5'), before);
        // The arrows step at a tap.
        const length = Number(await text(page, 'Edit1'));
        await page.locator('#UpDown1 .up').tap();
        assert.equal(await text(page, 'Edit1'), String(length + 1));

        // The fields ask for the keypad with a decimal separator, and take
        // any text, as the window's do: a decimal comma, and letters, whose
        // error the engine reports.
        for (const edit of ['Edit1', 'Edit3']) assert.equal(await page.locator(`#${edit}`).getAttribute('inputmode'), 'decimal');
        // Each text goes in whole over the selection, as a keypad's
        // suggestion or a paste puts it.
        const enter = async (value) => {
            await page.locator('#Edit1').tap();
            await page.locator('#Edit1').selectText();
            await page.keyboard.insertText(value);
        };
        await enter('1,5');
        assert.equal(await text(page, 'Edit1'), '1,5');
        assert.equal(await page.evaluate(() => window.velorata.register('Edit1')), '1,5');
        assert.equal(await page.locator('#ErrorDisplay').isVisible(), false, 'a decimal comma is a number');
        await enter('9x');
        assert.equal(await text(page, 'Edit1'), '9x');
        assert.equal(await page.locator('#ErrorDisplay').isVisible(), true, 'letters lead to the error box');
        await page.locator('#ErrorDisplay-OK').tap();
        assert.equal(await page.locator('#ErrorDisplay').isVisible(), false);
        await enter('90');

        // Help mode: a held finger shows the note, lifting it hides it by
        // the release rules; the check box's note covers the language box
        // while it is held.
        await page.locator('#Image6').tap();
        assert.equal(await page.locator('#Edit1').getAttribute('data-cursor'), '-20', 'help mode: the help pointer on the length field');
        for (const [selector, note, alsoHidden, slide] of [['#Label5', 'Memo7'], ['#Label5', 'Memo7', null, 64], ['#Edit1', 'Memo3'],
            ['#GroupBox2-caption', 'Memo1'], ['#CheckBox1 span', 'Memo4', 'ComboBox2']]) {
            const lift = await hold(context, page, selector);
            assert.equal(await shown(page, note), true, `${note} while a finger is held on ${selector}`);
            if (alsoHidden) assert.equal(await shown(page, alsoHidden), false);
            if (selector === '#Label5') await page.screenshot({ path: path.join(shotsDir, `phone-${size}-help.png`) });
            await lift({ slide });
            assert.equal(await shown(page, note), false, `${note} after the finger is lifted`);
            if (alsoHidden) assert.equal(await shown(page, alsoHidden), true);
        }
        assert.ok(pointers.length > 0 && pointers.every((t) => t === 'touch'), `pointers: ${pointers}`);

        // Info: within the screen, and its Esci closes it.
        await page.locator('#Button2').tap();
        assert.equal(await page.locator('#Form2').isVisible(), true);
        const info = await page.locator('#Form2 .window').boundingBox();
        const width = descriptor.viewport.width;
        assert.ok(info.x >= 0 && info.x + info.width <= width, `Info lies at ${info.x}..${info.x + info.width}`);
        await page.screenshot({ path: path.join(shotsDir, `phone-${size}-info.png`) });
        await page.locator('#Form2-Button1').tap();
        assert.equal(await page.locator('#Form2').isVisible(), false);
        assert.deepEqual(problems, []);
        assert.deepEqual(foreign, []);
        await context.close();
    });
}

test('on a desktop screen the window stays at 1:1', async () => {
    const { context, page } = await open({ viewport: { width: 1280, height: 800 } });
    const client = await page.locator('#client').boundingBox();
    assert.deepEqual([client.width, client.height], [inventory.states['it-off'].clientWidth, inventory.states['it-off'].clientHeight]);
    assert.equal(await page.locator('#Form1').evaluate((f) => new DOMMatrix(getComputedStyle(f).transform).isIdentity), true);
    await page.screenshot({ path: path.join(shotsDir, 'desktop-1280x800.png') });
    await context.close();
});
