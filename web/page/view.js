// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The view: the window's state as the engine answers it, drawn into the
// page's elements, one element named after each control. It decides
// nothing the window decides (which note a press shows, which controls a
// layout moves, what the language changes): it writes what each state
// holds, with one drawer for each kind of control, chosen by the kind the
// state names.
import { WINDOW, numberBox } from './window-data.js';

const $ = (id) => document.getElementById(id);
const px = (n) => `${n}px`;
// A length the window gives as a number of pixels, or a CSS keyword.
const length = (v) => (typeof v === 'number' ? px(v) : v);

// The window as the engine last answered: every control's whole state.
const state = { form: {}, controls: {} };

// A control's text: an edit's text or a caption. (The headless kit names
// a caption "caption", where the page's interface names both "text".)
export const textOf = (s) => s.text ?? s.caption;

export const isControl = (name) => Object.hasOwn(state.controls, name);
export const closed = () => Boolean(state.form.closed);

function setText(el, text) {
    // An unchanged text is not written again: the markup's start result
    // would be repainted and read out once more.
    if (text !== undefined && el.textContent !== text) el.textContent = text;
}

// A label sizes itself to its text: its box is the window's for that text
// where the build measured it; a result label's number or "Errore" has the
// box the window's font gives it; anything else the text's own.
function labelBox(name, text) {
    const metrics = WINDOW.numberMetrics[name];
    const measured = WINDOW.labelBoxes[name]?.[text] ?? metrics?.boxes[text];
    if (measured) return measured;
    return (metrics && typeof text === 'string' && numberBox(metrics, text)) || ['auto', 'auto'];
}

// A radio button or the check box: its own input element and its text.
function drawBox(el, s, text) {
    const input = el.querySelector('input');
    input.disabled = !s.enabled;
    input.checked = Boolean(s.checked);
    setText(el.querySelector('span'), text);
}

// What each kind of control shows beyond its place, visibility, enabling
// and pointer. `inDialog`: the control is a dialog's, not the main window's.
const drawers = {
    label(el, s, text) {
        setText(el, text);
        if (s.enabled) el.removeAttribute('aria-disabled');
        else el.setAttribute('aria-disabled', 'true');
    },
    edit(el, s, text) {
        el.disabled = !s.enabled;
        if (s.maxLength > 0) el.maxLength = s.maxLength;
        else el.removeAttribute('maxlength');
        // Written only when it differs, so that the caret stays where the
        // user's edit left it.
        if (el.value !== text) el.value = text;
    },
    combo(el, s) {
        el.disabled = !s.enabled;
        const items = s.items ?? s.lines;
        if (Array.isArray(items)) items.forEach((item, i) => { if (el.options[i]) setText(el.options[i], item); });
        if (el.selectedIndex !== s.itemIndex) el.selectedIndex = s.itemIndex;
    },
    radio: drawBox,
    check: drawBox,
    group(el, s, text) {
        setText(el.querySelector('.caption'), text);
    },
    button(el, s, text) {
        el.disabled = !s.enabled;
        setText(el, text);
    },
    updown(el, s) {
        el.dataset.position = String(s.position);
        el.querySelectorAll('button').forEach((b) => { b.disabled = !s.enabled; });
    },
    memo(el, s, text, inDialog) {
        if (!Array.isArray(s.lines)) return;
        const lines = s.lines.join('\n');
        if (el.value === lines) return;
        el.value = lines;
        // A help note is named by its text, in one line; a dialog's memo
        // keeps the name its markup gives it.
        if (!inDialog) el.setAttribute('aria-label', s.lines.join(' ').replace(/\s+/g, ' ').trim());
    },
};

// Draws one control of the main window (prefix "") or of a dialog
// ("Form2-") from its whole state.
export function drawControl(prefix, name, s) {
    const el = $(prefix + name);
    if (!el) return;  // a register the window never shows
    el.hidden = !s.visible;
    el.dataset.enabled = String(s.enabled);
    el.dataset.cursor = String(s.cursor);
    const text = textOf(s);
    const [width, height] = s.kind === 'label' ? labelBox(name, text) : [s.width, s.height];
    el.style.left = px(s.left);
    el.style.top = px(s.top);
    el.style.width = length(width);
    el.style.height = length(height);
    drawers[s.kind]?.(el, s, text, prefix !== '');
}

// Names and descriptions for assistive technology follow the caption set on
// screen, found by the text its key control shows.
let namesShown = null;

function drawNames() {
    const key = state.controls[WINDOW.captionSets.control];
    const set = key && WINDOW.captionSets.byText[textOf(key)];
    if (!set || set === namesShown) return;
    namesShown = set;
    document.documentElement.lang = set.lang;
    for (const [name, n] of Object.entries(set.names)) {
        const el = $(name);
        if (Array.isArray(n)) {
            el.setAttribute('aria-label', n[0]);
            el.querySelector('.up').setAttribute('aria-label', n[1]);
            el.querySelector('.down').setAttribute('aria-label', n[2]);
        } else {
            el.querySelector('img').alt = n;
        }
    }
    for (const [name, note] of Object.entries(set.describedBy)) {
        const el = $(name);
        (el.matches('.check') ? el.querySelector('input') : el).setAttribute('aria-describedby', note);
    }
}

// Draws a control as the window has it, over what the browser did to it on
// its own (a field typed into, a row picked, a box ticked); a radio button
// with every other box, which the browser's radio group unticks itself.
export function redraw(name) {
    const s = state.controls[name];
    if (!s) return;
    if (!('checked' in s)) {
        drawControl('', name, s);
        return;
    }
    for (const [other, t] of Object.entries(state.controls)) if ('checked' in t) drawControl('', other, t);
}

// Draws the main window's part of an answer: the changed controls, then the
// form. `target`, a control the browser may have changed itself, is drawn
// whole again.
export function draw(answer, target = '') {
    for (const [name, changed] of Object.entries(answer.controls)) {
        const s = Object.assign(state.controls[name] ||= {}, changed);
        drawControl('', name, s);
    }
    if (target) redraw(target);
    Object.assign(state.form, answer.form);
    if (state.form.clientHeight !== undefined) $('client').style.height = px(state.form.clientHeight);
    drawNames();
}

// For the tests and the bench: the window's state as drawn, and a
// register's text (the hidden ones are controls too).
export const snapshot = () => structuredClone(state);
export const register = (name) => (state.controls[name] ? textOf(state.controls[name]) : null);
