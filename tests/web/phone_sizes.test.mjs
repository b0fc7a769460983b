// The page on the phones it is played on, held either way (touch, three
// device pixels to the CSS pixel): the switches' panel never left over the
// play rows or a key, the largest type the screen allows for the rows of
// play, keys that take the room left below them, and every screen whole
// and legible.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  press, questionOf, screenRows, serveAndLaunch, sleep, untilQuestion, waitForText, withGame,
} from './harness.mjs';

const site = serveAndLaunch();

const TOUCH = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONES = [
  { width: 390, height: 844 },
  { width: 844, height: 390 },
  { width: 360, height: 640 },
  { width: 430, height: 932 },
  { width: 932, height: 430 },
].map((size) => ({ ...size, ...TOUCH }));
const named = ({ width, height }) => `${width}x${height}`;

async function tapAt(page, selector) {
  const at = await page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.touchscreen.tap(at.x, at.y);
}

const switchesOpen = (page) => page.$eval('#reader-switch', (e) => e.checkVisibility());

async function openSwitches(page) {
  await tapAt(page, '#a11y-toggle');
  assert.equal(await switchesOpen(page), true, 'the switches open from their button');
}

// What a tap at the middle of each key shown and of the play rows (the
// word, the answer, the seconds) would land on: the key or the terminal,
// or what covers them.
function coveredAtQuestion() {
  const landsIn = (e, x, y) => e.contains(document.elementFromPoint(x, y));
  const covered = [];
  for (const key of document.querySelectorAll('.key')) {
    if (!key.checkVisibility()) continue;
    const r = key.getBoundingClientRect();
    if (!landsIn(key, r.x + r.width / 2, r.y + r.height / 2)) covered.push(key.dataset.key);
  }
  const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
  const cellHeight = screen.height / window.RUMPO.term.rows;
  const cellWidth = screen.width / window.RUMPO.term.cols;
  const terminal = document.getElementById('screen-scroller');
  for (const row of [0, 2, 4]) {
    for (const column of [1, 10, 20]) {
      const x = screen.left + (column + 0.5) * cellWidth;
      const y = screen.top + (row + 0.5) * cellHeight;
      if (!landsIn(terminal, x, y)) covered.push(`row ${row} column ${column}`);
    }
  }
  return covered;
}

for (const viewport of PHONES) {
  test(`at ${named(viewport)} the switches' panel closes as play starts, on Esc and on a tap elsewhere`, async () => {
    const context = await site.browser.createBrowserContext();
    try {
      await withGame(context, site.server.url, { viewport, query: 'practice=1' }, async (page) => {
        await waitForText(page, 'ＲＵＭＰＯ！！');
        // Opened at the title, left open: the game's start closes it.
        await openSwitches(page);
        await press(page, 'a');
        const rows = await untilQuestion(page);
        assert.ok(questionOf(rows), 'a question is up');
        assert.equal(await switchesOpen(page), false, 'closed when the question came');
        assert.deepEqual(await page.evaluate(coveredAtQuestion), [], 'nothing over the play rows or the keys');

        // Opened at the question: Esc closes it and goes no further (in
        // practice Esc would end the run).
        await openSwitches(page);
        await press(page, 'Escape');
        assert.equal(await switchesOpen(page), false, 'closed by Esc');
        await sleep(200);
        await page.evaluate(() => window.RUMPO.clock.advance(1000));
        await sleep(100);
        assert.ok(!(await screenRows(page)).some((r) => r.includes('練習の結果')), 'the run goes on');
        assert.equal(await page.evaluate(() => document.body.dataset.screen), 'play');

        // Opened again: a tap on the terminal closes it.
        await openSwitches(page);
        await tapAt(page, '#screen-scroller');
        assert.equal(await switchesOpen(page), false, 'closed by a tap elsewhere');
        assert.deepEqual(await page.evaluate(coveredAtQuestion), []);
      });
    } finally {
      await context.close();
    }
  });
}

