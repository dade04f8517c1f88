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
import { start, shotsDir, exportDir } from './harness.mjs';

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
