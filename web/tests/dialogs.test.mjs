// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Info dialog, Esci on the main window, and the keyboard: Tab order,
// Enter and Space on a focused button.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { start, inventory, click } from './harness.mjs';

let b;
before(async () => { b = await start(); });
after(async () => { await b.stop(); });

test('Info is modal, shows the about text of the language chosen now, and Esci closes it', async () => {
    const page = await b.open();
    await click(page, '#Button2');
    assert.equal(await page.locator('#Form2').isVisible(), true);
    assert.equal(await page.locator('#Form2-title').textContent(), inventory.info.caption);
    assert.equal(await page.locator('#Form2-Memo1').inputValue(), inventory.info.italian.join('\n'));
    assert.equal(await page.locator('#Form2-Memo2').isVisible(), false);
    assert.equal(await page.locator('#Form1').evaluate((f) => f.inert), true, 'the main window takes no input');
    await page.locator('#Form2-Memo1').evaluate((m) => { m.scrollTop = 100; });
    assert.equal(await page.locator('#Form2-Memo1').evaluate((m) => m.scrollTop), 100, 'the about text scrolls');
    await click(page, '#Form2-Button1');
    assert.equal(await page.locator('#Form2').isVisible(), false);
    await click(page, '#Button2');
    assert.equal(await page.locator('#Form2-Memo1').evaluate((m) => m.scrollTop), 0, 'a fresh dialog starts at the top');
    await click(page, '#Form2-Button1');
    await page.locator('#ComboBox2').selectOption('1');
    await click(page, '#Button2');
    assert.equal(await page.locator('#Form2-Memo2').inputValue(), inventory.info.english.join('\n'));
    assert.equal(await page.locator('#Form2-Memo1').isVisible(), false);
    assert.equal(await page.locator('#Form2-Button1').textContent(), 'Esci');
    // The title bar's close button ends it as Esci does.
    await click(page, '#Form2-close');
    assert.equal(await page.locator('#Form2').isVisible(), false);
});

test('Esci shows what a closed program shows; a reload starts it again', async () => {
    const page = await b.open();
    await click(page, '#Button1');
    assert.equal(await page.locator('#Form1').isVisible(), false);
    assert.equal(await page.locator('#closed').isVisible(), true);
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    assert.equal(await page.locator('#Form1').isVisible(), true);
    assert.equal(await page.locator('#Label5').textContent(), '666');
});

test('Tab visits the controls in the window order; Enter and Space press a focused button', async () => {
    const page = await b.open();
    await page.locator('#RadioButton1 input').focus();
    const order = [];
    for (let i = 0; i < 8; ++i) {
        order.push(await page.evaluate(() => {
            const el = document.activeElement;
            return el.id || el.closest('[id]').id;
        }));
        await page.keyboard.press('Tab');
    }
    assert.deepEqual(order, ['RadioButton1', 'ComboBox1', 'ComboBox3', 'Edit1', 'Button1', 'CheckBox1', 'Button2', 'ComboBox2']);
    // Enter on the focused Info button opens the dialog; Enter on its Esci closes it.
    await page.locator('#Button2').focus();
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#Form2').isVisible(), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Form2-Button1');
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#Form2').isVisible(), false);
    // Keyboard only: the arrows pick the disc; Space ticks the check box.
    await page.locator('#RadioButton1 input').focus();
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.locator('#RadioButton2 input').isChecked(), true);
    await page.locator('#CheckBox1 input').focus();
    await page.keyboard.press('Space');
    assert.equal(await page.locator('#GroupBox3').isVisible(), true);
    await page.locator('#Button1').focus();
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#closed').isVisible(), true);
});
