// Takes the pictures of doc/browser.md: the page during play, on a desktop
// and on a phone-sized screen, and a practice run on a desktop, through the
// browser tests' harness. They are made again, never compared.
//
// Usage: node tests/web/screenshots.mjs [OUT_DIR]   (default: doc/screenshots)
import fs from 'node:fs';
import path from 'node:path';

import {
  DESKTOP, PHONE, REPO, gameRow, keysForAnswer, launchBrowser, press, questionOf,
  screenRows, sleep, startServer, waitForScreen, waitForText, withGame,
} from './harness.mjs';

const outDir = path.resolve(process.argv[2] || path.join(REPO, 'doc', 'screenshots'));
fs.mkdirSync(outDir, { recursive: true });

// Starts a game and types all but the last kana of the first question, so
// that the picture shows a question, an answer on its way and the timer.
async function midGame(page, tapKeys) {
  await waitForText(page, 'ＲＵＭＰＯ！！');
  await tapKeys(['a']);
  await waitForScreen(page, (rows) => questionOf(rows) !== null, 'the first question', 15000);
  const rows = await waitForScreen(page, (r) => gameRow(r, 5).includes('秒経過'), 'the timer');
  const { word } = questionOf(rows);
  const keys = keysForAnswer(word.slice(0, -1));
  await tapKeys(keys.slice(0, -1));
  // The answer row, without the practice tutor beside it.
  await waitForScreen(page, (r) => gameRow(r, 3).trim().split(/ {2,}/)[0] === word.slice(0, -1),
    'the answer so far');
  await sleep(2200);
  return (await screenRows(page)).slice(0, 5).join('\n');
}

const server = await startServer();
const browser = await launchBrowser();
try {
  const shots = [
    { name: 'web-desktop.png', viewport: DESKTOP },
    { name: 'web-phone.png', viewport: { ...PHONE, deviceScaleFactor: 2 } },
    { name: 'web-practice.png', viewport: DESKTOP, query: 'practice=1' },
  ];
  for (const shot of shots) {
    await withGame(browser, server.url, { viewport: shot.viewport, query: shot.query }, async (page) => {
      const tapKeys = shot.viewport.hasTouch
        ? async (keys) => {
          for (const key of keys) {
            const area = { ArrowRight: 'right', '*': 'kstar' }[key] || (/^[0-9]$/.test(key) ? `k${key}` : key);
            await page.tap(`.key[data-key="${area}"]`);
          }
        }
        : (keys) => press(page, ...keys);
      const screen = await midGame(page, tapKeys);
      const file = path.join(outDir, shot.name);
      await page.screenshot({ path: file });
      console.log(`${path.relative(REPO, file)}:\n${screen}`);
    });
  }
} finally {
  await browser.close();
  await server.close();
}
