// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the site's service worker, the last step of the page's build:
//   node web/offline.mjs SITEDIR
// sw.js gets the SHA-256 of every other file of SITEDIR and a version made
// of them all, so that any change to any file makes a new worker and a new
// store (web/sw.js says how the worker uses them).
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

export function writeServiceWorker(siteDir) {
    const files = {};
    (function walk(dir) {
        for (const f of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
            const p = path.join(dir, f.name);
            const rel = path.relative(siteDir, p).split(path.sep).join('/');
            if (f.isDirectory()) walk(p);
            else if (rel !== 'sw.js') files[rel] = crypto.createHash('sha256').update(fs.readFileSync(p)).digest('hex');
        }
    })(siteDir);
    if (!files['index.html']) throw new Error(`${siteDir} holds no index.html`);
    const version = crypto.createHash('sha256').update(JSON.stringify(files)).digest('hex').slice(0, 16);
    const worker = fs.readFileSync(path.join(here, 'sw.js'), 'utf8').replace('/*BUILD*/null', JSON.stringify({ version, files }));
    fs.writeFileSync(path.join(siteDir, 'sw.js'), worker);
    return version;
}

if (import.meta.url === `file://${process.argv[1]}`) {
    const [siteDir] = process.argv.slice(2);
    if (!siteDir) {
        console.error('usage: node web/offline.mjs SITEDIR');
        process.exit(2);
    }
    console.log(`service worker: build ${writeServiceWorker(siteDir)}`);
}
