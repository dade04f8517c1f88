// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The caret of a field at a point of its line, as a press there puts it:
// at the boundary between characters nearest the point, measured on the
// field's own text laid out in its own font. The field takes the focus.
export function placeCaret(field, clientX) {
    const style = getComputedStyle(field);
    const probe = document.createElement('span');
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;';
    for (const p of ['font', 'letterSpacing', 'wordSpacing', 'fontKerning']) probe.style[p] = style[p];
    probe.textContent = field.value;
    document.body.append(probe);
    const box = field.getBoundingClientRect();
    const x = clientX - box.left - field.clientLeft - Number.parseFloat(style.paddingLeft) + field.scrollLeft;
    const range = document.createRange();
    let best = 0;
    let distance = Math.abs(x);
    const text = probe.firstChild;
    for (let i = 1; text && i <= field.value.length; ++i) {
        range.setStart(text, 0);
        range.setEnd(text, i);
        const d = Math.abs(x - range.getBoundingClientRect().width);
        if (d < distance) [best, distance] = [i, d];
    }
    probe.remove();
    field.focus();
    field.setSelectionRange(best, best);
}
