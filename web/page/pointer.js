// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The pointer: the browser's presses, releases and moves handed to the
// window as the desktop's window system hands them, over the control under
// the pointer; and what the browser would do on its own at a press that the
// window does otherwise (focus, caret, capture, paste, menu, drag).
import { send } from './window.js';
import { isControl } from './view.js';
import { placeCaret } from './caret.js';

const $ = (id) => document.getElementById(id);
const client = $('client');

// The control an element belongs to: its nearest element named after a
// control of the window ("" for none).
function controlOf(el) {
    for (; el && el !== client.parentElement; el = el.parentElement) {
        if (el.id && isControl(el.id)) return el.id;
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

// Whether a click of a control ends a left release the window was given:
// the window took that click already (it clicks at the release inside the
// pressed control, or not at all, as when the press went to another control
// a held button had pressed first). Asked once per click.
export function clickEndsRelease() {
    const ends = leftRelease !== null;
    leftRelease = null;
    return ends;
}

export function wire() {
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
