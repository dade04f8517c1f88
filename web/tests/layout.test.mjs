// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page against the window's own inventory: every shown control's box
// within 1 px of the window's, and its text, in both languages and both
// layouts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { start, inventory, click } from './harness.mjs';

let b;
before(async () => { b = await start(); });
after(async () => { await b.stop(); });

const kinds = new Map(inventory.controls.map((c) => [c.name, c.kind]));
const unseen = new Set(['Edit2', 'Label11', 'Label13']);

// Boxes as the page lays them out, relative to the client area.
async function boxes(page) {
    return page.evaluate(() => {
        const client = document.getElementById('client').getBoundingClientRect();
        const out = {};
        for (const el of document.querySelectorAll('#client [id]')) {
            const r = el.getBoundingClientRect();
            const shown = el.getClientRects().length > 0;
            const t = el.matches('.radio, .check') ? el.querySelector('span').textContent
                : el.matches('.group') ? el.querySelector('.caption').textContent
                : el.tagName === 'INPUT' ? el.value : el.tagName === 'SELECT' || el.tagName === 'TEXTAREA' ? null : el.textContent;
            out[el.id] = { x: r.left - client.left, y: r.top - client.top, width: r.width, height: r.height, shown, text: t };
        }
        out.client = { width: client.width, height: client.height };
        return out;
    });
}

for (const [key, lang, on] of [['it-off', 0, false], ['it-on', 0, true], ['en-off', 1, false], ['en-on', 1, true]]) {
    test(`the page lays out the window as it shows ${key}`, async () => {
        const page = await b.open({ storage: lang ? { 'velorata.language': 'en' } : {} });
        if (on) await click(page, '#CheckBox1 input');
        const got = await boxes(page);
        const want = inventory.states[key];
        assert.deepEqual([got.client.width, got.client.height], [want.clientWidth, want.clientHeight], 'client area');
        const wrong = [];
        for (const [name, w] of Object.entries(want.controls)) {
            if (unseen.has(name) || kinds.get(name) === 'memo') continue;
            const g = got[name];
            assert.ok(g, `${name} is in the page`);
            if (g.shown !== w.shown) { wrong.push(`${name}: shown ${g.shown}, window ${w.shown}`); continue; }
            if (!w.shown) continue;
            for (const k of ['x', 'y', 'width', 'height']) {
                if (Math.abs(g[k] - w[k]) > 1) wrong.push(`${name}.${k}: page ${g[k]}, window ${w[k]}`);
            }
            if (g.text !== null && kinds.get(name) !== 'status' && kinds.get(name) !== 'updown' && kinds.get(name) !== 'image' && kinds.get(name) !== 'bevel') {
                if (g.text !== w.text) wrong.push(`${name}: text ${JSON.stringify(g.text)}, window ${JSON.stringify(w.text)}`);
            }
        }
        assert.deepEqual(wrong, []);
        assert.deepEqual(page.problems, []);
        assert.deepEqual(page.foreign, []);
    });
}

// The policy itself, not only the absence of foreign requests: what the page
// does not load today must stay refused if a text or a picture ever asks.
test('the page\'s policy refuses an inline script and any other host', async () => {
    const page = await b.open();
    const got = await page.evaluate(async () => {
        const refused = [];
        document.addEventListener('securitypolicyviolation', (e) => refused.push(e.effectiveDirective));
        const script = document.createElement('script');
        script.textContent = 'window.inlineRan = true;';
        document.body.append(script);
        const img = new Image();
        img.src = 'http://192.0.2.1/picture.png';
        document.body.append(img);
        for (let i = 0; i < 100 && refused.length < 2; ++i) await new Promise((r) => setTimeout(r, 20));
        return { refused: refused.sort(), ran: window.inlineRan === true };
    });
    assert.deepEqual(got, { refused: ['img-src', 'script-src-elem'], ran: false });
});
