// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The dialogs the window shows modally (Info, the error box) as layers over
// it, and the closed window. While a layer is open the window takes no
// input; the page closes its layers itself.
import { drawControl } from './view.js';

const $ = (id) => document.getElementById(id);

let modal = null;  // the open dialog layer, which takes all input

export const isOpen = () => modal !== null;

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

export function showError(message) {
    $('ErrorDisplay-text').textContent = message;
    if (!modal) openModal($('ErrorDisplay'), $('ErrorDisplay-OK'));
}

// A dialog the window shows modally: drawn from its controls' state as a
// layer over the window.
export function showDialog(dialog) {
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
export function showClosed() {
    closeModal();
    $('Form1').hidden = true;
    $('closed').hidden = false;
}

// Every button of a dialog layer closes it.
export function wire() {
    document.querySelectorAll('.dialog-layer button').forEach((el) => el.addEventListener('click', closeModal));
}
