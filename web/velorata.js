// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's one module: a view of the main window. The window itself, its
// own form code over a headless control kit, runs in the WebAssembly module;
// this module hands it the user's input (vel_input) and draws the state it
// answers with. It decides nothing the window decides: which note a press
// shows, which controls a layout moves, what an arrow steps to, what the
// language changes are all in the answers. What stays here is the browser's
// side: elements, pointer, keys, focus, storage, the dialogs as layers, the
// engine's loading, the offline worker and the first paint.

// The engine's bytes are asked for as soon as this module runs, beside its
// loader, and handed to the loader: one fetch in every browser. (A preload
// link did as much in Chromium, but WebKit fetched the bytes twice with it.)
const engineBytes = fetch(new URL('velorata-engine.wasm', import.meta.url), { credentials: 'same-origin' });
const { default: createEngine } = await import('./velorata-engine.mjs');

async function instantiateEngine(imports) {
    const response = await engineBytes;
    if (!response.ok) throw new Error(`velorata-engine.wasm: HTTP ${response.status}`);
    // Compiled while it arrives where the server names its type, else from
    // the whole bytes.
    if (WebAssembly.instantiateStreaming && (response.headers.get('Content-Type') || '').startsWith('application/wasm')) {
        return WebAssembly.instantiateStreaming(response, imports);
    }
    return WebAssembly.instantiate(await response.arrayBuffer(), imports);
}

// What the build measured of the real window that no state can carry (the
// build fills it in): the box of each label for each text it shows, and the
// names and descriptions given to assistive technology with each caption set,
// found by the text the key control shows.
const WINDOW = /*WINDOW*/null;
// A number's box in a result label by the window's sizing rule, with that
// label's number metrics (the build fills it in from web/build/module-data.mjs).
const numberBox = /*NUMBER_BOX*/null;

const $ = (id) => document.getElementById(id);
const client = $('client');

// ------------------------------------------------------------------ engine

let engine = null;
// The window as the engine last answered: every control's whole state.
const state = { form: {}, controls: {} };

function answerOf(json) { return JSON.parse(json); }

function start(separatorChar, remembered) {
    engine.ccall('vel_set_frame_height', null, ['number'], [WINDOW.frameHeight]);
    return answerOf(engine.ccall('vel_start', 'string', ['number', 'string'], [separatorChar, remembered]));
}

// The inputs whose control the browser changes itself before the window
// hears of it: a field typed into, a row picked, a box ticked.
const browserChanges = new Set(['type', 'pick', 'click']);

// One input to the window, and its answer drawn. `control` is the
// control's name ("" for none). While a dialog layer is open the window
// takes no input, but for a release: the window's mouse would be held for
// ever by a press whose release came over a box opened meanwhile (an arrow
// whose step fails); over the layer it is over none of its controls.
function send(kind, control, value = 0, text = '') {
    if (!engine || (modal && kind !== 'release') || state.form.closed) return;
    const answer = answerOf(engine.ccall('vel_input', 'string', ['string', 'string', 'number', 'string'], [kind, control, value, text]));
    draw(answer, browserChanges.has(kind) ? control : '');
}

// ------------------------------------------------------------------ storage

const storageKey = 'velorata.language';

function remembered() {
    try {
        return window.localStorage.getItem(storageKey) ?? '';
    } catch {
        return '';
    }
}

function remember(record) {
    try {
        if (record === '') window.localStorage.removeItem(storageKey);
        else window.localStorage.setItem(storageKey, record);
    } catch {
        // A browser that keeps no storage starts as with nothing remembered.
    }
}

// ------------------------------------------------------------------ drawing

const px = (n) => `${n}px`;

function setText(el, text) {
    // An unchanged text is not written again: the markup's start result
    // would be repainted and read out once more.
    if (text !== undefined && el.textContent !== text) el.textContent = text;
}

// A control's text: an edit's text or a caption. (The headless kit names
// a caption "caption", where the page's interface names both "text".)
const textOf = (s) => s.text ?? s.caption;

// A label sizes itself to its text: its box is the window's for that text
// where the build measured it; a result label's number or "Errore" has the
// box the window's font gives it; anything else the text's own.
function labelBox(name, text) {
    const metrics = WINDOW.numberMetrics[name];
    const measured = WINDOW.labelBoxes[name]?.[text] ?? metrics?.boxes[text];
    if (measured) return measured;
    return (metrics && typeof text === 'string' && numberBox(metrics, text)) || ['auto', 'auto'];
}

// Draws one control of the main window (prefix "") or of a dialog
// ("Form2-") from its whole state.
function drawControl(prefix, name, s) {
    const el = $(prefix + name);
    if (!el) return;  // a register the window never shows
    el.hidden = !s.visible;
    el.dataset.enabled = String(s.enabled);
    el.dataset.cursor = String(s.cursor);
    const text = textOf(s);
    el.style.left = px(s.left);
    el.style.top = px(s.top);
    if (el.classList.contains('label')) {
        const [width, height] = labelBox(name, text);
        el.style.width = typeof width === 'number' ? px(width) : width;
        el.style.height = typeof height === 'number' ? px(height) : height;
        setText(el, text);
        if (s.enabled) el.removeAttribute('aria-disabled');
        else el.setAttribute('aria-disabled', 'true');
        return;
    }
    el.style.width = px(s.width);
    el.style.height = px(s.height);
    if (el.matches('input.edit')) {
        el.disabled = !s.enabled;
        if (s.maxLength > 0) el.maxLength = s.maxLength;
        else el.removeAttribute('maxlength');
        // Written only when it differs, so that the caret stays where the
        // user's edit left it.
        if (el.value !== text) el.value = text;
    } else if (el.tagName === 'SELECT') {
        el.disabled = !s.enabled;
        const items = s.items ?? s.lines;
        if (Array.isArray(items)) items.forEach((item, i) => { if (el.options[i]) setText(el.options[i], item); });
        if (el.selectedIndex !== s.itemIndex) el.selectedIndex = s.itemIndex;
    } else if (el.matches('.radio, .check')) {
        const input = el.querySelector('input');
        input.disabled = !s.enabled;
        input.checked = Boolean(s.checked);
        setText(el.querySelector('span'), text);
    } else if (el.matches('.group')) {
        setText(el.querySelector('.caption'), text);
    } else if (el.tagName === 'BUTTON') {
        el.disabled = !s.enabled;
        setText(el, text);
    } else if (el.matches('.updown')) {
        el.dataset.position = String(s.position);
        el.querySelectorAll('button').forEach((b) => { b.disabled = !s.enabled; });
    } else if (el.tagName === 'TEXTAREA' && Array.isArray(s.lines)) {
        const lines = s.lines.join('\n');
        if (el.value !== lines) {
            el.value = lines;
            // A note is named by its text, in one line.
            if (el.classList.contains('note')) el.setAttribute('aria-label', s.lines.join(' ').replace(/\s+/g, ' ').trim());
        }
    }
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
function redraw(name) {
    const s = state.controls[name];
    if (!s) return;
    if (!('checked' in s)) {
        drawControl('', name, s);
        return;
    }
    for (const [other, t] of Object.entries(state.controls)) if ('checked' in t) drawControl('', other, t);
}

// Draws an answer: the changed controls, the form, then what it asks of the
// page. `target`, a control the browser may have changed itself, is drawn
// whole again.
function draw(answer, target = '') {
    for (const [name, changed] of Object.entries(answer.controls)) {
        const s = Object.assign(state.controls[name] ||= {}, changed);
        drawControl('', name, s);
    }
    if (target) redraw(target);
    Object.assign(state.form, answer.form);
    if (state.form.clientHeight !== undefined) client.style.height = px(state.form.clientHeight);
    drawNames();
    if (answer.remember !== null && answer.remember !== undefined) remember(answer.remember);
    if (state.form.closed) {
        showClosed();
        return;
    }
    if (answer.dialog) showDialog(answer.dialog);
    if (answer.error !== null && answer.error !== undefined) showError(answer.error);
}

// ------------------------------------------------------------------ dialogs

let modal = null;  // the open dialog layer, which takes all input

function openModal(layer, focus) {
    layer.hidden = false;
    modal = { layer, returnTo: document.activeElement };
    $('Form1').inert = true;
    focus.focus();
}

function closeModal() {
    if (!modal) return;
    modal.layer.hidden = true;
    const back = modal.returnTo;
    modal = null;
    $('Form1').inert = false;
    if (back && back.focus) back.focus();
}

function showError(message) {
    $('ErrorDisplay-text').textContent = message;
    if (!modal) openModal($('ErrorDisplay'), $('ErrorDisplay-OK'));
}

// A dialog the window shows modally: drawn from its controls' state as a
// layer over the window, which the page closes itself.
function showDialog(dialog) {
    const prefix = `${dialog.name}-`;
    for (const [name, s] of Object.entries(dialog.controls)) drawControl(prefix, name, s);
    if (modal) return;
    openModal($(dialog.name), $(dialog.name).querySelector('.client .button'));
    // Only a memo on screen can scroll: Chromium keeps the position of one
    // that was hidden and gives it back when it shows again.
    $(dialog.name).querySelectorAll('textarea').forEach((m) => { m.scrollTop = 0; });
}

// The page cannot close its tab: it shows what a closed program shows,
// nothing of the window, and a reload starts it again.
function showClosed() {
    closeModal();
    $('Form1').hidden = true;
    $('closed').hidden = false;
}

// ------------------------------------------------------------------ input

// The control an element belongs to: its nearest element named after a
// control of the window ("" for none).
function controlOf(el) {
    for (; el && el !== client.parentElement; el = el.parentElement) {
        if (el.id && Object.hasOwn(state.controls, el.id)) return el.id;
    }
    return '';
}

const controlAt = (x, y) => controlOf(document.elementFromPoint(x, y));

// Whether a point lies within a control's box, whatever shows over it.
function within(name, x, y) {
    const r = $(name)?.getBoundingClientRect();
    return Boolean(r) && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The buttons held since a press the window was given, and the control of
// the first of them: as on the desktop, it keeps the mouse until all are up.
const held = new Set();
let pressedControl = '';
let lastMoveOver = '';
// Whether the left button went down while another was held: the window
// gives that press to the control the first press took.
let leftPressChorded = false;
// A left release the window was given, until the browser's click that
// follows it: the window took that release already. `chorded`: its press
// came in a chord, so the click may not activate anything either (a radio
// button's or check box's text would focus it).
let leftRelease = null;

// The browser's button numbers in its mask of held buttons.
const buttonBit = (button) => ({ 0: 1, 1: 4, 2: 2 })[button] ?? 0;

function press(e, button) {
    if (button === 0) leftPressChorded = held.size > 0;
    if (!held.size) {
        leftRelease = null;
        pressedControl = controlOf(e.target);
        if (!pressedControl) return;
        // The left button keeps the mouse: the browser's click then reaches
        // the pressed element even where a note shown at the press now
        // covers the pointer. An edit is left uncaptured: a capture would
        // take the caret's placement from it.
        if (button === 0 && !e.target.matches('input[type="text"]')) {
            try { e.target.setPointerCapture(e.pointerId); } catch { /* not capturable */ }
        }
    }
    held.add(button);
    send('press', controlAt(e.clientX, e.clientY) || pressedControl, button);
}

function release(e, button, cancelled) {
    if (!held.delete(button)) return;
    const control = pressedControl;
    if (!held.size) pressedControl = '';
    if (button === 0) leftRelease = { chorded: leftPressChorded };
    let over = cancelled ? '' : controlAt(e.clientX, e.clientY);
    // The window tells a left release inside the pressed control by its
    // rectangle: one within its box is over it, even where a note shown at
    // the press now covers it.
    if (button === 0 && over !== control && !cancelled && within(control, e.clientX, e.clientY)) over = control;
    send('release', over, button);
}

function onPointerDown(e) {
    press(e, e.button);
}

// Every button's press, a second one's included, comes as a mousedown,
// whose default gives the focus.
function onMouseDown(e) {
    // A press while another button is held goes to the control the first
    // press took, as in the window: it moves no focus and no caret.
    if (held.size > 1) {
        e.preventDefault();
        // Only the left button places a caret: in the field the first press
        // took, under the pointer, whatever lies over it there.
        const field = $(pressedControl);
        if (e.button === 0 && field?.matches('input.edit')) placeCaret(field, e.clientX);
        return;
    }
    // A note that drags itself away at a left press has taken the focus in
    // the window as it went: no field keeps it, and keys reach nothing.
    if (e.button === 0 && e.target.closest('.note')?.hidden) {
        e.preventDefault();
        document.activeElement?.blur();
        return;
    }
    // A press on what takes no focus in the window (a label, a picture, a
    // box's frame) leaves the focus where it is.
    if (!e.target.closest('input, select, button, textarea, .radio, .check')) e.preventDefault();
    // A field or a note takes the focus from any button, but only the left
    // one places its caret: focused from here, it keeps the caret it had.
    if (e.button !== 0 && e.target.matches('input[type="text"], textarea')) {
        e.preventDefault();
        e.target.focus();
    }
}

// The caret of a field at a point of its line, as a press there puts it:
// at the boundary between characters nearest the point, measured on the
// field's own text laid out in its own font.
function placeCaret(field, clientX) {
    const style = getComputedStyle(field);
    const probe = document.createElement('span');
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;';
    for (const p of ['font', 'letterSpacing', 'wordSpacing', 'fontKerning']) probe.style[p] = style[p];
    probe.textContent = field.value;
    document.body.append(probe);
    const box = field.getBoundingClientRect();
    const x = clientX - box.left - field.clientLeft - Number.parseFloat(style.paddingLeft) + field.scrollLeft;
    const range = document.createRange();
    let best = 0;
    let distance = Math.abs(x);
    const text = probe.firstChild;
    for (let i = 1; text && i <= field.value.length; ++i) {
        range.setStart(text, 0);
        range.setEnd(text, i);
        const d = Math.abs(x - range.getBoundingClientRect().width);
        if (d < distance) [best, distance] = [i, d];
    }
    probe.remove();
    field.focus();
    field.setSelectionRange(best, best);
}

// The window pastes nothing at a middle click, where a browser on Linux
// pastes its selection at the release.
function onMouseUp(e) {
    if (e.button === 1) e.preventDefault();
}

function onPointerUp(e) {
    // A finger the browser takes back (for a scroll, a gesture) leaves the
    // screen as far as the window knows: the same release, over nothing.
    if (e.type === 'pointercancel') {
        if (e.pointerType === 'mouse') return;
        for (const button of [...held]) release(e, button, true);
        return;
    }
    release(e, e.button, false);
}

function onPointerMove(e) {
    // A second button pressed or let go while another is held comes as a
    // move that names it.
    if (e.button >= 0) {
        if (e.buttons & buttonBit(e.button)) press(e, e.button);
        else release(e, e.button, false);
        return;
    }
    const control = controlAt(e.clientX, e.clientY);
    // Moves over nothing of the window reach it once, as the pointer leaves.
    if (!control && !held.size && !lastMoveOver) return;
    lastMoveOver = control;
    send('move', control, e.buttons);
}

function wireEdit(el) {
    el.addEventListener('input', () => send('type', el.id, 0, el.value));
    // A full field takes no more text and keeps its caret where it is, as
    // the window's does. Chromium inserts nothing either, but moves the
    // caret of a full field past a text committed by an input method
    // (a compose key, dictation), so that the next Backspace deletes.
    el.addEventListener('beforeinput', (e) => {
        if (e.inputType.startsWith('insert') && el.maxLength >= 0 && el.selectionStart === el.selectionEnd
            && el.value.length >= el.maxLength) {
            e.preventDefault();
        }
    });
    el.addEventListener('keydown', (e) => {
        if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
            e.preventDefault();
            send('key', el.id, 0, e.key);
        }
        // Left or Right over a selection moves the caret one place from
        // where the caret stands, as the window's field does, where a
        // browser would drop it at the selection's edge.
        if ((e.key === 'ArrowLeft' || e.key === 'ArrowRight') && !e.shiftKey && !e.ctrlKey && !e.altKey
            && el.selectionStart !== el.selectionEnd) {
            e.preventDefault();
            const caret = el.selectionDirection === 'backward' ? el.selectionStart : el.selectionEnd;
            const at = Math.min(el.value.length, Math.max(0, caret + (e.key === 'ArrowLeft' ? -1 : 1)));
            el.setSelectionRange(at, at);
        }
    });
}

// A click of a button, a box or a radio button. One that ends a left
// release the window was given is the window's already (it clicks at the
// release inside the pressed control, or not at all, as when the press went
// to another control a held button had pressed first): the control is drawn
// as the window has it, undoing what the browser did to it on its own. Any
// other (a key, an assistive technology) is the window's to take.
function clicked(name) {
    if (leftRelease) {
        leftRelease = null;
        redraw(name);
        return;
    }
    send('click', name);
}

function wire() {
    client.querySelectorAll('input.edit').forEach(wireEdit);
    client.querySelectorAll('select').forEach((el) => el.addEventListener('change', () => send('pick', el.id, el.selectedIndex)));
    client.querySelectorAll('button.button').forEach((el) => el.addEventListener('click', () => clicked(el.id)));
    client.querySelectorAll('.radio, .check').forEach((el) => el.querySelector('input').addEventListener('click', () => clicked(el.id)));
    client.querySelectorAll('.updown').forEach((el) => {
        for (const [arrow, step] of [['.up', 1], ['.down', -1]]) {
            el.querySelector(arrow).addEventListener('mousedown', (e) => {
                // The field keeps the focus, as the window's arrows leave it.
                e.preventDefault();
                if (e.button === 0) send('arrow', el.id, step);
            });
        }
    });
    // Every button of a dialog layer closes it: the page closes its dialogs itself.
    document.querySelectorAll('.dialog-layer button').forEach((el) => el.addEventListener('click', closeModal));

    client.addEventListener('pointerdown', onPointerDown);
    client.addEventListener('mousedown', onMouseDown);
    client.addEventListener('click', (e) => { if (leftRelease?.chorded) e.preventDefault(); }, true);
    client.addEventListener('mouseup', onMouseUp);
    document.addEventListener('keydown', () => { leftRelease = null; }, true);
    document.addEventListener('pointerup', onPointerUp, true);
    document.addEventListener('pointercancel', onPointerUp, true);
    document.addEventListener('pointermove', onPointerMove, true);
    // The right button belongs to the window's help mode, not to a menu.
    client.addEventListener('contextmenu', (e) => e.preventDefault());
    // A note's text is not dragged out as a browser drag.
    client.addEventListener('dragstart', (e) => e.preventDefault());
}

// ------------------------------------------------------------------ start

// The decimal separator follows the browser's language, as the window's
// follows the locale. A language the browser names but cannot format in
// (WebKitGTK names "C" under the C locale) gives way to its default locale.
function separator() {
    let format;
    try {
        format = new Intl.NumberFormat(navigator.language || 'it');
    } catch {
        format = new Intl.NumberFormat();
    }
    const parts = format.formatToParts(1.5);
    const decimal = parts.find((p) => p.type === 'decimal');
    return decimal && decimal.value === ',' ? ',' : '.';
}

// The markup shows the start result already: the engine's compilation
// waits until that is on the screen, so as not to take the processor from
// the first paint. Where the browser reports no paint of an element, or
// none comes (a page opened behind others), it waits for nothing, or a
// second at most.
function firstResultPainted() {
    if (!PerformanceObserver.supportedEntryTypes?.includes('element')) return Promise.resolve();
    return new Promise((resolve) => {
        const observer = new PerformanceObserver((list) => {
            if (list.getEntries().some((e) => e.identifier === 'Label5')) done();
        });
        const timer = setTimeout(() => done(), 1000);
        function done() {
            observer.disconnect();
            clearTimeout(timer);
            resolve();
        }
        observer.observe({ type: 'element', buffered: true });
    });
}

async function run() {
    await firstResultPainted();
    engine = await createEngine({
        instantiateWasm(imports, done) {
            instantiateEngine(imports).then((r) => done(r.instance, r.module));
            return {};
        },
    });
    draw(start(separator().charCodeAt(0), remembered()));
    // The window's fields hold texts its code wrote, with the caret after
    // them, where a field the user focuses without placing it (a right
    // press) keeps it; the markup's fields have theirs before the text.
    client.querySelectorAll('input.edit').forEach((el) => el.setSelectionRange(el.value.length, el.value.length));
    wire();
    document.documentElement.dataset.ready = 'true';
    keepForOffline();
}

// The site's files are kept for use without a network by a service worker
// (sw.js, written by the build with the files' hashes), registered once
// the page has loaded so that it takes nothing from the first start. A page
// keeps the worker it started with: a new build's worker waits until no
// page of the old one is open.
function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    const register = () => navigator.serviceWorker.register('sw.js').catch(() => {
        // No worker (a private window, a policy): the page works online.
    });
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register, { once: true });
}

// For the tests and the bench: the window's state as drawn, and a
// register's text (the hidden ones are controls too).
window.velorata = {
    state: () => (engine ? structuredClone(state) : null),
    register: (name) => (engine && state.controls[name] ? textOf(state.controls[name]) : null),
};

run();
