// The page for players who cannot see the screen, cannot tell its colours
// apart or need more time: the live region's announcements, the spoken
// word, no colour on request or under forced colours, the longer limits,
// and a name on every control.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  PHONE, gameRow, kanaKey, keysForAnswer, press, questionOf, screenRows, sleep,
  serveAndLaunch, startPlay, toNextSecond, untilQuestion, waitForScreen, waitForText, withGame,
} from './harness.mjs';

const site = serveAndLaunch();

// The page as withGame opens it, in a browser context of its own, so that
// the switches one test leaves in localStorage meet no other test.
async function withOwnGame(options, body) {
  const context = await site.browser.createBrowserContext();
  try {
    return await withGame(context, site.server.url, options, body);
  } finally {
    await context.close();
  }
}

// The rows of the keypad as the rules page teaches them.
const KEY_ROWS = {
  1: 'あいうえおぁぃぅぇぉ', 2: 'かきくけこ', 3: 'さしすせそ', 4: 'たちつてとっ', 5: 'なにぬねの',
  6: 'はひふへほ', 7: 'まみむめも', 8: 'やゆよゃゅょ', 9: 'らりるれろ', 0: 'わをんー', '*': '゛゜',
};

// What a player hears for a kana a press shows.
function heard(kana) {
  const names = { '゛': '濁点', '゜': '半濁点', 'ー': '長音' };
  const small = 'ぁぃぅぇぉっゃゅょ'.indexOf(kana);
  return names[kana] || (small >= 0 ? `小さい ${'あいうえおつやゆよ'[small]}` : kana);
}

// The kana shown by n presses of key, one after another.
function shown(key, n) {
  const row = [...KEY_ROWS[key]];
  return Array.from({ length: n }, (_, i) => heard(row[i % row.length]));
}

// The word as it is said: the game's か゛ is が.
const composed = (word) => word.replace(/゛/g, '\u3099').replace(/゜/g, '\u309A').normalize('NFC');

const TITLE = 'タイトル。a ではじめる、b でルール説明';

function announced(page) {
  return page.$$eval('#announcer > p', (lines) => lines.map((p) => p.textContent));
}

const running = () => window.RUMPO && window.RUMPO.state === 'running';


async function ctrlC(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
}

// A switch clicked as a player would; the keys then go back to the game.
async function flip(page, selector) {
  await page.click(selector);
  await page.evaluate(() => window.RUMPO.term.focus());
}

describe('読み上げ', () => {
  test('the live region tells the screens, the word, each kana, a wrong answer, the comment, a time-up and the ending, in order', async () => {
    await withOwnGame({}, async (page) => {
      assert.equal(await page.$eval('#announcer', (e) => e.getAttribute('aria-live')), 'polite');
      await waitForText(page, 'ＲＵＭＰＯ！！');
      assert.deepEqual(await announced(page), [], 'nothing is announced while the switch is off');
      assert.equal(await page.evaluate(() => window.RUMPO.term.options.screenReaderMode), false);

      await page.click('#reader-switch');
      assert.equal(await page.evaluate(() => window.RUMPO.term.options.screenReaderMode), true);
      assert.ok(await page.$('.xterm-accessibility'), 'the widget keeps its screen-reader rows');
      // The switch is remembered, so the next visit announces from its title.
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(running);
      assert.equal(await page.$eval('#reader-switch', (e) => e.checked), true);
      assert.equal(await page.evaluate(() => window.RUMPO.term.options.screenReaderMode), true);
      await waitForText(page, 'ＲＵＭＰＯ！！');

      await press(page, 'a');
      const word = questionOf(await untilQuestion(page)).word;
      // One press too many on the first kana's key, judged wrong, deleted,
      // and the word typed again from the start.
      const first = kanaKey([...word][0]);
      const overshoot = Array(first.presses + 1).fill(first.key);
      await press(page, ...overshoot, 'Enter', '-');
      const answer = keysForAnswer(word);
      await press(page, ...answer);
      await waitForScreen(page, (r) => gameRow(r, 3).trim() === 'おみごと！！最短記録です', 'the comment');
      await press(page, 'Space');
      const second = questionOf(await untilQuestion(page)).word;
      await page.evaluate(() => window.RUMPO.clock.advance(12000));
      await waitForText(page, '残念、時間オーバーです！');
      await press(page, 'Space');
      await waitForText(page, 'Game Over');
      await press(page, 'Space');
      await waitForText(page, 'ゲーム終了');

      // Each press of the answer as it is heard: the kana it shows (the
      // n-th press of a key in a row its n-th kana), → by its name.
      const answerHeard = [];
      let run = 0;
      for (const [i, key] of answer.entries()) {
        if (key === 'ArrowRight') answerHeard.push('右');
        if (!(key in KEY_ROWS)) continue;
        run = i > 0 && answer[i - 1] === key ? run + 1 : 1;
        answerHeard.push(shown(key, run)[run - 1]);
      }
      assert.deepEqual(await announced(page), [
        TITLE,
        'カウントダウン',
        `問題: ${composed(word)}`,
        ...shown(first.key, first.presses + 1),
        'ちがいます',
        '削除',
        ...answerHeard,
        'おみごと！！最短記録です',
        `問題: ${composed(second)}`,
        '残念、時間オーバーです！',
        'ゲームオーバー',
        'ゲーム終了。Enter でもう一度遊べます',
      ]);
      // Switched off, it stays off on the next visit.
      await page.click('#reader-switch');
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(running);
      assert.equal(await page.evaluate(() => window.RUMPO.term.options.screenReaderMode), false);
    });
  });

  test('turned on, it first says where the game is; the rules pages are named by their page', async () => {
    await withOwnGame({}, async (page) => {
      await waitForText(page, 'ＲＵＭＰＯ！！');
      await flip(page, '#reader-switch');
      await press(page, 'b');
      await waitForText(page, '次へ');
      await press(page, 'Space');
      await waitForText(page, '出題に関する制限事項');
      assert.deepEqual(await announced(page), [
        TITLE,
        'ルール 1ページ目、キーの説明。どれかのキーで次へ',
        'ルール 2ページ目、時間制限。a ではじめる、ほかのキーでルールをもう一度',
      ]);
    });
  });
});

// Stands in for the Web Speech API (headless Chromium has no voices): the
// voices given, and every utterance kept in window.spoken.
function speechStub(voices) {
  return `(() => {
    const synth = new EventTarget();
    window.voices = ${JSON.stringify(voices)};
    window.spoken = [];
    window.cancelled = 0;
    synth.getVoices = () => window.voices;
    synth.speak = (u) => window.spoken.push({ text: u.text, lang: u.lang, voice: u.voice && u.voice.name });
    synth.cancel = () => { window.cancelled += 1; };
    Object.defineProperty(window, 'speechSynthesis', { configurable: true, get: () => synth });
    window.SpeechSynthesisUtterance = class { constructor(text) { this.text = text; this.lang = ''; this.voice = null; } };
  })();`;
}

describe('the spoken word', () => {
  test('with a Japanese voice each question word is spoken, composed, in ja-JP', async () => {
    const options = { beforeLoad: speechStub([{ name: 'Test English', lang: 'en-US' }, { name: 'Test 日本語', lang: 'ja-JP' }]) };
    await withOwnGame(options, async (page) => {
      assert.equal(await page.$eval('#speech-switch', (e) => e.disabled), false);
      assert.match(await page.$eval('#speech-status', (e) => e.textContent), /Test 日本語/);
      await waitForText(page, 'ＲＵＭＰＯ！！');
      await flip(page, '#speech-switch');
      await press(page, 'a');
      const word = questionOf(await untilQuestion(page)).word;
      const spoken = await page.evaluate(() => window.spoken);
      assert.deepEqual(spoken, [{ text: composed(word), lang: 'ja-JP', voice: 'Test 日本語' }]);
      assert.ok(!/[゛゜]/.test(spoken[0].text), 'no spacing sign is spoken');
      assert.ok(await page.evaluate(() => window.cancelled) >= 1, 'a word cuts the one before short');
      // The word once more on request.
      await page.click('#repeat-word');
      assert.deepEqual((await page.evaluate(() => window.spoken)).map((s) => s.text), [composed(word), composed(word)]);
      // The composition itself: the sign after a kana makes the voiced kana.
      // The function as the page loaded it: the site serves the page's
      // modules joined into one script, which exports what they export,
      // named by its content (rumpo-page.HASH.js).
      const module = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name)
        .filter((name) => /\/rumpo-page\.[0-9a-f]+\.js$/.test(new URL(name).pathname)));
      assert.equal(module.length, 1, `the page loaded one rumpo-page script: ${module.join(', ')}`);
      const forms = await page.evaluate(async (url) => {
        const { composeKana } = await import(url);
        return ['か゛っこう', 'は゜んた゛', 'う゛', 'あ゛'].map(composeKana);
      }, module[0]);
      assert.deepEqual(forms, ['がっこう', 'ぱんだ', 'ゔ', 'あ\u3099']);
    });
  });

  test('without a Japanese voice the switch is off and the page says why, until one comes', async () => {
    const options = { beforeLoad: speechStub([{ name: 'Test English', lang: 'en-US' }]) };
    await withOwnGame(options, async (page) => {
      assert.equal(await page.$eval('#speech-switch', (e) => e.disabled), true);
      assert.equal(await page.$eval('#speech-status', (e) => e.textContent),
        'このブラウザーには日本語の音声がないため、問題の読み上げは使えません。');
      await press(page, 'a');
      await untilQuestion(page);
      assert.deepEqual(await page.evaluate(() => window.spoken), [], 'nothing is spoken');
      // Voices that come in late still count.
      await page.evaluate(() => {
        window.voices.push({ name: 'Late 日本語', lang: 'ja-JP' });
        window.speechSynthesis.dispatchEvent(new Event('voiceschanged'));
      });
      assert.equal(await page.$eval('#speech-switch', (e) => e.disabled), false);
      assert.match(await page.$eval('#speech-status', (e) => e.textContent), /Late 日本語/);
    });
  });
});

// The cells of the screen: how many have a colour of their own, and how many
// non-blank ones are bold.
function cellColours(page) {
  return page.evaluate(() => {
    const { term } = window.RUMPO;
    const buffer = term.buffer.active;
    let coloured = 0;
    let bold = 0;
    for (let y = 0; y < term.rows; y++) {
      const line = buffer.getLine(buffer.viewportY + y);
      for (let x = 0; line && x < line.length; x++) {
        const cell = line.getCell(x);
        if (!cell.isFgDefault() || !cell.isBgDefault()) coloured += 1;
        if (cell.isBold() && cell.getChars().trim() !== '') bold += 1;
      }
    }
    return { coloured, bold };
  });
}

describe('colour and time', () => {
  test('?nocolor=1 leaves every cell in the default colours, bold kept', async () => {
    await withOwnGame({ query: 'nocolor=1' }, async (page) => {
      await waitForText(page, 'ＲＵＭＰＯ！！');
      await toNextSecond(page);
      await press(page, 'a');
      await waitForText(page, '333333333333');
      const countdown = await cellColours(page);
      assert.equal(countdown.coloured, 0);
      assert.ok(countdown.bold >= 12, 'the countdown stays bold');
      await ctrlC(page);
      await waitForText(page, '中断しました');
      assert.equal((await cellColours(page)).coloured, 0, "the page's own closing line too");
    });
  });

  test('the system forcing its colours turns colour off from the next game', async () => {
    await withOwnGame({}, async (page) => {
      await waitForText(page, 'ＲＵＭＰＯ！！');
      await toNextSecond(page);
      await press(page, 'a');
      await waitForText(page, '333333333333');
      assert.ok((await cellColours(page)).coloured >= 12, 'the countdown is coloured as it is written');
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
      assert.equal(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), true);
      await ctrlC(page);
      await waitForText(page, '中断しました');
      await press(page, 'Enter');
      await waitForText(page, 'ＲＵＭＰＯ！！');
      await toNextSecond(page);
      await press(page, 'a');
      await waitForText(page, '333333333333');
      assert.equal((await cellColours(page)).coloured, 0);
      await cdp.send('Emulation.setEmulatedMedia', { features: [] });
      await cdp.detach();
    });
  });

  test('?timescale=2 states 24 and 40 seconds on the rules page and holds the time-up to 24 seconds', async () => {
    await withOwnGame({ query: 'timescale=2' }, async (page) => {
      await waitForText(page, 'ＲＵＭＰＯ！！');
      await press(page, 'b');
      await waitForText(page, '次へ');
      await press(page, 'Space');
      const rules = await waitForText(page, '出題に関する制限事項');
      assert.equal(rules[3], '        レベル１では ３文字、24秒');
      assert.ok(rules.some((r) => /レベル３では.*40秒/.test(r)), `level 3 at 40 seconds:\n${rules.join('\n')}`);
      await press(page, 'a');
      await untilQuestion(page);
      await page.evaluate(() => window.RUMPO.clock.advance(12000));
      await waitForScreen(page, (r) => /^1[2-9]秒経過/.test(gameRow(r, 5)), 'twelve seconds and more');
      await sleep(200);
      assert.ok(!(await screenRows(page)).some((r) => r.includes('時間オーバー')), 'no time-up at 12 seconds');
      await page.evaluate(() => window.RUMPO.clock.advance(12000));
      await waitForText(page, '残念、時間オーバーです！');
      assert.match(gameRow(await screenRows(page), 5), /^2[4-5]秒経過/);
    });
  });
});

// Every control in the accessibility tree that a player can operate, with
// its name: none may be nameless. The controls by their DOM node, so that
// those seen on several screens are counted once.
async function namelessControls(page) {
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const ROLES = new Set(['button', 'checkbox', 'link', 'textbox', 'switch', 'combobox', 'radio', 'slider',
    'spinbutton', 'tab', 'menuitem', 'DisclosureTriangle']);
  const controls = nodes.filter((n) => !n.ignored && ROLES.has(n.role?.value));
  return {
    count: controls.length,
    nodes: controls.map((n) => n.backendDOMNodeId),
    nameless: controls.filter((n) => !(n.name?.value || '').trim()).map((n) => n.role.value),
  };
}

test('every control of the page has an accessible name', async () => {
  for (const query of ['', 'practice=1']) {
    await withOwnGame({ query }, async (page) => {
      // The keypad shows the keys that act on the screen up, the ending its
      // new-game button: the controls are looked at on the title, a question
      // and the ending, and with the 読み上げ switch on, which shows the
      // repeat button.
      const seen = new Set();
      const where = (screen) => `nameless controls ${screen}${query ? ` (?${query})` : ''}`;
      async function check(screen) {
        const { nodes, nameless } = await namelessControls(page);
        for (const node of nodes) seen.add(node);
        assert.deepEqual(nameless, [], where(screen));
      }
      await waitForText(page, 'ＲＵＭＰＯ！！');
      await check('at the title');
      await startPlay(page);
      await check('on a question');
      if (query) {
        await press(page, 'Escape');
        await waitForText(page, '練習の結果');
      } else {
        await page.evaluate(() => window.RUMPO.clock.advance(12000));
        await waitForText(page, '残念、時間オーバーです！');
        await press(page, 'Space');
        await waitForText(page, 'Game Over');
      }
      await page.waitForFunction(() => document.getElementById('again').checkVisibility());
      await check('at the ending');
      await page.click('#reader-switch');
      await page.waitForFunction(() => document.getElementById('repeat-word').checkVisibility());
      await check('with the 読み上げ switch on');
      // The 19 keys, the two links or buttons of the header, the three
      // switches, the new-game button and the widget's input at the least.
      assert.ok(seen.size >= 26, `${seen.size} controls found`);
      if (query) {
        await page.click('#stats-open');
        await page.waitForFunction(() => document.getElementById('stats').dataset.state !== 'loading');
        assert.deepEqual((await namelessControls(page)).nameless, [], 'nameless controls in the history');
      }
    });
  }
});

// On a phone the page has no row to spare for the switches: they are
// behind a button on the title's row, which opens them over the page
// without moving the terminal or the keypad, and closes them again.
test('on a phone the switches open from a button on the title\'s row and take no room of the layout', async () => {
  await withOwnGame({ viewport: PHONE }, async (page) => {
    await waitForText(page, 'ＲＵＭＰＯ！！');
    const layout = () => page.evaluate(() => {
      const box = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom];
      };
      return { scroller: box('screen-scroller'), keypad: box('keypad'), font: window.RUMPO.term.options.fontSize };
    });
    const before = await layout();
    const rows = await page.evaluate(() => {
      const middle = (e) => { const r = e.getBoundingClientRect(); return (r.top + r.bottom) / 2; };
      const toggle = document.getElementById('a11y-toggle');
      return { title: middle(document.querySelector('h1')), toggle: middle(toggle), shown: toggle.checkVisibility() };
    });
    assert.ok(rows.shown, 'the button is shown');
    assert.ok(Math.abs(rows.toggle - rows.title) < 8, `the button (${rows.toggle}) is on the title's row (${rows.title})`);
    assert.equal(await page.$eval('#a11y-toggle', (e) => e.getAttribute('aria-expanded')), 'false');
    assert.equal(await page.$eval('#reader-switch', (e) => e.checkVisibility()), false, 'the switches closed');

    const toggle = await page.$eval('#a11y-toggle', (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await page.touchscreen.tap(toggle.x, toggle.y);
    assert.equal(await page.$eval('#a11y-toggle', (e) => e.getAttribute('aria-expanded')), 'true');
    assert.equal(await page.$eval('#reader-switch', (e) => e.checkVisibility()), true, 'the switches open');
    assert.deepEqual((await namelessControls(page)).nameless, [], 'nameless controls with the switches open');
    assert.deepEqual(await layout(), before, 'the terminal, its font and the keypad stay where they were');
    const reader = await page.$eval('#reader-switch', (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await page.touchscreen.tap(reader.x, reader.y);
    assert.equal(await page.evaluate(() => window.RUMPO.term.options.screenReaderMode), true, 'the switch works');
    await page.touchscreen.tap(toggle.x, toggle.y);
    assert.equal(await page.$eval('#a11y-toggle', (e) => e.getAttribute('aria-expanded')), 'false');
    assert.equal(await page.$eval('#reader-switch', (e) => e.checkVisibility()), false, 'the switches closed again');
    assert.deepEqual(await layout(), before);
  });
});
