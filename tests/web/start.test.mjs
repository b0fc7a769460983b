// A page that cannot start says so in the page, with the reason and a
// retry, where otherwise only the browser's console would tell.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { SITE, launchBrowser, startServer } from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function message(url) {
  const page = await browser.newPage();
  try {
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => !document.getElementById('no-start').hidden, { timeout: 8000 });
    return await page.$eval('#no-start', (e) => ({
      text: e.textContent,
      retry: [...e.querySelectorAll('button')].map((b) => b.textContent),
      started: Boolean(window.RUMPO),
    }));
  } finally {
    await page.close();
  }
}

test('opened from disk, the page tells the player to serve its folder', async () => {
  const shown = await message(pathToFileURL(path.join(SITE, 'index.html')).href);
  assert.match(shown.text, /HTTP で配信/);
  assert.match(shown.text, /serve its folder over HTTP/);
  assert.equal(shown.started, false);
  assert.deepEqual(shown.retry, ['再読み込み / Retry']);
});

test('with its scripts served as text/plain, the page says which did not run', async () => {
  const server = await startServer(SITE, { types: { '.js': 'text/plain' } });
  try {
    const shown = await message(server.url);
    assert.match(shown.text, /ゲームを始められません（rumpo(-page)?\.js を実行できませんでした/);
    assert.match(shown.text, /did not run/);
    assert.equal(shown.started, false);
    assert.deepEqual(shown.retry, ['再読み込み / Retry']);
  } finally {
    await server.close();
  }
});

test('with the .wasm missing, the page says so and its retry loads the page again', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rumpo-site-'));
  fs.cpSync(SITE, dir, { recursive: true });
  for (const file of fs.readdirSync(dir)) if (file.endsWith('.wasm')) fs.rmSync(path.join(dir, file));
  const server = await startServer(dir);
  const page = await browser.newPage();
  try {
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.RUMPO && window.RUMPO.state === 'failed');
    const shown = await page.$eval('#ended', (e) => ({ shown: e.checkVisibility(), text: e.textContent }));
    assert.ok(shown.shown);
    assert.match(shown.text, /ゲームを読み込めませんでした。 The game could not be loaded: rumpo\.[0-9a-f]{12}\.wasm: HTTP 404/);
    await page.evaluate(() => { window.beforeRetry = true; });
    await Promise.all([page.waitForNavigation(), page.click('#again')]);
    assert.equal(await page.evaluate(() => window.beforeRetry), undefined, 'the page was loaded again');
  } finally {
    await page.close();
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
