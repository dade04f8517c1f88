// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A plain static server for the built site, on 127.0.0.1 only:
//   node web/serve.mjs SITEDIR [PORT]
// Port 0 (the default) takes a free port; the address goes to standard
// output. The site needs nothing of this server beyond files and their
// types, so any static server does as well.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png',
    '.woff2': 'font/woff2', '.txt': 'text/plain; charset=utf-8', '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
};

// For the tests: `requests` receives the path of every request, and `files`
// (path to text) are served beside the site's, each also loaded by
// index.html as a classic script before its module, from the site's own
// origin, so that the page's policy is left as it is.
export function serve(root, port = 0, { requests, files = {} } = {}) {
    const base = path.resolve(root);
    const extra = Object.keys(files).map((f) => `<script src="${f}"></script>`).join('');
    const server = http.createServer((req, res) => {
        const url = new URL(req.url, 'http://127.0.0.1');
        if (requests) requests.push(url.pathname);
        if (Object.hasOwn(files, url.pathname)) {
            res.writeHead(200, { 'Content-Type': types['.js'], 'Cache-Control': 'no-cache' }).end(files[url.pathname]);
            return;
        }
        let file = path.normalize(path.join(base, decodeURIComponent(url.pathname)));
        if (file !== base && !file.startsWith(base + path.sep)) {
            res.writeHead(403).end();
            return;
        }
        if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
        fs.readFile(file, (err, body) => {
            if (err) {
                res.writeHead(404).end();
                return;
            }
            if (extra && path.basename(file) === 'index.html') {
                body = body.toString('utf8').replace('<script type="module"', `${extra}\n<script type="module"`);
            }
            res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
            res.end(body);
        });
    });
    return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
    const [root, port] = process.argv.slice(2);
    if (!root) {
        console.error('usage: node web/serve.mjs SITEDIR [PORT]');
        process.exit(2);
    }
    const server = await serve(root, Number(port || 0));
    console.log(`Velorata: http://127.0.0.1:${server.address().port}/`);
}
