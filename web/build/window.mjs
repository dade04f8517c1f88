// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window as the page's build reads it from the exporter's window.json:
// the page's markup is the window at start (Italian, disk space off).

// Registers that the window never shows live only in the engine module.
export const hiddenRegisters = new Set(['Edit2', 'Label11', 'Label13']);

// win: window.json as parsed. design maps each control's name to what stays
// of it, with its place in the window's list of controls (the order the
// window made them) as `order`.
export function windowModel(win) {
    return {
        win,
        start: win.states['it-off'],
        design: new Map(win.controls.map((c, i) => [c.name, { ...c, order: i }])),
    };
}
