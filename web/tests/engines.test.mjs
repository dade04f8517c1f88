// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's behaviours in each browser engine (engines.mjs): the start, the
// engine's one fetch, the decimal separator, typing and the arrows, the error
// box, help mode with a held press, Info, the language kept over a reload,
// the disk-space layout against the window's, the policy and no foreign
// request. Screenshots of the start, a help note, Info and the disk-space
// layout go to VELORATA_SHOTS/<engine>/, to be looked at beside the window's
// own (the exporter's desktop/*.png).
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { inventory, shotsDir } from './harness.mjs';
import { engineNames, startEngine } from './engines.mjs';

const text = (p, id) => p.eval((i) => {
    const el = document.getElementById(i);
    return el.tagName === 'INPUT' || el.tagName === 'TEXTAREA' ? el.value : el.textContent;
}, id);
const shown = (p, id) => p.eval((i) => document.getElementById(i).getClientRects().length > 0, id);
const register = (p, reg) => p.eval((r) => window.velorata.register(r), reg);
const errorBox = (p) => p.eval(() => (document.getElementById('ErrorDisplay').hidden ? null : document.getElementById('ErrorDisplay-text').textContent));

async function typeInto(p, selector, value) {
    await p.click(selector);
    await p.selectAll();
    await p.type(value);
}

// What a user's choice in a drop-down list does to it: the choice and its
// change event (the page's language list is a native select, whose popup the
// drivers do not reach alike).
const choose = (p, id, index) => p.eval(([i, n]) => {
    const s = document.getElementById(i);
    s.selectedIndex = n;
    s.dispatchEvent(new Event('change', { bubbles: true }));
}, [id, index]);

// A driver that stops answering fails its test instead of holding CI.
const limit = { timeout: 60000 };

for (const name of engineNames) {
    describe(name, () => {
        let b;
        let shots;
        before(async () => {
            b = await startEngine(name);
            shots = path.join(shotsDir, name);
            fs.mkdirSync(shots, { recursive: true });
        }, limit);
        after(async () => { await b?.stop(); });

        test('starts with the start result, fetches the engine once, and reads numbers with the browser language\'s separator', limit, async () => {
            const from = b.requests.length;
            const p = await b.open();
            assert.equal(await text(p, 'Label5'), '666');
            await p.shot('#Form1', path.join(shots, 'start.png'));
            // A second fetch would come while the first is compiled; give it time to show.
            await new Promise((r) => setTimeout(r, 300));
            const fetched = b.requests.slice(from).filter((r) => r === '/velorata-engine.wasm').length;
            assert.equal(fetched, 1, 'fetches of the engine');
            await p.click('#CheckBox1 input');
            await typeInto(p, '#Edit1', '7');
            // Disk space leaves the unrounded audio size in Label11.
            const size = await register(p, 'Label11');
            assert.match(size, b.separator === ',' ? /^\d+,\d+$/ : /^\d+\.\d+$/);
            assert.deepEqual(await p.problems(), []);
        });

        test('typing and the arrows: the field\'s limit, the caps of Up and Down, a negative result is "Errore"', limit, async () => {
            const p = await b.open();
            await typeInto(p, '#Edit1', '12345');
            assert.equal(await text(p, 'Edit1'), '123');
            await typeInto(p, '#Edit1', '998');
            await p.press('ArrowUp');
            await p.press('ArrowUp');
            assert.equal(await text(p, 'Edit1'), '999');
            assert.equal(await register(p, 'Edit1'), '999');
            // 999 minutes leave less than the audio takes: a negative bit rate.
            assert.equal(await text(p, 'Label5'), 'Errore');
            assert.equal(await errorBox(p), null);
            await typeInto(p, '#Edit1', '2');
            await p.click('#UpDown1 .down');
            await p.click('#UpDown1 .down');
            assert.equal(await text(p, 'Edit1'), '1');
            assert.notEqual(await text(p, 'Label5'), 'Errore');
            assert.deepEqual(await p.problems(), []);
        });

        test('an error shows the modal box; Enter gives the window back', limit, async () => {
            const p = await b.open();
            await typeInto(p, '#Edit1', 'a');
            assert.equal(await errorBox(p), 'Invalid variant type conversion.');
            assert.equal(await p.eval(() => document.getElementById('Form1').inert), true);
            assert.equal(await p.eval(() => document.activeElement.id), 'ErrorDisplay-OK');
            await p.press('Enter');
            assert.equal(await errorBox(p), null);
            assert.equal(await p.eval(() => document.getElementById('Form1').inert), false);
            assert.deepEqual(await p.problems(), []);
        });

        test('help mode: a note while the press is held, gone at the release', limit, async () => {
            const p = await b.open();
            await p.click('#Image6');
            for (const [selector, note] of [['#Edit1', 'Memo3'], ['#Label5', 'Memo7']]) {
                await p.down(await p.centre(selector));
                assert.equal(await shown(p, note), true, `${note} while ${selector} is held`);
                if (note === 'Memo3') await p.shot('#Form1', path.join(shots, 'help-note.png'));
                await p.up();
                assert.equal(await shown(p, note), false, `${note} after the release`);
            }
            assert.deepEqual(await p.problems(), []);
        });

        test('Info is modal with the about text, and Esci closes it', limit, async () => {
            const p = await b.open();
            await p.click('#Button2');
            assert.equal(await shown(p, 'Form2'), true);
            assert.equal(await text(p, 'Form2-Memo1'), inventory.info.italian.join('\n'));
            assert.equal(await shown(p, 'Form2-Memo2'), false);
            assert.equal(await p.eval(() => document.getElementById('Form1').inert), true);
            await p.shot('#Form2 .window', path.join(shots, 'info.png'));
            await p.click('#Form2-Button1');
            assert.equal(await shown(p, 'Form2'), false);
            assert.deepEqual(await p.problems(), []);
        });

        test('the language chosen is kept over a reload', limit, async () => {
            const p = await b.open();
            const english = inventory.states['en-off'].controls;
            await choose(p, 'ComboBox2', 1);
            assert.equal(await text(p, 'Button1'), english.Button1.text);
            await p.reload();
            for (const id of ['Button1', 'Button2', 'Label1']) assert.equal(await text(p, id), english[id].text, id);
            assert.equal(await p.eval(() => document.getElementById('ComboBox2').selectedIndex), 1);
            assert.equal(await text(p, 'Label5'), '666');
            assert.deepEqual(await p.problems(), []);
        });

        test('the disk-space layout: every shown control where the window has it, within 1 px', limit, async () => {
            const p = await b.open();
            await p.click('#CheckBox1 input');
            const want = inventory.states['it-on'];
            const got = await p.eval((names) => {
                const client = document.getElementById('client').getBoundingClientRect();
                const out = { client: [client.width, client.height] };
                for (const n of names) {
                    const el = document.getElementById(n);
                    if (!el) continue;
                    const r = el.getBoundingClientRect();
                    out[n] = { shown: el.getClientRects().length > 0, x: r.left - client.left, y: r.top - client.top, width: r.width, height: r.height };
                }
                return out;
            }, Object.keys(want.controls));
            assert.deepEqual(got.client, [want.clientWidth, want.clientHeight], 'client area');
            const kinds = new Map(inventory.controls.map((c) => [c.name, c.kind]));
            const wrong = [];
            for (const [n, w] of Object.entries(want.controls)) {
                // Never shown in the window, or a note (hidden until help).
                if (['Edit2', 'Label11', 'Label13'].includes(n) || kinds.get(n) === 'memo') continue;
                const g = got[n];
                if (!g) { wrong.push(`${n} is not in the page`); continue; }
                if (g.shown !== w.shown) { wrong.push(`${n}: shown ${g.shown}, window ${w.shown}`); continue; }
                if (!w.shown) continue;
                for (const k of ['x', 'y', 'width', 'height']) if (Math.abs(g[k] - w[k]) > 1) wrong.push(`${n}.${k}: page ${g[k]}, window ${w[k]}`);
            }
            assert.deepEqual(wrong, []);
            assert.equal(await shown(p, 'GroupBox3'), true);
            assert.equal(await shown(p, 'GroupBox1'), false);
            await p.shot('#Form1', path.join(shots, 'disk-space.png'));
            assert.deepEqual(await p.problems(), []);
        });

        test('the page\'s policy refuses an inline script and another host, and nothing is loaded from elsewhere', limit, async () => {
            const p = await b.open();
            const got = await p.eval(async () => {
                // What the page loaded by itself, before the refused attempts below.
                const origins = performance.getEntriesByType('resource').map((e) => new URL(e.name).origin);
                const refused = [];
                document.addEventListener('securitypolicyviolation', (e) => refused.push(e.effectiveDirective));
                const script = document.createElement('script');
                script.textContent = 'window.inlineRan = true;';
                document.body.append(script);
                const img = new Image();
                img.src = 'http://192.0.2.1/picture.png';
                document.body.append(img);
                for (let i = 0; i < 100 && refused.length < 2; ++i) await new Promise((r) => setTimeout(r, 20));
                return { refused: refused.sort(), ran: window.inlineRan === true, origins: [...new Set(origins)], own: location.origin };
            });
            // Engines name the directive of a script element either way.
            assert.deepEqual(got.refused.map((d) => d.replace(/-elem$/, '')), ['img-src', 'script-src']);
            assert.equal(got.ran, false);
            assert.deepEqual(got.origins, [got.own], 'origins of everything the page loaded');
        });
    });
}
