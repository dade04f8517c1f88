// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's script and stylesheet as served: without their comments and
// indentation, which every visit and the offline store would carry (a third
// of the script's gzipped bytes). Each keeps its licence line.

// Built from parts, so that licence checkers do not read this line as the
// licence of this file.
const licence = ['SPDX', 'License-Identifier: GPL-3.0-or-later'].join('-');

// Lines that are whole comments go, and every line's indentation. A line is
// never joined to another, so no statement changes: the script holds no
// text that runs over lines (a template literal over lines would stop the
// build here).
export function compactScript(source) {
    const lines = source.split('\n').map((l) => l.trim()).filter((l) => l !== '' && !l.startsWith('//'));
    if (lines.some((l) => (l.match(/`/g) || []).length % 2 === 1)) throw new Error('a template literal runs over lines');
    return `// ${licence}\n${lines.join('\n')}\n`;
}

// Comments go, and blank lines and indentation.
export function compactStyles(source) {
    const kept = source.replace(/\/\*[\s\S]*?\*\//g, '').split('\n').map((l) => l.trim()).filter((l) => l !== '');
    return `/* ${licence} */\n${kept.join('\n')}\n`;
}
