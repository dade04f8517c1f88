// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The computing controls through real input: results, "Errore", the error
// box, the layout that follows the check box, the typing limits, the arrows
// and paste.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { start, click, typeInto, text, register, errorBox, dismissError } from './harness.mjs';

let b;
before(async () => { b = await start(); });
after(async () => { await b.stop(); });

test('the start result and the decided results: a negative one is "Errore", "Senza audio" adds nothing', async () => {
    const page = await b.open();
    assert.equal(await text(page, 'Label5'), '666');
    // 999 minutes leave less than the audio takes: a negative bit rate.
    await typeInto(page, '#Edit1', '999');
    assert.equal(await text(page, 'Label5'), 'Errore');
    assert.equal(await errorBox(page), null);
    // "Senza audio" is the last row; with disk space on its rate is 0 KB/s.
    await click(page, '#CheckBox1 input');
    await page.locator('#ComboBox3').focus();
    await page.keyboard.press('End');
    assert.equal(await page.locator('#ComboBox3').evaluate((s) => s.selectedOptions[0].textContent), 'Senza audio');
    assert.equal(await register(page, 'Label13'), '0');
    await typeInto(page, '#Edit3', '0');
    assert.equal(await text(page, 'Label9'), '0');
});

test('an error shows the modal box with the message and a full stop; OK gives the window back', async () => {
    const page = await b.open();
    await typeInto(page, '#Edit1', 'a');
    assert.equal(await errorBox(page), 'Invalid variant type conversion.');
    assert.equal(await page.locator('#ErrorDisplay .title').textContent(), 'Velorata  v1.1');
    // While the box is open the window takes no input.
    assert.equal(await page.locator('#Form1').evaluate((f) => f.inert), true);
    await page.keyboard.press('Enter');
    assert.equal(await errorBox(page), null);
    // Each further change that still fails shows it again.
    await click(page, '#Edit1');
    await page.keyboard.press('End');
    await page.keyboard.type('b');
    assert.equal(await errorBox(page), 'Invalid variant type conversion.');
    await dismissError(page);
    // A zero length divides by zero when another disc set is chosen.
    await typeInto(page, '#Edit1', '0');
    await dismissError(page).catch(() => {});
    await click(page, '#RadioButton2 input');
    assert.equal(await errorBox(page), 'Floating point division by zero.');
});

test('the layout follows the check box even when its computation fails', async () => {
    const page = await b.open();
    await typeInto(page, '#Edit1', 'x');
    await dismissError(page);
    await click(page, '#CheckBox1 input');
    assert.equal(await errorBox(page), 'Invalid variant type conversion.');
    assert.equal(await page.locator('#GroupBox3').isVisible(), true);
    assert.equal(await page.locator('#GroupBox1').isVisible(), false);
    await dismissError(page);
    await click(page, '#CheckBox1 input');
    assert.notEqual(await errorBox(page), null);
    await dismissError(page);
    assert.equal(await page.locator('#GroupBox3').isVisible(), false);
    assert.equal(await page.locator('#GroupBox1').isVisible(), true);
});

test('typing limits, paste, and the arrows with their caps', async () => {
    const page = await b.open();
    await typeInto(page, '#Edit1', '12345');
    assert.equal(await text(page, 'Edit1'), '123');
    // Paste goes through the same limit.
    await page.evaluate(() => navigator.clipboard && null);
    await click(page, '#Edit1');
    await page.keyboard.press('Control+A');
    await page.keyboard.insertText('4567');
    assert.equal(await text(page, 'Edit1'), '456', 'pasted text is cut at the limit');
    assert.equal(await register(page, 'Edit1'), '456');
    // Nor does a text from an input method get into a full field, and the
    // caret stays: a Backspace at its start deletes nothing.
    await page.keyboard.press('Home');
    await page.keyboard.insertText('è');
    await page.keyboard.press('Backspace');
    assert.equal(await text(page, 'Edit1'), '456', 'the caret of a full field moved');
    // Up and Down step by one and stop at 999 and 1.
    await typeInto(page, '#Edit1', '998');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowUp');
    assert.equal(await text(page, 'Edit1'), '999');
    const at999 = await text(page, 'Label5');
    await typeInto(page, '#Edit1', '2');
    await click(page, '#UpDown1 .down');
    await click(page, '#UpDown1 .down');
    assert.equal(await text(page, 'Edit1'), '1');
    assert.notEqual(await text(page, 'Label5'), at999);
    // Edit3 takes four typed characters but its arrows reach 10000.
    await click(page, '#CheckBox1 input');
    await typeInto(page, '#Edit3', '99999');
    assert.equal(await text(page, 'Edit3'), '9999');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowUp');
    assert.equal(await text(page, 'Edit3'), '10000');
    assert.equal(await register(page, 'Edit3'), '10000');
    const label9 = await text(page, 'Label9');
    await typeInto(page, '#Edit3', '5000');
    assert.notEqual(await text(page, 'Label9'), label9, 'the arrows ran the change handler');
});
