// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs the cross-check natively (engine_crosscheck) and in WebAssembly under
// node, and compares the two outputs byte for byte. Both engine errors must
// have been raised along the way, so a module that cannot catch a C++
// exception fails here even where its first results agree.
//   node crosscheck.mjs NATIVE_EXECUTABLE MODULE.mjs
// The loader is handed the .wasm's bytes: it cannot fetch a file path.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

// 20000 number texts and as many doubles; 20 sessions of 2000 handler calls.
const [numbers, seeds, length] = [20000, 20, 2000];

const [native, loader] = process.argv.slice(2);
const nativeOut = execFileSync(native, [numbers, seeds, length].map(String),
    { maxBuffer: 1 << 30, encoding: 'utf8' });

const { default: create } = await import(pathToFileURL(path.resolve(loader)).href);
const engine = await create({ wasmBinary: fs.readFileSync(loader.replace(/\.mjs$/, '.wasm')) });
const run = (name, seed, count) => engine.ccall(name, 'string', ['number', 'number'], [seed, count]);
const parts = [];
try {
    parts.push(run('crosscheck_numbers', 1, numbers));
    for (let seed = 1; seed <= seeds; ++seed) parts.push(run('crosscheck_session', seed, length));
} catch (e) {
    // A module built without exception support stops at the first throw.
    console.error(`the WebAssembly module stopped after ${parts.length} of ${seeds + 1} parts: ${e}`);
    parts.push('(stopped)');
}
const wasmOut = parts.join('');

let failed = false;
if (wasmOut !== nativeOut) {
    const a = nativeOut.split('\n');
    const b = wasmOut.split('\n');
    let i = 0;
    while (i < a.length && i < b.length && a[i] === b[i]) ++i;
    console.error(`native and WebAssembly differ at line ${i + 1}:`);
    console.error(`  native: ${(a[i] ?? '(end)').slice(0, 600)}`);
    console.error(`  wasm:   ${(b[i] ?? '(end)').slice(0, 600)}`);
    failed = true;
}
for (const error of ['Invalid variant type conversion', 'Floating point division by zero']) {
    if (!nativeOut.includes(`"error":"${error}"`)) {
        console.error(`no handler raised "${error}": the table no longer reaches that error path`);
        failed = true;
    }
}
const lines = nativeOut.split('\n').length - 1;
console.log(`${failed ? 'FAILED' : 'agree'}: ${lines} lines, ${nativeOut.length} bytes, native against WebAssembly`);
process.exit(failed ? 1 : 0);
