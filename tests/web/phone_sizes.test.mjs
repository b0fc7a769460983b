// The page on the phones it is played on, held either way (touch, three
// device pixels to the CSS pixel): the switches' panel never left over the
// play rows or a key, the largest type the screen allows for the rows of
// play, keys that take the room left below them, and every screen whole
// and legible.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  gameRow, keysForAnswer, press, questionOf, screenRows, serveAndLaunch, sleep, startPlay, untilQuestion,
  waitForScreen, waitForText, withGame,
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


const upright = ({ width, height }) => height > width;
// The frame of the terminal and the keypad (the grid's gap between).
const GRID_GAP_PX = 8;

// The terminal's font, the box of the rows of play (the word to column 30,
// the answer, the seconds: the first 32 columns of 6 rows), the frame's,
// the keypad's and each key's.
function playBoxes() {
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  };
  const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
  const { term } = window.RUMPO;
  const cellWidth = screen.width / term.cols;
  const cellHeight = screen.height / term.rows;
  return {
    font: term.options.fontSize,
    play: { left: screen.left, top: screen.top, right: screen.left + 32 * cellWidth, bottom: screen.top + 6 * cellHeight },
    frame: box(document.getElementById('screen-scroller')),
    keypad: box(document.getElementById('keypad')),
    keys: [...document.querySelectorAll('.key')].filter((k) => k.checkVisibility())
      .map((k) => ({ key: k.dataset.key, ...box(k) })),
  };
}
const inside = (a, b, slack = 0.5) => a.left >= b.left - slack && a.top >= b.top - slack
  && a.right <= b.right + slack && a.bottom <= b.bottom + slack;

for (const viewport of PHONES) {
  for (const query of ['', 'practice=1']) {
    test(`at ${named(viewport)}${query ? ` (?${query})` : ''} the play rows take the largest type and the keys the room left`, async () => {
      await withGame(site.browser, site.server.url, { viewport, query }, async (page) => {
        await startPlay(page);
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const b = await page.evaluate(playBoxes);
        const view = { left: 0, top: 0, right: viewport.width, bottom: viewport.height };
        assert.ok(inside(b.play, b.frame) && inside(b.frame, view), `the play rows ${JSON.stringify(b.play)} in view`);
        // On its side the phone has the room for the play area at 18 px or
        // more, which the whole 80 columns would take down to 13 or so.
        assert.ok(b.font >= (upright(viewport) ? 12 : 18), `the play rows at ${b.font} px`);
        assert.equal(b.keys.length, 16, 'the keys of a question');
        for (const k of b.keys) assert.ok(inside(k, view), `key ${k.key} on the screen`);
        if (upright(viewport)) {
          const heights = b.keys.map((k) => k.bottom - k.top);
          assert.ok(Math.min(...heights) >= 56 && Math.max(...heights) <= 64.5, `keys ${heights.join(', ')} px high`);
          // The keypad right under the play area, no empty band between.
          const band = b.keypad.top - b.frame.bottom;
          assert.ok(band >= 0 && band <= GRID_GAP_PX + 1, `${band} px between the play area and the keypad`);
        }
      });
    });
  }
}

// The accessibility tree's names (CDP), those that assistive technology
// is given: none of the ignored nodes.
async function accessibleNames(page) {
  const cdp = await page.createCDPSession();
  try {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    return nodes.filter((n) => !n.ignored).map((n) => String(n.name?.value ?? ''));
  } finally {
    await cdp.detach();
  }
}
// A run of one digit, as the countdown's art draws its digits.
const DIGIT_ART = /(\d)\1{3,}/;
const announced = (page) => page.$$eval('#announcer > p', (lines) => lines.map((p) => p.textContent));

test('with 読み上げ on, the countdown\'s digit art never reaches the accessibility tree, and delete, ← and → are said', async () => {
  const context = await site.browser.createBrowserContext();
  try {
    const beforeLoad = () => {
      if (location.protocol === 'http:') localStorage.setItem('rumpo-page/reader', '1');
    };
    await withGame(context, site.server.url, { viewport: PHONES[0], beforeLoad }, async (page) => {
      await waitForText(page, 'ＲＵＭＰＯ！！');
      assert.equal(await page.evaluate(() => window.RUMPO.term.options.screenReaderMode), true, 'the widget reads too');
      await press(page, 'a');
      await waitForText(page, '333333333333');
      // Each digit of the countdown while it is drawn: the widget fills its
      // rows for assistive technology a moment after it draws them.
      const digits = [];
      for (let rows = await screenRows(page); rows.some((r) => DIGIT_ART.test(r)); rows = await screenRows(page)) {
        await sleep(400);
        const art = (await accessibleNames(page)).filter((name) => DIGIT_ART.test(name));
        assert.deepEqual(art, [], 'the digit art in the accessibility tree');
        digits.push(rows.join('').match(DIGIT_ART)[1]);
        await page.evaluate(() => window.RUMPO.clock.advance(1000));
        await sleep(50);
      }
      assert.ok(digits.length >= 2 && digits[0] === '3', `the countdown seen at ${digits}`);
      await untilQuestion(page);
      // Nor at the question's start, while the widget's rows for assistive
      // technology may still hold it; then the question's rows are there
      // to read.
      for (let i = 0; i < 10; i++) {
        const names = await accessibleNames(page);
        assert.deepEqual(names.filter((name) => DIGIT_ART.test(name)), [], 'the digit art after the countdown');
        if (names.some((name) => /秒経過/.test(name))) break;
        await sleep(200);
      }
      assert.ok((await accessibleNames(page)).some((name) => /秒経過/.test(name)), 'the question\'s rows readable');
      const before = (await announced(page)).length;
      for (const key of ['k1', 'kminus', 'k2', 'left', 'right']) await tapAt(page, `.key[data-key="${key}"]`);
      await page.waitForFunction((n) => document.querySelectorAll('#announcer > p').length >= n + 5, {}, before);
      assert.deepEqual((await announced(page)).slice(before), ['あ', '削除', 'か', '左', '右']);
    });
  } finally {
    await context.close();
  }
});

// The screen up, whole and legible, as the page shows it: the page's own
// lines (the text view) at 12 px or more with nothing to scroll, or the
// terminal at 12 px or more with every cell that holds text inside its
// frame and the viewport. Gives what was found, for the message.
function shownWhole() {
  const inView = (r) => r.left >= -0.5 && r.top >= -0.5 && r.right <= window.innerWidth + 0.5
    && r.bottom <= window.innerHeight + 0.5;
  const within = (a, b) => a.left >= b.left - 0.5 && a.top >= b.top - 0.5 && a.right <= b.right + 0.5 && a.bottom <= b.bottom + 0.5;
  const view = document.body.dataset.view;
  if (view === 'text') {
    const text = document.getElementById('screen-text');
    const font = parseFloat(getComputedStyle(text).fontSize);
    const whole = text.scrollWidth <= text.clientWidth && text.scrollHeight <= text.clientHeight;
    const size = { height: [text.scrollHeight, text.clientHeight], width: [text.scrollWidth, text.clientWidth] };
    return { view, font, size, ok: font >= 12 && whole && inView(text.getBoundingClientRect()) && text.checkVisibility() };
  }
  const { term } = window.RUMPO;
  const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
  const frame = document.getElementById('screen-scroller').getBoundingClientRect();
  const cellWidth = screen.width / term.cols;
  const cellHeight = screen.height / term.rows;
  const buffer = term.buffer.active;
  const outside = [];
  for (let y = 0; y < term.rows; y++) {
    const line = buffer.getLine(buffer.viewportY + y);
    for (let x = 0; line && x < term.cols; x++) {
      const cell = line.getCell(x);
      if (!cell || cell.getChars().trim() === '') continue;
      const box = {
        left: screen.left + x * cellWidth, top: screen.top + y * cellHeight,
        right: screen.left + (x + cell.getWidth()) * cellWidth, bottom: screen.top + (y + 1) * cellHeight,
      };
      if (!within(box, frame) || !inView(box)) outside.push(`${cell.getChars()} at ${x},${y}`);
    }
  }
  const font = term.options.fontSize;
  return { view, font, outside: outside.slice(0, 5), ok: font >= 12 && outside.length === 0 };
}

async function expectWhole(page, what) {
  // The fit follows the screen's notice by a frame.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const found = await page.evaluate(shownWhole);
  assert.ok(found.ok, `${what}: ${JSON.stringify(found)}`);
}

for (const viewport of PHONES) {
  test(`at ${named(viewport)} every screen of a game is whole and at 12 px or more`, async () => {
    await withGame(site.browser, site.server.url, { viewport }, async (page) => {
      await waitForText(page, 'ＲＵＭＰＯ！！');
      await expectWhole(page, 'the title');
      await press(page, 'b');
      await waitForText(page, '次へ');
      await expectWhole(page, 'rules page 1');
      await press(page, 'Space');
      await waitForText(page, '出題に関する制限事項');
      await expectWhole(page, 'rules page 2');
      await press(page, 'a');
      await waitForText(page, '333333333333');
      await expectWhole(page, 'the countdown');
      const rows = await untilQuestion(page);
      await expectWhole(page, 'a question');
      await press(page, ...keysForAnswer(questionOf(rows).word));
      await waitForScreen(page, (r) => /おみごと|せいか/.test(gameRow(r, 3)), 'the comment');
      await expectWhole(page, 'the comment');
      await press(page, 'Space');
      await untilQuestion(page);
      await page.evaluate(() => window.RUMPO.clock.advance(12000));
      await waitForText(page, '残念、時間オーバーです！');
      await expectWhole(page, 'the time-up');
      await press(page, 'Space');
      await waitForText(page, 'Game Over');
      await expectWhole(page, 'Game Over');
    });
  });

  test(`at ${named(viewport)} practice's summary is whole and at 12 px or more`, async () => {
    const context = await site.browser.createBrowserContext();
    try {
      await withGame(context, site.server.url, { viewport, query: 'practice=1' }, async (page) => {
        const rows = await startPlay(page);
        await press(page, ...keysForAnswer(questionOf(rows).word));
        await waitForScreen(page, (r) => /おみごと|せいか/.test(gameRow(r, 3)), 'the comment');
        await press(page, 'Space');
        await page.waitForFunction(() => document.body.dataset.screen === 'play'
          && document.querySelector('.key[data-key="esc"]').checkVisibility());
        await press(page, 'Escape');
        await waitForText(page, '練習の結果');
        await expectWhole(page, 'the summary');
        // Its figures are in view, in the page's lines or the terminal.
        const shown = await page.evaluate(() => (document.body.dataset.view === 'text'
          ? document.getElementById('screen-text').textContent : ''));
        if (shown) {
          for (const text of ['練習の結果', '答えた問題', '効率', '習得から遠い字', '何かキーを押すと終わります']) {
            assert.ok(shown.includes(text), `${text} in ${shown}`);
          }
        }
        // Its one key, 次へ, is the any key it waits for.
        await tapAt(page, '.key[data-key="next"]');
        await waitForText(page, '練習終了');
      });
    } finally {
      await context.close();
    }
  });
}

// A key's background as drawn, and whether it has the pressed look.
const keyLook = (page, key) => page.$eval(`.key[data-key="${key}"]`, (e) => ({
  background: getComputedStyle(e).backgroundColor, pressed: e.classList.contains('pressed'),
}));
const middleOf = (page, key) => page.$eval(`.key[data-key="${key}"]`, (e) => {
  const r = e.getBoundingClientRect();
  return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
});

test('a key looks pressed while the finger is on it, and not once it lifts, whatever is tapped next', async () => {
  await withGame(site.browser, site.server.url, { viewport: PHONES[0] }, async (page) => {
    await startPlay(page);
    const idle = {};
    for (const key of ['k6', 'k4', 'enter', 'right']) idle[key] = (await keyLook(page, key)).background;
    for (const key of ['k6', 'enter', 'right']) {
      const at = await middleOf(page, key);
      await page.touchscreen.touchStart(at.x, at.y);
      const down = await keyLook(page, key);
      assert.ok(down.pressed && down.background !== idle[key], `${key} while touched: ${JSON.stringify(down)}`);
      await page.touchscreen.touchEnd();
      assert.deepEqual(await keyLook(page, key), { background: idle[key], pressed: false }, `${key} once lifted`);
    }
    // Tapped one after another, as key 6 and then 4s and → were: each key
    // back to its own look after its tap.
    for (const key of ['k6', 'k4', 'k4', 'right']) await tapAt(page, `.key[data-key="${key}"]`);
    for (const key of ['k6', 'k4', 'right']) {
      const look = await keyLook(page, key);
      assert.deepEqual(look, { background: idle[key], pressed: false }, key);
    }
  });
});
