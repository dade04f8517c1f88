// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Builds the page from what the window exporter wrote of the real window:
//   node web/build.mjs EXPORTDIR ENGINEDIR SITEDIR
// EXPORTDIR holds window.json and pictures/, ENGINEDIR the WebAssembly engine
// (velorata-engine.wasm and its loader velorata-engine.mjs), SITEDIR receives
// the site. Every place, text and colour of the page comes from window.json:
// the markup is the window at start (Italian, disk space off) and the module
// carries what the language and the layout change.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const [exportDir, engineDir, siteDir] = process.argv.slice(2);
if (!siteDir) {
    console.error('usage: node web/build.mjs EXPORTDIR ENGINEDIR SITEDIR');
    process.exit(2);
}
const win = JSON.parse(fs.readFileSync(path.join(exportDir, 'window.json'), 'utf8'));
const start = win.states['it-off'];
const design = new Map(win.controls.map((c, i) => [c.name, { ...c, order: i }]));

// Registers that the window never shows live only in the engine module.
const hiddenRegisters = new Set(['Edit2', 'Label11', 'Label13']);
const engineRegisters = new Set([...hiddenRegisters, 'Edit1', 'Edit3', 'Label5', 'Label9']);

const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

function box(name, state = start) {
    const s = state.controls[name];
    return { left: s.left, top: s.top, width: s.width, height: s.height };
}

// The same control in every layout: what differs from the start layout.
function differences(key) {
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
function texts(key) {
    const out = {};
    for (const [name, s] of Object.entries(win.states[key].controls)) {
        const d = design.get(name);
        const other = win.states[key === 'it-off' ? 'en-off' : 'it-off'].controls[name];
        if (['label', 'button', 'check', 'group', 'radio'].includes(d.kind) && !engineRegisters.has(name)
            && s.text !== other.text) out[name] = s.text;
    }
    return out;
}

const notes = {};
for (const n of win.notes) notes[n.note] = n;

function children(parent) {
    return win.controls.filter((c) => c.parent === parent && !hiddenRegisters.has(c.name));
}

// Keyboard order of the window: the page's markup follows it, so that Tab
// moves as in the window without tabindex numbers.
const tabOrder = ['GroupBox1', 'GroupBox2', 'Edit1', 'UpDown1', 'GroupBox3', 'Button1', 'CheckBox1', 'Button2', 'ComboBox2'];
const innerOrder = { GroupBox1: ['RadioButton1', 'RadioButton2', 'RadioButton3', 'RadioButton4'], GroupBox2: ['ComboBox1', 'ComboBox3'], GroupBox3: ['Edit3', 'UpDown2'] };

function ordered(list, order) {
    const rank = (c) => {
        const i = order.indexOf(c.name);
        return i < 0 ? order.length + c.order : i;
    };
    return list.map((c) => design.get(c.name)).sort((a, b) => rank(a) - rank(b));
}

// Places go into the stylesheet: the page's policy allows no style in
// its markup.
const rules = [];

function style(name) {
    const d = design.get(name);
    const b = box(name);
    // Windowed controls lie above the graphic ones of their parent; later
    // ones above earlier ones.
    const z = d.order + (d.windowed ? 1000 : 0);
    rules.push(`#${name}{left:${b.left}px;top:${b.top}px;width:${b.width}px;height:${b.height}px;z-index:${z}}`);
    return '';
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

function picture(name, file, alt = start.controls[name]?.accessibleName ?? '') {
    const size = win.pictures[file];
    return `<img src="pictures/${file}@1x.png" srcset="pictures/${file}@2x.png 2x, pictures/${file}@3x.png 3x" width="${size[0]}" height="${size[1]}" alt="${esc(alt)}" draggable="false">`;
}

const pictureOf = { Image1: 'Image1', Image2: 'Image2', Image3: 'Image3', Image4: 'Image4', Image5: 'Image5', Image6: 'Image6' };

function noteMarkup(name) {
    const n = notes[name];
    const s = start.controls[name];
    const lang = n.language === 0 ? 'it' : 'en';
    const attrs = [
        `id="${name}"`, `class="note"`, `lang="${lang}"`, `${style(name)}`.trim(), 'hidden',
        `aria-label="${esc(n.lines.join(' ').replace(/\s+/g, ' ').trim())}"`,
        n.readOnly ? 'readonly' : '', n.tabStop ? '' : 'tabindex="-1"', 'spellcheck="false"',
    ].filter(Boolean);
    void s;
    return `<textarea ${attrs.join(' ')}>${esc(n.lines.join('\n'))}</textarea>`;
}

function control(d) {
    const name = d.name;
    const s = start.controls[name];
    const cls = fontClass(d);
    const hidden = s.visible ? '' : ' hidden';
    const disabled = s.enabled ? '' : ' disabled';
    switch (d.kind) {
    case 'label':
        // The bit rate is the engine's first computation, done before the
        // window first shows: the exporter read it from the window, so the
        // first paint shows the engine's own start result, and the module,
        // once its engine runs, computes it again and takes over.
        const live = name === 'Label5' || name === 'Label9' ? ` aria-live="polite" elementtiming="${name}"` : '';
        return `<span id="${name}" class="${['label', ...cls].join(' ')}"${style(name)}${hidden}${live}${s.enabled ? '' : ' aria-disabled="true"'}>${esc(s.text)}</span>`;
    case 'image':
        return `<div id="${name}" class="image"${style(name)}${hidden}>${picture(name, pictureOf[name])}</div>`;
    case 'bevel':
        return `<div id="${name}" class="bevel"${style(name)}${hidden} aria-hidden="true"></div>`;
    case 'edit':
        return `<input id="${name}" class="edit" type="text"${style(name)} value="${esc(s.text)}" maxlength="${d.maxLength}" autocomplete="off" spellcheck="false" inputmode="decimal" aria-labelledby="${name === 'Edit1' ? 'Label1' : 'Label10'}"${hidden}${disabled}>`;
    case 'combo': {
        const label = { ComboBox1: 'Label2', ComboBox2: 'Label16', ComboBox3: 'Label3' }[name];
        const options = d.items.map((t, i) => `<option value="${i}">${esc(t)}</option>`).join('');
        return `<select id="${name}" class="combo"${style(name)} aria-labelledby="${label}"${hidden}${disabled}>${options}</select>`;
    }
    case 'radio':
        return `<label id="${name}" class="radio"${style(name)}${hidden}><input type="radio" name="disc"${name === 'RadioButton1' ? ' checked' : ''}${disabled}><span>${esc(s.text)}</span></label>`;
    case 'check':
        return `<label id="${name}" class="check"${style(name)}${hidden}><input type="checkbox"${disabled}><span>${esc(s.text)}</span></label>`;
    case 'button':
        return `<button id="${name}" class="button" type="button"${style(name)}${hidden}${disabled}>${esc(s.text)}</button>`;
    case 'updown': {
        const edit = name === 'UpDown1' ? 'Edit1' : 'Edit3';
        return `<div id="${name}" class="updown" role="group" aria-label="${esc(s.accessibleName)}"${style(name)}${hidden}><button type="button" class="up" tabindex="-1" aria-label="${esc(s.upName)}"></button><button type="button" class="down" tabindex="-1" aria-label="${esc(s.downName)}"></button></div>`;
    }
    case 'status': {
        d.panels.forEach((p, i) => rules.push(`#${name} .panel${i}{width:${p.width}px}`));
        const panels = d.panels.map((p, i) => `<span class="panel panel${i}">${esc(p.text)}</span>`).join('');
        return `<div id="${name}" class="status" role="status"${style(name)}${hidden}>${panels}</div>`;
    }
    case 'memo':
        return noteMarkup(name);
    case 'group': {
        const inner = ordered(children(name), innerOrder[name] || []).map(control).join('\n');
        return `<div id="${name}" class="group" role="group" aria-labelledby="${name}-caption"${style(name)}${hidden}><span id="${name}-caption" class="caption">${esc(s.text)}</span>\n${inner}\n</div>`;
    }
    default:
        throw new Error(`no markup for ${name} (${d.kind})`);
    }
}

const body = ordered(children(''), tabOrder).map(control).join('\n');
const p = win.palette;
const info = win.info;
const infoMemo = (lines, id, lang, wrap) =>
    `<textarea id="${id}" class="about" lang="${lang}" readonly ${wrap ? '' : 'wrap="off"'} aria-label="${lang === 'it' ? 'Informazioni su Velorata' : 'About Velorata'}" hidden>${esc(lines.join('\n'))}</textarea>`;

// The check box and radio buttons draw the window style's own indicator,
// one sprite column per state (window.json lists them), at the place and
// with the text spacing the style gives them in the window.
{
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
}

rules.push(`#client{width:${start.clientWidth}px;height:${start.clientHeight}px}`);

// Every screen: the window keeps its own layout and is scaled as one
// picture to the width there is, never above 1:1. The margin round it gives
// way first, so that on a screen where the window fits it stays at 1:1.
// The scale comes from container queries on the room there is, one for each
// pixel of width below the window's own: CSS divides no length by a length,
// and the trigonometric way round that (tan(atan2(room, width))) comes out
// wrong in WebKit. Within each 1 px band the scale is that of the band's
// lower edge, so the window never overhangs. The window's outer width is its
// client's and its frame's (a 1 px border and 3 px of padding each side,
// velorata.css).
{
    const frame = 2 * (1 + 3);
    for (const key of Object.keys(win.states)) {
        if (win.states[key].clientWidth !== start.clientWidth) throw new Error(`the window's width changes in ${key}`);
    }
    const outer = start.clientWidth + frame;
    // Narrowest room a scale is written for: a 240 px screen, well below
    // the narrowest phone.
    const narrowest = 240;
    const fit = (selector, width, spare) => {
        for (let room = width - 1; room >= narrowest - spare; --room) {
            const scale = (room / width).toFixed(6);
            rules.push(`@container (max-width:${room + spare + 0.99}px){${selector}{transform:scale(${scale})}}`);
        }
    };
    rules.push(`main{padding:clamp(0px,(100% - ${outer}px) / 2,24px)}`);
    fit('#Form1', outer, 0);
    // The dialogs over it, each within the screen with 8 px to spare.
    fit('#Form2>.window', info.clientWidth + frame, 16);
}
rules.push(`#Form2-client{width:${info.clientWidth}px;height:${info.clientHeight}px}`);
for (const [name, [l, t, w, h]] of Object.entries(info.controls)) {
    rules.push(`#Form2-${name}{left:${l}px;top:${t}px;width:${w}px;height:${h}px}`);
}

const csp = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; font-src 'self'; connect-src 'self'; manifest-src 'self'; worker-src 'self'; base-uri 'none'; form-action 'none'";

// Installed as an app: the window's name, its icon drawn by the program's
// picture code (the exporter), the window's ground behind the icon while it
// starts, the title bar's blue for the system's bar.
const titleBar = fs.readFileSync(path.join(here, 'velorata.css'), 'utf8').match(/\.titlebar \{[^}]*linear-gradient\(to right, (#[0-9a-f]{6})/)[1];
const manifest = {
    name: win.title.replace(/\s+/g, ' ').trim(),
    short_name: win.title.trim().split(/\s+/)[0],
    lang: 'it',
    start_url: './',
    scope: './',
    display: 'standalone',
    background_color: p.window,
    theme_color: titleBar,
    icons: [
        { src: 'pictures/app-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
        { src: 'pictures/app-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
        { src: 'pictures/app-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
    ],
};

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
<link rel="preload" href="fonts/LiberationSans-Regular.woff2" as="font" type="font/woff2" crossorigin>
<link rel="icon" href="pictures/icon.png">
<link rel="apple-touch-icon" href="pictures/app-192.png">
<link rel="manifest" href="manifest.webmanifest">
<meta name="theme-color" content="${titleBar}">
<link rel="stylesheet" href="velorata.css">
<script type="module" src="velorata.js"></script>
</head>
<body>
<main>
<div id="Form1" class="window" role="application" aria-label="${esc(win.title)}">
<div class="titlebar"><h1 class="title">${esc(win.title)}</h1></div>
<div id="client" class="client">
${body}
</div>
</div>
<div id="closed" class="closed" hidden><p lang="it">Velorata è stato chiuso. Ricarica la pagina per riaprirlo.</p><p lang="en">Velorata has been closed. Reload the page to start it again.</p></div>
</main>
<div id="Form2" class="dialog-layer" hidden>
<div class="window info" role="dialog" aria-modal="true" aria-labelledby="Form2-title">
<div class="titlebar small"><span id="Form2-title" class="title">${esc(info.caption)}</span><button type="button" class="close" id="Form2-close" tabindex="-1" aria-label="Chiudi"></button></div>
<div id="Form2-client" class="client">
<div id="Form2-Image1" class="image">${picture('InfoImage1', 'InfoImage1', 'Velorata')}</div>
<div id="Form2-Bevel1" class="bevel" aria-hidden="true"></div>
<div id="Form2-Bevel2" class="bevel" aria-hidden="true"></div>
<div id="Form2-Bevel3" class="bevel" aria-hidden="true"></div>
${infoMemo(info.italian, 'Form2-Memo1', 'it', false)}
<button id="Form2-Button1" class="button" type="button">${esc(info.button)}</button>
${infoMemo(info.english, 'Form2-Memo2', 'en', true)}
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

// What the module needs of the window: the caption sets, the switched-on
// layout, the notes and the start texts of the registers it shows.
const data = {
    title: win.title,
    texts: { it: texts('it-off'), en: texts('en-off') },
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
    layoutOn: differences('it-on'),
    layoutOff: Object.fromEntries(Object.keys(differences('it-on')).map((name) => {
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

const css = fs.readFileSync(path.join(here, 'velorata.css'), 'utf8')
    .replace(/var\(--window\)/g, p.window).replace(/var\(--text\)/g, p.text)
    .replace(/var\(--base\)/g, p.base).replace(/var\(--disabled\)/g, p.disabledText)
    .replace(/var\(--light\)/g, p.light).replace(/var\(--midlight\)/g, p.midlight)
    .replace(/var\(--mid\)/g, p.mid).replace(/var\(--dark\)/g, p.dark).replace(/var\(--shadow\)/g, p.shadow)
    .replace(/var\(--highlight\)/g, p.highlight).replace(/var\(--tooltip\)/g, p.tooltip)
    .replace(/var\(--about\)/g, info.memoBackground)
    + '\n/* Places of the window\'s controls, from the window itself. */\n' + rules.join('\n') + '\n';
const js = fs.readFileSync(path.join(here, 'velorata.js'), 'utf8')
    .replace('/*WINDOW*/null', JSON.stringify(data));

fs.rmSync(siteDir, { recursive: true, force: true });
fs.mkdirSync(path.join(siteDir, 'pictures'), { recursive: true });
fs.mkdirSync(path.join(siteDir, 'fonts'), { recursive: true });
fs.writeFileSync(path.join(siteDir, 'index.html'), html);
fs.writeFileSync(path.join(siteDir, 'velorata.css'), css);
fs.writeFileSync(path.join(siteDir, 'velorata.js'), js);
fs.writeFileSync(path.join(siteDir, 'manifest.webmanifest'), `${JSON.stringify(manifest, null, 1)}\n`);
for (const f of fs.readdirSync(path.join(exportDir, 'pictures'))) {
    fs.copyFileSync(path.join(exportDir, 'pictures', f), path.join(siteDir, 'pictures', f));
}
for (const f of fs.readdirSync(engineDir).filter((f) => /^velorata-engine\.(wasm|mjs)$/.test(f))) {
    fs.copyFileSync(path.join(engineDir, f), path.join(siteDir, f));
}
