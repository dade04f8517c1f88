// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Builds the page from what the window exporter wrote of the real window:
//   node web/build.mjs EXPORTDIR ENGINEDIR SITEDIR
// EXPORTDIR holds window.json and pictures/, ENGINEDIR the WebAssembly engine
// (velorata-engine.wasm and its loader velorata-engine.mjs), SITEDIR receives
// the site. Every place, text and colour of the page comes from window.json:
// the markup is the window at start (Italian, disk space off); the module
// draws the window's state as the engine, the window's own form code,
// answers it, and carries only what that state cannot (the labels' measured
// boxes, the names for assistive technology). The module is velorata.js and
// the modules it imports, page/*.js. The work is in build/: window.mjs
// reads window.json, markup.mjs writes the HTML, stylesheet.mjs the CSS,
// module-data.mjs what the modules carry, compact.mjs the scripts and
// stylesheet as served, manifest.mjs the app's manifest, site.mjs the
// files.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { windowModel } from './build/window.mjs';
import { pageMarkup } from './build/markup.mjs';
import { stylesheet, titleBarColour } from './build/stylesheet.mjs';
import { moduleData, withWindowData } from './build/module-data.mjs';
import { manifest } from './build/manifest.mjs';
import { writeSite } from './build/site.mjs';
import { compactScript, compactStyles } from './build/compact.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [exportDir, engineDir, siteDir] = process.argv.slice(2);
if (!siteDir) {
    console.error('usage: node web/build.mjs EXPORTDIR ENGINEDIR SITEDIR');
    process.exit(2);
}
const model = windowModel(JSON.parse(fs.readFileSync(path.join(exportDir, 'window.json'), 'utf8')));
const css = fs.readFileSync(path.join(here, 'velorata.css'), 'utf8');
// The page's modules by their place in the site, the window's data filled in.
const modules = ['velorata.js', ...fs.readdirSync(path.join(here, 'page')).filter((f) => f.endsWith('.js')).sort().map((f) => `page/${f}`)];
const scripts = withWindowData(Object.fromEntries(modules.map((m) => [m, fs.readFileSync(path.join(here, m), 'utf8')])), moduleData(model));

const themeColor = titleBarColour(css);
const { html, places } = pageMarkup(model, { themeColor, modules });
writeSite(siteDir, {
    'index.html': html,
    'velorata.css': compactStyles(stylesheet(css, model, places)),
    ...Object.fromEntries(Object.entries(scripts).map(([m, source]) => [m, compactScript(source)])),
    'manifest.webmanifest': manifest(model.win, { themeColor }),
}, { exportDir, engineDir });
