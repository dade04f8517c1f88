// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page as assistive technology reads it: axe-core finds no violation in
// either layout, language or dialog; roles and names are those the window
// gives over AT-SPI; the help texts reach a keyboard user as descriptions.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { start, inventory } from './harness.mjs';

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let b;
before(async () => { b = await start(); });
after(async () => { await b.stop(); });

async function violations(page) {
    // axe is injected as an inline script: the page's own policy forbids
    // that, so this context alone runs without it.
    await page.addScriptTag({ content: axeSource });
    const result = await page.evaluate(() => window.axe.run(document));
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

test('axe-core reports no violation: both languages, both layouts, a help note, the dialogs', async () => {
    for (const storage of [{}, { 'velorata.language': 'en' }]) {
        const page = await b.open({ storage, bypassCSP: true });
        assert.deepEqual(await violations(page), [], 'start');
        await page.locator('#CheckBox1 input').click();
        assert.deepEqual(await violations(page), [], 'disk space');
        await page.locator('#Image6').click();
        const box = await page.locator('#Edit3').boundingBox();
        await page.mouse.move(box.x + 5, box.y + 5);
        await page.mouse.down();
        assert.deepEqual(await violations(page), [], 'a help note');
        await page.mouse.up();
        await page.locator('#Button2').click();
        assert.deepEqual(await violations(page), [], 'Info');
        await page.locator('#Form2-Button1').click();
        await page.locator('#Edit1').fill('a');
        await page.locator('#Edit1').dispatchEvent('input');
        assert.deepEqual(await violations(page), [], 'error box');
    }
});

test('roles and names as the window gives them; help texts as descriptions', async () => {
    const page = await b.open();
    const snapshot = await page.accessibility.snapshot({ interestingOnly: false });
    const flat = [];
    (function walk(n) { flat.push(n); (n.children || []).forEach(walk); })(snapshot);
    const has = (role, name) => flat.some((n) => n.role === role && n.name === name);
    const it = inventory.states['it-off'].controls;
    const expected = [
        ['textbox', it.Label1.text], ['checkbox', it.CheckBox1.text], ['combobox', it.Label16.text],
        ['combobox', it.Label2.text], ['combobox', it.Label3.text], ['group', it.GroupBox2.text],
        ['group', it.GroupBox1.text], ['radio', '1 CD (74 min)'], ['radio', '2 CD (2x80 min)'],
        ['button', it.Button1.text], ['button', it.Button2.text], ['image', it.Image4.accessibleName],
        ['image', it.Image6.accessibleName], ['image', 'Velorata'], ['text', '666'],
        ['group', 'Frecce della lunghezza del video'], ['button', 'Su'], ['button', "Giu'"],
    ];
    const missing = expected.filter(([role, name]) => !has(role, name));
    assert.deepEqual(missing, []);
    const described = flat.filter((n) => n.description).map((n) => [n.role, n.description.split('\n')[0].trim()]);
    const notes = Object.fromEntries(inventory.notes.map((n) => [n.note, n.lines[0].trim()]));
    for (const note of ['Memo3', 'Memo4', 'Memo8', 'Memo1']) {
        assert.ok(described.some(([, d]) => notes[note].startsWith(d.slice(0, 20))), `${note} is a description: ${JSON.stringify(described)}`);
    }
});
