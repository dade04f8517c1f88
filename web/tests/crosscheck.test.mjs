// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page against the window: traces of seeded random sessions in the real
// window (tests/ui's window trace: one JSON line per action with the state of
// every control, the client height, the Info dialog and the error box after
// it) are replayed in the page, and after every action the page must show
// what the window showed, control by control and property by property. A
// failure names the trace, the action, the control, the property, and both
// values.
//   VELORATA_TRACES   the folder of *.jsonl traces (default build-web/traces)
// The traces are written with the decimal point (LC_ALL=C), so the page runs
// under an English browser language.
//
// How the page shows each property: the element whose id is the control's
// name; `hidden` is the control's own visible flag negated; data-enabled
// "true"/"false"; data-cursor the cursor kind's number; style left, top,
// width, height in px; an edit's or note's value, a combo's selected row, a
// radio's or check box's inner input, an up-down's data-position; #client's
// style height; #Form2 (hidden when closed) with #Form2-Memo1/#Form2-Memo2;
// #ErrorDisplay. A register the window keeps hidden (Edit2, Label11, Label13)
// may have no element: its text is compared as a register. Of the focus, what
// the keys reach is compared: which field has it (or none), and the caret in
// it (the selection's moving end); which other control has it, the browser
// decides for itself.
//
// Real input costs tens of milliseconds an action here, so the first
// VELORATA_REAL_EVENT_TRACES traces (default 3) go through the mouse and the
// keyboard, and the rest are replayed inside the page, each trace in one
// call: the element on top at each point gets the DOM events Chromium sends
// for that input (pointer and mouse events with their buttons, a second
// button's press and release as pointermove, pointer capture, click and
// auxclick where press and release meet; keydown, beforeinput and input for
// typing, into the focused element; input and change for a picked row; the
// focus an uncancelled mousedown gives), compared after every action all the
// same.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { start } from './harness.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const tracesDir = process.env.VELORATA_TRACES || path.join(root, 'build-web/traces');
const seedOf = (f) => Number((f.match(/\d+/) || ['0'])[0]);
const traces = fs.existsSync(tracesDir)
    ? fs.readdirSync(tracesDir).filter((f) => f.endsWith('.jsonl')).sort((a, b) => seedOf(a) - seedOf(b)) : [];
const realEventTraces = Number(process.env.VELORATA_REAL_EVENT_TRACES ?? 3);

let b;
before(async () => { b = await start(); });
after(async () => { await b.stop(); });

const keys = { Backspace: 'Backspace', Delete: 'Delete', Home: 'Home', End: 'End', Left: 'ArrowLeft', Right: 'ArrowRight', 'Ctrl+A': 'Control+A', Escape: 'Escape' };

// What the page shows, in the trace's terms: for each control the properties
// the trace gives it (shape: name -> property names).
function observe(shape) {
    const $ = (id) => document.getElementById(id);
    const px = (v) => (/^-?\d+(\.\d+)?px$/.test(v) ? Number.parseFloat(v) : `"${v}"`);
    const flag = (v) => (v === 'true' ? true : v === 'false' ? false : `data-enabled ${v ?? 'missing'}`);
    const read = {
        visible: (el) => !el.hidden,
        enabled: (el) => flag(el.dataset.enabled),
        cursor: (el) => (/^-?\d+$/.test(el.dataset.cursor ?? '') ? Number(el.dataset.cursor) : `data-cursor ${el.dataset.cursor ?? 'missing'}`),
        left: (el) => px(el.style.left),
        top: (el) => px(el.style.top),
        width: (el) => px(el.style.width),
        height: (el) => px(el.style.height),
        text(el) {
            if (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA') return el.value;
            if (el.tagName === 'SELECT') return el.selectedIndex < 0 ? '' : el.options[el.selectedIndex].textContent;
            const caption = el.querySelector(':scope > .caption');
            if (caption) return caption.textContent;
            const panels = el.querySelectorAll(':scope > .panel');
            if (panels.length) return [...panels].map((p) => p.textContent).join('\t');
            return el.textContent;
        },
        checked: (el) => el.querySelector('input')?.checked,
        itemIndex: (el) => el.selectedIndex,
        position: (el) => (/^-?\d+$/.test(el.dataset.position ?? '') ? Number(el.dataset.position) : `data-position ${el.dataset.position ?? 'missing'}`),
    };
    const out = { registers: {}, controls: {}, clientHeight: px($('client').style.height), info: null, error: null };
    for (const r of shape.registers) out.registers[r] = window.velorata.register(r);
    for (const [name, props] of Object.entries(shape.controls)) {
        const el = $(name);
        if (!el) { out.controls[name] = 'no element with this id'; continue; }
        out.controls[name] = Object.fromEntries(props.map((p) => [p, read[p](el)]));
    }
    const active = document.activeElement;
    out.fields = [...$('client').querySelectorAll('input.edit')].map((el) => el.id);
    out.focus = active?.matches('#client input.edit') ? active.id : null;
    out.caret = out.focus ? (active.selectionDirection === 'backward' ? active.selectionStart : active.selectionEnd) : null;
    if (!$('Form2').hidden) out.info = { Memo1: !$('Form2-Memo1').hidden, Memo2: !$('Form2-Memo2').hidden };
    if (!$('ErrorDisplay').hidden) out.error = $('ErrorDisplay-text').textContent;
    return out;
}

// The first place where the page differs from the window's line, as
// "where: window W, page P", or null.
function firstDifference(line, got) {
    const show = (v) => (v === undefined ? 'nothing' : JSON.stringify(v));
    const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
    // The window's error box is modal inside the handler that failed: what
    // the event does after it (a release's own handler) waits until the box
    // is closed. The page's box is a layer over the finished event. The two
    // agree on the box's text now and on everything once it is closed (the
    // "ok" line that follows).
    if (line.error !== null) {
        return same(got.error, line.error) ? null : `error: window ${show(line.error)}, page ${show(got.error)}`;
    }
    for (const [r, want] of Object.entries(line.registers))
        if (!same(got.registers[r], want)) return `register ${r}: window ${show(want)}, page ${show(got.registers[r])}`;
    for (const name of Object.keys(line.controls).sort()) {
        const want = line.controls[name], g = got.controls[name];
        // A register the window never shows may have no element: its text
        // is compared as a register.
        if (typeof g === 'string' && !(name in line.registers && !want.visible)) return `${name}: ${g}`;
        if (typeof g === 'string') continue;
        for (const p of Object.keys(want).sort())
            if (!same(g[p], want[p])) return `${name}.${p}: window ${show(want[p])}, page ${show(g[p])}`;
    }
    for (const p of ['clientHeight', 'info', 'error'])
        if (!same(got[p], line[p])) return `${p}: window ${show(line[p])}, page ${show(got[p])}`;
    const focus = got.fields.includes(line.focus) ? line.focus : null;
    if (got.focus !== focus) return `the field with the focus: window ${show(focus)}, page ${show(got.focus)}`;
    if (focus && got.caret !== line.caret) return `${focus}'s caret: window ${show(line.caret)}, page ${show(got.caret)}`;
    return null;
}

const shapeOf = (line) => ({
    registers: Object.keys(line.registers),
    controls: Object.fromEntries(Object.entries(line.controls).map(([name, c]) => [name, Object.keys(c)])),
});

// A failure's message: the trace, the action and the lines before it.
function report(file, lines, n, difference) {
    const before = lines.slice(Math.max(1, n - 4), n).map((l) => `  ${l.n}: ${JSON.stringify(l.action)}`).join('\n');
    return `seed ${seedOf(file)} (${file}), action ${n} ${JSON.stringify(lines[n].action)}:\n  ${difference}\nafter\n${before}`;
}

const read = (file) => fs.readFileSync(path.join(tracesDir, file), 'utf8').trim().split('\n').map((l) => JSON.parse(l));

// ------------------------------------------------------------------ real input

// Replays one action with Chromium's own mouse and keyboard. Points are the
// window's client pixels, placed on #client at the page's scale.
async function act(page, a, pointer) {
    const centre = async (sel) => {
        const r = await page.locator(sel).boundingBox();
        if (!r) throw new Error(`${sel} is not on screen for ${JSON.stringify(a)}`);
        return [r.x + r.width / 2, r.y + r.height / 2];
    };
    const client = await page.evaluate(() => {
        const c = document.getElementById('client');
        const r = c.getBoundingClientRect();
        return { x: r.left, y: r.top, scale: r.width / c.offsetWidth };
    });
    const at = () => [client.x + a.x * client.scale, client.y + a.y * client.scale];
    // The window reports a move only when the pointer goes somewhere else.
    const moveTo = async () => {
        if (pointer.x === a.x && pointer.y === a.y) return;
        await page.mouse.move(...at());
        Object.assign(pointer, { x: a.x, y: a.y });
    };
    const elsewhere = () => Object.assign(pointer, { x: null, y: null });
    switch (a.do) {
    case 'click':
    case 'arrow':
        await moveTo();
        await page.mouse.down();
        await page.mouse.up();
        break;
    case 'press':
        await moveTo();
        await page.mouse.down({ button: a.button });
        break;
    case 'move':
        await moveTo();
        break;
    case 'release':
        await moveTo();
        await page.mouse.up({ button: a.button });
        break;
    case 'type':
        if (/^[\x20-\x7e]$/.test(a.text)) await page.keyboard.type(a.text);
        else await page.keyboard.insertText(a.text);
        break;
    case 'key':
        await page.keyboard.press(keys[a.key]);
        break;
    case 'pick':
        // The click that opens the list moves the pointer there; the list is
        // the browser's own, so the row is chosen for it: one change, as the
        // window's list sends one.
        await moveTo();
        await page.locator(`#${a.target}`).focus();
        await page.locator(`#${a.target}`).selectOption(String(a.index));
        break;
    case 'ok':
        await page.mouse.click(...await centre('#ErrorDisplay-OK'));
        elsewhere();
        break;
    case 'close':
        await page.mouse.click(...await centre(a.target === 'closebox' ? '#Form2-close' : '#Form2-Button1'));
        elsewhere();
        break;
    default:
        throw new Error(`an action the replay does not know: ${JSON.stringify(a)}`);
    }
}

// ------------------------------------------------------------------ in-page replay

// Replays a whole trace inside the page; answers the first difference.
function replayInPage([trace, shape, observeSource, differenceSource]) {
    const lines = JSON.parse(trace);
    const observe = new Function(`return ${observeSource}`)();
    const firstDifference = new Function(`return ${differenceSource}`)();
    const $ = (id) => document.getElementById(id);
    const client = $('client');
    const bit = { left: 1, right: 2, middle: 4 };
    const number = { left: 0, middle: 1, right: 2 };

    // Pointer capture as Chromium keeps it for the mouse: a synthetic event
    // gets none, so the replay keeps it and routes the events itself.
    let captured = null;
    const setCapture = Element.prototype.setPointerCapture;
    Element.prototype.setPointerCapture = function capture(id) {
        if (id !== 1 || !mask) return setCapture.call(this, id);
        captured = this;
    };
    Element.prototype.releasePointerCapture = function release() { if (captured === this) captured = null; };
    Element.prototype.hasPointerCapture = function has() { return captured === this; };

    let pointer = null;  // client pixels, or null when over another window
    let mask = 0;        // buttons held
    let quiet = false;   // a cancelled pointerdown keeps the mouse events back until all are up
    const downOn = {};   // the element each held button went down on

    const viewport = (x, y) => {
        const r = client.getBoundingClientRect();
        const s = r.width / client.offsetWidth;
        return [r.left + x * s, r.top + y * s];
    };
    function fire(el, type, button, [cx, cy], Kind) {
        const init = { bubbles: true, cancelable: true, composed: true, view: window, clientX: cx, clientY: cy, button, buttons: mask, detail: type.endsWith('click') ? 1 : 0 };
        if (Kind === PointerEvent) Object.assign(init, { pointerId: 1, pointerType: 'mouse', isPrimary: true, width: 1, height: 1 });
        return el.dispatchEvent(new Kind(type, init));
    }
    // Only a focused field takes text and editing keys; elsewhere a key
    // does nothing here.
    const field = (el) => el.matches('input[type="text"], input:not([type])');
    const targetAt = (p) => captured || document.elementFromPoint(...p) || document.documentElement;
    function moveTo(x, y) {
        if (pointer && pointer.x === x && pointer.y === y) return;
        pointer = { x, y };
        const p = viewport(x, y);
        const el = targetAt(p);
        fire(el, 'pointermove', -1, p, PointerEvent);
        if (!quiet) fire(el, 'mousemove', 0, p, MouseEvent);
    }
    function press(name, x, y) {
        moveTo(x, y);
        const p = viewport(x, y);
        const el = targetAt(p);
        const first = mask === 0;
        mask |= bit[name];
        downOn[name] = el;
        // A second button is no new pointer: Chromium reports it as a move.
        const go = fire(el, first ? 'pointerdown' : 'pointermove', number[name], p, PointerEvent);
        if (first) quiet = !go;
        // A disabled form control gets pointer events only.
        if (quiet || el.matches(':disabled')) return;
        if (fire(el, 'mousedown', number[name], p, MouseEvent)) focusOn(el);
        if (name === 'right') fire(el, 'contextmenu', 2, p, MouseEvent);
    }
    // What an uncancelled mousedown does to the focus: to the nearest
    // focusable element, a field's caret under the pointer (the trace presses
    // fields near their right end: after the text), or else to no element.
    function focusOn(el) {
        const focusable = el.closest('input, select, textarea, button, [tabindex], a[href]');
        if (!focusable || focusable.matches(':disabled')) {
            if (!focusable) document.activeElement?.blur();
            return;
        }
        focusable.focus();
        if (field(focusable)) focusable.setSelectionRange(focusable.value.length, focusable.value.length);
    }
    function release(name, x, y) {
        moveTo(x, y);
        const p = viewport(x, y);
        const el = targetAt(p);
        mask &= ~bit[name];
        fire(el, mask ? 'pointermove' : 'pointerup', number[name], p, PointerEvent);
        if (!quiet && !el.matches(':disabled')) fire(el, 'mouseup', number[name], p, MouseEvent);
        // Click where press and release meet: their nearest common element.
        let common = downOn[name];
        while (common && !common.contains(el)) common = common.parentElement;
        delete downOn[name];
        if (!mask) {
            captured = null;
            quiet = false;
        }
        if (common && !common.matches(':disabled')) fire(common, name === 'left' ? 'click' : 'auxclick', number[name], p, MouseEvent);
    }
    function clickElement(el) {
        const r = el.getBoundingClientRect();
        const p = [r.left + r.width / 2, r.top + r.height / 2];
        pointer = null;
        mask = 1;
        const go = fire(el, 'pointerdown', 0, p, PointerEvent);
        if (go) fire(el, 'mousedown', 0, p, MouseEvent);
        mask = 0;
        fire(el, 'pointerup', 0, p, PointerEvent);
        if (go) fire(el, 'mouseup', 0, p, MouseEvent);
        captured = null;
        fire(el, 'click', 0, p, MouseEvent);
    }

    // Keys as Chromium sends them to a field: keydown, then unless it was
    // cancelled the edit, announced by beforeinput and reported by input.
    const keyNames = { Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home', End: 'End', Backspace: 'Backspace', Delete: 'Delete', Escape: 'Escape' };
    function keydown(el, key, ctrlKey = false) {
        const go = el.dispatchEvent(new KeyboardEvent('keydown', { key, ctrlKey, bubbles: true, cancelable: true, composed: true }));
        return go;
    }
    function keyup(el, key, ctrlKey = false) {
        el.dispatchEvent(new KeyboardEvent('keyup', { key, ctrlKey, bubbles: true, cancelable: true, composed: true }));
    }
    function edit(el, inputType, data, from, to) {
        if (!el.dispatchEvent(new InputEvent('beforeinput', { inputType, data, bubbles: true, cancelable: true, composed: true }))) return;
        el.setRangeText(data ?? '', from, to, 'end');
        el.dispatchEvent(new InputEvent('input', { inputType, data, bubbles: true, composed: true }));
    }
    function type(el, text) {
        const ascii = /^[\x20-\x7e]$/.test(text);
        if (ascii && !keydown(el, text)) return;
        if (field(el)) {
            const start = el.selectionStart, end = el.selectionEnd;
            if (el.value.length - (end - start) + text.length <= el.maxLength) edit(el, 'insertText', text, start, end);
        }
        if (ascii) keyup(el, text);
    }
    function key(el, k) {
        const name = k === 'Ctrl+A' ? 'a' : keyNames[k];
        if (!keydown(el, name, k === 'Ctrl+A') || !field(el)) return keyup(el, name, k === 'Ctrl+A');
        const start = el.selectionStart, end = el.selectionEnd, n = el.value.length;
        const caret = (at) => el.setSelectionRange(at, at);
        if (k === 'Ctrl+A') el.setSelectionRange(0, n);
        else if (k === 'Home') caret(0);
        else if (k === 'End') caret(n);
        else if (k === 'Left') caret(start !== end ? start : Math.max(0, start - 1));
        else if (k === 'Right') caret(start !== end ? end : Math.min(n, end + 1));
        else if (k === 'Backspace' || k === 'Delete') {
            const from = start !== end ? start : k === 'Backspace' ? start - 1 : start;
            const to = start !== end ? end : k === 'Backspace' ? start : start + 1;
            if (from >= 0 && to <= n && from !== to) edit(el, k === 'Backspace' ? 'deleteContentBackward' : 'deleteContentForward', null, from, to);
        }
        keyup(el, name, k === 'Ctrl+A');
    }

    try {
        for (const [n, line] of lines.entries()) {
            const a = line.action;
            if (n === 0) { /* the window as started */ } else if (a.do === 'click' || a.do === 'arrow') {
                press('left', a.x, a.y);
                release('left', a.x, a.y);
            } else if (a.do === 'press') press(a.button, a.x, a.y);
            else if (a.do === 'release') release(a.button, a.x, a.y);
            else if (a.do === 'move') moveTo(a.x, a.y);
            else if (a.do === 'type') type(document.activeElement, a.text);
            else if (a.do === 'key') key(document.activeElement, a.key);
            else if (a.do === 'pick') {
                moveTo(a.x, a.y);
                const select = $(a.target);
                select.focus();
                select.selectedIndex = a.index;
                select.dispatchEvent(new Event('input', { bubbles: true, composed: true }));
                select.dispatchEvent(new Event('change', { bubbles: true }));
            } else if (a.do === 'ok') clickElement($('ErrorDisplay-OK'));
            else if (a.do === 'close') clickElement($(a.target === 'closebox' ? 'Form2-close' : 'Form2-Button1'));
            else return { n, difference: `an action the replay does not know: ${JSON.stringify(a)}` };
            const difference = firstDifference(line, observe(shape));
            if (difference) return { n, difference };
        }
        return null;
    } catch (e) {
        return { n: -1, difference: `the replay failed: ${e.stack}` };
    }
}

test('there are window traces to replay', () => {
    assert.ok(traces.length >= 1, `no traces in ${tracesDir}`);
});

for (const [i, file] of traces.entries()) {
    if (i >= realEventTraces) {
        test(`the page shows what the window showed, replayed in the page: ${file}`, async () => {
            const lines = read(file);
            const page = await b.open({ locale: 'en-US', bypassCSP: true });
            // One text crosses over far faster than the same lines as objects.
            const found = await page.evaluate(replayInPage, [JSON.stringify(lines), shapeOf(lines[0]), observe.toString(), firstDifference.toString()]);
            if (found) assert.fail(found.n < 0 ? found.difference : report(file, lines, found.n, found.difference));
            assert.deepEqual(page.problems, []);
            await page.context().close();
        });
        continue;
    }
    test(`the page shows what the window showed, with real input: ${file}`, async () => {
        const lines = read(file);
        const shape = shapeOf(lines[0]);
        const page = await b.open({ locale: 'en-US' });
        const pointer = { x: null, y: null };
        for (const [n, line] of lines.entries()) {
            if (n > 0) await act(page, line.action, pointer);
            const difference = firstDifference(line, await page.evaluate(observe, shape));
            if (difference) assert.fail(report(file, lines, n, difference));
        }
        assert.deepEqual(page.problems, []);
        await page.context().close();
    });
}
