// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Installed as an app: the window's name, its icon drawn by the program's
// picture code (the exporter), the window's ground behind the icon while it
// starts, the title bar's blue (themeColor) for the system's bar. Returns
// the text of manifest.webmanifest.
export function manifest(win, { themeColor }) {
    const app = {
        name: win.title.replace(/\s+/g, ' ').trim(),
        short_name: win.title.trim().split(/\s+/)[0],
        lang: 'it',
        start_url: './',
        scope: './',
        display: 'standalone',
        background_color: win.palette.window,
        theme_color: themeColor,
        icons: [
            { src: 'pictures/app-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
            { src: 'pictures/app-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
            { src: 'pictures/app-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
        ],
    };
    return `${JSON.stringify(app, null, 1)}\n`;
}
