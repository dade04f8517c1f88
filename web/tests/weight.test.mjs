// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole site, every file a visit or the offline store may fetch (icons,
// every picture scale, fonts and their licences), compressed as a server
// would send it, stays within what a phone stores without a second thought.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { siteDir } from './harness.mjs';

const limit = 250_000;  // bytes, gzipped

test(`the site is under ${limit} bytes gzipped`, () => {
    const files = fs.readdirSync(siteDir, { recursive: true })
        .map((f) => path.join(siteDir, f))
        .filter((f) => fs.statSync(f).isFile());
    let total = 0;
    const sizes = [];
    for (const f of files) {
        const n = zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length;
        total += n;
        sizes.push([n, path.relative(siteDir, f)]);
    }
    sizes.sort((a, b) => b[0] - a[0]);
    console.log(`site: ${files.length} files, ${total} bytes gzipped; largest: ${sizes.slice(0, 5).map(([n, f]) => `${f} ${n}`).join(', ')}`);
    assert.ok(files.length > 20, `only ${files.length} files in ${siteDir}`);
    assert.ok(total < limit, `${total} bytes gzipped`);
});
