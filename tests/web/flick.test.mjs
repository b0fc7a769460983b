// Flick input on the page's keypad, by touch as a phone's browser gets it
// (the DevTools protocol's touch events, with the finger's moves): every
// way of every kana key, a flick taken back, the marks key, the setting,
// and a whole game played by flick on a phone-sized screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  PHONE, gameRow, keysForAnswer, press, questionOf, screenRows, serveAndLaunch, startPlay, untilQuestion,
  waitForScreen, waitForText, withGame,
} from './harness.mjs';

const site = serveAndLaunch();

// The ways a finger goes, as the page names the gestures (1 tap, 2 left,
// 3 up, 4 right, 5 down) and how far it moves: well past the threshold.
const WAYS = { tap: [0, 0], left: [-40, 0], up: [0, -40], right: [40, 0], down: [0, 40] };

// A key's centre on the page.
function keyCentre(page, area) {
  return page.$eval(`.key[data-key="${area}"]`, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
}

// One finger on the key of area: down at its centre, moved along path (a
// list of [dx, dy] from there, in a few steps each), lifted at the last;
// before it lifts, during() is run.
async function touch(page, area, path, during = null) {
  const cdp = await page.target().createCDPSession();
  const at = await keyCentre(page, area);
  const point = (dx, dy) => [{ x: at.x + dx, y: at.y + dy, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0, 0) });
  let [x, y] = [0, 0];
  for (const [dx, dy] of path) {
    for (let step = 1; step <= 3; step++) {
      await cdp.send('Input.dispatchTouchEvent', {
        type: 'touchMove', touchPoints: point(x + ((dx - x) * step) / 3, y + ((dy - y) * step) / 3),
      });
    }
    [x, y] = [dx, dy];
  }
  if (during) await during();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

const flick = (page, area, way) => touch(page, area, way === 'tap' ? [] : [WAYS[way]]);

// The answer row (row 3 from column 3), as the terminal shows it, without
// the practice tutor's keypad further along the row.
const answerRow = (rows) => gameRow(rows, 3).slice(2).split(/ {3}/)[0].trimEnd();
const waitForRow = (page, text) => waitForScreen(page, (r) => answerRow(r) === text, `the answer row ${text}`);

// Each key's kana a way; '' where that way gives nothing.
const KEYS = {
  k1: { tap: 'あ', left: 'い', up: 'う', right: 'え', down: 'お' },
  k2: { tap: 'か', left: 'き', up: 'く', right: 'け', down: 'こ' },
  k3: { tap: 'さ', left: 'し', up: 'す', right: 'せ', down: 'そ' },
  k4: { tap: 'た', left: 'ち', up: 'つ', right: 'て', down: 'と' },
  k5: { tap: 'な', left: 'に', up: 'ぬ', right: 'ね', down: 'の' },
  k6: { tap: 'は', left: 'ひ', up: 'ふ', right: 'へ', down: 'ほ' },
  k7: { tap: 'ま', left: 'み', up: 'む', right: 'め', down: 'も' },
  k8: { tap: 'や', left: '', up: 'ゆ', right: '', down: 'よ' },
  k9: { tap: 'ら', left: 'り', up: 'る', right: 'れ', down: 'ろ' },
  k0: { tap: 'わ', left: 'を', up: 'ん', right: 'ー', down: '' },
};

// The gestures that type a word as the game writes it (か゛ for が): each
// kana its key's way, a small kana its plain one and the marks key's left,
// ゛ the marks key's up and ゜ its down.
const SMALL = { ぁ: 'あ', ぃ: 'い', ぅ: 'う', ぇ: 'え', ぉ: 'お', っ: 'つ', ゃ: 'や', ゅ: 'ゆ', ょ: 'よ' };
const WAY_OF = new Map();
for (const [area, ways] of Object.entries(KEYS)) {
  for (const [way, kana] of Object.entries(ways)) if (kana) WAY_OF.set(kana, { area, way });
}
function gesturesFor(word) {
  const out = [];
  for (const kana of word) {
    if (kana === '゛') {
      out.push({ area: 'kstar', way: 'up' });
    } else if (kana === '゜') {
      out.push({ area: 'kstar', way: 'down' });
    } else if (SMALL[kana]) {
      out.push(WAY_OF.get(SMALL[kana]), { area: 'kstar', way: 'left' });
    } else if (WAY_OF.has(kana)) {
      out.push(WAY_OF.get(kana));
    } else {
      throw new Error(`no gesture types ${kana} (in ${word})`);
    }
  }
  return out;
}

const FLICK_PHONE = { viewport: PHONE, query: 'input=flick&speed=0.05' };

test('each way of each kana key types its kana, a flick taken back types nothing', { timeout: 120000 }, async () => {
  await withGame(site.browser, site.server.url, FLICK_PHONE, async (page) => {
    assert.equal(await page.$eval('#keypad', (e) => e.dataset.input), 'flick');
    assert.equal(await page.$eval('.key[data-key="k1"] .key-main', (e) => e.textContent), 'あ', 'the keys look like a flick keypad');
    await startPlay(page);
    for (const [area, ways] of Object.entries(KEYS)) {
      let row = '';
      for (const way of Object.keys(WAYS)) {
        await flick(page, area, way);
        row += ways[way];
        // A way that types nothing is seen by the next kana's place.
        if (ways[way]) await waitForRow(page, row);
      }
      await waitForRow(page, row);
      // Cleared with the keypad: '-' takes the last kana, and Left and '-'
      // each one before it.
      await touch(page, 'kminus', []);
      for (let i = 1; i < [...row].length; i++) {
        await touch(page, 'left', []);
        await touch(page, 'kminus', []);
      }
      await waitForRow(page, '');
    }
    // Out and back to where the finger landed: nothing; then a tap types.
    await touch(page, 'k2', [[40, 0], [2, 1]]);
    await touch(page, 'k2', [[0, -40], [0, 0]]);
    await touch(page, 'k3', [[5, 4]]);
    await waitForRow(page, 'さ');
    assert.equal(answerRow(await screenRows(page)), 'さ', 'the flicks taken back typed nothing');
    // The kana around a key show while the finger is down, the way it
    // points marked, and go with it.
    const around = () => page.$$eval('.flick-around .flick-kana', (all) => all.map((e) => [e.textContent, e.classList.contains('chosen')]));
    await touch(page, 'k8', [[0, -40]], async () => {
      assert.deepEqual(await around(), [['や', false], ['ゆ', true], ['よ', false]]);
    });
    await touch(page, 'k0', [], async () => {
      assert.deepEqual(await around(), [['わ', true], ['を', false], ['ん', false], ['ー', false]]);
    });
    assert.equal(await page.$$eval('.flick-around', (all) => all.length), 0);
    await waitForRow(page, 'さゆわ');
  });
});

test('the marks key: a tap steps the kana typed through its forms, a flick picks one', { timeout: 60000 }, async () => {
  await withGame(site.browser, site.server.url, FLICK_PHONE, async (page) => {
    await startPlay(page);
    const steps = [
      ['k6', 'tap', 'は'], ['kstar', 'tap', 'は゛'], ['kstar', 'tap', 'は゜'], ['kstar', 'tap', 'は'],
      ['kstar', 'down', 'は゜'], ['kstar', 'up', 'は゛'], ['k4', 'up', 'は゛つ'], ['kstar', 'left', 'は゛っ'],
      ['kstar', 'tap', 'は゛つ゛'], ['k8', 'tap', 'は゛つ゛や'], ['kstar', 'tap', 'は゛つ゛ゃ'],
      // A way the kana has no form for changes nothing.
      ['kstar', 'down', 'は゛つ゛ゃ'], ['k2', 'tap', 'は゛つ゛ゃか'],
    ];
    for (const [area, way, row] of steps) {
      await flick(page, area, way);
      await waitForRow(page, row);
    }
  });
});

test('the setting: トグル / フリック, remembered, and the keys go toggle-wise again', { timeout: 60000 }, async () => {
  await withGame(site.browser, site.server.url, { viewport: PHONE }, async (page) => {
    assert.equal(await page.evaluate(() => window.RUMPO.input), 'toggle', 'toggle input without the setting');
    assert.equal(await page.$eval('.key[data-key="k1"] .key-main', (e) => e.textContent), '1');
    await page.evaluate(() => {
      document.getElementById('a11y-toggle').click();
      document.getElementById('input-flick').click();
    });
    assert.equal(await page.evaluate(() => window.RUMPO.input), 'flick');
    assert.equal(await page.$eval('#keypad', (e) => e.dataset.input), 'flick');
    await startPlay(page);
    await flick(page, 'k2', 'left');
    await flick(page, 'k2', 'tap');
    await waitForRow(page, 'きか');
    await page.evaluate(() => document.getElementById('input-toggle').click());
    assert.equal(await page.$eval('.key[data-key="k1"] .key-main', (e) => e.textContent), '1');
    // Taps press the keys toggle-wise again.
    await flick(page, 'k3', 'tap');
    await flick(page, 'k3', 'tap');
    await waitForRow(page, 'きかし');
    // A game key typed on the focused setting still goes to the game (the
    // switches closed as the question started: opened again to reach it).
    await page.evaluate(() => document.getElementById('a11y-toggle').click());
    await page.focus('#input-toggle');
    await page.keyboard.press('1');
    await waitForRow(page, 'きかしあ');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'input-toggle');
    await page.evaluate(() => document.getElementById('input-flick').click());
  });
  // The page opened again remembers フリック, and ?input=toggle overrides it.
  await withGame(site.browser, site.server.url, { viewport: PHONE }, async (page) => {
    assert.equal(await page.evaluate(() => window.RUMPO.input), 'flick');
    assert.equal(await page.$eval('#input-flick', (e) => e.checked), true);
  });
  await withGame(site.browser, site.server.url, { viewport: PHONE, query: 'input=toggle' }, async (page) => {
    assert.equal(await page.evaluate(() => window.RUMPO.input), 'toggle');
    await page.evaluate(() => localStorage.removeItem('rumpo-page/input'));
  });
});

const COMMENTS = ['おみごと！！最短記録です', 'せいか～い！次行ってみよ'];

test('a whole game played by flick at 390x844, to ALL Clear!!', { timeout: 300000 }, async () => {
  await withGame(site.browser, site.server.url, FLICK_PHONE, async (page) => {
    await startPlay(page);
    for (let n = 1; n <= 30; n++) {
      const rows = n === 1 ? await screenRows(page) : await untilQuestion(page);
      const { level, word } = questionOf(rows);
      assert.equal(level, Math.ceil(n / 10), `question ${n}`);
      for (const { area, way } of gesturesFor(word)) await flick(page, area, way);
      await waitForRow(page, word);
      await touch(page, 'enter', []);
      if (n < 30) {
        await waitForScreen(page, (r) => COMMENTS.includes(gameRow(r, 3).trim()), `the comment after ${word}`);
        await touch(page, 'next', []);
      }
    }
    await waitForText(page, 'ALL Clear!!');
  });
});

const ARROW = { tap: '・', left: '←', up: '↑', right: '→', down: '↓' };

// The key the tutor lights and the way it shows: { area, flick }.
const litKey = (page) => page.evaluate(() => {
  const lit = document.querySelector('.key.lit');
  return lit ? { area: lit.dataset.key, flick: lit.dataset.flick || null } : null;
});

async function waitForLit(page, want, what) {
  const deadline = Date.now() + 10000;
  for (;;) {
    const lit = await litKey(page);
    if (lit && lit.area === want.area && (want.flick === undefined || lit.flick === want.flick)) return;
    if (Date.now() > deadline) throw new Error(`the tutor lit ${JSON.stringify(lit)}, not ${JSON.stringify(want)} (${what})`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

test('practice by flick: the tutor lights each gesture\'s way through a correction, the comment counts gestures, the history says flick', { timeout: 120000 }, async () => {
  // The screen reader's switch on, as remembered (not on the blank page
  // before the game's, which has no storage).
  const reader = () => { if (location.protocol === 'http:') localStorage.setItem('rumpo-page/reader', '1'); };
  await withGame(site.browser, site.server.url, { viewport: PHONE, query: 'practice=1&input=flick', beforeLoad: reader }, async (page) => {
    await startPlay(page);
    // A run keeps its method: the setting changed meanwhile waits for the
    // next run.
    await page.evaluate(() => document.getElementById('input-toggle').click());
    assert.equal(await page.$eval('#keypad', (e) => e.dataset.input), 'flick');
    await page.evaluate(() => document.getElementById('input-flick').click());
    for (let n = 1; n <= 2; n++) {
      const rows = n === 1 ? await screenRows(page) : await waitForScreen(page, (r) => questionOf(r) !== null, 'the next question');
      const { word } = questionOf(rows);
      const gestures = gesturesFor(word);
      if (n === 1) {
        // A slip first: a kana the word does not start with, which the
        // tutor has taken away with '-'.
        const slip = word.startsWith('ろ') ? ['k1', 'right'] : ['k9', 'down'];
        await waitForLit(page, { area: gestures[0].area, flick: `${ARROW[gestures[0].way]}${KEYS[gestures[0].area]?.[gestures[0].way] ?? ''}` }, 'before the slip');
        // The screen reader hears the way too.
        const WAY_WORDS = { tap: 'タップ', left: '左へフリック', up: '上へフリック', right: '右へフリック', down: '下へフリック' };
        const said = await page.$eval('#announcer', (e) => e.textContent);
        assert.ok(said.includes(`次は ${gestures[0].area === 'kstar' ? '*' : gestures[0].area.slice(1)} を ${WAY_WORDS[gestures[0].way]}`), said);
        await flick(page, ...slip);
        await waitForLit(page, { area: 'kminus' }, 'the slip');
        await touch(page, 'kminus', []);
      }
      for (const [i, { area, way }] of gestures.entries()) {
        const kana = area === 'kstar' ? { left: '小', up: '゛', down: '゜' }[way] : KEYS[area][way];
        await waitForLit(page, { area, flick: `${ARROW[way]}${kana}` }, `gesture ${i + 1} of ${word}`);
        await flick(page, area, way);
      }
      await waitForLit(page, { area: 'enter' }, `the end of ${word}`);
      await waitForRow(page, word);
      await touch(page, 'enter', []);
      // Gestures against the fewest under the comment: the slip's two more.
      const extra = n === 1 ? 2 : 0;
      const fewest = gestures.length + 1;
      await waitForScreen(page, (r) => gameRow(r, 5).includes(`フリック・タップ ${fewest + extra}（最短 ${fewest}）`),
        `the gestures of ${word} on the comment`);
      await touch(page, 'next', []);
    }
    await untilQuestion(page);
    await touch(page, 'esc', []);
    await waitForText(page, '練習の結果');
    const history = await page.evaluate(() => localStorage.getItem('rumpo/history'));
    assert.match(history, / flick\n?$/, 'the run is recorded as flick');
  });
});

test('the stats view after a run of each method: each kana typed both ways side by side, the runs both ways', { timeout: 120000 }, async () => {
  const context = await site.browser.createBrowserContext();
  try {
    const words = {};
    // One answer by multi-tap on the keyboard, then Esc.
    await withGame(context, site.server.url, { query: 'practice=1' }, async (page) => {
      const { word } = questionOf(await startPlay(page));
      words.toggle = word;
      await press(page, ...keysForAnswer(word));
      await waitForScreen(page, (r) => COMMENTS.includes(gameRow(r, 3).trim()), `the comment after ${word}`);
      await press(page, 'Space');
      await untilQuestion(page);
      await press(page, 'Escape');
      await waitForText(page, '練習の結果');
    });
    // One by flick, then the stats view.
    await withGame(context, site.server.url, { viewport: PHONE, query: 'practice=1&input=flick' }, async (page) => {
      const { word } = questionOf(await startPlay(page));
      words.flick = word;
      for (const { area, way } of gesturesFor(word)) await flick(page, area, way);
      await waitForRow(page, word);
      await touch(page, 'enter', []);
      await waitForScreen(page, (r) => COMMENTS.includes(gameRow(r, 3).trim()), `the comment after ${word}`);
      await touch(page, 'next', []);
      await untilQuestion(page);
      await touch(page, 'esc', []);
      await waitForText(page, '練習の結果');
      await page.evaluate(() => document.getElementById('stats-open').click());
      await page.waitForFunction(() => document.getElementById('stats').dataset.state !== 'loading'
        && document.getElementById('stats-text').textContent.includes('トグルとフリック'), { timeout: 10000 });
      const text = await page.$eval('#stats-text', (e) => e.textContent);
      const lines = text.split('\n');
      const title = lines.indexOf('トグルとフリック：両方で打った字（1字の秒）');
      assert.ok(title >= 0, text);
      const rows = [];
      for (let i = title + 2; i < lines.length && lines[i] !== ''; i++) rows.push(lines[i]);
      const both = [...new Set([...words.toggle])].filter((k) => words.flick.includes(k));
      if (both.length === 0) {
        assert.deepEqual(rows, [' （両方で打った字はまだありません）'], text);
      } else {
        assert.deepEqual(rows.map((r) => r.trim().split(/\s+/)[0]).sort(), both.sort(), text);
        for (const row of rows) assert.match(row, /^ \S+\s+\d+\.\d\d\s+\d+\.\d\d$/);
      }
      // The runs, each way: made, the fewest presses, the fewest gestures.
      assert.match(text, /\n \d\d-\d\d \d\d:\d\d\s+トグル\s+\d+\s+\d+\s+\d+(\n|$)/);
      assert.match(text, /\n \d\d-\d\d \d\d:\d\d\s+フリック\s+\d+\s+\d+\+\s+\d+(\n|$)/);
    });
  } finally {
    await context.close();
  }
});
