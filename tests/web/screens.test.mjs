// The game in a real Chromium, driven from the keyboard as a player would:
// the title, the rules pages, the countdown, the keys of the numeric
// keypad, the time-out, Ctrl+C, and playing again.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  drawnColumn, gameRow, press, questionOf, rowCells, screenRows, sleep, startPlay,
  serveAndLaunch, textAt, toNextSecond, waitForScreen, waitForText, withGame,
} from './harness.mjs';

const TITLE = ['ＲＵＭＰＯ！！', '(a.)はじめる', '(b.)ルール説明'];

const site = serveAndLaunch();

async function ctrlC(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
}

// Keys of the numeric keypad, sent as the browser reports them: with
// NumLock on a digit or sign with the keypad's location, with NumLock off
// the navigation key that the digit doubles as.
const KEYPAD_ON = {
  1: ['1', 'Numpad1', 97], 2: ['2', 'Numpad2', 98], 4: ['4', 'Numpad4', 100],
  '*': ['*', 'NumpadMultiply', 106], '-': ['-', 'NumpadSubtract', 109], Enter: ['Enter', 'NumpadEnter', 13],
};
const KEYPAD_OFF = { 4: ['ArrowLeft', 'Numpad4', 37], 6: ['ArrowRight', 'Numpad6', 39] };

async function keypad(page, numLock, ...names) {
  const cdp = await page.createCDPSession();
  for (const name of names) {
    const [key, code, keyCode] = (numLock ? KEYPAD_ON : KEYPAD_OFF)[name];
    const text = key === 'Enter' ? '\r' : key.length === 1 ? key : undefined;
    const common = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, location: 3 };
    await cdp.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', text, unmodifiedText: text, ...common });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  }
  await cdp.detach();
}

describe('title and rules', () => {
  test('the title shows its menu; other keys, Ctrl+C among them, redraw it', async () => {
    await withGame(site.browser, site.server.url, {}, async (page) => {
      const rows = await waitForText(page, TITLE[0]);
      assert.deepEqual(rows.slice(0, 3), TITLE);
      assert.ok(rows.slice(3).every((r) => r.trim() === ''), 'nothing else on the screen');
      // The width probe's ━ on row 2 was answered from column 2: the widget
      // draws ambiguous characters one column wide, and the probe's row was
      // erased again.
      assert.deepEqual(await page.evaluate(() => window.widgetInput), ['\x1b[2;2R']);
      // Inside the title's blocked key read Ctrl+C is the key 3, not an
      // interrupt: the game goes on.
      await press(page, 'x', 'A');
      await ctrlC(page);
      await sleep(100);
      assert.equal(await page.evaluate(() => window.RUMPO.state), 'running');
      assert.deepEqual((await screenRows(page)).slice(0, 3), TITLE);
      // The countdown's 3 is held until the whole-second clock moves on: at
      // a second's start it is up for a second, not for what is left of one.
      await toNextSecond(page);
      await press(page, 'a');
      await waitForText(page, '333333333333');
    });
  });

  test('the rules box stands aligned, page 2 follows, and a on page 2 starts the countdown', async () => {
    await withGame(site.browser, site.server.url, {}, async (page) => {
      await waitForText(page, TITLE[0]);
      await press(page, 'b');
      const rows = await waitForText(page, '次へ');
      const top = rows.findIndex((r) => r.startsWith('┏'));
      assert.ok(top > 0, 'the box is on page 1');
      assert.ok(rows[top + 15].startsWith('┗'), 'sixteen rows of box');
      for (let y = top; y <= top + 15; y++) {
        const cells = await rowCells(page, y);
        const at = (x) => cells.find((c) => c.x === x)?.chars;
        const last = cells.filter((c) => c.chars.trim() !== '').pop();
        const border = y === top ? '┓' : y === top + 15 ? '┛' : '┃';
        assert.equal(at(58), border, `row ${y}: the right border in column 58`);
        assert.equal(last.x, 58, `row ${y}: nothing right of the border`);
        if (y > top && y < top + 15) {
          assert.equal(at(0), '┃', `row ${y}: the left border in column 0`);
          assert.equal(at(41) + at(43), 'キー', `row ${y}: キー in column 41`);
        }
        // And drawn there: no glyph pushes the rest of its row aside.
        const drawn = await drawnColumn(page, y, '┓┃┛');
        assert.ok(Math.abs(drawn - 58) < 0.25, `row ${y}: the right border drawn at column ${drawn}`);
      }
      // Both dashes of code page 932's 0x817C stay full-width minus signs.
      assert.match(rows[top + 10], /わ\.を\.ん\.－\./);
      assert.match(rows[top + 12], /キー　－/);
      assert.equal(rows[top + 16], '次へ');

      await press(page, 'Space');
      const page2 = await waitForText(page, '出題に関する制限事項');
      assert.equal(page2[0], '出題に関する制限事項');
      assert.equal(page2[3], '        レベル１では ３文字、12秒');
      assert.equal(page2[14], 'もう一度ルールを知りたい方は(a)以外を押してください');
      // Any key but a shows page 1 again.
      await press(page, 'x');
      await waitForText(page, '次へ');
      await press(page, 'Enter');
      await waitForText(page, '出題に関する制限事項');
      await press(page, 'a');
      await waitForText(page, '333333333333');
    });
  });

  test('the countdown shows 3, 2 and 1, a second each, before the first question', async () => {
    await withGame(site.browser, site.server.url, {}, async (page) => {
      await waitForText(page, TITLE[0]);
      await press(page, 'a');
      const seen = [];
      const started = Date.now();
      await waitForScreen(page, (rows) => {
        const digit = ['3', '2', '1'].find((d) => rows.some((r) => r.trim() === d.repeat(d === '1' ? 5 : 12)));
        if (digit && seen[seen.length - 1] !== digit) seen.push(digit);
        return questionOf(rows) !== null;
      }, 'the first question');
      const took = Date.now() - started;
      assert.deepEqual(seen, ['3', '2', '1']);
      assert.ok(took >= 1500 && took < 5000, `the countdown took ${took} ms`);
      const rows = await screenRows(page);
      assert.equal(questionOf(rows).level, 1);
      assert.equal([...questionOf(rows).word].length, 3);
    });
  });
});

describe('play', () => {
  test('the numeric keypad types with NumLock on and moves the cursor with it off', async () => {
    await withGame(site.browser, site.server.url, {}, async (page) => {
      await startPlay(page);
      await keypad(page, true, 1);            // あ on slot 0
      await keypad(page, false, 6);           // committed, on to slot 1
      await keypad(page, true, 2, 2);         // き on slot 1
      await keypad(page, false, 4);           // committed, back to slot 0
      await keypad(page, true, '-');          // あ deleted
      await keypad(page, true, '*');          // ゛ inserted after き
      await waitForScreen(page, (rows) => gameRow(rows, 3).trim() === 'き゛', 'the answer き゛');
      await keypad(page, true, 'Enter');      // a wrong answer
      await sleep(100);
      const rows = await screenRows(page);
      assert.ok(questionOf(rows), 'a wrong answer leaves the question on the screen');
      assert.equal(await textAt(page, 3, 3), 'き゛');
    });
  });

  test('the time running out ends in Game Over; the page offers to play again without a reload', async () => {
    await withGame(site.browser, site.server.url, {}, async (page) => {
      await page.evaluate(() => { window.notReloaded = true; });
      await startPlay(page);
      await page.evaluate(() => window.RUMPO.clock.advance(12000));
      await waitForText(page, '残念、時間オーバーです！');
      assert.equal(await textAt(page, 10, 5), '残念、時間オーバーです！');
      assert.match(gameRow(await screenRows(page), 5), /^12秒経過/);
      await press(page, 'Space');
      await waitForText(page, 'Game Over');
      assert.equal(await textAt(page, 5, 3), 'Game Over');
      await press(page, 'Space');
      const rows = await waitForText(page, 'ゲーム終了');
      assert.match(rows[24], /ゲーム終了。Enter でもう一度遊べます/);
      assert.equal(await page.evaluate(() => window.RUMPO.state), 'ended');
      assert.equal(await page.$eval('#ended', (e) => e.hidden), false, 'the play-again offer shows');

      await page.click('#again');
      const title = await waitForText(page, TITLE[0]);
      assert.deepEqual(title.slice(0, 3), TITLE);
      assert.ok(title.slice(3).every((r) => r.trim() === ''), 'the widget was cleared for the new game');
      assert.equal(await page.evaluate(() => window.notReloaded), true, 'the page was not reloaded');
      assert.equal(await page.$eval('#ended', (e) => e.hidden), true);
    });
  });

  test('Ctrl+C during play ends the game; Enter starts a new one', async () => {
    await withGame(site.browser, site.server.url, {}, async (page) => {
      await startPlay(page);
      await press(page, '1');
      await ctrlC(page);
      const rows = await waitForText(page, '中断しました');
      assert.match(rows[24], /中断しました（Ctrl\+C）。Enter でもう一度遊べます/);
      assert.ok(questionOf(rows), 'the screen of the interrupted game stays');
      assert.equal(await page.evaluate(() => window.RUMPO.state), 'ended');
      // The cursor is shown again and the attributes reset, as the game found
      // them; the notice hides it while it waits.
      await press(page, 'x');
      await sleep(100);
      assert.equal(await page.evaluate(() => window.RUMPO.state), 'ended', 'only Enter starts again');
      await press(page, 'Enter');
      const title = await waitForText(page, TITLE[0]);
      assert.deepEqual(title.slice(0, 3), TITLE);
      await startPlay(page);
    });
  });
});
