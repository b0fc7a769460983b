// The game on a phone-sized screen (390x844 CSS pixels, touch): legible,
// with keys big enough for a thumb, and playable by taps on the on-screen
// keypad alone.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  PHONE, gameRow, keysForAnswer, questionOf, screenRows, sleep,
  serveAndLaunch, startPlay, textAt, waitForScreen, waitForText, withGame,
} from './harness.mjs';

const site = serveAndLaunch();

// The on-screen key for a puppeteer key name of keysForAnswer.
const PAD_KEY = { '*': 'kstar', '-': 'kminus', ArrowLeft: 'left', ArrowRight: 'right', Enter: 'enter', ' ': 'next' };
const padKey = (name) => PAD_KEY[name] || (/^[0-9]$/.test(name) ? `k${name}` : name);

async function tap(page, name) {
  const box = await page.$eval(`.key[data-key="${padKey(name)}"]`, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.touchscreen.tap(box.x, box.y);
}

// Where the widget draws: its left and top edge and the size of one cell.
function geometry(page) {
  return page.evaluate(() => {
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    const keypad = document.querySelector('.keypad').getBoundingClientRect();
    return {
      left: screen.left, top: screen.top,
      cellWidth: screen.width / window.RUMPO.term.cols, cellHeight: screen.height / window.RUMPO.term.rows,
      keypadTop: keypad.top,
    };
  });
}

// The game's page, and the practice page with its Esc key as well.
// Every key is there once; a question shows the sixteen that act on it.
const PAGES = [
  { query: '', keys: 19 },
  { query: 'practice=1', keys: 19 },
];

for (const { query, keys: keyCount } of PAGES) {
  test(`on a phone the play area is legible and the keys are big enough${query ? ` (?${query})` : ''}`, async () => {
    await withGame(site.browser, site.server.url, { viewport: PHONE, query }, async (page) => {
      assert.equal(await page.$$eval('.key', (all) => all.length), keyCount);
      await waitForText(page, 'ＲＵＭＰＯ！！');
      // At the title the rest of the 80 columns is a sideways scroll away
      // (the rules pages are drawn across them).
      const scroll = await page.$eval('#screen-scroller', (e) => {
        e.scrollLeft = e.scrollWidth;
        const right = document.querySelector('.xterm-screen').getBoundingClientRect().right;
        const seen = e.getBoundingClientRect().right;
        e.scrollLeft = 0;
        return { right, seen };
      });
      assert.ok(scroll.right <= scroll.seen + 1, 'column 80 can be scrolled into view');
      await startPlay(page);
      const keys = await page.$$eval('.key', (all) => all.filter((e) => e.checkVisibility()).map((e) => {
        const r = e.getBoundingClientRect();
        return { key: e.dataset.key, width: r.width, height: r.height, bottom: r.bottom };
      }));
      assert.equal(keys.length, 16);
      assert.equal(keys.some((k) => k.key === 'esc'), query !== '', 'Esc only in practice');
      for (const k of keys) {
        assert.ok(k.height >= 44 && k.width >= 44, `key ${k.key} is ${k.width}x${k.height}`);
        assert.ok(k.bottom <= PHONE.height, `key ${k.key} is on the screen`);
      }
      const g = await geometry(page);
      assert.ok(2 * g.cellWidth >= 14, `a full-width character is ${2 * g.cellWidth} px wide`);
      // The play area, up to the end of a level-3 question (column 30) and
      // the timer's row, is in view above the keypad.
      assert.ok(g.left + 30 * g.cellWidth <= PHONE.width, 'column 30 is in view');
      assert.ok(g.top + 5 * g.cellHeight <= g.keypadTop, 'row 5 is above the keypad');
    });
  });
}

test('a whole game started and a word typed by taps on the on-screen keys', async () => {
  await withGame(site.browser, site.server.url, { viewport: PHONE }, async (page) => {
    await waitForText(page, 'ＲＵＭＰＯ！！');
    // Title, rules and back: b, a key to turn the page, then a.
    await tap(page, 'b');
    await waitForText(page, '次へ');
    await tap(page, ' ');
    await waitForText(page, '出題に関する制限事項');
    await tap(page, 'a');
    await waitForText(page, '333333333333');
    let rows = await waitForScreen(page, (r) => questionOf(r) !== null, 'the first question');
    for (let n = 1; n <= 2; n++) {
      const { word } = questionOf(rows);
      const keys = keysForAnswer(word);
      for (const key of keys.slice(0, -1)) await tap(page, key);
      await waitForScreen(page, (r) => gameRow(r, 3).trim() === word, `the answer ${word}`);
      await tap(page, 'Enter');
      await waitForScreen(page, (r) => /おみごと|せいか/.test(gameRow(r, 3)), `the comment after ${word}`);
      await tap(page, ' ');
      rows = await waitForScreen(page, (r) => questionOf(r) !== null, 'the next question');
    }
    // Editing by taps: a kana, Left, delete.
    await tap(page, '5');
    await waitForScreen(page, (r) => gameRow(r, 3).trim() === 'な', 'な typed');
    await tap(page, 'ArrowLeft');
    await tap(page, '-');
    await waitForScreen(page, (r) => gameRow(r, 3).trim() === '', 'な deleted');
    assert.equal(await textAt(page, 10, 0), questionOf(rows).word);
    const focused = await page.evaluate(() => document.activeElement?.className || '');
    assert.ok(!focused.includes('xterm-helper-textarea'), 'taps leave the soft keyboard closed');
  });
});

// Every write the page gives the widget, and whether the widget parsed
// it within the call (window.widgetWrites), as the page's own hooks leave
// them.
function recordWrites() {
  const inner = Object.getOwnPropertyDescriptor(window, 'RUMPO');
  Object.defineProperty(window, 'RUMPO', {
    configurable: true,
    get: inner.get,
    set: (v) => {
      inner.set(v);
      const term = v.term;
      const write = term.write.bind(term);
      let writing = false;
      let parsed = false;
      term.onWriteParsed(() => { if (writing) parsed = true; });
      window.widgetWrites = [];
      term.write = (data, callback) => {
        writing = true;
        parsed = false;
        try { write(data, callback); } finally { writing = false; }
        const text = typeof data === 'string' ? data : new TextDecoder().decode(data);
        window.widgetWrites.push({ text, atOnce: parsed });
      };
    },
  });
}

test('the title and what a tap changes are parsed as they are written, not after a frame', async () => {
  await withGame(site.browser, site.server.url, { viewport: PHONE, beforeLoad: recordWrites }, async (page) => {
    await waitForText(page, 'ＲＵＭＰＯ！！');
    const writes = () => page.evaluate(() => window.widgetWrites);
    // The game's first bytes, the page's switch to the main screen before
    // them (it shows the cursor), in one.
    const first = (await writes())[0];
    assert.ok(first.text.startsWith('\x1b[?47l') && first.text.includes('ＲＵＭＰＯ'), JSON.stringify(first.text));
    assert.ok(first.atOnce, 'the title parsed in its write');
    // The cursor is drawn though a phone never gives the widget the focus.
    await page.waitForSelector('.xterm-rows .xterm-cursor', { timeout: 2000 });
    await tap(page, 'a');
    await waitForText(page, '333333333333');
    await waitForScreen(page, (r) => questionOf(r) !== null, 'the first question');
    const before = (await writes()).length;
    await tap(page, '1');
    await waitForScreen(page, (r) => gameRow(r, 3).trim() === 'あ', 'あ typed');
    const echo = (await writes()).slice(before).find((w) => w.text.includes('あ'));
    assert.ok(echo && echo.atOnce, `the echo parsed in its write: ${JSON.stringify(echo)}`);
  });
});

// The tutor's next press as the terminal's panel draws it (columns 40 on):
// the on-screen key it means and, for a kana, how many presses.
const PANEL_PAD = { '*': 'kstar', '-': 'kminus' };
async function panelPress(page) {
  const hint = await textAt(page, 40, 8);
  const bracketed = [];
  for (const row of [3, 4, 5, 6]) {
    const match = /\[(.) /.exec(await textAt(page, 40, row));
    if (match) bracketed.push(match[1]);
  }
  const kana = /：(.) を(?:あと)? ?(\d+)回/.exec(hint);
  if (kana) return { lit: { key: PANEL_PAD[kana[1]] || `k${kana[1]}`, count: kana[2] }, hint, bracketed };
  const key = /Enter/.test(hint) ? 'enter' : /- で/.test(hint) ? 'kminus' : /←/.test(hint) ? 'left' : /→/.test(hint) ? 'right' : null;
  return { lit: { key }, hint, bracketed };
}

const litKeys = (page) => page.$$eval('.key.lit', (all) => all.map((e) => (
  e.dataset.count === undefined ? { key: e.dataset.key } : { key: e.dataset.key, count: e.dataset.count })));

test('in practice the on-screen keypad lights the tutor\'s next press, through a correction, to the answer', async () => {
  await withGame(site.browser, site.server.url, { viewport: PHONE, query: 'practice=1' }, async (page) => {
    const rows = await startPlay(page);
    const { word } = questionOf(rows);
    let lit = await litKeys(page);
    const first = await panelPress(page);
    assert.deepEqual(lit, [first.lit], `the panel says ${first.hint}`);
    // A wrong kana first: a key of another row than the one lit.
    await tap(page, first.lit.key === 'k5' ? '7' : '5');
    const seen = [];
    for (let step = 0; step < 80; step++) {
      // A cursor move changes no text to wait for: the game and the widget
      // are given the moment they take.
      await sleep(120);
      const now = await screenRows(page);
      if (/おみごと|せいか/.test(gameRow(now, 3))) break;
      const panel = await panelPress(page);
      lit = await litKeys(page);
      assert.ok(panel.lit.key, `a next press on the panel: ${panel.hint}`);
      assert.deepEqual(lit, [panel.lit], `the panel says ${panel.hint}`);
      if (panel.bracketed.length > 0) {
        assert.equal(PANEL_PAD[panel.bracketed[0]] || `k${panel.bracketed[0]}`, panel.lit.key, 'the key bracketed');
      }
      seen.push(panel.lit.key);
      await page.tap(`.key[data-key="${panel.lit.key}"]`);
    }
    await waitForScreen(page, (r) => /おみごと|せいか/.test(gameRow(r, 3)), `the comment after ${word}`);
    assert.ok(seen.includes('kminus') || seen.includes('left'), `the correction went through delete or Left: ${seen}`);
    assert.deepEqual(await litKeys(page), [], 'the light goes out with the question');
  });
});
