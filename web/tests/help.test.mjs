// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Help mode through the mouse: the question mark, a note shown while a
// button is held, the release rules, the right button, dragging a note away,
// and the exits.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { start, centre, click, typeInto } from './harness.mjs';

let b;
before(async () => { b = await start(); });
after(async () => { await b.stop(); });

const shown = (page, id) => page.locator(`#${id}`).isVisible();
// Help mode is on while the length field, a help control, shows the help pointer.
const helpMode = async (page) => await page.locator('#Edit1').evaluate((e) => getComputedStyle(e).cursor) === 'help';

async function press(page, selector, button = 'left', at) {
    const p = at || await centre(page, selector);
    await page.mouse.move(p.x, p.y);
    await page.mouse.down({ button });
}

test('each of the eight controls shows its note while a button is held, in the language chosen', async () => {
    const page = await b.open();
    // Off: a press shows nothing.
    await press(page, '#Label5');
    assert.equal(await shown(page, 'Memo7'), false);
    await page.mouse.up();
    await click(page, '#Image6');
    assert.equal(await page.locator('#Edit1').evaluate((e) => getComputedStyle(e).cursor), 'help');
    const cases = [['#Edit1', 'Memo3'], ['#Label16', 'Memo14'], ['#Label5', 'Memo7'], ['#GroupBox2-caption', 'Memo1'], ['#GroupBox1-caption', 'Memo8']];
    for (const [selector, note] of cases) {
        await press(page, selector);
        assert.equal(await shown(page, note), true, `${note} while ${selector} is held`);
        await page.mouse.up();
        assert.equal(await shown(page, note), false, `${note} after the release`);
    }
    // A press inside a group reaches the control inside, not the group.
    await press(page, '#Label2');
    assert.equal(await shown(page, 'Memo1'), false);
    await page.mouse.up();
    // The check box's note hides the language box while it is shown; a
    // right click on the part it does not cover changes nothing else.
    const cb = await page.locator('#CheckBox1').boundingBox();
    await press(page, null, 'right', { x: cb.x + cb.width - 4, y: cb.y + 3 });
    assert.equal(await shown(page, 'Memo4'), true);
    assert.equal(await shown(page, 'ComboBox2'), false);
    await page.mouse.up({ button: 'right' });
    assert.equal(await shown(page, 'Memo4'), false);
    assert.equal(await shown(page, 'ComboBox2'), true);
    assert.equal(await page.locator('#CheckBox1 input').isChecked(), false);
    assert.equal(await helpMode(page), true, 'help mode stays on');
    // English notes after switching; the switch ends help mode.
    await page.locator('#ComboBox2').selectOption('1');
    assert.equal(await helpMode(page), false);
    await click(page, '#Image6');
    await press(page, '#Edit1');
    assert.equal(await shown(page, 'Memo11'), true);
    await page.mouse.up();
    // Changing an input ends help mode.
    await typeInto(page, '#Edit1', '91');
    await press(page, '#Label5');
    assert.equal(await shown(page, 'Memo2'), false);
    await page.mouse.up();
});

test('the right button does not keep the mouse: a release over the note leaves it, a left press on it drags it away', async () => {
    const page = await b.open();
    await click(page, '#CheckBox1 input');
    await click(page, '#Image6');
    // Edit3's Italian note covers Edit3: released with the right button
    // over the note, it stays.
    await press(page, '#Edit3', 'right');
    assert.equal(await shown(page, 'Memo5'), true);
    await page.mouse.up({ button: 'right' });
    assert.equal(await shown(page, 'Memo5'), true, 'the note stays on screen');
    // A left press on Memo5 starts a drag of it, which hides it.
    await press(page, '#Memo5');
    assert.equal(await shown(page, 'Memo5'), false);
    await page.mouse.up();
    // The left button keeps the mouse: moving over the note and releasing
    // there still reaches the control, which hides it.
    await press(page, '#Edit3');
    const note = await centre(page, '#Memo5');
    await page.mouse.move(note.x + 30, note.y - 20);
    await page.mouse.up();
    assert.equal(await shown(page, 'Memo5'), false);
});

test('a left click on the check box in help mode: note at the press, then the switch, which ends help mode', async () => {
    const page = await b.open();
    await click(page, '#Image6');
    await press(page, '#CheckBox1 input');
    assert.equal(await shown(page, 'Memo4'), true);
    await page.mouse.up();
    assert.equal(await page.locator('#CheckBox1 input').isChecked(), true);
    assert.equal(await shown(page, 'Memo4'), false);
    assert.equal(await shown(page, 'ComboBox2'), true);
    assert.equal(await helpMode(page), false);
    // After the first exit the help controls keep the arrow; the edits the I-beam.
    assert.equal(await page.locator('#Label2').evaluate((e) => getComputedStyle(e).cursor), 'default');
    assert.equal(await page.locator('#Edit1').evaluate((e) => getComputedStyle(e).cursor), 'text');
});
