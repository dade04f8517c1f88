// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's one module: the main window's events, over the engine compiled
// to WebAssembly. Every number, "Errore" and error message comes from the
// engine's handler bodies; this module only routes events to them, writes
// what they wrote into the page, and does what the window's controls do
// themselves (the layout of the disk-space function, the language, help
// mode, the arrows, the dialogs).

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

// What the window exporter read of the real window (the build fills it in).
const WINDOW = /*WINDOW*/null;

const $ = (id) => document.getElementById(id);
const client = $('client');
// Each help control's notes, Italian and English, as the exporter read them.
const noteOf = {};
for (const [note, n] of Object.entries(WINDOW.notes)) (noteOf[n.control] ||= [])[n.language] = note;
const shownRegisters = new Set(['Edit1', 'Edit3', 'Label5', 'Label9']);

// ------------------------------------------------------------------ engine

let engine = null;

function call(name, ...args) {
    const answer = engine.ccall(name, 'string', args.map(() => 'number'), args);
    return JSON.parse(answer);
}

function registerText(reg) { return engine.ccall('vel_get', 'string', ['string'], [reg]); }

function setRegister(reg, text) { engine.ccall('vel_set', null, ['string', 'string'], [reg, text]); }

// The registers the user types into are the fields themselves in the
// window; here the module keeps them, so each handler first gets what the
// fields hold now.
function syncFields() {
    setRegister('Edit1', $('Edit1').value);
    setRegister('Edit3', $('Edit3').value);
}

let writingFromCode = false;

function applyWrites(answer) {
    for (const [reg, text] of answer.writes) {
        if (!shownRegisters.has(reg)) continue;
        const el = $(reg);
        if (el.tagName === 'INPUT') {
            writingFromCode = true;
            el.value = text;
            writingFromCode = false;
        } else if (el.textContent !== text) {
            // The markup holds the start result already: writing it again
            // would repaint it and read it out once more.
            el.textContent = text;
        }
    }
}

// Runs one handler body and shows its error, as the window's message loop
// does for an error that escapes a handler. `after` runs before the error
// box, whatever the outcome (the layout of the check box).
function run(name, args, after) {
    syncFields();
    const answer = call(name, ...args);
    applyWrites(answer);
    if (after) after();
    if (answer.error !== null) showError(answer.error);
    return answer;
}

// ------------------------------------------------------------------ window state

const diskSpaceOn = () => $('CheckBox1').querySelector('input').checked;
const audioRow = () => $('ComboBox3').selectedIndex;
const radios = () => ['RadioButton1', 'RadioButton2', 'RadioButton3', 'RadioButton4'].map((n) => $(n).querySelector('input'));
const checkedDisc = () => radios().findIndex((r) => r.checked);
const language = () => $('ComboBox2').selectedIndex;

const enabled = {};

function setEnabled(name, on) {
    enabled[name] = on;
    const el = $(name);
    if (el.matches('input, select, button')) el.disabled = !on;
    else if (el.matches('.radio, .check')) el.querySelector('input').disabled = !on;
    else if (el.matches('.updown')) el.querySelectorAll('button').forEach((b) => { b.disabled = !on; });
    if (el.matches('.label')) {
        if (on) el.removeAttribute('aria-disabled');
        else el.setAttribute('aria-disabled', 'true');
    }
}

function isEnabled(name) { return enabled[name] !== false; }

function place(name, d) {
    const el = $(name);
    if (!el) return;
    for (const k of ['left', 'top', 'width', 'height']) if (k in d) el.style[k] = `${d[k]}px`;
    if ('visible' in d) el.hidden = !d.visible;
    if ('enabled' in d) setEnabled(name, d.enabled);
}

// The disk-space group takes the place of the disc choice and the bit-rate
// result, as the window's switched-on layout moves them.
function applyDiskSpaceLayout(on) {
    const layout = on ? WINDOW.layoutOn : WINDOW.layoutOff;
    for (const [name, d] of Object.entries(layout)) place(name, d);
    client.style.height = `${on ? WINDOW.clientHeight.on : WINDOW.clientHeight.off}px`;
}

// ------------------------------------------------------------------ language

const storageKey = 'velorata.language';

function remembered() {
    try {
        return window.localStorage.getItem(storageKey);
    } catch {
        return null;
    }
}

function remember(lang) {
    try {
        window.localStorage.setItem(storageKey, lang);
    } catch {
        // A browser that keeps no storage starts in Italian next time.
    }
}

function applyCaptionSet(index) {
    const set = WINDOW.texts[index === 1 ? 'en' : 'it'];
    for (const [name, text] of Object.entries(set)) {
        const el = $(name);
        if (!el) continue;
        const target = el.matches('.radio, .check') ? el.querySelector('span') : el.matches('.group') ? el.querySelector('.caption') : el;
        target.textContent = text;
    }
    for (const [name, d] of Object.entries(WINDOW.labelBoxes[index === 1 ? 'en' : 'it'])) place(name, d);
    for (const [name, n] of Object.entries(WINDOW.names[index === 1 ? 'en' : 'it'])) {
        const el = $(name);
        if (Array.isArray(n)) {
            el.setAttribute('aria-label', n[0]);
            el.querySelector('.up').setAttribute('aria-label', n[1]);
            el.querySelector('.down').setAttribute('aria-label', n[2]);
        } else {
            el.querySelector('img').alt = n;
        }
    }
    // Each control with a help note describes itself with the note of the
    // language, as the window gives it to a screen reader.
    for (const [control, notes] of Object.entries(noteOf)) {
        const target = $(control).matches('.check') ? $(control).querySelector('input') : $(control);
        target.setAttribute('aria-describedby', notes[index === 1 ? 1 : 0]);
    }
    document.documentElement.lang = index === 1 ? 'en' : 'it';
}

// Italian is remembered as "it" and English as "en"; as with the marker
// files, Italian wins when the record says anything else, and nothing
// remembered means Italian.
function startupLanguage() {
    const index = remembered() === 'en' ? 1 : 0;
    $('ComboBox2').selectedIndex = index;
    applyCaptionSet(index);
}

function ComboBox2Change() {
    const index = language();
    if (index === 0) {
        applyCaptionSet(0);
        remember('it');
    }
    if (index === 1) {
        applyCaptionSet(1);
        remember('en');
    }
    leaveHelpMode();
}

// ------------------------------------------------------------------ help mode

// Help mode has no flag of its own in the window: it is on while the help
// controls carry the help pointer. The page keeps the same two facts.
let helpOn = false;
let leftOnce = false;  // after the first exit, the help controls keep the arrow
const helpControls = ['Bevel5', 'Label3', 'Label2', 'Label9', 'Memo5', 'Image6', 'Label16', 'CheckBox1', 'GroupBox1', 'GroupBox2', 'Label5', 'Edit1', 'Edit3'];
const arrowAfterExit = ['Label16', 'Label3', 'Label2', 'Label9', 'Memo5', 'Bevel2', 'Bevel5', 'Image6', 'CheckBox1', 'ComboBox1', 'ComboBox3', 'GroupBox1', 'GroupBox2', 'Label5'];

function showCursors() {
    for (const name of new Set([...helpControls, ...arrowAfterExit])) {
        const el = $(name);
        if (!el) continue;
        el.classList.toggle('help-cursor', helpOn && helpControls.includes(name));
        el.classList.toggle('arrow-cursor', !helpOn && leftOnce && arrowAfterExit.includes(name));
    }
    client.dataset.help = helpOn ? 'on' : 'off';
}

function Image6Click() {
    helpOn = true;
    showCursors();
}

function leaveHelpMode() {
    if (!helpOn) return;
    helpOn = false;
    leftOnce = true;
    showCursors();
}


const show = (name) => { $(name).hidden = false; };
const hide = (name) => { $(name).hidden = true; };

function mouseDown(control) {
    if (!helpOn) return;
    const index = language();
    if (index !== 0 && index !== 1) return;
    const note = noteOf[control][index];
    show(note);
    if (control === 'CheckBox1') hide('ComboBox2');
    if (control === 'Label5' || control === 'GroupBox1') $(note).classList.add('arrow-cursor');
}

// Each release hides by its own rule, most of them whatever the state.
function mouseUp(control) {
    const it = helpOn && language() === 0;
    const en = helpOn && language() === 1;
    switch (control) {
    case 'Edit1': hide('Memo3'); hide('Memo11'); break;
    case 'CheckBox1': hide('Memo4'); show('ComboBox2'); hide('Memo10'); break;
    case 'GroupBox1': hide('Memo8'); hide('Memo9'); break;
    case 'Edit3': if (it) hide('Memo5'); else if (en) hide('Memo16'); break;
    case 'Label5':
        if (it || en) {
            const note = it ? 'Memo7' : 'Memo2';
            hide(note);
            $(note).classList.add('arrow-cursor');
        }
        break;
    case 'Label9': hide(it ? 'Memo6' : 'Memo13'); break;
    case 'GroupBox2': hide(it ? 'Memo1' : 'Memo12'); break;
    case 'Label16': hide(it ? 'Memo14' : 'Memo15'); break;
    default: break;
    }
}

// The control a press reaches: the group boxes only for a press on
// themselves (frame, caption, empty space), not on a control inside.
function pressedControl(target) {
    for (let el = target; el && el !== client; el = el.parentElement) {
        if (el.classList.contains('caption')) continue;
        if (el.id) return noteOf[el.id] ? el.id : null;
    }
    return null;
}

let pressed = null;  // the control holding the mouse, with the button that holds it

function onPointerDown(e) {
    const target = e.target;
    // A left press on a visible note of the four that drag themselves
    // starts a drag whose first position is on the note: it hides.
    const note = target.closest('.note');
    if (note) {
        if (e.button === 0 && WINDOW.notes[note.id].dragsItself) {
            e.preventDefault();
            hide(note.id);
            pressed = { control: null, button: 0, dragging: true };
        }
        return;
    }
    const control = pressedControl(target);
    if (!control || !isEnabled(control)) return;
    // The left button keeps the mouse: its release reaches the pressed
    // control wherever it happens (onPointerUp listens on the document), and
    // so does the click, even where a note shown at the press now covers the
    // pointer. An edit is left uncaptured: a capture would take the caret's
    // placement from it.
    pressed = { control, button: e.button };
    if (e.button === 0 && !target.matches('input[type="text"]')) {
        try { target.setPointerCapture(e.pointerId); } catch { /* not capturable */ }
    }
    mouseDown(control);
}

function onPointerUp(e) {
    // A finger the browser takes back (for a scroll, a gesture) leaves the
    // screen as far as the window knows: the same release.
    if (e.type === 'pointercancel' && e.pointerType === 'mouse') return;
    const p = pressed;
    pressed = null;
    if (!p) return;
    if (p.dragging) return;
    if (p.button !== 0) {
        // Other buttons do not keep the mouse: a release over a note that now
        // covers the pointer reaches the note, and nothing hides it.
        const over = document.elementFromPoint(e.clientX, e.clientY);
        if (!over || over.closest('.note') || pressedControl(over) !== p.control) return;
    }
    mouseUp(p.control);
}

function onPointerMove(e) {
    const note = e.target.closest && e.target.closest('.note');
    if (!note || note.hidden) return;
    if (pressed && pressed.dragging && WINDOW.notes[note.id].dragsItself) hide(note.id);
    else if (!pressed && note.id === 'Memo1') hide('Memo1');
}

// ------------------------------------------------------------------ inputs

// Steps the number in an edit by one within its up-down's range; at a
// limit it does nothing. A text that is no whole number steps from the
// up-down's own position, as the window's arrows do.
const positions = { UpDown1: 90, UpDown2: 0 };

function step(upDown, delta) {
    const edit = upDown === 'UpDown1' ? $('Edit1') : $('Edit3');
    if (edit.disabled) return;
    const [min, max] = WINDOW.limits[upDown];
    const shown = /^[+-]?\d+$/.test(edit.value) ? Number(edit.value) : positions[upDown];
    const next = Math.min(max, Math.max(min, shown + delta));
    if (next === shown) return;
    positions[upDown] = next;
    edit.value = String(next);
    edit.dispatchEvent(new Event('input'));
}

function Edit1Change() {
    leaveHelpMode();
    run('vel_Edit1Change', [diskSpaceOn() ? 1 : 0, checkedDisc()]);
}

function Edit3Change() {
    leaveHelpMode();
    run('vel_Edit3Change', []);
}

function RadioButtonClick(button) {
    leaveHelpMode();
    run('vel_RadioButtonClick', [button, radios()[button].checked ? 1 : 0, audioRow()]);
}

function ComboBox3Change() {
    leaveHelpMode();
    run('vel_ComboBox3Change', [diskSpaceOn() ? 1 : 0, audioRow()]);
}

function CheckBox1Click() {
    leaveHelpMode();
    const on = diskSpaceOn();
    // The layout follows the box even when the computation fails.
    run('vel_CheckBox1Click', [on ? 1 : 0, audioRow()], () => applyDiskSpaceLayout(on));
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
    // A second error while one box is open waits for nothing: the window's
    // handlers cannot run while the box is open, and neither can ours.
    $('ErrorDisplay-text').textContent = `${message}.`;
    openModal($('ErrorDisplay'), $('ErrorDisplay-OK'));
}

function Button2Click() {
    // A fresh dialog each time: the memo of the language chosen now, at its top.
    const it = language() === 0, en = language() === 1;
    const m1 = $('Form2-Memo1'), m2 = $('Form2-Memo2');
    m1.hidden = !it;
    m2.hidden = !en;
    openModal($('Form2'), $('Form2-Button1'));
    // Only a memo on screen can scroll: Chromium keeps the position of one
    // that was hidden and gives it back when it shows again.
    m1.scrollTop = 0;
    m2.scrollTop = 0;
}

// The page cannot close its tab: it shows what a closed program shows,
// nothing of the window, and a reload starts it again.
function Button1Click() {
    $('Form1').hidden = true;
    $('closed').hidden = false;
}

// ------------------------------------------------------------------ wiring

function wire() {
    $('Edit1').addEventListener('input', () => { if (!writingFromCode) Edit1Change(); });
    $('Edit3').addEventListener('input', () => { if (!writingFromCode) Edit3Change(); });
    radios().forEach((r, i) => r.addEventListener('change', () => RadioButtonClick(i)));
    $('ComboBox1').addEventListener('change', leaveHelpMode);
    $('ComboBox3').addEventListener('change', ComboBox3Change);
    $('ComboBox2').addEventListener('change', ComboBox2Change);
    $('CheckBox1').querySelector('input').addEventListener('change', CheckBox1Click);
    $('Image6').addEventListener('click', Image6Click);
    $('Button1').addEventListener('click', Button1Click);
    $('Button2').addEventListener('click', Button2Click);
    $('Form2-Button1').addEventListener('click', closeModal);
    $('Form2-close').addEventListener('click', closeModal);
    $('ErrorDisplay-OK').addEventListener('click', closeModal);

    for (const [edit, upDown] of [['Edit1', 'UpDown1'], ['Edit3', 'UpDown2']]) {
        // A full field takes no more text and keeps its caret where it is, as
        // the window's does. Chromium inserts nothing either, but moves the
        // caret of a full field past a text committed by an input method
        // (a compose key, dictation), so that the next Backspace deletes.
        $(edit).addEventListener('beforeinput', (e) => {
            const el = e.currentTarget;
            if (e.inputType.startsWith('insert') && el.selectionStart === el.selectionEnd && el.value.length >= el.maxLength) {
                e.preventDefault();
            }
        });
        $(edit).addEventListener('keydown', (e) => {
            if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
                e.preventDefault();
                step(upDown, e.key === 'ArrowUp' ? 1 : -1);
            }
            // Left or Right over a selection moves the caret one place from
            // where the caret stands, as the window's field does, where a
            // browser would drop it at the selection's edge.
            const el = e.currentTarget;
            if ((e.key === 'ArrowLeft' || e.key === 'ArrowRight') && !e.shiftKey && !e.ctrlKey && !e.altKey
                && el.selectionStart !== el.selectionEnd) {
                e.preventDefault();
                const caret = el.selectionDirection === 'backward' ? el.selectionStart : el.selectionEnd;
                const at = Math.min(el.value.length, Math.max(0, caret + (e.key === 'ArrowLeft' ? -1 : 1)));
                el.setSelectionRange(at, at);
            }
        });
        $(upDown).querySelector('.up').addEventListener('mousedown', (e) => { e.preventDefault(); if (e.button === 0) step(upDown, 1); });
        $(upDown).querySelector('.down').addEventListener('mousedown', (e) => { e.preventDefault(); if (e.button === 0) step(upDown, -1); });
    }

    client.addEventListener('pointerdown', onPointerDown);
    document.addEventListener('pointerup', onPointerUp, true);
    document.addEventListener('pointercancel', onPointerUp, true);
    client.addEventListener('pointermove', onPointerMove);
    // The right button belongs to the window's help mode, not to a menu.
    client.addEventListener('contextmenu', (e) => e.preventDefault());
    // A note's text is not dragged out as a browser drag.
    client.addEventListener('dragstart', (e) => e.preventDefault());
}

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

async function start() {
    startupLanguage();
    await firstResultPainted();
    engine = await createEngine({
        instantiateWasm(imports, done) {
            instantiateEngine(imports).then((r) => done(r.instance, r.module));
            return {};
        },
    });
    engine.ccall('vel_set_separator', null, ['number'], [separator().charCodeAt(0)]);
    // FormCreate: the language (above), the start texts, the start layout,
    // the first computation.
    applyWrites(call('vel_FormCreateStartTexts'));
    applyDiskSpaceLayout(false);
    for (const name of Object.keys(WINDOW.layoutOff)) if (WINDOW.layoutOff[name].enabled === false) setEnabled(name, false);
    setEnabled('Label8', false);
    setEnabled('Label9', false);
    setEnabled('Label10', false);
    setEnabled('Edit3', false);
    $('ComboBox1').selectedIndex = 0;
    $('ComboBox3').selectedIndex = 0;
    run('vel_FormCreateFirstComputation', [radios()[0].checked ? 1 : 0]);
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

// For the tests and the bench: the module's registers as the engine keeps them.
window.velorata = { register: (reg) => (engine ? registerText(reg) : null) };

start();
