// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the site: the generated files, the exporter's pictures and the
// engine. The site folder is made anew, so that nothing of an earlier build
// stays in it; fonts/ is left empty for scripts/web.sh to fill.
import fs from 'node:fs';
import path from 'node:path';

// files: { path in the site: text }. exportDir holds pictures/, engineDir
// velorata-engine.wasm and its loader velorata-engine.mjs.
export function writeSite(siteDir, files, { exportDir, engineDir }) {
    fs.rmSync(siteDir, { recursive: true, force: true });
    fs.mkdirSync(path.join(siteDir, 'pictures'), { recursive: true });
    fs.mkdirSync(path.join(siteDir, 'fonts'), { recursive: true });
    for (const [name, text] of Object.entries(files)) {
        fs.mkdirSync(path.dirname(path.join(siteDir, name)), { recursive: true });
        fs.writeFileSync(path.join(siteDir, name), text);
    }
    for (const f of fs.readdirSync(path.join(exportDir, 'pictures'))) {
        fs.copyFileSync(path.join(exportDir, 'pictures', f), path.join(siteDir, 'pictures', f));
    }
    for (const f of fs.readdirSync(engineDir).filter((f) => /^velorata-engine\.(wasm|mjs)$/.test(f))) {
        fs.copyFileSync(path.join(engineDir, f), path.join(siteDir, f));
    }
}
