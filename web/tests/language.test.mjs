// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The language: remembered in the browser's storage in place of the marker
// files, Italian when nothing (or nothing usable) is remembered or storage is
// blocked; the decimal separator from the browser's language.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { start, inventory, typeInto, text, register } from './harness.mjs';

let b;
before(async () => { b = await start(); });
after(async () => { await b.stop(); });

const english = inventory.states['en-off'].controls;
const italian = inventory.states['it-off'].controls;

test('start-up language: nothing remembered, Italian, English, anything else', async () => {
    for (const [storage, want] of [[{}, 0], [{ 'velorata.language': 'en' }, 1], [{ 'velorata.language': 'it' }, 0], [{ 'velorata.language': 'xx' }, 0]]) {
        const page = await b.open({ storage });
        const controls = want ? english : italian;
        assert.equal(await page.locator('#ComboBox2').evaluate((s) => s.selectedIndex), want, JSON.stringify(storage));
        assert.equal(await page.locator('#Button1').textContent(), controls.Button1.text);
        assert.equal(await page.locator('#Button2').textContent(), controls.Button2.text);
        assert.equal(await page.locator('#Label1').textContent(), controls.Label1.text);
    }
});

test('a switch rewrites the caption set, is remembered for the next start, and changes no number', async () => {
    const page = await b.open();
    const before = await text(page, 'Label5');
    await page.locator('#ComboBox2').selectOption('1');
    for (const name of ['Label1', 'Label2', 'Label3', 'Label16', 'Button1', 'Button2']) {
        assert.equal(await page.locator(`#${name}`).textContent(), english[name].text, name);
    }
    assert.equal(await page.locator('#GroupBox2 .caption').textContent(), english.GroupBox2.text);
    assert.equal(await page.locator('#CheckBox1 span').textContent(), english.CheckBox1.text);
    assert.equal(await text(page, 'Label5'), before);
    assert.equal(await page.evaluate(() => localStorage.getItem('velorata.language')), 'en');
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    assert.equal(await page.locator('#Button1').textContent(), 'Exit');
    await page.locator('#ComboBox2').selectOption('0');
    assert.equal(await page.evaluate(() => localStorage.getItem('velorata.language')), 'it');
});

test('with storage blocked the page works and starts in Italian', async () => {
    const page = await b.open({ blockStorage: true });
    assert.equal(await page.locator('#Button1').textContent(), 'Esci');
    await page.locator('#ComboBox2').selectOption('1');
    assert.equal(await page.locator('#Button1').textContent(), 'Exit');
    await typeInto(page, '#Edit1', '100');
    assert.equal(await text(page, 'Label5'), await page.evaluate(() => window.velorata.register('Label5')));
    assert.deepEqual(page.problems, []);
});

// A language the browser names but cannot format in ("C", as WebKitGTK names
// the C locale) gives way to the browser's default locale, whatever that is.
test('the decimal separator follows the browser language, or its default locale for a language it cannot use', async () => {
    for (const [locale, sep, language] of [['it-IT', ','], ['en-US', '.'], ['it-IT', ',', 'C'], ['en-US', '.', 'C']]) {
        const page = await b.open({ locale, language });
        await page.locator('#CheckBox1 input').click();
        // Disk space leaves the unrounded audio size in Label11.
        await typeInto(page, '#Edit1', '7');
        const size = await register(page, 'Label11');
        assert.match(size, sep === ',' ? /^\d+,\d+$/ : /^\d+\.\d+$/, `${locale} ${language}: ${size}`);
        // Typed with the other separator, a number does not convert.
        await typeInto(page, '#Edit3', sep === ',' ? '1.5' : '1,5');
        assert.equal(await page.locator('#ErrorDisplay-text').textContent(), 'Invalid variant type conversion.');
    }
});
