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

// 20000 number texts and as many doubles; 20 sessions of 2000 handler calls;
// 20 sessions of 500 inputs to the window (each answer is the JSON of what
// changed, which costs more than the handlers themselves).
const [numbers, seeds, length, windowLength] = [20000, 20, 2000, 500];

const [native, loader] = process.argv.slice(2);
const nativeOut = execFileSync(native, [numbers, seeds, length, windowLength].map(String),
    { maxBuffer: 1 << 30, encoding: 'utf8' });

const { default: create } = await import(pathToFileURL(path.resolve(loader)).href);
const engine = await create({ wasmBinary: fs.readFileSync(loader.replace(/\.mjs$/, '.wasm')) });
const run = (name, seed, count) => engine.ccall(name, 'string', ['number', 'number'], [seed, count]);
const parts = [];
try {
    parts.push(run('crosscheck_numbers', 1, numbers));
    for (let seed = 1; seed <= seeds; ++seed) parts.push(run('crosscheck_session', seed, length));
    for (let seed = 1; seed <= seeds; ++seed) parts.push(run('crosscheck_window', seed, windowLength));
} catch (e) {
    // A module built without exception support stops at the first throw.
    console.error(`the WebAssembly module stopped after ${parts.length} of ${1 + 2 * seeds} parts: ${e}`);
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
// The bindings' answers keep their contract: each handler's JSON parses, and
// its writes, applied in order to the registers before it, give the
// registers after it, an error's partial writes included.
const start = { Edit1: '90', Edit2: '', Edit3: '0', Label5: '0', Label9: '0', Label11: '', Label13: 'Label13' };
const names = Object.keys(start);
const shape = new RegExp(`^(.*?) ${names.map((n) => `${n}=\\[(.*)\\]`).join(' ')}$`);
let registers = null;
let answers = 0;
for (const [i, line] of wasmOut.split('\n').entries()) {
    if (failed) break;
    if (line.startsWith('session ')) registers = start;
    const m = shape.exec(line);
    if (!m) continue;  // a number line
    const after = Object.fromEntries(names.map((n, k) => [n, m[k + 2]]));
    if (m[1].startsWith('{')) {
        let answer;
        try {
            answer = JSON.parse(m[1]);
        } catch (e) {
            console.error(`line ${i + 1}: the answer is no JSON: ${e.message}`);
            failed = true;
            break;
        }
        const state = { ...registers };
        for (const [reg, text] of answer.writes) state[reg] = text;
        if (JSON.stringify(state) !== JSON.stringify(after)) {
            console.error(`line ${i + 1}: the writes ${m[1].slice(0, 300)} do not give the registers after them`);
            failed = true;
        }
        ++answers;
    }
    registers = after;
}
// The window's answers parse, with every member the page reads, and the
// sessions reach an error box, the Info dialog and a language record.
const reached = { error: 0, dialog: 0, remember: 0 };
let windowAnswers = 0;
for (const [i, line] of wasmOut.split('\n').entries()) {
    if (failed || !line.startsWith('{"form":')) continue;
    let answer;
    try {
        answer = JSON.parse(line);
    } catch (e) {
        console.error(`line ${i + 1}: the window's answer is no JSON: ${e.message}`);
        failed = true;
        break;
    }
    for (const key of ['form', 'controls', 'dialog', 'error', 'remember']) {
        if (!(key in answer)) {
            console.error(`line ${i + 1}: the window's answer has no "${key}"`);
            failed = true;
        }
    }
    for (const key of Object.keys(reached)) if (answer[key] !== null) ++reached[key];
    ++windowAnswers;
}
for (const [key, count] of Object.entries(reached)) {
    if (!failed && count === 0) {
        console.error(`no window answer carried a "${key}": the sessions no longer reach it`);
        failed = true;
    }
}
if (answers === 0) {
    console.error('no handler answer was checked');
    failed = true;
}
const lines = nativeOut.split('\n').length - 1;
console.log(`${failed ? 'FAILED' : 'agree'}: ${lines} lines, ${nativeOut.length} bytes, native against WebAssembly; ${answers} handler answers replayed, ${windowAnswers} window answers read (${Object.entries(reached).map(([k, n]) => `${n} with ${k}`).join(', ')})`);
process.exit(failed ? 1 : 0);
