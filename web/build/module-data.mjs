// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the page's module (web/velorata.js) carries of the window: what the
// language and the layout change, which the markup, the window at start,
// does not show.
import { hiddenRegisters, engineRegisters } from './window.mjs';

// The same control in every layout: what differs from the start layout.
function differences({ win, start, design }, key) {
    const out = {};
    for (const [name, s] of Object.entries(win.states[key].controls)) {
        const a = start.controls[name];
        const d = {};
        const keys = design.get(name).kind === 'label' ? ['left', 'top', 'visible', 'enabled'] : ['left', 'top', 'width', 'height', 'visible', 'enabled'];
        for (const k of keys) if (s[k] !== a[k]) d[k] = s[k];
        if (Object.keys(d).length) out[name] = d;
    }
    return out;
}

// The caption set: the texts that differ between the languages. Results
// and registers are the engine's, never the language's.
function texts({ win, design }, key) {
    const out = {};
    for (const [name, s] of Object.entries(win.states[key].controls)) {
        const d = design.get(name);
        const other = win.states[key === 'it-off' ? 'en-off' : 'it-off'].controls[name];
        if (['label', 'button', 'check', 'group', 'radio'].includes(d.kind) && !engineRegisters.has(name)
            && s.text !== other.text) out[name] = s.text;
    }
    return out;
}

// What the module needs of the window: the caption sets, the switched-on
// layout, the notes and the start texts of the registers it shows.
export function moduleData(model) {
    const { win, start, design } = model;
    const data = {
        title: win.title,
        texts: { it: texts(model, 'it-off'), en: texts(model, 'en-off') },
        // Labels size themselves to their text: their boxes in each language.
        // Labels size themselves to their text: their boxes in each language,
        // from the layout that shows them.
        labelBoxes: Object.fromEntries(['it', 'en'].map((lang) => [lang, Object.fromEntries(
            Object.keys(start.controls)
                .filter((name) => design.get(name).kind === 'label' && !hiddenRegisters.has(name))
                .map((name) => {
                    const off = win.states[`${lang}-off`].controls[name];
                    const c = off.shown ? off : win.states[`${lang}-on`].controls[name];
                    return [name, { width: c.width, height: c.height }];
                }))])),
        layoutOn: differences(model, 'it-on'),
        layoutOff: Object.fromEntries(Object.keys(differences(model, 'it-on')).map((name) => {
            const a = start.controls[name];
            const d = { left: a.left, top: a.top, visible: a.visible, enabled: a.enabled };
            if (design.get(name).kind !== 'label') Object.assign(d, { width: a.width, height: a.height });
            return [name, d];
        })),
        // Names the window gives assistive technology, by language.
        names: Object.fromEntries(['it', 'en'].map((lang) => [lang, Object.fromEntries(
            Object.entries(win.states[`${lang}-off`].controls)
                .filter(([name, c]) => c.accessibleName && ['image', 'updown'].includes(design.get(name).kind))
                .map(([name, c]) => [name, design.get(name).kind === 'updown' ? [c.accessibleName, c.upName, c.downName] : c.accessibleName]))])),
        clientHeight: { off: start.clientHeight, on: win.states['it-on'].clientHeight },
        notes: Object.fromEntries(win.notes.map((n) => [n.note, { control: n.control, language: n.language, dragsItself: n.dragsItself }])),
        limits: Object.fromEntries(win.controls.filter((c) => c.kind === 'updown').map((c) => [c.name, [c.min, c.max]])),
    };
    return data;
}

// The module with the data in place of its /*WINDOW*/null.
export function withWindowData(source, data) {
    return source.replace('/*WINDOW*/null', JSON.stringify(data));
}
