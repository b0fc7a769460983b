// The page on the screens it is played on: phones held either way, a small
// phone and a desktop window. At a question its rows (the word, the answer,
// the seconds) and the keypad are on the screen together at a legible
// size, neither covering the other, and nothing needs the page to scroll;
// only the keys that act on the screen shown are there. The rules pages
// are shown whole and legible, in the page's own lines where the 80
// columns would not be legible.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  gameRow, keysForAnswer, questionOf, screenRows, serveAndLaunch, startPlay,
  toNextSecond, waitForScreen, waitForText, withGame,
} from './harness.mjs';

const site = serveAndLaunch();

const TOUCH = { deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const SCREENS = [
  { name: 'a phone on its side', viewport: { width: 844, height: 390, ...TOUCH } },
  { name: 'a phone held upright', viewport: { width: 390, height: 844, ...TOUCH } },
  { name: 'a small phone', viewport: { width: 360, height: 640, ...TOUCH } },
  { name: 'a small phone on its side', viewport: { width: 640, height: 360, ...TOUCH } },
  { name: 'a large phone', viewport: { width: 430, height: 932, ...TOUCH } },
  { name: 'a large phone on its side', viewport: { width: 932, height: 430, ...TOUCH } },
  { name: 'a desktop window', viewport: { width: 900, height: 800, deviceScaleFactor: 1 } },
];
// A phone on its side (a desktop window may be wider than high and still
// have its keypad below).
const sideways = ({ viewport }) => Boolean(viewport.hasTouch) && viewport.width > viewport.height;

// The smallest text of the rows of play, in CSS pixels.
const LEGIBLE_PX = 12;

const EDIT_KEYS = ['k1', 'k2', 'k3', 'k4', 'k5', 'k6', 'k7', 'k8', 'k9', 'kstar', 'k0', 'kminus', 'left', 'right', 'enter'];

// The boxes of the page's parts and of every key shown, in CSS pixels.
function boxes(page) {
  return page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    const scroller = document.getElementById('screen-scroller');
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    const { term } = window.RUMPO;
    return {
      scroller: box(scroller),
      screen: box(document.querySelector('.xterm-screen')),
      keypad: box(document.getElementById('keypad')),
      keys: [...document.querySelectorAll('.key')].filter((k) => k.checkVisibility())
        .map((k) => ({ key: k.dataset.key, ...box(k) })),
      page: { width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight },
      cellWidth: screen.width / term.cols,
      cellHeight: screen.height / term.rows,
      fontSize: term.options.fontSize,
      layout: document.body.dataset.layout,
      scrolls: scroller.scrollWidth > scroller.clientWidth && getComputedStyle(scroller).overflowX === 'auto',
    };
  });
}

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const inside = (a, b, slack = 0.5) => a.left >= b.left - slack && a.top >= b.top - slack
  && a.right <= b.right + slack && a.bottom <= b.bottom + slack;
// The box of the terminal's cells from (column, row) on, count by count.
const cells = (b, column, row, columns, rows) => ({
  left: b.screen.left + column * b.cellWidth,
  top: b.screen.top + row * b.cellHeight,
  right: b.screen.left + (column + columns) * b.cellWidth,
  bottom: b.screen.top + (row + rows) * b.cellHeight,
});
const viewOf = ({ viewport }) => ({ left: 0, top: 0, right: viewport.width, bottom: viewport.height });

const visibleKeys = (page) => page.$$eval('.key', (all) => all.filter((k) => k.checkVisibility()).map((k) => k.dataset.key).sort());

for (const screen of SCREENS) {
  const { name, viewport } = screen;
  test(`on ${name} (${viewport.width}x${viewport.height}) a question's rows and the keypad are on the screen together`, async () => {
    await withGame(site.browser, site.server.url, { viewport }, async (page) => {
      await waitForText(page, 'ＲＵＭＰＯ！！');
      const rows = await startPlay(page);
      assert.ok(questionOf(rows), 'a question is up');
      // The fit follows the screen's notice by a frame.
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const b = await boxes(page);
      const view = viewOf(screen);
      assert.deepEqual(b.keys.map((k) => k.key).sort(), [...EDIT_KEYS, 'quit'].sort(), 'the keys of a question');
      assert.ok(b.fontSize >= LEGIBLE_PX, `the rows of play at ${b.fontSize} px`);
      assert.ok(inside(b.scroller, view), `the terminal's frame ${JSON.stringify(b.scroller)} is in the viewport`);
      assert.ok(inside(b.keypad, view), `the keypad ${JSON.stringify(b.keypad)} is in the viewport`);
      assert.ok(!overlap(b.scroller, b.keypad), 'the keypad does not cover the terminal');
      if (sideways(screen)) assert.equal(b.layout, 'beside', 'on its side the keypad stands beside the play area');
      for (const k of b.keys) {
        assert.ok(inside(k, view), `key ${k.key} is in the viewport`);
        assert.ok(!overlap(k, b.scroller), `key ${k.key} does not cover the terminal`);
        assert.ok(k.bottom - k.top >= 44 && k.right - k.left >= 44, `key ${k.key} is big enough for a thumb`);
      }
      // The word (row 0, to column 30 at level 3), the answer (row 3) and
      // the seconds (row 5) are inside the frame, none scrolled away.
      const play = cells(b, 0, 0, 32, 6);
      assert.ok(inside(play, b.scroller), `the play rows ${JSON.stringify(play)} are inside the frame ${JSON.stringify(b.scroller)}`);
      assert.ok(!b.scrolls, 'nothing of a question is a scroll away');
      assert.ok(b.page.width <= viewport.width && b.page.height <= viewport.height, 'the page itself does not scroll');
      if (viewport.hasTouch) {
        // And the question answered by taps alone.
        const { word } = questionOf(rows);
        for (const key of keysForAnswer(word)) await tap(page, padKey(key));
        await waitForScreen(page, (r) => /おみごと|せいか/.test(gameRow(r, 3)), `the comment after ${word}`);
      }
    });
  });
}

// The rules pages, whole and legible: all 80x25 cells at 12 px or more
// where they fit so (a phone on its side, a desktop), and where they do
// not (a phone held upright, a small one on its side) the page's own lines
// of their text, whole in the terminal's room, with nothing to scroll.
for (const screen of [SCREENS[0], SCREENS[1], SCREENS[2], SCREENS[3], SCREENS[6]]) {
  test(`on ${screen.name} the rules pages are shown whole and legible`, async () => {
    await withGame(site.browser, site.server.url, { viewport: screen.viewport }, async (page) => {
      await waitForText(page, 'ＲＵＭＰＯ！！');
      for (const [key, text] of [['b', '次へ'], ['Space', '出題に関する制限事項']]) {
        await page.keyboard.press(key);
        await waitForText(page, text);
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const b = await boxes(page);
        const view = await page.evaluate(() => document.body.dataset.view);
        if (view === 'text') {
          const t = await page.$eval('#screen-text', (e) => {
            const r = e.getBoundingClientRect();
            return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, font: parseFloat(getComputedStyle(e).fontSize),
              whole: e.scrollWidth <= e.clientWidth && e.scrollHeight <= e.clientHeight, text: e.textContent };
          });
          assert.ok(inside(t, viewOf(screen)) && !overlap(t, b.keypad), 'the lines above or beside the keypad');
          assert.ok(t.font >= LEGIBLE_PX && t.whole, `the lines at ${t.font} px, whole: ${t.whole}`);
          assert.ok(t.text.includes(text), `the page's text: ${t.text}`);
        } else {
          assert.ok(inside(b.scroller, viewOf(screen)) && !overlap(b.scroller, b.keypad), 'the frame beside or above the keypad');
          assert.ok(inside(b.screen, b.scroller), `all 80x25 cells ${JSON.stringify(b.screen)} in view`);
          assert.ok(b.fontSize >= LEGIBLE_PX, `at ${b.fontSize} px`);
        }
        assert.equal(view === 'text', screen.viewport.width < 800, `the view ${view}`);
      }
    });
  });
}

// Practice: the terminal's tutor (from the game's column 40, the 40th cell)
// is shown whole where the play rows are as large with it as without it,
// and left out of the view, not cut, where they are not (a phone on its
// side shows them larger alone); the keypad lights its key either way.
for (const screen of SCREENS.slice(0, 4)) {
  test(`in practice on ${screen.name} the tutor's columns are shown whole or not at all`, async () => {
    await withGame(site.browser, site.server.url, { viewport: screen.viewport, query: 'practice=1' }, async (page) => {
      await startPlay(page);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const b = await boxes(page);
      const scroll = await page.$eval('#screen-scroller', (e) => {
        e.scrollLeft = e.scrollWidth;
        const moved = e.scrollLeft;
        e.scrollLeft = 0;
        return moved;
      });
      assert.ok(b.fontSize >= LEGIBLE_PX, `the rows of play at ${b.fontSize} px`);
      assert.ok(inside(cells(b, 0, 0, 32, 6), b.scroller), 'the play area is in view');
      const tutor = cells(b, 39, 0, 41, 9);
      if (screen === SCREENS[0]) {
        assert.ok(b.fontSize >= 18, `on its side the play rows at ${b.fontSize} px, the play area's larger type`);
      }
      if (!inside(tutor, b.scroller)) {
        assert.ok(b.scroller.right <= tutor.left + 1, `the view ends (${b.scroller.right}) before the tutor (${tutor.left})`);
      }
      assert.equal(scroll, 0, 'nor can it be scrolled into a cut view');
      assert.equal(await page.$$eval('.key.lit', (all) => all.length), 1, 'the keypad lights the next press');
      // Every key's labels (練習を終える the longest) inside it, each in the
      // lines it is written in.
      const labels = await page.$$eval('.key', (all) => all.filter((k) => k.checkVisibility()).flatMap((k) => {
        const r = k.getBoundingClientRect();
        return [...k.querySelectorAll('span')].map((label) => {
          const b = label.getBoundingClientRect();
          return {
            text: label.textContent,
            inside: b.left >= r.left - 0.5 && b.right <= r.right + 0.5 && b.top >= r.top - 0.5 && b.bottom <= r.bottom + 0.5,
            lines: Math.round(b.height / parseFloat(getComputedStyle(label).lineHeight)),
          };
        });
      }));
      assert.ok(labels.some((l) => l.text === '練習を\n終える'), 'the way out is among them');
      for (const l of labels) {
        assert.ok(l.inside && l.lines === l.text.split('\n').length, `${l.text}: inside ${l.inside}, ${l.lines} lines`);
      }
    });
  });
}

// Taps where the key is on the screen, as a thumb would.
async function tap(page, key) {
  const at = await page.$eval(`.key[data-key="${key}"]`, (e) => {
    if (!e.checkVisibility()) return null;
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  assert.ok(at, `the key ${key} is shown`);
  await page.touchscreen.tap(at.x, at.y);
}

const PAD = { '*': 'kstar', '-': 'kminus', ArrowLeft: 'left', ArrowRight: 'right', Enter: 'enter' };
const padKey = (name) => PAD[name] || `k${name}`;

test('only the keys that act are shown: the title, the rules pages, a question, the quit key and the ending', async () => {
  await withGame(site.browser, site.server.url, { viewport: SCREENS[1].viewport }, async (page) => {
    await waitForText(page, 'ＲＵＭＰＯ！！');
    assert.deepEqual(await visibleKeys(page), ['a', 'b']);
    await tap(page, 'b');
    await waitForText(page, '次へ');
    assert.deepEqual(await visibleKeys(page), ['next']);
    await tap(page, 'next');
    await waitForText(page, '出題に関する制限事項');
    assert.deepEqual(await visibleKeys(page), ['a', 'next']);
    // 次へ on the second page shows the first again; a starts.
    await tap(page, 'next');
    await waitForText(page, '次へ');
    await tap(page, 'next');
    await waitForText(page, '出題に関する制限事項');
    await toNextSecond(page);
    await tap(page, 'a');
    await waitForText(page, '333333333333');
    assert.deepEqual(await visibleKeys(page), ['quit']);
    const rows = await waitForScreen(page, (r) => questionOf(r) !== null && gameRow(r, 5).includes('秒経過'),
      'the first question');
    assert.deepEqual(await visibleKeys(page), [...EDIT_KEYS, 'quit'].sort());
    // A word typed by taps, its comment: 次へ and やめる.
    const { word } = questionOf(rows);
    for (const key of keysForAnswer(word)) await tap(page, padKey(key));
    await waitForScreen(page, (r) => /おみごと|せいか/.test(gameRow(r, 3)), `the comment after ${word}`);
    assert.deepEqual(await visibleKeys(page), ['next', 'quit']);
    await tap(page, 'next');
    await waitForScreen(page, (r) => questionOf(r) !== null, 'the second question');
    // やめる is Ctrl+C, once its second tap says it is meant: the game
    // ends, and a new one is a tap away.
    await tap(page, 'quit');
    await tap(page, 'quit');
    await waitForText(page, '中断しました');
    assert.equal(await page.evaluate(() => window.RUMPO.state), 'ended');
    assert.deepEqual(await visibleKeys(page), []);
    const again = await page.$eval('#again', (e) => {
      const r = e.getBoundingClientRect();
      return { shown: e.checkVisibility(), bottom: r.bottom, x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    assert.ok(again.shown && again.bottom <= SCREENS[1].viewport.height, 'the new-game button is on the screen');
    await page.touchscreen.tap(again.x, again.y);
    await waitForText(page, 'ＲＵＭＰＯ！！');
    assert.deepEqual(await visibleKeys(page), ['a', 'b']);
  });
});

test('the ending screen comes with the new-game button, which is its key and the new game in one tap', async () => {
  await withGame(site.browser, site.server.url, { viewport: SCREENS[0].viewport }, async (page) => {
    await startPlay(page);
    await page.evaluate(() => window.RUMPO.clock.advance(12000));
    await waitForText(page, '残念、時間オーバーです！');
    assert.deepEqual(await visibleKeys(page), ['next', 'quit']);
    await tap(page, 'next');
    await waitForText(page, 'Game Over');
    assert.equal(await page.evaluate(() => window.RUMPO.state), 'running', 'the ending waits for its key');
    assert.deepEqual(await visibleKeys(page), []);
    const again = await page.$eval('#again', (e) => {
      const r = e.getBoundingClientRect();
      return { shown: e.checkVisibility(), x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    assert.ok(again.shown, 'the new-game button shows with the ending');
    await page.touchscreen.tap(again.x, again.y);
    const title = await waitForText(page, 'ＲＵＭＰＯ！！');
    assert.ok(!title.some((r) => r.includes('Game Over')), 'a new game, on a cleared screen');
    assert.deepEqual(await visibleKeys(page), ['a', 'b']);
    assert.equal((await screenRows(page))[0], 'ＲＵＭＰＯ！！');
  });
});

test('turned during a question, the phone gets the other layout and the game goes on', async () => {
  await withGame(site.browser, site.server.url, { viewport: SCREENS[1].viewport }, async (page) => {
    const rows = await startPlay(page);
    assert.deepEqual(await page.evaluate(() => [document.body.dataset.layout, document.body.dataset.view]), ['below', 'play']);
    await page.setViewport(SCREENS[0].viewport);
    await page.waitForFunction(() => document.body.dataset.layout === 'beside');
    const b = await boxes(page);
    assert.ok(b.fontSize >= LEGIBLE_PX, `the rows of play at ${b.fontSize} px`);
    assert.ok(inside(cells(b, 0, 0, 32, 6), b.scroller) && !overlap(b.scroller, b.keypad), 'the play area beside the keypad');
    assert.ok(inside(b.keypad, { left: 0, top: 0, right: 844, bottom: 390 }));
    const { word } = questionOf(rows);
    for (const key of keysForAnswer(word)) await tap(page, padKey(key));
    await waitForScreen(page, (r) => /おみごと|せいか/.test(gameRow(r, 3)), `the comment after ${word}`);
  });
});
