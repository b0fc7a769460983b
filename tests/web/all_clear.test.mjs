// A whole game in a real Chromium: a scripted player reads each question off
// the terminal widget's screen, types it on the keyboard by multi-tap and
// plays all thirty questions, in real time, to the all-clear ending.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  gameRow, keysForAnswer, press, questionOf, screenRows,
  serveAndLaunch, textAt, waitForScreen, waitForText, withGame,
} from './harness.mjs';

const site = serveAndLaunch();

const COMMENTS = ['おみごと！！最短記録です', 'せいか～い！次行ってみよ'];
const LENGTHS = { 1: 3, 2: 5, 3: 10 };

test('a player reading the screen plays all thirty questions to ALL Clear!!', { timeout: 180000 }, async () => {
  await withGame(site.browser, site.server.url, {}, async (page) => {
    await waitForText(page, 'ＲＵＭＰＯ！！');
    await press(page, 'a');
    const levels = [];
    for (let n = 1; n <= 30; n++) {
      const rows = await waitForScreen(page, (r) => questionOf(r) !== null, `question ${n}`);
      const { level, word } = questionOf(rows);
      levels.push(level);
      assert.equal(level, Math.ceil(n / 10), `question ${n} is of level ${Math.ceil(n / 10)}`);
      assert.equal([...word].length, LENGTHS[level], `question ${n} (${word}) has the level's length`);
      const keys = keysForAnswer(word);
      await press(page, ...keys.slice(0, -1));
      // The answer row shows what was typed, the last kana still pending.
      await waitForScreen(page, (r) => gameRow(r, 3).trim() === word, `the answer ${word} on the answer row`);
      await press(page, 'Enter');
      if (n < 30) {
        await waitForScreen(page, (r) => COMMENTS.includes(gameRow(r, 3).trim()), `the comment after ${word}`);
        assert.ok(COMMENTS.includes(await textAt(page, 3, 3)), 'the comment at column 3, row 3');
        await press(page, 'Space');
      }
    }
    const rows = await waitForText(page, 'ALL Clear!!');
    assert.equal(await textAt(page, 0, 3), 'ALL Clear!!');
    assert.equal(await textAt(page, 3, 5), 'すばらしい！！よっ！日本一');
    assert.ok(!rows.some((r) => COMMENTS.some((c) => r.includes(c))), 'no comment after the thirtieth');
    await press(page, 'Space');
    const end = await waitForText(page, 'ゲーム終了');
    assert.match(end[24], /ゲーム終了。Enter でもう一度遊べます/);
    assert.equal(await page.evaluate(() => window.RUMPO.state), 'ended');
    assert.equal(gameRow(await screenRows(page), 3), 'ALL Clear!!', 'the ending stays on the screen');
  });
});
