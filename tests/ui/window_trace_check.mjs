// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A trace of the window as the page's replay reads it: one object per line,
// numbered in order, every error box written with the action that opened it
// and closed by the next line's OK, the registers and every control's state
// on every line, every press released before anything but a press, a move or
// a release, and the Info dialog open from its Button2 click to its close line
// with nothing but Escape in between. Two seeds of 2000 actions must also
// hold every kind of action a number of times, reach an error box, both
// languages, both layouts and help mode, or the trace no longer exercises
// what the page compares.
//   node window_trace_check.mjs velorata_window_trace OUT.jsonl
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';

const [producer, out] = process.argv.slice(2);
const registers = ['Edit1', 'Edit2', 'Edit3', 'Label5', 'Label9', 'Label11', 'Label13'];
const problems = [];
const seen = {};
const count = (kind) => { seen[kind] = (seen[kind] ?? 0) + 1; };
const clientHeights = new Set();
const checkboxCaptions = new Set();

// The properties each kind of control carries, by its name's stem.
const placed = ['visible', 'enabled', 'cursor', 'left', 'top'];
const sized = [...placed, 'width', 'height'];
const shape = {
    Label: [...placed, 'text'], Edit: [...sized, 'text'], Button: [...sized, 'text'],
    RadioButton: [...sized, 'text', 'checked'], CheckBox: [...sized, 'text', 'checked'], GroupBox: [...sized, 'text'],
    ComboBox: [...sized, 'text', 'itemIndex'], Memo: [...sized, 'text'], StatusBar: [...sized, 'text'],
    UpDown: [...sized, 'position'], Bevel: sized, Image: sized,
};
const expectedControls = 59;

for (const seed of [1, 2]) {
    execFileSync(producer, [String(seed), '2000', out], { stdio: 'inherit' });
    const lines = fs.readFileSync(out, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
    if (lines.length < 2000) problems.push(`seed ${seed}: ${lines.length} lines for 2000 actions`);
    const names = Object.keys(lines[0].controls).sort();
    if (names.length !== expectedControls) problems.push(`seed ${seed}: ${names.length} controls, not ${expectedControls}`);
    const held = new Set();
    let pointer = null;
    let infoOpen = false;
    lines.forEach((line, i) => {
        const where = `seed ${seed}, line ${i}`;
        const a = line.action;
        if (line.n !== i) problems.push(`${where}: numbered ${line.n}`);
        for (const r of registers)
            if (typeof line.registers?.[r] !== 'string') problems.push(`${where}: no register ${r}`);
        if (JSON.stringify(Object.keys(line.controls).sort()) !== JSON.stringify(names)) problems.push(`${where}: other controls than line 0`);
        for (const [name, c] of Object.entries(line.controls)) {
            const want = shape[name.replace(/\d+$/, '')];
            if (!want) { problems.push(`${where}: a control of no known kind, ${name}`); continue; }
            if (JSON.stringify(Object.keys(c).sort()) !== JSON.stringify([...want].sort())) problems.push(`${where}: ${name} has ${Object.keys(c)}`);
            if (![0, -2, -20].includes(c.cursor)) problems.push(`${where}: ${name} has cursor ${c.cursor}`);
        }
        if (line.controls.Label5?.text !== line.registers.Label5) problems.push(`${where}: Label5 shown apart from its register`);
        if (!Number.isInteger(line.clientHeight)) problems.push(`${where}: no client height`);
        clientHeights.add(line.clientHeight);
        checkboxCaptions.add(line.controls.CheckBox1?.text);
        if (line.controls.Edit1.cursor === -20) count('help mode');

        // The buttons held, as the presses and releases say.
        if (a.do === 'press') {
            if (held.has(a.button)) problems.push(`${where}: ${a.button} pressed while held`);
            if (held.size === 0 && a.button === 'left' && /^Memo[1345]$/.test(a.target)) count('drag press on a note');
            if (held.size > 0) count('press with another button held');
            count(`press ${a.button}`);
            held.add(a.button);
        } else if (a.do === 'release') {
            if (!held.delete(a.button)) problems.push(`${where}: ${a.button} released but not held`);
            count(a.x === pointer?.x && a.y === pointer?.y ? 'release in place' : 'release elsewhere');
        } else if (a.do === 'move') {
            count(held.size ? 'move with a button held' : 'move over Memo1');
            if (!held.size && a.target !== 'Memo1') problems.push(`${where}: a move with no button held off Memo1`);
        } else if (held.size && a.do !== 'ok') {
            problems.push(`${where}: ${a.do} with ${[...held]} held`);
        }
        if (a.x !== undefined) pointer = { x: a.x, y: a.y };
        else if (['ok', 'close'].includes(a.do)) pointer = null;

        // The Info dialog: open from the Button2 click to the close line.
        if (a.do === 'click' && a.target === 'Button2') {
            if (!line.info) problems.push(`${where}: Button2 clicked, no Info dialog`);
            infoOpen = true;
        } else if (infoOpen) {
            if (a.do === 'key' && a.target === 'Form2' && a.key === 'Escape') {
                count('Escape in Info');
                if (!line.info) problems.push(`${where}: Escape closed the Info dialog`);
            } else if (a.do === 'close') {
                count(`Info closed by ${a.target}`);
                if (line.info !== null) problems.push(`${where}: the Info dialog stays open after ${a.target}`);
                infoOpen = false;
            } else {
                problems.push(`${where}: ${a.do} while the Info dialog is open`);
            }
        } else if (line.info !== null) {
            problems.push(`${where}: the Info dialog open after ${a.do}`);
        }
        if (line.info) {
            const language = line.controls.ComboBox2.itemIndex;
            if (line.info.Memo1 !== (language === 0) || line.info.Memo2 !== (language === 1))
                problems.push(`${where}: Info shows ${JSON.stringify(line.info)} for language ${language}`);
        }
        if (a.do === 'click') count(`click ${a.target.replace(/\d$/, '')}`);
        if (['type', 'key', 'pick', 'arrow'].includes(a.do)) count(a.do === 'pick' ? `pick ${a.target}` : a.do);

        if (line.error !== null) {
            count('error box');
            if (!/^(Invalid variant type conversion|Floating point division by zero)\.$/.test(line.error))
                problems.push(`${where}: error box "${line.error}"`);
            const next = lines[i + 1];
            if (next?.action.do !== 'ok' || next.error !== null) problems.push(`${where}: the box is not closed by OK next`);
        } else if (a.do === 'ok' && lines[i - 1]?.error === null) {
            problems.push(`${where}: OK with no box open`);
        }
    });
    if (held.size) problems.push(`seed ${seed}: ends with ${[...held]} held`);
}

// Each kind at least this often over the two seeds: enough that a page that
// handles one of them wrongly shows it in every pair of traces.
const kinds = ['type', 'key', 'pick ComboBox3', 'pick ComboBox2', 'arrow', 'click RadioButton', 'click CheckBox',
    'click Edit', 'click Image', 'click Button', 'press left', 'press right', 'press middle',
    'press with another button held', 'drag press on a note', 'release in place', 'release elsewhere',
    'move with a button held', 'move over Memo1', 'Escape in Info', 'Info closed by Button1',
    'Info closed by closebox', 'error box', 'help mode'];
for (const kind of kinds) if ((seen[kind] ?? 0) < 5) problems.push(`only ${seen[kind] ?? 0} of "${kind}"`);
if (checkboxCaptions.size < 2) problems.push('the language never changed');
if (clientHeights.size < 2) problems.push('the layout never changed');
for (const p of problems.slice(0, 20)) console.error(p);
console.log(`${problems.length ? 'FAILED' : 'ok'}: ${JSON.stringify(seen)}, ${problems.length} problems`);
process.exit(problems.length ? 1 : 0);
