// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's HTML, from the window model (window.mjs). Every function here
// returns text; a control's place is returned beside its markup as data
// ({ selector, left, top, width, height, z }), which the stylesheet writes:
// the page's policy allows no style in its markup.
import { hiddenRegisters } from './window.mjs';

export const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

export const csp = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; font-src 'self'; connect-src 'self'; manifest-src 'self'; worker-src 'self'; base-uri 'none'; form-action 'none'";

// The page's markup follows the window's keyboard order (Qt's focus chain,
// as the exporter wrote it), so that Tab moves as in the window without
// tabindex numbers. A group box ranks where the first control in it does;
// an up-down, which Tab passes over, right after the edit it steps. What Tab
// never reaches follows, in the order the window made it. The help notes
// stay there too, after the other controls of their parent: so a shown note
// is reached within its parent, where the window reaches every note after
// the language box.
function keyboardRanks(model) {
    const { win, design } = model;
    if (!win.tabOrder) throw new Error('window.json has no tabOrder: an exporter older than this build wrote it');
    const order = win.tabOrder.filter((name) => design.get(name).kind !== 'memo');
    const rank = new Map();
    order.forEach((name, i) => {
        for (let n = name; n && !rank.has(n); n = design.get(n).parent) rank.set(n, i);
    });
    for (const d of design.values()) {
        if (d.kind === 'updown' && rank.has(d.associate)) rank.set(d.name, rank.get(d.associate) + 0.5);
    }
    return (d) => rank.get(d.name) ?? order.length + d.order;
}

// The controls in a parent ("" for the client area) in keyboard order.
function children(model, parent) {
    return model.win.controls
        .filter((c) => c.parent === parent && !hiddenRegisters.has(c.name))
        .map((c) => model.design.get(c.name))
        .sort((a, b) => model.rank(a) - model.rank(b));
}

// Windowed controls lie above the graphic ones of their parent; later ones
// above earlier ones.
function place(model, name) {
    const d = model.design.get(name);
    const s = model.start.controls[name];
    return { selector: `#${name}`, left: s.left, top: s.top, width: s.width, height: s.height, z: d.order + (d.windowed ? 1000 : 0) };
}

function fontClass(d) {
    const cls = [];
    if (d.bold) cls.push('bold');
    if (d.underline) cls.push('underline');
    if (d.color === '#000080') cls.push('navy');
    if (d.color === '#ff0000') cls.push('red');
    if (d.color === '#0000ff') cls.push('blue');
    return cls;
}

// One of the exporter's pictures at device pixel ratios 1, 2 and 3.
function picture(win, file, alt) {
    const size = win.pictures[file];
    return `<img src="pictures/${file}@1x.png" srcset="pictures/${file}@2x.png 2x, pictures/${file}@3x.png 3x" width="${size[0]}" height="${size[1]}" alt="${esc(alt)}" draggable="false">`;
}

// A help note, empty: its text comes with the window's state, as it first
// shows only once the window runs.
function note(model, name) {
    const n = model.win.notes.find((x) => x.note === name);
    const lang = n.language === 0 ? 'it' : 'en';
    const attrs = [
        `id="${name}"`, `class="note"`, `lang="${lang}"`, 'hidden',
        n.readOnly ? 'readonly' : '', n.tabStop ? '' : 'tabindex="-1"', 'spellcheck="false"',
    ].filter(Boolean);
    return { html: `<textarea ${attrs.join(' ')}></textarea>`, places: [place(model, name)] };
}

// A control's markup at start and the places it needs: { html, places }.
function control(model, d) {
    const name = d.name;
    const s = model.start.controls[name];
    const cls = fontClass(d);
    const hidden = s.visible ? '' : ' hidden';
    const disabled = s.enabled ? '' : ' disabled';
    const own = (html) => ({ html, places: [place(model, name)] });
    switch (d.kind) {
    case 'label': {
        // The bit rate is the engine's first computation, done before the
        // window first shows: the exporter read it from the window, so the
        // first paint shows the engine's own start result, and the module,
        // once its engine runs, computes it again and takes over.
        const live = name === 'Label5' || name === 'Label9' ? ` aria-live="polite" elementtiming="${name}"` : '';
        return own(`<span id="${name}" class="${['label', ...cls].join(' ')}"${hidden}${live}${s.enabled ? '' : ' aria-disabled="true"'}>${esc(s.text)}</span>`);
    }
    case 'image':
        return own(`<div id="${name}" class="image"${hidden}>${picture(model.win, name, s.accessibleName ?? '')}</div>`);
    case 'bevel':
        return own(`<div id="${name}" class="bevel"${hidden} aria-hidden="true"></div>`);
    case 'edit':
        return own(`<input id="${name}" class="edit" type="text" value="${esc(s.text)}" maxlength="${d.maxLength}" autocomplete="off" spellcheck="false" inputmode="decimal" aria-labelledby="${name === 'Edit1' ? 'Label1' : 'Label10'}"${hidden}${disabled}>`);
    case 'combo': {
        const label = { ComboBox1: 'Label2', ComboBox2: 'Label16', ComboBox3: 'Label3' }[name];
        const options = d.items.map((t, i) => `<option value="${i}">${esc(t)}</option>`).join('');
        return own(`<select id="${name}" class="combo" aria-labelledby="${label}"${hidden}${disabled}>${options}</select>`);
    }
    case 'radio':
        return own(`<label id="${name}" class="radio"${hidden}><input type="radio" name="disc"${name === 'RadioButton1' ? ' checked' : ''}${disabled}><span>${esc(s.text)}</span></label>`);
    case 'check':
        return own(`<label id="${name}" class="check"${hidden}><input type="checkbox"${disabled}><span>${esc(s.text)}</span></label>`);
    case 'button':
        return own(`<button id="${name}" class="button" type="button"${hidden}${disabled}>${esc(s.text)}</button>`);
    case 'updown':
        return own(`<div id="${name}" class="updown" role="group" aria-label="${esc(s.accessibleName)}"${hidden}><button type="button" class="up" tabindex="-1" aria-label="${esc(s.upName)}"></button><button type="button" class="down" tabindex="-1" aria-label="${esc(s.downName)}"></button></div>`);
    case 'status': {
        const panels = d.panels.map((p, i) => `<span class="panel panel${i}">${esc(p.text)}</span>`).join('');
        return {
            html: `<div id="${name}" class="status" role="status"${hidden}>${panels}</div>`,
            places: [...d.panels.map((p, i) => ({ selector: `#${name} .panel${i}`, width: p.width })), place(model, name)],
        };
    }
    case 'memo':
        return note(model, name);
    case 'group': {
        const inner = children(model, name).map((c) => control(model, c));
        return {
            html: `<div id="${name}" class="group" role="group" aria-labelledby="${name}-caption"${hidden}><span id="${name}-caption" class="caption">${esc(s.text)}</span>\n${inner.map((c) => c.html).join('\n')}\n</div>`,
            places: [...inner.flatMap((c) => c.places), place(model, name)],
        };
    }
    default:
        throw new Error(`no markup for ${name} (${d.kind})`);
    }
}

// Both faces are asked for with the page: the start result and the title
// are bold, and the bold face, found only once the stylesheet is laid out,
// would otherwise wait behind the page's modules.
const fontPreloads = ['Regular', 'Bold']
    .map((face) => `<link rel="preload" href="fonts/LiberationSans-${face}.woff2" as="font" type="font/woff2" crossorigin>`).join('\n');

// The modules the first imports, asked for with it rather than once it has
// arrived, and theirs once they have: one round trip for them all.
const modulePreloads = (modules) => modules.map((m) => `<link rel="modulepreload" href="${m}">`).join('\n');

// The Info dialog's memos, empty: their texts come with the dialog's state.
const infoMemo = (id, lang, wrap) =>
    `<textarea id="${id}" class="about" lang="${lang}" readonly ${wrap ? '' : 'wrap="off"'} aria-label="${lang === 'it' ? 'Informazioni su Velorata' : 'About Velorata'}" hidden></textarea>`;

// The whole page: { html, places }, the places in the order the stylesheet
// lists them. themeColor: the colour a browser gives its own bar; modules:
// the page's script modules, the first the one the page loads.
export function pageMarkup(windowModel, { themeColor, modules }) {
    const model = { ...windowModel, rank: keyboardRanks(windowModel) };
    const { win } = model;
    const info = win.info;
    const body = children(model, '').map((c) => control(model, c));
    const html = `<!DOCTYPE html>
<!--
SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>

SPDX-License-Identifier: GPL-3.0-or-later
-->
<html lang="it">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="${csp}">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${esc(win.title)}</title>
${fontPreloads}
<link rel="icon" href="pictures/icon.png">
<link rel="apple-touch-icon" href="pictures/app-192.png">
<link rel="manifest" href="manifest.webmanifest">
<meta name="theme-color" content="${themeColor}">
<link rel="stylesheet" href="velorata.css">
<script type="module" src="${modules[0]}"></script>
${modulePreloads(modules.slice(1))}
</head>
<body>
<main>
<div id="Form1" class="window" role="application" aria-label="${esc(win.title)}">
<div class="titlebar"><h1 class="title">${esc(win.title)}</h1></div>
<div id="client" class="client">
${body.map((c) => c.html).join('\n')}
</div>
</div>
<div id="closed" class="closed" hidden><p lang="it">Velorata è stato chiuso. Ricarica la pagina per riaprirlo.</p><p lang="en">Velorata has been closed. Reload the page to start it again.</p></div>
</main>
<div id="Form2" class="dialog-layer" hidden>
<div class="window info" role="dialog" aria-modal="true" aria-labelledby="Form2-title">
<div class="titlebar small"><span id="Form2-title" class="title">${esc(info.caption)}</span><button type="button" class="close" id="Form2-close" tabindex="-1" aria-label="Chiudi"></button></div>
<div id="Form2-client" class="client">
<div id="Form2-Image1" class="image">${picture(win, 'InfoImage1', 'Velorata')}</div>
<div id="Form2-Bevel1" class="bevel" aria-hidden="true"></div>
<div id="Form2-Bevel2" class="bevel" aria-hidden="true"></div>
<div id="Form2-Bevel3" class="bevel" aria-hidden="true"></div>
${infoMemo('Form2-Memo1', 'it', false)}
<button id="Form2-Button1" class="button" type="button">${esc(info.button)}</button>
${infoMemo('Form2-Memo2', 'en', true)}
</div>
</div>
</div>
<div id="ErrorDisplay" class="dialog-layer" hidden>
<div class="window message" role="alertdialog" aria-modal="true" aria-labelledby="ErrorDisplay-title" aria-describedby="ErrorDisplay-text">
<div class="titlebar"><span id="ErrorDisplay-title" class="title">${esc(win.title)}</span></div>
<div class="message-body"><span class="stop" aria-hidden="true"></span><p id="ErrorDisplay-text"></p></div>
<div class="message-buttons"><button id="ErrorDisplay-OK" class="button" type="button">OK</button></div>
</div>
</div>
</body>
</html>
`;
    return { html, places: body.flatMap((c) => c.places) };
}
