// What a phone player meets around the game: a wrong answer that shows,
// a way out that takes two taps, a stats view that is easy to leave, the
// tutor's ring whole and no pull-to-refresh in the middle of a run.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  PHONE, cellY, gameRow, keysForAnswer, press, questionOf, screenRows, serveAndLaunch, startPlay, waitForScreen,
  waitForText, withGame,
} from './harness.mjs';

const site = serveAndLaunch();

async function tap(page, selector) {
  const box = await page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.touchscreen.tap(box.x, box.y);
}
const tapKey = (page, key) => tap(page, `.key[data-key="${key}"]`);

// Every write the page gives the widget (window.widgetWrites) and every
// buzz it asks of the phone (window.buzzes), from the page's first moment.
function recordWritesAndBuzzes() {
  window.buzzes = [];
  Object.defineProperty(navigator, 'vibrate', {
    configurable: true,
    value: (pattern) => { window.buzzes.push(pattern); return true; },
  });
  const inner = Object.getOwnPropertyDescriptor(window, 'RUMPO');
  Object.defineProperty(window, 'RUMPO', {
    configurable: true,
    get: inner.get,
    set: (v) => {
      inner.set(v);
      const write = v.term.write.bind(v.term);
      window.widgetWrites = [];
      v.term.write = (data, callback) => {
        window.widgetWrites.push(typeof data === 'string' ? data : new TextDecoder().decode(data));
        write(data, callback);
      };
    },
  });
}

// The terminal's control sequences, and the rows but the question's clock.
const CSI = new RegExp(`${String.fromCharCode(27)}\\[[0-9;?>]*[A-Za-z]`, 'g');
const withoutClock = (rows) => rows.filter((_, y) => y !== cellY(5));

const marked = (page) => page.$eval('#screen-scroller', (e) => e.classList.contains('wrong'));

test('a wrong Enter marks the terminal\'s frame for a moment and buzzes, and writes nothing more to the terminal', async () => {
  await withGame(site.browser, site.server.url, { viewport: PHONE, beforeLoad: recordWritesAndBuzzes }, async (page) => {
    const rows = await startPlay(page);
    const { word } = questionOf(rows);
    assert.equal(await marked(page), false, 'no mark before an answer');
    // With motion allowed, then with less motion asked for: the mark both
    // times, the buzz only the first. The game judges an answer once: the
    // second is another (a kana more), and neither is the word.
    const answers = [['k1', 'あ'], ['k2', 'あか']].filter(([, text]) => text !== word);
    assert.equal(answers.length, 2, `the word ${word} is one of the wrong answers`);
    for (const [i, reduce] of [false, true].entries()) {
      const [key, text] = answers[i];
      await tapKey(page, key);
      await waitForScreen(page, (r) => gameRow(r, 3).trim() === text, `${text} typed`);
      await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: reduce ? 'reduce' : 'no-preference' }]);
      const before = await screenRows(page);
      const writes = await page.evaluate(() => window.widgetWrites.length);
      const buzzes = await page.evaluate(() => window.buzzes.length);
      await tapKey(page, 'enter');
      // The mark, drawn (its outline) while it is there.
      await page.waitForFunction(() => {
        const frame = document.getElementById('screen-scroller');
        return frame.classList.contains('wrong') && getComputedStyle(frame).outlineStyle === 'solid';
      }, { timeout: 2000 });
      // The mark goes by itself, in well under a second of real time.
      await page.waitForFunction(() => !document.getElementById('screen-scroller').classList.contains('wrong'),
        { timeout: 1500 });
      // The question's clock goes on meanwhile (row 5); the rest stays.
      const after = await screenRows(page);
      assert.deepEqual(withoutClock(after), withoutClock(before), 'the terminal shows what it showed');
      const since = (await page.evaluate(() => window.widgetWrites)).slice(writes).join('');
      // The game's cursor off and on around its judging and its clock's
      // redraws, and nothing of the page's.
      assert.match(since.replace(CSI, ''), /^[ 0-9秒経過]*$/, `written: ${JSON.stringify(since)}`);
      const buzzed = (await page.evaluate(() => window.buzzes)).slice(buzzes);
      assert.equal(buzzed.length, reduce ? 0 : 1, `buzzes with reduce ${reduce}: ${JSON.stringify(buzzed)}`);
    }
  });
});

// What the way out's key says (its name, its two lines) and the game's state.
const quitKey = (page) => page.$eval('.key[data-key="quit"]', (e) => ({
  name: e.getAttribute('aria-label'),
  text: [...e.children].map((c) => c.textContent).join(' '),
  state: window.RUMPO.state,
}));
const QUIT = { name: 'やめる Ctrl+C', text: 'やめる Ctrl+C', state: 'running' };
const ASKING = { name: 'もう一度でやめる', text: 'もう一度 でやめる', state: 'running' };

test('やめる asks once more: one tap changes its label and ends nothing, the label goes back, two taps end the game', async () => {
  await withGame(site.browser, site.server.url, { viewport: PHONE }, async (page) => {
    await startPlay(page);
    assert.deepEqual(await quitKey(page), QUIT);
    await tapKey(page, 'quit');
    assert.deepEqual(await quitKey(page), ASKING, 'the first tap asks');
    // Left alone, it asks no longer, and the game went on all the while.
    await page.waitForFunction(
      () => document.querySelector('.key[data-key="quit"]').getAttribute('aria-label') === 'やめる Ctrl+C',
      { timeout: 6000 });
    assert.deepEqual(await quitKey(page), QUIT);
    const rows = await screenRows(page);
    assert.ok(questionOf(rows) && !rows.some((r) => r.includes('中断しました')), rows.join('\n'));
    // The next tap asks again; the one after it quits.
    await tapKey(page, 'quit');
    assert.deepEqual(await quitKey(page), ASKING);
    await tapKey(page, 'quit');
    await waitForText(page, '中断しました');
    assert.equal(await page.evaluate(() => window.RUMPO.state), 'ended');
    // The next game's key is as the first game's was.
    await tap(page, '#again');
    await waitForText(page, 'ＲＵＭＰＯ！！');
    await startPlay(page);
    assert.deepEqual(await quitKey(page), QUIT);
  });
});

// Where an element is in the viewport, and whether a tap at its middle
// lands on it.
const reachable = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  const x = r.x + r.width / 2;
  const y = r.y + r.height / 2;
  return {
    inView: r.top >= 0 && r.left >= 0 && r.bottom <= window.innerHeight && r.right <= window.innerWidth,
    hit: e.contains(document.elementFromPoint(x, y)),
  };
});

async function openStats(page) {
  await tap(page, '#stats-open');
  await page.waitForFunction(() => document.getElementById('stats').dataset.state === 'shown');
}
const statsOpen = (page) => page.$eval('#stats', (e) => e.open);

test('on a phone the stats view keeps 閉じる in view, closes by it and by a tap on its backdrop, and has no keys banner', async () => {
  // A browser context of its own: a history of its own, one run long.
  const context = await site.browser.createBrowserContext();
  try {
    await withGame(context, site.server.url, { viewport: PHONE, query: 'practice=1' }, async (page) => {
      const { word } = questionOf(await startPlay(page));
      await press(page, ...keysForAnswer(word));
      await waitForScreen(page, (r) => /おみごと|せいか/.test(gameRow(r, 3)), `the comment after ${word}`);
      await press(page, 'Space');
      await page.waitForFunction(() => document.body.dataset.screen === 'play'
        && document.querySelector('.key[data-key="esc"]').checkVisibility());
      await tapKey(page, 'esc');
      await waitForText(page, '練習の結果');
      await press(page, 'Space');
      await waitForText(page, '練習終了');
      // The next run, at its title: a run is going on behind the dialog.
      await press(page, 'Enter');
      await waitForText(page, 'ＲＵＭＰＯ！！');
      assert.equal(await page.evaluate(() => window.RUMPO.state), 'running');

      await openStats(page);
      const sizes = await page.$eval('#stats', (e) => {
        const body = e.querySelector('.stats-body');
        return { body: body.scrollHeight, shown: body.clientHeight, dialog: e.getBoundingClientRect().height };
      });
      assert.ok(sizes.body > sizes.shown, `a history longer than the dialog: ${JSON.stringify(sizes)}`);
      assert.ok(sizes.dialog <= PHONE.height, `the dialog within the screen: ${JSON.stringify(sizes)}`);
      assert.equal(await page.$eval('#keys-away', (e) => e.checkVisibility()), false,
        'no keys banner on a touch screen');
      assert.deepEqual(await reachable(page, '#stats form button'), { inView: true, hit: true }, '閉じる at once');
      // Scrolled to the end of the history, 閉じる has not moved off.
      await page.$eval('#stats .stats-body', (e) => { e.scrollTop = e.scrollHeight; });
      assert.deepEqual(await reachable(page, '#stats form button'), { inView: true, hit: true });
      await tap(page, '#stats form button');
      await page.waitForFunction(() => !document.getElementById('stats').open);

      // The backdrop: above the dialog's top edge, and beside it. A tap on
      // the history itself keeps it open.
      await openStats(page);
      // On the part of the history in view: a long one reaches below the
      // dialog, where it is scrolled away.
      const shown = await page.$eval('#stats-text', (e) => {
        const text = e.getBoundingClientRect();
        const body = e.closest('.stats-body').getBoundingClientRect();
        const top = Math.max(text.top, body.top);
        const bottom = Math.min(text.bottom, body.bottom);
        return { x: text.x + text.width / 2, y: (top + bottom) / 2, seen: bottom - top };
      });
      assert.ok(shown.seen > 0, `some of the history in view: ${JSON.stringify(shown)}`);
      await page.touchscreen.tap(shown.x, shown.y);
      assert.equal(await statsOpen(page), true, 'a tap on the history keeps the view');
      const box = await page.$eval('#stats', (e) => e.getBoundingClientRect().toJSON());
      assert.ok(box.top >= 4, `room above the dialog: ${JSON.stringify(box)}`);
      await page.touchscreen.tap(PHONE.width / 2, box.top / 2);
      await page.waitForFunction(() => !document.getElementById('stats').open, { timeout: 2000 });
      assert.equal(await page.evaluate(() => window.RUMPO.state), 'running', 'the run goes on');
    });
  } finally {
    await context.close();
  }
});

// The box a key's ring covers when it is lit: its own box, or more for a
// shadow drawn outside it.
function ringBoxes() {
  const side = document.querySelector('.side').getBoundingClientRect();
  return [...document.querySelectorAll('.key')].filter((e) => e.checkVisibility()).map((key) => {
    const wasLit = key.classList.contains('lit');
    key.classList.add('lit');
    const shadow = getComputedStyle(key).boxShadow;
    const r = key.getBoundingClientRect();
    if (!wasLit) key.classList.remove('lit');
    const spread = /inset/.test(shadow) || shadow === 'none' ? 0 : Number(/(-?[\d.]+)px\s*$/.exec(shadow)?.[1] || 0);
    return {
      key: key.dataset.key,
      wasLit,
      outside: Math.max(side.left - (r.left - spread), side.top - (r.top - spread),
        (r.right + spread) - side.right, (r.bottom + spread) - side.bottom),
    };
  });
}

test('on a phone on its side the lit key\'s ring is whole, at the keypad\'s edges too', async () => {
  const viewport = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
  await withGame(site.browser, site.server.url, { viewport, query: 'practice=1' }, async (page) => {
    await startPlay(page);
    assert.equal(await page.evaluate(() => document.body.dataset.layout), 'beside', 'the keypad beside the terminal');
    assert.equal(await page.$eval('.side', (e) => getComputedStyle(e).overflowY), 'auto', 'a container that clips');
    const rings = await page.evaluate(ringBoxes);
    assert.equal(rings.length, 16, 'the keys of a question');
    assert.equal(rings.filter((r) => r.wasLit).length, 1, 'the tutor lights a key');
    const cut = rings.filter((r) => r.outside > 0);
    assert.deepEqual(cut, [], 'rings out of the keypad\'s container');
  });
});

test('a pull down on a phone does not reload the page in the middle of a game', async () => {
  await withGame(site.browser, site.server.url, { viewport: PHONE }, async (page) => {
    await startPlay(page);
    // The browser's pull-to-refresh is the overscroll of the page's root.
    const overscroll = await page.evaluate(() => [document.documentElement, document.body]
      .map((e) => getComputedStyle(e)).map((c) => [c.overscrollBehaviorX, c.overscrollBehaviorY]));
    assert.deepEqual(overscroll, [['none', 'none'], ['none', 'none']]);
  });
});
