// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A trace of the window as the page's replay reads it: one object per line,
// numbered in order, every error box written with the action that opened it
// and closed by the next line's OK, the seven registers and the controls'
// texts on every line. Two seeds of 2000 actions must reach an error box and
// both languages, or the trace no longer exercises what the page compares.
//   node window_trace_check.mjs velorata_window_trace OUT.jsonl
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';

const [producer, out] = process.argv.slice(2);
const registers = ['Edit1', 'Edit2', 'Edit3', 'Label5', 'Label9', 'Label11', 'Label13'];
const problems = [];
let errors = 0;
const checkboxCaptions = new Set();
for (const seed of [1, 2]) {
    execFileSync(producer, [String(seed), '2000', out], { stdio: 'inherit' });
    const lines = fs.readFileSync(out, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
    if (lines.length < 2000) problems.push(`seed ${seed}: ${lines.length} lines for 2000 actions`);
    lines.forEach((line, i) => {
        const where = `seed ${seed}, line ${i}`;
        if (line.n !== i) problems.push(`${where}: numbered ${line.n}`);
        for (const r of registers)
            if (typeof line.registers?.[r] !== 'string') problems.push(`${where}: no register ${r}`);
        if (line.controls?.Label5?.text !== line.registers.Label5) problems.push(`${where}: Label5 shown apart from its register`);
        checkboxCaptions.add(line.controls?.CheckBox1?.text);
        if (line.error !== null) {
            ++errors;
            if (!/^(Invalid variant type conversion|Floating point division by zero)\.$/.test(line.error))
                problems.push(`${where}: error box "${line.error}"`);
            const next = lines[i + 1];
            if (next?.action.do !== 'ok' || next.error !== null) problems.push(`${where}: the box is not closed by OK next`);
        } else if (line.action.do === 'ok' && lines[i - 1]?.error === null) {
            problems.push(`${where}: OK with no box open`);
        }
    });
}
if (errors === 0) problems.push('no action opened an error box');
if (checkboxCaptions.size < 2) problems.push('the language never changed');
for (const p of problems.slice(0, 20)) console.error(p);
console.log(`${problems.length ? 'FAILED' : 'ok'}: ${errors} error boxes, ${problems.length} problems`);
process.exit(problems.length ? 1 : 0);
