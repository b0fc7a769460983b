// The page as an app that works offline: after one visit the service worker
// has every file, so a reload with the server gone and the network cut
// starts the game; a new build of the site is taken whole.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { SITE, launchBrowser, openGame, startPlay, startServer, waitForText, withContext } from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// The first visit: the page open and its service worker in control.
async function firstVisit(context, url) {
  const { page, errors } = await openGame(context, url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 15000 });
  return { page, errors };
}

// What the worker keeps: its caches and the paths in each.
function cached(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const key of await caches.keys()) {
      const cache = await caches.open(key);
      out[key] = (await cache.keys()).map((r) => new URL(r.url).pathname).sort();
    }
    return out;
  });
}

// The files the page loaded from its own site.
const loaded = (page) => page.evaluate(() => performance.getEntriesByType('resource')
  .map((e) => new URL(e.name)).filter((u) => u.origin === location.origin).map((u) => u.pathname));

test('after one visit the game starts and plays with the server stopped and the network cut', async () => {
  await withContext(browser, async (context) => {
    const server = await startServer();
    const { page, errors } = await firstVisit(context, server.url);
    const kept = Object.values(await cached(page));
    assert.equal(kept.length, 1, 'one version kept');
    for (const file of await loaded(page)) assert.ok(kept[0].includes(file), `${file} is kept`);
    assert.ok(kept[0].some((f) => f.endsWith('.wasm')), 'the game itself is kept');
    await server.close();
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.RUMPO && window.RUMPO.state === 'running');
    await waitForText(page, 'ＲＵＭＰＯ！！');
    await startPlay(page);
    // The only failures are the worker's own check for an update.
    assert.deepEqual(errors.filter((e) => !e.includes('sw.js')), []);
    await page.close();
  });
});

// A copy of the built site with one file changed as a new build changes
// it: a new name for new content, index.html naming it, a worker listing it
// with a version of its own.
function newBuildOf(site) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rumpo-site-'));
  fs.cpSync(site, dir, { recursive: true });
  const css = fs.readdirSync(dir).find((f) => /^rumpo\.[0-9a-f]{12}\.css$/.test(f));
  const newCss = 'rumpo.0123456789ab.css';
  fs.writeFileSync(path.join(dir, newCss), `${fs.readFileSync(path.join(dir, css), 'utf8')}\n:root { --build: "new"; }\n`);
  fs.rmSync(path.join(dir, css));
  const edit = (file, from, to) => {
    const text = fs.readFileSync(path.join(dir, file), 'utf8');
    assert.ok(text.includes(from), `${file} names ${from}`);
    fs.writeFileSync(path.join(dir, file), text.split(from).join(to));
  };
  edit('index.html', css, newCss);
  edit('sw.js', css, newCss);
  edit('sw.js', "const VERSION = '", "const VERSION = 'new-");
  return { dir, oldCss: css, newCss };
}

test('a new build of the site replaces every kept file at once', async () => {
  await withContext(browser, async (context) => {
    const build = newBuildOf(SITE);
    let server = await startServer();
    const { port } = server;
    const { page } = await firstVisit(context, server.url);
    const [oldVersion] = Object.keys(await cached(page));
    // The same address, now serving the new build.
    await server.close();
    server = await startServer(build.dir, { port });
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(async (old) => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0] !== old;
    }, { timeout: 15000 }, oldVersion);
    const kept = Object.values(await cached(page))[0];
    assert.ok(kept.includes(`/${build.newCss}`) && !kept.includes(`/${build.oldCss}`), 'the new files, none of the old');
    await server.close();
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.RUMPO && window.RUMPO.state === 'running');
    await waitForText(page, 'ＲＵＭＰＯ！！');
    const style = await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--build').trim());
    assert.equal(style, '"new"', 'offline, the page is the new build with its own files');
    await page.close();
    fs.rmSync(build.dir, { recursive: true, force: true });
  });
});
