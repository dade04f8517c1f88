// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The first result is in the page's first paint: the markup holds the
// engine's start result as the window showed it at build time, before any
// script runs, and the module, once its engine has computed the same, takes
// over without writing it again.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';
import { siteDir, inventory, launchArgs } from './harness.mjs';

let server, browser, url;
before(async () => {
    server = await serve(siteDir);
    url = `http://127.0.0.1:${server.address().port}/`;
    browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: launchArgs });
});
after(async () => { await browser.close(); server.close(); });

const startResult = inventory.states['it-off'].controls.Label5.text;

test('the markup shows the window\'s start result with no script at all', async () => {
    assert.notEqual(startResult, '');
    const context = await browser.newContext({ javaScriptEnabled: false });
    const page = await context.newPage();
    await page.goto(url);
    assert.equal(await page.locator('#Label5').textContent(), startResult);
    assert.equal(await page.locator('#Label5').isVisible(), true);
    await context.close();
});

test('the module takes over the start result without rewriting it, and computes from there', async () => {
    const context = await browser.newContext({ locale: 'it-IT', serviceWorkers: 'block' });
    await context.addInitScript(() => {
        // Every change to Label5 after the parser put its text in.
        window.label5Rewrites = 0;
        new MutationObserver((list) => {
            for (const m of list) {
                const inLabel5 = m.target.id === 'Label5' || m.target.parentElement?.id === 'Label5';
                if (inLabel5 && (m.type === 'characterData' || m.removedNodes.length)) window.label5Rewrites++;
            }
        }).observe(document, { childList: true, characterData: true, subtree: true });
    });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForSelector('html[data-ready="true"]', { timeout: 10000 });
    assert.equal(await page.evaluate(() => window.velorata.register('Label5')), startResult, 'the engine computed the same');
    assert.equal(await page.evaluate(() => window.label5Rewrites), 0);
    await page.locator('#RadioButton2 input').click();
    assert.equal(await page.evaluate(() => window.label5Rewrites), 1);
    assert.equal(await page.locator('#Label5').textContent(), await page.evaluate(() => window.velorata.register('Label5')));
    await context.close();
});
