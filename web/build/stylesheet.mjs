// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's stylesheet: web/velorata.css with the window's colours filled
// in, then the places of the window's controls, the indicators' sprite
// cells, and the scale of the window on a narrow screen.

// The window's frame round its client area: a 1 px border and 3 px of
// padding each side (velorata.css).
const frame = 2 * (1 + 3);

// Narrowest room a scale is written for: a 240 px screen, well below the
// narrowest phone.
const narrowest = 240;

// The colour the title bar starts from, in velorata.css: the one a browser
// gives its own bar for the installed page.
export function titleBarColour(source) {
    return source.match(/\.titlebar \{[^}]*linear-gradient\(to right, (#[0-9a-f]{6})/)[1];
}

// The colours velorata.css takes as var(--name), from the window's palette
// and the Info dialog's memo. A name with no colour here stops the build:
// the stylesheet defines none of them itself.
function colours(win) {
    const p = win.palette;
    return {
        window: p.window, text: p.text, base: p.base, disabled: p.disabledText,
        light: p.light, midlight: p.midlight, mid: p.mid, dark: p.dark, shadow: p.shadow,
        highlight: p.highlight, tooltip: p.tooltip, about: win.info.memoBackground,
    };
}

function fillColours(source, values) {
    return source.replace(/var\(--([\w-]+)\)/g, (_, name) => {
        if (!Object.hasOwn(values, name)) throw new Error(`velorata.css: no colour for var(--${name})`);
        return values[name];
    });
}

// A place as the markup returns it: lengths in CSS pixels, z the stacking.
function placeRule({ selector, left, top, width, height, z }) {
    const declarations = [['left', left, 'px'], ['top', top, 'px'], ['width', width, 'px'], ['height', height, 'px'], ['z-index', z, '']]
        .filter(([, value]) => value !== undefined)
        .map(([property, value, unit]) => `${property}:${value}${unit}`);
    return `${selector}{${declarations.join(';')}}`;
}

// The check box and radio buttons draw the window style's own indicator,
// one sprite column per state (window.json lists them), at the place and
// with the text spacing the style gives them in the window.
function indicatorRules(win) {
    const rules = [];
    const ind = win.indicators;
    const [cw, ch] = ind.cell;
    const column = Object.fromEntries(ind.states.map((s, i) => [s, i]));
    const states = {
        off: ['>input'],
        on: ['>input:checked'],
        // The mouse held on the control while over it, or Space held on it.
        'off-down': [':active:hover>input:enabled:not(:checked)', '>input:enabled:not(:checked):active:focus-visible'],
        'on-down': [':active:hover>input:enabled:checked', '>input:enabled:checked:active:focus-visible'],
        'off-disabled': ['>input:disabled:not(:checked)'],
        'on-disabled': ['>input:disabled:checked'],
    };
    rules.push(`.radio>input,.check>input{background-size:${cw * ind.states.length}px ${ch * 2}px}`);
    for (const [row, kind] of [[0, 'check'], [1, 'radio']]) {
        const [w, h] = ind[kind];
        rules.push(`.${kind}>input{width:${w}px;height:${h}px}`);
        for (const [state, selectors] of Object.entries(states)) {
            rules.push(`${selectors.map((s) => `.${kind}${s}`).join(',')}{background-position:${-column[state] * cw}px ${-row * ch}px}`);
        }
    }
    for (const d of win.controls.filter((c) => c.kind === 'check' || c.kind === 'radio')) {
        const at = (key) => JSON.stringify([win.states[key].controls[d.name].indicator, win.states[key].controls[d.name].textLeft]);
        // One place in every layout: the page does not move indicators.
        for (const key of Object.keys(win.states)) {
            if (at(key) !== at('it-off')) throw new Error(`${d.name}'s indicator moves in ${key}`);
        }
        const [[x, y, w], textLeft] = JSON.parse(at('it-off'));
        rules.push(`#${d.name}>input{margin:${y}px ${textLeft - x - w}px 0 ${x}px}`);
    }
    return rules;
}

// Every screen: the window keeps its own layout and is scaled as one
// picture to the width there is, never above 1:1. The margin round it gives
// way first, so that on a screen where the window fits it stays at 1:1.
// The scale comes from container queries on the room there is, one for each
// pixel of width below the window's own: CSS divides no length by a length,
// and the trigonometric way round that (tan(atan2(room, width))) comes out
// wrong in WebKit. Within each 1 px band the scale is that of the band's
// lower edge, so the window never overhangs.
function scaleLadder(selector, width, spare) {
    const rules = [];
    for (let room = width - 1; room >= narrowest - spare; --room) {
        const scale = (room / width).toFixed(6);
        rules.push(`@container (max-width:${room + spare + 0.99}px){${selector}{transform:scale(${scale})}}`);
    }
    return rules;
}

function scaleRules(win, start) {
    for (const key of Object.keys(win.states)) {
        if (win.states[key].clientWidth !== start.clientWidth) throw new Error(`the window's width changes in ${key}`);
    }
    const outer = start.clientWidth + frame;
    return [
        `main{padding:clamp(0px,(100% - ${outer}px) / 2,24px)}`,
        ...scaleLadder('#Form1', outer, 0),
        // The dialogs over it, each within the screen with 8 px to spare.
        ...scaleLadder('#Form2>.window', win.info.clientWidth + frame, 16),
    ];
}

// source: velorata.css; model: window.mjs; places: what the markup returned.
export function stylesheet(source, { win, start }, places) {
    const info = win.info;
    const rules = [
        ...places.map(placeRule),
        ...indicatorRules(win),
        placeRule({ selector: '#client', width: start.clientWidth, height: start.clientHeight }),
        ...scaleRules(win, start),
        placeRule({ selector: '#Form2-client', width: info.clientWidth, height: info.clientHeight }),
        ...Object.entries(info.controls).map(([name, [left, top, width, height]]) => placeRule({ selector: `#Form2-${name}`, left, top, width, height })),
    ];
    return `${fillColours(source, colours(win))}\n/* Places of the window's controls, from the window itself. */\n${rules.join('\n')}\n`;
}
