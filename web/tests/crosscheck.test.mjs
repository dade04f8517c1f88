// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page against the window: traces of seeded random sessions in the real
// window (tests/ui's window trace: one JSON line per action with the
// registers, the shown texts and the error box after it) are replayed in the
// page with real browser input, and after every action the page must show
// what the window showed.
//   VELORATA_TRACES   the folder of *.jsonl traces (default build-web/traces)
// The traces are written with the decimal point (LC_ALL=C), so the page runs
// under an English browser language.
//
// Real input costs tens of milliseconds an action here, so the first
// VELORATA_REAL_EVENT_TRACES traces (default 3) go through the mouse and the
// keyboard, and the rest are replayed inside the page: the same controls get
// the same DOM events a browser sends for that input (focus and caret, typed
// text within the field's limit, change, the arrows' mousedown, clicks),
// each trace in one call, compared after every action all the same.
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

const registers = ['Edit1', 'Edit2', 'Edit3', 'Label5', 'Label9', 'Label11', 'Label13'];
const keys = { Backspace: 'Backspace', Delete: 'Delete', Home: 'Home', End: 'End', Left: 'ArrowLeft', Right: 'ArrowRight', 'Ctrl+A': 'Control+A' };

// What the page shows, in the trace's terms.
function observe(names) {
    const out = { registers: {}, controls: {}, error: null };
    for (const r of ['Edit1', 'Edit2', 'Edit3', 'Label5', 'Label9', 'Label11', 'Label13']) out.registers[r] = window.velorata.register(r);
    for (const name of names) {
        const el = document.getElementById(name);
        if (!el) continue;
        let text;
        if (el.tagName === 'INPUT') text = el.value;
        else if (el.tagName === 'SELECT') text = el.selectedIndex < 0 ? '' : el.options[el.selectedIndex].textContent;
        else if (el.matches('.radio, .check')) text = el.querySelector('span').textContent;
        else if (el.matches('.group')) text = el.querySelector('.caption').textContent;
        else text = el.textContent;
        // Shown as the window counts it: the control and every parent up to the window.
        let visible = true;
        for (let e = el; e && e.id !== 'client'; e = e.parentElement) if (e.hidden) visible = false;
        out.controls[name] = { visible, text };
    }
    const box = document.getElementById('ErrorDisplay');
    out.error = box.hidden ? null : document.getElementById('ErrorDisplay-text').textContent;
    return out;
}

async function act(page, a) {
    const box = async (sel) => page.locator(sel).boundingBox();
    switch (a.do) {
    case 'click': {
        if (a.target === 'Edit1' || a.target === 'Edit3') {
            const r = await box(`#${a.target}`);
            await page.mouse.click(r.x + r.width - 7, r.y + r.height / 2);
        } else {
            const r = await box(`#${a.target} input`);
            await page.mouse.click(r.x + r.width / 2, r.y + r.height / 2);
        }
        break;
    }
    case 'type':
        if (/^[\x20-\x7e]$/.test(a.text)) await page.keyboard.type(a.text);
        else await page.keyboard.insertText(a.text);
        break;
    case 'key':
        await page.keyboard.press(keys[a.key]);
        break;
    case 'pick':
        // One change for the row chosen, as the window's list sends one.
        await page.locator(`#${a.target}`).selectOption(String(a.index));
        break;
    case 'arrow': {
        const r = await box(`#${a.target} .${a.dir}`);
        await page.mouse.click(r.x + r.width / 2, r.y + r.height / 2);
        break;
    }
    case 'ok': {
        const r = await box('#ErrorDisplay-OK');
        await page.mouse.click(r.x + r.width / 2, r.y + r.height / 2);
        break;
    }
    default:
        throw new Error(`an action the replay does not know: ${JSON.stringify(a)}`);
    }
}

// Replays a whole trace inside the page; answers the first difference.
function replayInPage([lines, names, observeSource]) {
    const observe = new Function(`return ${observeSource}`)();
    const $ = (id) => document.getElementById(id);
    const input = (el) => el.dispatchEvent(new Event('input', { bubbles: true }));
    const edit = () => document.activeElement;
    function type(text) {
        const el = edit();
        const start = el.selectionStart, end = el.selectionEnd;
        if (el.value.length - (end - start) + text.length > el.maxLength) return;
        el.setRangeText(text, start, end, 'end');
        input(el);
    }
    const keyNames = { Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home', End: 'End', Backspace: 'Backspace', Delete: 'Delete' };
    function key(k) {
        const el = edit();
        // The page's own key handling first; the browser's default where it
        // leaves the key alone.
        const down = new KeyboardEvent('keydown', { key: keyNames[k] || 'a', ctrlKey: k === 'Ctrl+A', bubbles: true, cancelable: true });
        if (!el.dispatchEvent(down)) return;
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
            if (from < 0 || to > n || from === to) return;
            el.setRangeText('', from, to, 'end');
            input(el);
        }
    }
    for (const [n, line] of lines.entries()) {
        const a = line.action;
        if (n > 0) {
            if (a.do === 'click' && (a.target === 'Edit1' || a.target === 'Edit3')) {
                const el = $(a.target);
                el.focus();
                el.setSelectionRange(el.value.length, el.value.length);
            } else if (a.do === 'click') {
                $(a.target).querySelector('input').focus();
                $(a.target).querySelector('input').click();
            } else if (a.do === 'type') type(a.text);
            else if (a.do === 'key') key(a.key);
            else if (a.do === 'pick') {
                $(a.target).selectedIndex = a.index;
                $(a.target).dispatchEvent(new Event('change', { bubbles: true }));
            } else if (a.do === 'arrow') {
                $(a.target).querySelector(`.${a.dir}`).dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0 }));
            } else if (a.do === 'ok') $('ErrorDisplay-OK').click();
            else return { n, problem: `an action the replay does not know: ${JSON.stringify(a)}` };
        }
        const got = observe(names);
        const want = { registers: line.registers, controls: Object.fromEntries(names.map((name) => [name, line.controls[name]])), error: line.error };
        const canonical = (v) => JSON.stringify(v, (k, x) => (x && typeof x === 'object' && !Array.isArray(x)
            ? Object.fromEntries(Object.keys(x).sort().map((key) => [key, x[key]])) : x));
        if (canonical(got) !== canonical(want)) return { n, action: a, got, want };
    }
    return null;
}

test('there are window traces to replay', () => {
    assert.ok(traces.length >= 1, `no traces in ${tracesDir}`);
});

for (const [i, file] of traces.entries()) {
    if (i >= realEventTraces) {
        test(`the page shows what the window showed, replayed in the page: ${file}`, async () => {
            const lines = fs.readFileSync(path.join(tracesDir, file), 'utf8').trim().split('\n').map((l) => JSON.parse(l));
            const page = await b.open({ locale: 'en-US', bypassCSP: true });
            const names = await page.evaluate((all) => all.filter((n) => document.getElementById(n)), Object.keys(lines[0].controls));
            const difference = await page.evaluate(replayInPage, [lines, names, observe.toString()]);
            assert.equal(difference, null, JSON.stringify(difference, null, 1));
            assert.deepEqual(page.problems, []);
            await page.context().close();
        });
        continue;
    }
    test(`the page shows what the window showed, with real input: ${file}`, async () => {
        const lines = fs.readFileSync(path.join(tracesDir, file), 'utf8').trim().split('\n').map((l) => JSON.parse(l));
        const page = await b.open({ locale: 'en-US' });
        // The hidden registers are compared as registers; the page has no
        // control for them.
        const names = await page.evaluate((all) => all.filter((n) => document.getElementById(n)), Object.keys(lines[0].controls));
        for (const [n, line] of lines.entries()) {
            if (n > 0) await act(page, line.action);
            const got = await page.evaluate(observe, names);
            const want = { registers: line.registers, controls: Object.fromEntries(names.map((n) => [n, line.controls[n]])), error: line.error };
            assert.deepEqual(got, want, `after action ${n}: ${JSON.stringify(line.action)}`);
        }
        assert.deepEqual(page.problems, []);
    });
}
