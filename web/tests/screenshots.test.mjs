// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Screenshots at device scale 1 and 2 for a person to look at beside the
// window's own (the exporter's desktop/*.png): both languages, both layouts,
// a help note, the Info dialog, an error box. At scale 1 the page's client
// area is compared with the window's, pixel by pixel, within a tolerance
// that allows for the two text renderers.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { start, shotsDir, exportDir, inventory } from './harness.mjs';

let b;
before(async () => { b = await start(); fs.mkdirSync(shotsDir, { recursive: true }); });
after(async () => { await b.stop(); });

// PNGs are decoded in a page of its own: the site's policy loads no data: image.
let comparing = null;
const comparer = async () => (comparing ||= await b.open({ bypassCSP: true }));

// Share of pixels whose colour differs by more than `tolerance` in any channel.
async function difference(page, a, bPath) {
    return page.evaluate(async ([one, two]) => {
        const load = async (png) => {
            const img = new Image();
            img.src = `data:image/png;base64,${png}`;
            await img.decode();
            // Averaged over 4 x 4 blocks: two text renderers' antialiasing
            // evens out, a missing frame, fill or picture does not.
            const w = Math.floor(img.width / 4), h = Math.floor(img.height / 4);
            const c = new OffscreenCanvas(w, h);
            const g = c.getContext('2d');
            g.imageSmoothingQuality = 'high';
            g.drawImage(img, 0, 0, w, h);
            const data = g.getImageData(0, 0, w, h);
            data.original = [img.width, img.height];
            return data;
        };
        const x = await load(one), y = await load(two);
        if (x.width !== y.width || x.height !== y.height) return { size: [x.original, y.original] };
        let off = 0;
        for (let i = 0; i < x.data.length; i += 4) {
            for (let k = 0; k < 3; ++k) if (Math.abs(x.data[i + k] - y.data[i + k]) > 40) { off++; break; }
        }
        return { share: off / (x.width * x.height) };
    }, [fs.readFileSync(a).toString('base64'), fs.readFileSync(bPath).toString('base64')]);
}

for (const scale of [1, 2]) {
    test(`screenshots at device scale ${scale}`, async () => {
        for (const [lang, storage] of [['it', {}], ['en', { 'velorata.language': 'en' }]]) {
            const page = await b.open({ scale, storage });
            const shot = async (name, selector = '#Form1') => {
                const file = path.join(shotsDir, `${name}@${scale}x.png`);
                await page.locator(selector).screenshot({ path: file });
                return file;
            };
            const off = path.join(shotsDir, `client-${lang}-off@${scale}x.png`);
            await page.locator('#client').screenshot({ path: off });
            await shot(`window-${lang}-off`);
            await page.locator('#CheckBox1 input').click();
            const on = path.join(shotsDir, `client-${lang}-on@${scale}x.png`);
            await page.locator('#client').screenshot({ path: on });
            await shot(`window-${lang}-on`);
            if (scale === 1) {
                for (const [file, key] of [[off, `${lang}-off`], [on, `${lang}-on`]]) {
                    const d = await difference(await comparer(), file, path.join(exportDir, 'desktop', `${key}.png`));
                    console.log(`${key}: ${(d.share * 100).toFixed(2)}% of 4 x 4 blocks differ from the window`);
                    assert.ok(d.share !== undefined, `sizes differ: ${JSON.stringify(d.size)}`);
                    assert.ok(d.share < 0.02, `${key}: ${(d.share * 100).toFixed(1)}% of pixels differ`);
                }
            }
            await page.locator('#Image6').click();
            const box = await page.locator('#Label9').boundingBox();
            await page.mouse.move(box.x + 2, box.y + 2);
            await page.mouse.down();
            await shot(`help-note-${lang}`);
            await page.mouse.up();
            await page.locator('#Button2').click();
            await shot(`info-${lang}`, '#Form2 .window');
            await page.locator('#Form2-Button1').click();
            await page.locator('#Edit3').fill('x');
            await page.locator('#Edit3').dispatchEvent('input');
            await shot(`error-${lang}`, '#ErrorDisplay .window');
            await page.locator('#ErrorDisplay-OK').click();
        }
    });
}

// The check box's and radio buttons' indicators against the window's own
// (the exporter's grabs of the window at the same device scale), in every
// state the page shows, over the indicator's box only (the two text
// renderers differ beside it). A channel may differ by 3 levels of 255:
// the radio button's antialiased rim lies in the picture as a partly
// transparent pixel that the browser blends onto the ground again, and that
// round trip through 8-bit straight alpha moves it by up to 2 levels;
// anything visibly wrong (a browser-drawn box, a pixel of offset, a wrong
// state's picture, a blurred scale) moves far more.
const indicatorCases = [
    // [kind, state, control, how the page gets there]
    ['check', 'off', 'CheckBox1', {}],
    ['check', 'on', 'CheckBox1', { checked: true }],
    ['check', 'off-down', 'CheckBox1', { down: true }],
    ['check', 'on-down', 'CheckBox1', { checked: true, down: true }],
    ['check', 'off-disabled', 'CheckBox1', { disabled: true }],
    ['check', 'on-disabled', 'CheckBox1', { checked: true, disabled: true }],
    ['radio', 'off', 'RadioButton2', {}],
    ['radio', 'on', 'RadioButton1', {}],
    ['radio', 'off-down', 'RadioButton2', { down: true }],
    ['radio', 'on-down', 'RadioButton1', { down: true }],
    ['radio', 'off-disabled', 'RadioButton2', { disabled: true }],
    ['radio', 'on-disabled', 'RadioButton1', { disabled: true }],
];

async function pixels(page, pngs) {
    return page.evaluate(async (list) => Promise.all(list.map(async ([png, x, y, w, h]) => {
        const img = new Image();
        img.src = `data:image/png;base64,${png}`;
        await img.decode();
        const g = new OffscreenCanvas(w, h).getContext('2d');
        g.drawImage(img, -x, -y);
        return Array.from(g.getImageData(0, 0, w, h).data);
    })), pngs);
}

for (const scale of [1, 2]) {
    test(`the check box and radio buttons draw the window's indicators at device scale ${scale}`, async () => {
        const wrong = [];
        const page = await b.open({ scale });
        for (const [kind, state, name, { checked, down, disabled }] of indicatorCases) {
            const [x, y, w, h] = inventory.states['it-off'].controls[name].indicator;
            // Set without events, and put back after: the look of the state,
            // not the layout it leads to.
            const set = (values) => page.locator(`#${name} input`).evaluate((el, [c, d]) => {
                if (c !== undefined) el.checked = c;
                if (d !== undefined) el.disabled = d;
            }, values);
            const was = await page.locator(`#${name} input`).evaluate((el) => [el.checked, el.disabled]);
            await set([checked, disabled]);
            const box = await page.locator(`#${name}`).boundingBox();
            if (down) {
                await page.mouse.move(box.x + box.width - 4, box.y + box.height / 2);
                await page.mouse.down();
            }
            const shot = await page.screenshot({ clip: { x: box.x + x, y: box.y + y, width: w, height: h } });
            if (down) {
                // Released away from the control: no click, as in the window.
                await page.mouse.move(0, 0);
                await page.mouse.up();
            }
            await set(was);
            fs.writeFileSync(path.join(shotsDir, `indicator-${kind}-${state}@${scale}x.png`), shot);
            const grab = fs.readFileSync(path.join(exportDir, 'desktop', 'indicators', `${kind}-${state}@${scale}x.png`));
            const [got, want] = await pixels(await comparer(), [
                [shot.toString('base64'), 0, 0, w * scale, h * scale],
                [grab.toString('base64'), x * scale, y * scale, w * scale, h * scale],
            ]);
            let off = 0, most = 0;
            for (let i = 0; i < want.length; i += 4) {
                const d = Math.max(...[0, 1, 2].map((k) => Math.abs(got[i + k] - want[i + k])));
                most = Math.max(most, d);
                if (d > 3) off++;
            }
            console.log(`${kind} ${state} @${scale}x: ${off} pixels differ, a channel by at most ${most}`);
            if (off) wrong.push(`${kind} ${state}: ${off} of ${w * h * scale * scale} pixels differ`);
        }
        assert.deepEqual(wrong, []);
    });
}
