// What a phone player meets around the game: a wrong answer that shows,
// a way out that takes two taps, a stats view that is easy to leave, the
// tutor's ring whole and no pull-to-refresh in the middle of a run.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  PHONE, cellY, gameRow, questionOf, screenRows, serveAndLaunch, startPlay, waitForScreen, waitForText, withGame,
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
