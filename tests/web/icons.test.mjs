// The icons a phone puts on its home screen: every one the manifest names
// loads at the size it says (PNG at 192 and 512 px, a maskable one among
// them), the page names an apple-touch-icon, and the service worker keeps
// them all for offline use.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { PHONE, serveAndLaunch, withGame } from './harness.mjs';

const site = serveAndLaunch();

test('the manifest\'s icons and the apple-touch-icon load at their sizes and are kept offline', async () => {
  await withGame(site.browser, site.server.url, { viewport: PHONE }, async (page) => {
    const found = await page.evaluate(async () => {
      // An image's size as the browser decodes it, or its error.
      const load = (url) => new Promise((resolve) => {
        const image = new Image();
        image.onload = () => resolve({ width: image.naturalWidth, height: image.naturalHeight });
        image.onerror = () => resolve({ error: `${url} did not load` });
        image.src = url;
      });
      const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
      const icons = [];
      for (const icon of manifest.icons) {
        const url = new URL(icon.src, document.baseURI).href;
        icons.push({ ...icon, url, decoded: await load(url) });
      }
      const touch = document.querySelector('link[rel="apple-touch-icon"]');
      const sw = await (await fetch('sw.js')).text();
      return {
        icons,
        touch: touch ? { href: touch.getAttribute('href'), decoded: await load(touch.href) } : null,
        sw,
      };
    });
    const png = found.icons.filter((i) => i.type === 'image/png');
    assert.deepEqual(png.map((i) => [i.sizes, i.purpose]).sort(),
      [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]);
    for (const icon of found.icons) {
      if (icon.type === 'image/png') {
        const [width, height] = icon.sizes.split('x').map(Number);
        assert.deepEqual(icon.decoded, { width, height }, icon.src);
      } else {
        assert.ok(icon.decoded.width > 0, `${icon.src}: ${JSON.stringify(icon.decoded)}`);
      }
      assert.ok(found.sw.includes(`'${icon.src}'`), `${icon.src} kept offline`);
    }
    assert.ok(found.touch, 'the page names an apple-touch-icon');
    assert.deepEqual(found.touch.decoded, { width: 180, height: 180 });
    assert.ok(found.sw.includes(`'${found.touch.href}'`), 'the apple-touch-icon kept offline');
  });
});

// The maskable icon is full-bleed: its corners are the page's ground, not
// clear, so that a launcher's mask cuts into colour and never into nothing.
test('the maskable icon has no clear corner and the plain ones have', async () => {
  await withGame(site.browser, site.server.url, { viewport: PHONE }, async (page) => {
    const corners = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
      const out = {};
      for (const icon of manifest.icons.filter((i) => i.type === 'image/png')) {
        const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        out[`${icon.purpose} ${icon.sizes}`] = context.getImageData(1, 1, 1, 1).data[3];
      }
      return out;
    });
    assert.deepEqual(corners, { 'any 192x192': 0, 'any 512x512': 0, 'maskable 512x512': 255 });
  });
});
