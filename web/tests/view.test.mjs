// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page as a view, on its own: the engine's loader is replaced by a
// scripted window that records every call the page makes and answers what
// each test scripts. So the page's half of the interface is checked apart
// from the window's: real input reaches vel_input as the interface names it
// (one call per input, a mouse click never given twice), and an answer is
// drawn by the page's conventions (the element named after each control,
// hidden, data-enabled and disabled, data-cursor and the pointer it draws,
// places, texts, the client's height), the error box, the Info dialog, the
// remembered language and the closed window.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { start, inventory, centre } from './harness.mjs';

let b;
before(async () => { b = await start(); });
after(async () => { await b.stop(); });

// The window at start as the headless kit writes it: captions named
// "caption", a combo box's rows "items".
function startAnswer() {
    const st = inventory.states['it-off'];
    const controls = {};
    for (const c of inventory.controls) {
        const s = st.controls[c.name];
        const o = { kind: c.kind, visible: s.visible, enabled: s.enabled, cursor: 0, left: s.left, top: s.top, width: s.width, height: s.height };
        if (c.kind === 'edit') Object.assign(o, { text: s.text, maxLength: c.maxLength });
        else if (c.kind === 'combo') Object.assign(o, { items: c.items, itemIndex: 0 });
        else if (c.kind === 'memo') o.lines = inventory.notes.find((n) => n.note === c.name).lines;
        else if (c.kind === 'updown') Object.assign(o, { min: c.min, max: c.max, position: Number(st.controls[c.associate].text) });
        else if (['label', 'radio', 'check', 'group', 'button'].includes(c.kind)) o.caption = s.text;
        if (c.kind === 'radio' || c.kind === 'check') o.checked = c.name === 'RadioButton1';
        controls[c.name] = o;
    }
    return { form: { clientHeight: st.clientHeight, closed: false }, controls, dialog: null, error: null, remember: null };
}

// Scripted answers go to the inputs other than moves, in turn; past them
// the window changes nothing but keeps what was typed.
const engineModule = `export default async function createEngine() {
    return { ccall(name, ret, types, args) {
        window.viewCalls.push([name, ...args]);
        if (name === 'vel_start') return JSON.stringify(window.viewStart);
        const [kind, control, , text] = args;
        const quiet = { form: {}, controls: kind === 'type' ? { [control]: { text } } : {}, dialog: null, error: null, remember: null };
        return JSON.stringify((kind !== 'move' && window.viewAnswers.shift()) || quiet);
    } };
}`;

function open(options = {}) {
    return b.open({
        ...options,
        async prepare(context) {
            await context.route('**/velorata-engine.mjs', (route) => route.fulfill({ contentType: 'text/javascript', body: engineModule }));
            await context.addInitScript((first) => {
                window.viewCalls = [];
                window.viewAnswers = [];
                window.viewStart = first;
            }, startAnswer());
        },
    });
}

// The vel_input calls since the last look, without the moves.
async function inputs(page) {
    const calls = await page.evaluate(() => window.viewCalls.splice(0));
    return calls.filter(([name, kind]) => name === 'vel_input' && kind !== 'move').map(([, ...args]) => args);
}

const answer = (page, a) => page.evaluate((x) => window.viewAnswers.push({ form: {}, controls: {}, dialog: null, error: null, remember: null, ...x }), a);

test('the start hands the window the separator and the remembered record as they are', async () => {
    for (const [locale, storage, want] of [['it-IT', {}, [44, '']], ['en-US', { 'velorata.language': 'en' }, [46, 'en']],
        ['it-IT', { 'velorata.language': 'xx' }, [44, 'xx']]]) {
        const page = await open({ locale, storage });
        const calls = await page.evaluate(() => window.viewCalls);
        // The frame's height the window measured goes first, then the start.
        assert.deepEqual(calls.slice(0, 2).map(([name]) => name), ['vel_set_frame_height', 'vel_start']);
        assert.deepEqual(calls[1], ['vel_start', ...want], JSON.stringify(storage));
        assert.deepEqual(page.problems, []);
    }
});

test('each input reaches the window once, as the interface names it', async () => {
    const page = await open();
    await inputs(page);
    const cases = [
        ['a left click on a radio button: press and release, no click besides', async () => {
            const p = await centre(page, '#RadioButton2 input');
            await page.mouse.click(p.x, p.y);
        }, [['press', 'RadioButton2', 0, ''], ['release', 'RadioButton2', 0, '']]],
        ['a right press on a label and its release', async () => {
            const p = await centre(page, '#Label5');
            await page.mouse.move(p.x, p.y);
            await page.mouse.down({ button: 'right' });
            await page.mouse.up({ button: 'right' });
        }, [['press', 'Label5', 2, ''], ['release', 'Label5', 2, '']]],
        ['a press on a group\'s caption is the group\'s', async () => {
            const p = await centre(page, '#GroupBox2-caption');
            await page.mouse.click(p.x, p.y);
        }, [['press', 'GroupBox2', 0, ''], ['release', 'GroupBox2', 0, '']]],
        ['a left release away from the press names what is under the pointer then', async () => {
            const from = await centre(page, '#Image6');
            const to = await centre(page, '#Label5');
            await page.mouse.move(from.x, from.y);
            await page.mouse.down();
            await page.mouse.move(to.x, to.y);
            await page.mouse.up();
        }, [['press', 'Image6', 0, ''], ['release', 'Label5', 0, '']]],
        ['typing: the field\'s whole text after each edit', async () => {
            await page.locator('#Edit1').focus();
            await page.keyboard.press('End');
            await page.keyboard.type('5');
            await page.keyboard.press('Backspace');
        }, [['type', 'Edit1', 0, '905'], ['type', 'Edit1', 0, '90']]],
        ['Up and Down in a field', async () => {
            await page.keyboard.press('ArrowUp');
            await page.keyboard.press('ArrowDown');
        }, [['key', 'Edit1', 0, 'ArrowUp'], ['key', 'Edit1', 0, 'ArrowDown']]],
        ['an up-down\'s arrows with the left button', async () => {
            const up = await centre(page, '#UpDown1 .up');
            await page.mouse.click(up.x, up.y);
            const down = await centre(page, '#UpDown1 .down');
            await page.mouse.click(down.x, down.y, { button: 'right' });
        }, [['press', 'UpDown1', 0, ''], ['arrow', 'UpDown1', 1, ''], ['release', 'UpDown1', 0, ''],
            ['press', 'UpDown1', 2, ''], ['release', 'UpDown1', 2, '']]],
        ['a choice in a list', async () => {
            await page.locator('#ComboBox3').selectOption('2');
        }, [['pick', 'ComboBox3', 2, '']]],
        ['a button and the check box from the keyboard: a click, no press', async () => {
            await page.locator('#Button2').focus();
            await page.keyboard.press('Enter');
            await page.locator('#CheckBox1 input').focus();
            await page.keyboard.press('Space');
        }, [['click', 'Button2', 0, ''], ['click', 'CheckBox1', 0, '']]],
    ];
    for (const [what, act, want] of cases) {
        await act();
        assert.deepEqual(await inputs(page), want, what);
    }
    // The pointer's moves, with the buttons held, over a control and off the window.
    const p = await centre(page, '#Label5');
    await page.mouse.move(p.x, p.y);
    await page.mouse.move(2, 2);
    await page.mouse.move(3, 3);
    const moves = (await page.evaluate(() => window.viewCalls.splice(0))).filter(([, kind]) => kind === 'move').map(([, ...a]) => a);
    assert.deepEqual(moves.slice(-2), [['move', 'Label5', 0, ''], ['move', '', 0, '']], 'moves over nothing reach the window once');
    assert.deepEqual(page.problems, []);
});

test('an answer is drawn by the page\'s conventions, over what the browser did on its own', async () => {
    const page = await open();
    const english = inventory.states['en-on'].controls;
    // A radio button pressed and released off it, which the window does not
    // click: the browser's own click (to the control holding the pointer)
    // is undone, in the other radio button of the group too.
    const r = await centre(page, '#RadioButton2 input');
    await page.mouse.move(r.x, r.y);
    await page.mouse.down();
    await page.mouse.move(2, 2);
    await page.mouse.up();
    assert.deepEqual(await page.locator('.radio input').evaluateAll((all) => all.map((i) => i.checked)),
        inventory.controls.filter((c) => c.kind === 'radio').map((c) => c.name === 'RadioButton1'));
    await answer(page, {
        form: { clientHeight: 301, closed: false },
        controls: {
            Label5: { text: 'Errore', cursor: -20 },
            Label1: { text: english.Label1.text, left: english.Label1.left, top: english.Label1.top },
            Label2: { cursor: -2 },
            Edit1: { enabled: false, text: '12', maxLength: 2 },
            GroupBox3: { visible: true, left: 5, top: 6, width: 70, height: 80, text: 'G' },
            GroupBox1: { visible: false },
            ComboBox2: { itemIndex: 1 },
            UpDown1: { position: 12 },
            Button1: { text: 'Exit' },
            Memo7: { visible: true, cursor: -2, lines: ['one', 'two'] },
        },
    });
    // A pointer click on the check box the window did not tick (its answer
    // leaves it as it was): the browser's own tick is undone.
    const p = await centre(page, '#CheckBox1 input');
    await page.mouse.click(p.x, p.y);
    const got = await page.evaluate(() => {
        const $ = (id) => document.getElementById(id);
        const cursor = (id) => getComputedStyle($(id)).cursor;
        return {
            label5: [$('Label5').textContent, $('Label5').dataset.cursor, cursor('Label5')],
            label1: [$('Label1').textContent, $('Label1').style.left, $('Label1').style.top, $('Label1').getBoundingClientRect().width],
            label2: cursor('Label2'),
            edit1: [$('Edit1').value, $('Edit1').disabled, $('Edit1').dataset.enabled, $('Edit1').maxLength],
            group3: [$('GroupBox3').hidden, $('GroupBox3').style.cssText, $('GroupBox3').querySelector('.caption').textContent],
            group1: $('GroupBox1').hidden,
            combo2: $('ComboBox2').selectedIndex,
            updown: $('UpDown1').dataset.position,
            button1: $('Button1').textContent,
            memo7: [$('Memo7').hidden, $('Memo7').value, cursor('Memo7')],
            client: $('client').style.height,
            check: $('CheckBox1').querySelector('input').checked,
            lang: document.documentElement.lang,
        };
    });
    assert.deepEqual(got, {
        label5: ['Errore', '-20', 'help'],
        label1: [english.Label1.text, `${english.Label1.left}px`, `${english.Label1.top}px`, english.Label1.width],
        label2: 'default',
        edit1: ['12', true, 'false', 2],
        group3: [false, 'left: 5px; top: 6px; width: 70px; height: 80px;', 'G'],
        group1: true,
        combo2: 1,
        updown: '12',
        button1: 'Exit',
        memo7: [false, 'one\ntwo', 'default'],
        client: '301px',
        check: false,
        lang: 'en',
    });
    // A control inside a group with the help pointer shows it too, its own
    // pointer kind being the default.
    // (A form field inside, whose own pointer the browser sets.)
    const group = inventory.controls.find((c) => c.kind === 'radio').parent;
    await answer(page, { controls: { [group]: { cursor: -20 } } });
    await page.locator('#ComboBox3').selectOption('1');
    assert.deepEqual(await page.locator(`#${group} .radio input`).evaluateAll((all) => all.map((e) => getComputedStyle(e).cursor)),
        inventory.controls.filter((c) => c.kind === 'radio').map(() => 'help'));
    assert.equal(await page.evaluate(() => window.velorata.register('Label13')), inventory.states['it-off'].controls.Label13.text);
    assert.deepEqual(page.problems, []);
});

test('the error box, the Info dialog, the remembered language and the closed window, as answered', async () => {
    const page = await open();
    const click = async (selector) => {
        await page.locator(selector).focus();
        await page.keyboard.press('Enter');
    };
    await answer(page, { error: 'Invalid variant type conversion.', remember: 'en' });
    await click('#Button2');
    assert.equal(await page.locator('#ErrorDisplay-text').textContent(), 'Invalid variant type conversion.');
    assert.equal(await page.locator('#Form1').evaluate((f) => f.inert), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'ErrorDisplay-OK');
    assert.equal(await page.evaluate(() => localStorage.getItem('velorata.language')), 'en');
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#ErrorDisplay').isVisible(), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Button2', 'the focus goes back');

    await answer(page, { dialog: { name: 'Form2', controls: { Memo1: { visible: false }, Memo2: { visible: true } } }, remember: '' });
    await click('#Button2');
    assert.deepEqual(await page.evaluate(() => ['Form2', 'Form2-Memo1', 'Form2-Memo2'].map((id) => document.getElementById(id).getClientRects().length > 0)), [true, false, true]);
    assert.equal(await page.evaluate(() => localStorage.getItem('velorata.language')), null);
    // The page closes it itself, and the window is given nothing of it.
    const before = await page.evaluate(() => window.viewCalls.length);
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#Form2').isVisible(), false);
    assert.equal(await page.locator('#Form1').evaluate((f) => f.inert), false);
    assert.equal(await page.evaluate(() => window.viewCalls.length), before);

    await answer(page, { form: { closed: true } });
    await click('#Button1');
    assert.equal(await page.locator('#Form1').isVisible(), false);
    assert.equal(await page.locator('#closed').isVisible(), true);
    assert.deepEqual(page.problems, []);
});
