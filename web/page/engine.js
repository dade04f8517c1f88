// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The engine link: the window's own form code, compiled to WebAssembly, and
// the calls the page makes of it. It knows nothing of the page: input goes
// in as the interface names it (web/wasm/bindings.cpp), the answer comes
// back parsed.

// The engine's bytes are asked for as soon as this module runs, beside its
// loader, and handed to the loader: one fetch in every browser. (A preload
// link did as much in Chromium, but WebKit fetched the bytes twice with it.)
const engineBytes = fetch(new URL('../velorata-engine.wasm', import.meta.url), { credentials: 'same-origin' });
const { default: createEngine } = await import('../velorata-engine.mjs');

async function instantiate(imports) {
    const response = await engineBytes;
    if (!response.ok) throw new Error(`velorata-engine.wasm: HTTP ${response.status}`);
    // Compiled while it arrives where the server names its type, else from
    // the whole bytes.
    if (WebAssembly.instantiateStreaming && (response.headers.get('Content-Type') || '').startsWith('application/wasm')) {
        return WebAssembly.instantiateStreaming(response, imports);
    }
    return WebAssembly.instantiate(await response.arrayBuffer(), imports);
}

let engine = null;

export const loaded = () => engine !== null;

export async function load() {
    engine = await createEngine({
        instantiateWasm(imports, done) {
            instantiate(imports).then((r) => done(r.instance, r.module));
            return {};
        },
    });
}

// Starts the window afresh: the height of the frame the page draws round
// it, the decimal separator's character code and the remembered language
// record. Answers with the whole state.
export function start(frameHeight, separatorChar, remembered) {
    engine.ccall('vel_set_frame_height', null, ['number'], [frameHeight]);
    return JSON.parse(engine.ccall('vel_start', 'string', ['number', 'string'], [separatorChar, remembered]));
}

// One input; answers with what changed.
export function input(kind, control, value, text) {
    return JSON.parse(engine.ccall('vel_input', 'string', ['string', 'string', 'number', 'string'], [kind, control, value, text]));
}
