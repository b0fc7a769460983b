// Where the keys go: on a desktop a click anywhere on the page leaves the
// game's keys going to the game, and the page says when a dialog has them;
// on a touch screen the terminal never brings up the on-screen keyboard.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  PHONE, gameRow, keysForAnswer, press, questionOf, screenRows, serveAndLaunch, sleep, startPlay, waitForScreen,
  waitForText, withGame,
} from './harness.mjs';

const site = serveAndLaunch();

// The middle of an element, or a point of the page's background.
async function pointOf(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
}

const focusedIsTerminal = (page) => page.evaluate(
  () => document.activeElement === document.querySelector('.xterm-helper-textarea'));

test('on a desktop, keys typed after a click on the background, the header or the help still reach the game', async () => {
  await withGame(site.browser, site.server.url, {}, async (page) => {
    const rows = await startPlay(page);
    const { word } = questionOf(rows);
    const keys = keysForAnswer(word);
    // The page's background: the bottom left corner of the side column,
    // under the keypad and the help.
    const background = await page.evaluate(() => {
      const side = document.querySelector('.side').getBoundingClientRect();
      const x = side.left + 2;
      const y = window.innerHeight - 3;
      return { x, y, hit: document.elementFromPoint(x, y)?.tagName };
    });
    assert.ok(['HTML', 'BODY', 'DIV', 'MAIN'].includes(background.hit), `a point of the background (${background.hit})`);
    await page.mouse.click(background.x, background.y);
    assert.equal(await focusedIsTerminal(page), false, 'the click took the focus from the terminal');
    const half = Math.ceil((keys.length - 1) / 2);
    await press(page, ...keys.slice(0, half));
    assert.equal(await focusedIsTerminal(page), true, 'the keys gave the terminal its focus back');
    // The help's toggle and the title in the header.
    const help = await pointOf(page, '.help summary');
    await page.mouse.click(help.x, help.y);
    const title = await pointOf(page, 'h1');
    await page.mouse.click(title.x, title.y);
    await press(page, ...keys.slice(half, -1));
    await waitForScreen(page, (r) => gameRow(r, 3).trim() === word, `the answer ${word}`);
    await press(page, 'Enter');
    await waitForScreen(page, (r) => /おみごと|せいか/.test(gameRow(r, 3)), `the comment after ${word}`);
  });
});

test('the history is not offered during a timed question; in practice the page says so while it has the keys', async () => {
  await withGame(site.browser, site.server.url, {}, async (page) => {
    await startPlay(page);
    assert.equal(await page.$eval('#stats-open', (e) => e.disabled), true, 'no history during a timed question');
    await page.evaluate(() => window.RUMPO.clock.advance(12000));
    await waitForText(page, '残念、時間オーバーです！');
    await press(page, 'Space');
    await waitForText(page, 'Game Over');
    assert.equal(await page.$eval('#stats-open', (e) => e.disabled), false, 'the history again at the ending');
  });
  await withGame(site.browser, site.server.url, { query: 'practice=1' }, async (page) => {
    await startPlay(page);
    assert.equal(await page.$eval('#stats-open', (e) => e.disabled), false, 'practice has no clock to stop');
    assert.equal(await page.$eval('#keys-away', (e) => e.checkVisibility()), false);
    await page.click('#stats-open');
    await page.waitForFunction(() => document.getElementById('keys-away').checkVisibility());
    await press(page, 'Escape');  // the dialog's own key closes it
    await page.waitForFunction(() => !document.getElementById('keys-away').checkVisibility());
    await page.waitForFunction(() => document.activeElement === document.querySelector('.xterm-helper-textarea'));
  });
});

test('on a touch screen the terminal asks for no on-screen keyboard, and a hardware keyboard still types', async () => {
  await withGame(site.browser, site.server.url, { viewport: PHONE }, async (page) => {
    assert.equal(await page.$eval('.xterm-helper-textarea', (e) => e.getAttribute('inputmode')), 'none');
    await startPlay(page);
    const screen = await pointOf(page, '.xterm-screen');
    await page.touchscreen.tap(screen.x, screen.y);
    // A hardware keyboard still types, wherever the focus is.
    await press(page, '1');
    await waitForScreen(page, (r) => gameRow(r, 3).trim() === 'あ', 'あ typed from a keyboard');
  });
});

test('Shift+Tab from the terminal reaches the header, and typing goes on into the game', async () => {
  await withGame(site.browser, site.server.url, {}, async (page) => {
    await startPlay(page);
    assert.equal(await focusedIsTerminal(page), true);
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    const focused = await page.evaluate(() => ({
      id: document.activeElement.id, inHeader: Boolean(document.activeElement.closest('header')),
    }));
    assert.ok(focused.inHeader, `Shift+Tab went to ${focused.id} in the header`);
    await press(page, '1');
    await waitForScreen(page, (r) => gameRow(r, 3).trim() === 'あ', 'あ typed');
  });
});

test('on a focused switch of the page a game key still reaches the game, and Space and Enter stay the switch\'s own', async () => {
  const context = await site.browser.createBrowserContext();
  try {
    await withGame(context, site.server.url, {}, async (page) => {
      await waitForText(page, 'ＲＵＭＰＯ！！');
      await press(page, 'b');
      await waitForText(page, '次へ');
      // The rules' first page goes on at any key: a key that reached the
      // game would show the second.
      const firstPage = async () => {
        await sleep(300);
        return !(await screenRows(page)).some((r) => r.includes('出題に関する制限事項'));
      };
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'reader-switch');
      await press(page, 'Space');
      assert.equal(await page.$eval('#reader-switch', (e) => e.checked), true, 'Space turned the switch on');
      assert.ok(await firstPage(), 'Space did not reach the game');
      await press(page, 'Enter');
      assert.equal(await page.$eval('#reader-switch', (e) => e.checked), true);
      assert.ok(await firstPage(), 'Enter did not reach the game');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'reader-switch');
      await press(page, '1');
      await waitForText(page, '出題に関する制限事項');
      assert.equal(await focusedIsTerminal(page), true, 'the key gave the terminal its focus back');
    });
  } finally {
    await context.close();
  }
});

// The relative luminance of a CSS rgb() colour and the contrast of two
// (WCAG's formulas).
function luminance(css) {
  const [r, g, b] = css.match(/[\d.]+/g).slice(0, 3).map((v) => {
    const c = Number(v) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
const contrast = (a, b) => {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
};

// The terminal's frame and its cursor as drawn, a frame after a change of
// focus.
const frameAndCursor = (page) => page.evaluate(async () => {
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const cursor = document.querySelector('.xterm-rows .xterm-cursor');
  return {
    frame: getComputedStyle(document.getElementById('screen-scroller')).borderTopColor,
    page: getComputedStyle(document.body).backgroundColor,
    cursor: cursor && cursor.checkVisibility() ? getComputedStyle(cursor).backgroundColor : null,
  };
});

test('the terminal\'s frame tells focused from not by 3:1 or more, and the cursor shows without the focus', async () => {
  await withGame(site.browser, site.server.url, {}, async (page) => {
    await startPlay(page);
    await page.evaluate(() => window.RUMPO.term.focus());
    const focused = await frameAndCursor(page);
    await page.evaluate(() => document.activeElement.blur());
    const away = await frameAndCursor(page);
    assert.equal(await focusedIsTerminal(page), false);
    const ratio = contrast(focused.frame, away.frame);
    assert.ok(ratio >= 3, `frames ${focused.frame} and ${away.frame}: ${ratio.toFixed(2)}:1`);
    for (const [what, seen] of [['focused', focused], ['without the focus', away]]) {
      assert.ok(seen.cursor && contrast(seen.cursor, seen.page) >= 3, `the cursor ${what}: ${JSON.stringify(seen)}`);
    }
  });
});
