// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the page's module (web/velorata.js) carries of the window: only what
// the window's state, which the engine answers with, cannot carry. Every
// text, place, visibility and rule comes from that state.
import { hiddenRegisters } from './window.mjs';

// Each label's box for each text the exporter saw it show, in any language
// and layout: a label sizes itself to its text with the window's font, which
// the headless controls do not measure. Keyed by the text shown, so that
// the module finds the box from what it draws.
function labelBoxes({ win, design }) {
    const out = {};
    for (const state of Object.values(win.states)) {
        for (const [name, c] of Object.entries(state.controls)) {
            if (design.get(name).kind !== 'label' || hiddenRegisters.has(name) || !c.shown) continue;
            (out[name] ||= {})[c.text] = [c.width, c.height];
        }
    }
    return out;
}

// The names and descriptions the window gives assistive technology change
// with its caption set: one entry for each, found by the text of one
// control whose caption differs between the sets (the first such button
// or label in the window's order). Each entry has the page's language tag,
// the names of the pictures and the up-downs, and the note that describes
// each control with a help note.
function captionSets({ win, design }) {
    const sets = [['it', 'it-off', 0], ['en', 'en-off', 1]];
    const key = win.controls.find((c) => ['button', 'label'].includes(c.kind) && !hiddenRegisters.has(c.name)
        && new Set(sets.map(([, s]) => win.states[s].controls[c.name].text)).size === sets.length).name;
    const byText = {};
    for (const [lang, stateKey, language] of sets) {
        const controls = win.states[stateKey].controls;
        byText[controls[key].text] = {
            lang,
            names: Object.fromEntries(Object.entries(controls)
                .filter(([name, c]) => c.accessibleName && ['image', 'updown'].includes(design.get(name).kind))
                .map(([name, c]) => [name, design.get(name).kind === 'updown' ? [c.accessibleName, c.upName, c.downName] : c.accessibleName])),
            describedBy: Object.fromEntries(win.notes.filter((n) => n.language === language).map((n) => [n.control, n.note])),
        };
    }
    return { control: key, byText };
}

export function moduleData(model) {
    return { labelBoxes: labelBoxes(model), captionSets: captionSets(model), frameHeight: model.win.frameHeight };
}

// The module with the data in place of its /*WINDOW*/null.
export function withWindowData(source, data) {
    return source.replace('/*WINDOW*/null', JSON.stringify(data));
}
