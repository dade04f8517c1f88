// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the page's modules (web/page/window-data.js) carry of the window: only what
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

// A number's box in a result label, by the window's own rule (the
// exporter's NumberMetrics): the advances summed, with the last glyph's
// overhang, rounded up. The same function sizes the label in the page.
export function numberBox(metrics, text) {
    const chars = [...text];
    if (!chars.length || !chars.every((ch) => Object.hasOwn(metrics.characters, ch))) return null;
    const advance = chars.reduce((sum, ch) => sum + metrics.characters[ch][0], 0);
    const overhang = Math.max(0, -metrics.characters[chars.at(-1)][1]);
    return [Math.ceil(advance + overhang - 1e-9), metrics.height];
}

// The result labels' number metrics, checked against the exporter's
// samples and every number the labels showed in its states: a font or rule
// that sizes them otherwise stops the build rather than draw boxes the
// window does not have. The samples stay out of the page.
function numberMetrics({ win }, boxes) {
    const out = {};
    for (const [name, { samples, ...metrics }] of Object.entries(win.numberMetrics)) {
        for (const [text, box] of [...Object.entries(samples), ...Object.entries(boxes[name] ?? {})]) {
            const computed = numberBox(metrics, text);
            if (computed && (computed[0] !== box[0] || computed[1] !== box[1])) {
                throw new Error(`${name} "${text}": the window's box is ${box}, the number metrics give ${computed}`);
            }
        }
        out[name] = metrics;
    }
    return out;
}

export function moduleData(model) {
    const boxes = labelBoxes(model);
    return { labelBoxes: boxes, numberMetrics: numberMetrics(model, boxes), captionSets: captionSets(model), frameHeight: model.win.frameHeight };
}

// The modules ({ path: source }) with the data in place of the one
// /*WINDOW*/null among them, and the rule that sizes a number in place of
// the one /*NUMBER_BOX*/null: the build's check and the page run the one
// function.
export function withWindowData(modules, data) {
    const filled = { ...modules };
    for (const [marker, value] of [['/*WINDOW*/null', JSON.stringify(data)], ['/*NUMBER_BOX*/null', numberBox.toString()]]) {
        const holders = Object.keys(filled).filter((m) => filled[m].includes(marker));
        if (holders.length !== 1) throw new Error(`${marker} is to be filled in one module, not in ${holders.length}`);
        filled[holders[0]] = filled[holders[0]].replace(marker, value);
    }
    return filled;
}
