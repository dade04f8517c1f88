// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Loaded by the test server only, as a classic script before the page's
// module: WebKit's driver passes on no console, so what would go there (an
// uncaught error, a rejected promise, a refused load, a console error, a
// policy violation) is kept in window.__problems for every engine alike.
'use strict';
window.__problems = [];
(function listen() {
    const keep = (what) => window.__problems.push(what);
    window.addEventListener('error', (e) => {
        if (e.target && e.target !== window) keep(`load: ${e.target.src || e.target.href || e.target.tagName}`);
        else keep(`error: ${e.message}`);
    }, true);
    window.addEventListener('unhandledrejection', (e) => keep(`rejection: ${e.reason}`));
    document.addEventListener('securitypolicyviolation', (e) => keep(`policy: ${e.effectiveDirective} ${e.blockedURI}`));
    const error = console.error;
    console.error = (...args) => {
        keep(`console: ${args.join(' ')}`);
        error.apply(console, args);
    };
})();
