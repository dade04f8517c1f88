// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the controls hand the window beside the pointer: a field's text and
// its arrow keys, a row picked, a click by other means than the mouse (a
// key, an assistive technology), and the up-downs' arrows.
import { send } from './window.js';
import { redraw } from './view.js';
import { clickEndsRelease } from './pointer.js';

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
// release the window was given is the window's already: the control is
// drawn as the window has it, undoing what the browser did to it on its
// own. Any other (a key, an assistive technology) is the window's to take.
function clicked(name) {
    if (clickEndsRelease()) redraw(name);
    else send('click', name);
}

export function wire(client) {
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
}
