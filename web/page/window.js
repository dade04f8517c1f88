// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Between the page and the window: one input handed to the engine, and its
// answer shown: the main window drawn, the language record kept, the
// dialog, the error box or the closed window the answer asks for.
import * as engine from './engine.js';
import * as view from './view.js';
import * as dialogs from './dialogs.js';
import { remember } from './storage.js';

// The inputs whose control the browser changes itself before the window
// hears of it: a field typed into, a row picked, a box ticked.
const browserChanges = new Set(['type', 'pick', 'click']);

// Shows an answer. `target`, a control the browser may have changed
// itself, is drawn whole again.
export function show(answer, target = '') {
    view.draw(answer, target);
    if (answer.remember !== null && answer.remember !== undefined) remember(answer.remember);
    if (view.closed()) {
        dialogs.showClosed();
        return;
    }
    if (answer.dialog) dialogs.showDialog(answer.dialog);
    if (answer.error !== null && answer.error !== undefined) dialogs.showError(answer.error);
}

// One input to the window, and its answer shown. `control` is the
// control's name ("" for none). While a dialog layer is open the window
// takes no input, but for a release: the window's mouse would be held for
// ever by a press whose release came over a box opened meanwhile (an arrow
// whose step fails); over the layer it is over none of its controls.
export function send(kind, control, value = 0, text = '') {
    if (!engine.loaded() || (dialogs.isOpen() && kind !== 'release') || view.closed()) return;
    show(engine.input(kind, control, value, text), browserChanges.has(kind) ? control : '');
}
