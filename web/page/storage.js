// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The language record the window asks the page to keep: what the desktop
// program keeps in its marker file, the page keeps in the browser's storage.

const storageKey = 'velorata.language';

export function remembered() {
    try {
        return window.localStorage.getItem(storageKey) ?? '';
    } catch {
        return '';
    }
}

export function remember(record) {
    try {
        if (record === '') window.localStorage.removeItem(storageKey);
        else window.localStorage.setItem(storageKey, record);
    } catch {
        // A browser that keeps no storage starts as with nothing remembered.
    }
}
