// Practice in the page: the Practice button to ?practice=1, the keypad tutor
// in the widget, the presses of each answer, the on-screen Esc to the
// summary, the run kept in localStorage across a reload and shown by the
// stats view; the plain page without any of it.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import {
  PHONE, cellX, gameRow, kanaKey, keysForAnswer, press, questionOf, rowCells, screenRows,
  sleep, startPlay, serveAndLaunch, SITE, textAt, waitForScreen, waitForText, withContext, withGame,
} from './harness.mjs';

const site = serveAndLaunch();

const COMMENTS = /おみごと|せいか/;
const SUMMARY = '練習の結果';
const PANEL_KEY_ROWS = [3, 4, 5, 6];

// The answer row up to the tutor's keys beside it.
const answerOf = (rows) => gameRow(rows, 3).trim().split(/ {2,}/)[0];

// The stats view opened from the header; its text once the program has
// printed it.
async function openStats(page) {
  await page.click('#stats-open');
  await page.waitForFunction(() => ['shown', 'failed'].includes(document.getElementById('stats').dataset.state));
  return page.$eval('#stats', (dialog) => ({
    state: dialog.dataset.state,
    open: dialog.open,
    text: dialog.querySelector('#stats-text').textContent,
    warnings: dialog.querySelector('#stats-warnings').textContent,
  }));
}

// Types the question's answer (with keys typed before it) and goes on from
// the comment; returns the figures line under the comment and the row
// between them, where a word of the bank is shown as it is written.
async function answer(page, word, before = []) {
  const keys = keysForAnswer(word);
  await press(page, ...before, ...keys.slice(0, -1));
  await waitForScreen(page, (r) => answerOf(r) === word, `the answer ${word}`);
  await press(page, 'Enter');
  await waitForScreen(page, (r) => COMMENTS.test(gameRow(r, 3)), `the comment after ${word}`);
  const figures = await textAt(page, 3, 5);
  const written = await textAt(page, 3, 4);
  await press(page, 'Space');
  return { keys, figures, written };
}

test('a practice run: the tutor, the on-screen Esc, the summary, and the run in the stats view after a reload',
  { timeout: 60000 }, async () => {
    await withContext(site.browser, (context) => withGame(context, site.server.url, {}, async (page) => {
      assert.equal(await page.$eval('#mode-link', (a) => a.textContent), '練習モード');
      await Promise.all([page.waitForNavigation(), page.click('#mode-link')]);
      await page.waitForFunction(() => window.RUMPO && window.RUMPO.state === 'running');
      assert.equal(new URL(page.url()).searchParams.get('practice'), '1');
      assert.equal(await page.evaluate(() => window.RUMPO.practice), true);

      await startPlay(page);
      // The tutor right of column 40: its title, the first character's key
      // lit, and what to press.
      let rows = await waitForScreen(page, (r) => PANEL_KEY_ROWS.some((y) => gameRow(r, y).includes('[')),
        'the tutor');
      const first = questionOf(rows).word;
      const { key, presses } = kanaKey([...first][0]);
      assert.equal(await textAt(page, 40, 0), '練習モード　Esc で終わる');
      const lit = PANEL_KEY_ROWS.map((y) => gameRow(rows, y)).filter((r) => r.includes('['));
      assert.equal(lit.length, 1, 'one key lit');
      assert.ok(lit[0].includes(`[${key} `), `key ${key} lit: ${lit[0]}`);
      assert.equal(await textAt(page, 40, 8), `次の字 ${[...first][0]}：${key} を ${presses}回`);

      // The fewest presses, then one with a wrong kana deleted first: three
      // more (the kana, Left, delete), all charged to its first character.
      const one = await answer(page, first);
      assert.match(one.figures, new RegExp(`^押した数 ${one.keys.length}（最短 ${one.keys.length}）　\\d+\\.\\d秒$`));
      rows = await waitForScreen(page, (r) => questionOf(r) !== null, 'the second question');
      const second = questionOf(rows).word;
      const wrong = kanaKey([...second][0]).key === '5' ? '7' : '5';
      const two = await answer(page, second, [wrong, 'ArrowLeft', '-']);
      assert.match(two.figures, new RegExp(`^押した数 ${two.keys.length + 3}（最短 ${two.keys.length}）`));

      await waitForScreen(page, (r) => questionOf(r) !== null, 'the third question');
      await page.click('.key[data-key="esc"]');
      rows = await waitForText(page, SUMMARY);
      const shortest = one.keys.length + two.keys.length;
      const made = shortest + 3;
      assert.equal(await textAt(page, 3, 3), '答えた問題　　2問');
      assert.equal(await textAt(page, 3, 6),
        `効率　　　　　${Math.floor((100 * shortest) / made)}%（最短 ${shortest}／押した数 ${made}）`);
      // The summary's kana furthest from mastery, each with its time a
      // press and its misses; the slip is the second word's first kana's,
      // which, where it is listed (a kana seen less often comes first), shows
      // its miss.
      const kanaRows = [];
      for (let row = 9; row <= 13; row++) {
        const text = await textAt(page, 5, row);
        if (text === '') break;
        assert.match(text, /^\S　1押し\d+\.\d\d秒（[^）]+）　ミス\d+%（[^）]+）$/);
        kanaRows.push(text);
      }
      assert.ok(kanaRows.length > 0, 'the summary lists its kana');
      const slipped = kanaRows.find((text) => text.startsWith([...second][0]));
      if (slipped !== undefined) assert.doesNotMatch(slipped, /ミス0%/);
      await press(page, 'Space');
      rows = await waitForText(page, '練習終了');
      assert.match(rows[24], /練習終了。Enter でもう一度練習できます/);
      assert.equal(await page.$eval('#ended-messages', (e) => e.hidden), true, 'nothing went wrong');
      const stored = await page.evaluate(() => localStorage.getItem('rumpo/history'));
      assert.equal(stored.split('\n').filter((l) => l !== '').length, 1, `one record: ${stored}`);

      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => window.RUMPO && window.RUMPO.state === 'running');
      assert.equal(await page.evaluate(() => window.RUMPO.practice), true, 'still practice after the reload');
      const stats = await openStats(page);
      assert.equal(stats.state, 'shown');
      assert.equal(stats.warnings, '');
      // In Japanese, as `rumpo --stats --lang ja` prints it.
      const lines = stats.text.split('\n');
      assert.equal(lines[0], '練習の記録：1回、答えた問題 2問');
      assert.equal(lines[1], '（localStorage rumpo/history）');
      const table = lines.indexOf('最近の1回');
      assert.ok(table > 0, stats.text);
      assert.match(lines[table + 2], new RegExp(`^ \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d\\s+2問\\s+\\d+\\.\\d秒\\s+${made}/${shortest}\\s`));
      const costliest = lines.indexOf('手間のかかった文字（全回の合計）');
      assert.match(lines[costliest + 2], new RegExp(`^ ${[...second][0]}\\s+\\Sを\\d回\\s+\\+3\\s`));
      assert.ok(lines.some((l) => /█/.test(l)), 'the charts are drawn with block characters');
      // The keypad picture with the rows in play, from the bank the page
      // fetched for the stats view: each key's name, then its bar.
      const keypad = lines.indexOf('キーごとの習得したかな');
      assert.ok(keypad > 0, stats.text);
      assert.match(lines[keypad + 4], /^ {2}\| 1 あ {7}\| 2 か {7}\| 3 さ {7}\|$/);
      assert.match(lines[keypad + 5], /^ {2}\| [█░]{5} \d+\/10 +\| [█░]{5} \d\/5 +\|/);
      assert.ok(lines.includes('練習中の行：あ行、か行'), stats.text);
      // Closed, the keys are the game's again.
      await page.click('#stats form button');
      assert.equal(await page.$eval('#stats', (d) => d.open), false);
      await waitForText(page, 'ＲＵＭＰＯ！！');
      await press(page, 'a');
      await waitForText(page, '333333333333');
    }));
  });

test('the plain page: no tutor, no Esc key, Esc ignored, and a stats view of no runs', async () => {
  await withContext(site.browser, (context) => withGame(context, site.server.url, {}, async (page) => {
    assert.equal(await page.evaluate(() => window.RUMPO.practice), false);
    assert.equal(await page.$('.key[data-key="esc"]'), null, 'no Esc key');
    const stats = await openStats(page);
    assert.equal(stats.state, 'shown');
    // A player of the page has no command line: the way to a record is
    // the page's practice mode.
    assert.equal(stats.text, 'まだ練習の記録がありません。\n練習モードで遊ぶと、ここに記録が出ます。\n'
      + '（記録の場所：localStorage rumpo/history）');
    await page.keyboard.press('Escape');  // the dialog's own key closes it
    assert.equal(await page.$eval('#stats', (d) => d.open), false);

    let rows = await startPlay(page);
    const word = questionOf(rows).word;
    const nothingRightOf40 = async () => {
      for (let y = 0; y < rows.length; y++) {
        const cells = await rowCells(page, y);
        const right = cells.filter((c) => c.x >= cellX(40) && c.chars.trim() !== '');
        assert.deepEqual(right, [], `row ${y} has nothing from column 40`);
      }
    };
    await nothingRightOf40();
    await press(page, 'Escape');
    await sleep(300);
    rows = await screenRows(page);
    assert.equal(questionOf(rows)?.word, word, 'Esc leaves the question on the screen');
    assert.ok(!rows.some((r) => r.includes(SUMMARY)));
    await nothingRightOf40();
    assert.equal(await page.evaluate(() => window.RUMPO.state), 'running');
    assert.equal(await page.evaluate(() => localStorage.getItem('rumpo/history')), null, 'nothing stored');
  }));
});

// The history's lines in localStorage, and the run-so-far record.
const storedLines = (page) => page.evaluate(() => (localStorage.getItem('rumpo/history') || '')
  .split('\n').filter((l) => l !== ''));
const pendingRecord = (page) => page.evaluate(() => localStorage.getItem('rumpo/history.pending'));
// A history line's questions: its third field.
const questionsOf = (line) => Number(line.split(' ')[2]);

test('a practice run cut off by a reload is one line of the history, and the next run another',
  { timeout: 60000 }, async () => {
    await withContext(site.browser, (context) => withGame(context, site.server.url, { query: 'practice=1' }, async (page) => {
      let rows = await startPlay(page);
      await answer(page, questionOf(rows).word);
      rows = await waitForScreen(page, (r) => questionOf(r) !== null, 'the second question');
      await answer(page, questionOf(rows).word);
      await waitForScreen(page, (r) => questionOf(r) !== null, 'the third question');
      assert.deepEqual(await storedLines(page), [], 'no line while the run goes on');
      const pending = await pendingRecord(page);
      assert.ok(pending !== null && questionsOf(pending) === 2, `the run so far: ${pending}`);

      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => window.RUMPO && window.RUMPO.state === 'running');
      let lines = await storedLines(page);
      assert.deepEqual(lines, [pending.trim()], 'the run cut off, as its record had it');
      assert.equal(await pendingRecord(page), null);

      // A run beside the stats view: the view records nothing of it, the
      // run's end does, once.
      rows = await startPlay(page);
      await answer(page, questionOf(rows).word);
      await waitForScreen(page, (r) => questionOf(r) !== null, 'the second question');
      const stats = await openStats(page);
      assert.equal(stats.state, 'shown');
      assert.equal(stats.text.split('\n')[0], '練習の記録：1回、答えた問題 2問');
      assert.deepEqual(await storedLines(page), lines, 'the live run is no line yet');
      await page.click('#stats form button');
      await page.click('.key[data-key="esc"]');
      await waitForText(page, SUMMARY);
      await press(page, 'Space');
      await waitForText(page, '練習終了');
      lines = await storedLines(page);
      assert.equal(lines.length, 2, lines.join('\n'));
      assert.deepEqual(lines.map(questionsOf), [2, 1]);
      assert.equal(await pendingRecord(page), null);

      // And after all that, a load records nothing more.
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => window.RUMPO && window.RUMPO.state === 'running');
      const again = await openStats(page);
      assert.equal(again.text.split('\n')[0], '練習の記録：2回、答えた問題 3問');
      assert.deepEqual(await storedLines(page), lines);
    }));
  });

// The stats view asks the instance the game runs in and makes none of its
// own, for its report, the line to share and a history file opened; the
// game waits under it and goes on after it, and a second look shows what
// the first did, as does one after the game was interrupted. On the plain
// page, whose game keeps no record, the record a practice run cut off left
// is recovered by the view, under the page's own hold of its lock.
test('the stats view asks the game\'s own instance, recovers a record left behind, and leaves the game as it was',
  { timeout: 30000 }, async () => {
    const left = '1 2026-12-20T09:15:00Z 2 3000 4 4 か:4:4:3000';
    const theirs = '1 2026-12-21T09:15:00Z 1 1000 2 2 か:2:2:1000';
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rumpo-instance-'));
    const file = path.join(dir, 'their-history.txt');
    fs.writeFileSync(file, `${theirs}\n`);
    const beforeLoad = `(() => {
      localStorage.setItem('rumpo/history.pending', ${JSON.stringify(`${left}\n`)});
      navigator.share = async (data) => { window.sharedData = data; };
      const instantiate = WebAssembly.instantiate;
      window.rumpoInstances = 0;
      WebAssembly.instantiate = function counted(...args) {
        window.rumpoInstances += 1;
        return instantiate.apply(this, args);
      };
    })()`;
    await withContext(site.browser, (context) => withGame(context, site.server.url, { beforeLoad }, async (page) => {
      await waitForText(page, 'ＲＵＭＰＯ！！');
      const instances = await page.evaluate(() => window.rumpoInstances);
      assert.equal(instances, 1, 'the game\'s');
      const stats = await openStats(page);
      assert.equal(stats.state, 'shown');
      assert.equal(stats.warnings, '');
      assert.equal(stats.text.split('\n')[0], '練習の記録：1回、答えた問題 2問');
      assert.deepEqual(await storedLines(page), [left], 'the run cut off, as its record had it');
      assert.equal(await pendingRecord(page), null);
      await page.click('#stats form button');
      const again = await openStats(page);
      assert.equal(again.state, 'shown');
      assert.equal(again.text, stats.text);
      assert.equal(await page.evaluate(() => window.rumpoInstances), instances, 'no instance for the report');
      assert.deepEqual(await storedLines(page), [left]);
      // The line to share, of the run's day, and the other device's file
      // merged.
      await page.click('#share-result');
      const shared = await (await page.waitForFunction(() => window.sharedData && window.sharedData.text)).jsonValue();
      assert.match(shared, /^RUMPO 2026-12-20 2問 /);
      assert.equal(await page.evaluate(() => window.rumpoInstances), instances, 'no instance for the line to share');
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#history-open')]);
      await chooser.accept([file]);
      await page.waitForFunction(() => /added to/.test(document.getElementById('stats-tools-status').textContent));
      assert.match(await page.$eval('#stats-tools-status', (p) => p.textContent),
        /^rumpo: 1 run of their-history\.txt added to/);
      assert.deepEqual(await storedLines(page), [left, theirs]);
      assert.equal(await page.evaluate(() => window.rumpoInstances), instances, 'no instance for the import');
      await page.waitForFunction(() => document.getElementById('stats').dataset.state === 'shown'
        && document.getElementById('stats-text').textContent.startsWith('練習の記録：2回'));
      const merged = await page.$eval('#stats-text', (t) => t.textContent);
      await page.click('#stats form button');
      const rows = await startPlay(page);
      assert.ok(questionOf(rows) !== null, rows.join('\n'));
      // And once Ctrl+C has ended that game, its instance still reports.
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyC');
      await page.keyboard.up('Control');
      await waitForText(page, '中断しました');
      const ended = await openStats(page);
      assert.equal(ended.state, 'shown');
      assert.equal(ended.text, merged);
      assert.equal(await page.evaluate(() => window.rumpoInstances), instances);
    })).finally(() => fs.rmSync(dir, { recursive: true, force: true }));
  });

// The browser refusing the run's line, as storage turned off and a full
// quota make it throw: the page words the backend's fault in Japanese, with
// an English line, in place of the program's line on standard error.
const REFUSALS = [
  {
    name: 'storage full',
    error: ['full', 'QuotaExceededError'],
    words: ['練習の記録を保存できませんでした。このサイトの保存領域がいっぱいです。',
      'The browser\'s storage for this site is full: the record was not kept.'],
    atStart: 'この練習は記録されません。このサイトの保存領域がいっぱいです。 '
      + 'The browser\'s storage for this site is full: this run will not be kept.',
  },
  {
    name: 'storage refused',
    error: ['denied', 'SecurityError'],
    words: ['練習の記録を保存できませんでした。ブラウザーがこのサイトの保存領域（localStorage）への書き込みを拒みました。',
      'The browser refused to keep the practice record.'],
    atStart: 'この練習は記録されません。ブラウザーがこのサイトの保存領域（localStorage）を使わせません。 '
      + 'The browser refuses this site its storage: this run will not be kept.',
  },
];

// The same refusals of every write the page or the game makes: said as the
// run starts, before a question is played, and again for the next run; a
// browser that keeps the runs hears nothing of it.
const storageWarning = (page) => page.$eval('#storage-warning', (e) => (e.checkVisibility() ? e.textContent : null));
for (const refusal of [...REFUSALS, { name: 'storage kept', error: null, atStart: null }]) {
  test(`a practice run says as it starts whether the browser will keep it: ${refusal.name}`, async () => {
    await withContext(site.browser, (context) => withGame(context, site.server.url, {
      viewport: PHONE,
      query: 'practice=1',
      beforeLoad: `(() => {
        const error = ${JSON.stringify(refusal.error)};
        if (error === null) return;
        Storage.prototype.setItem = function () { throw new DOMException(...error); };
      })()`,
    }, async (page) => {
      await waitForText(page, 'ＲＵＭＰＯ！！');
      assert.equal(await storageWarning(page), refusal.atStart, 'at the title');
      await startPlay(page);
      // The terminal is fitted below the warning's line, the play rows whole.
      const fitted = await page.evaluate(() => {
        const warning = document.getElementById('storage-warning').getBoundingClientRect();
        const frame = document.getElementById('screen-scroller').getBoundingClientRect();
        return { warningBottom: warning.bottom, frameTop: frame.top, inView: frame.bottom <= window.innerHeight };
      });
      assert.ok(fitted.inView && (refusal.atStart === null || fitted.warningBottom <= fitted.frameTop),
        JSON.stringify(fitted));
      await press(page, 'Escape');
      await waitForText(page, SUMMARY);
      await press(page, 'Space');
      await waitForText(page, '練習終了');
      await press(page, 'Enter');
      await waitForText(page, 'ＲＵＭＰＯ！！');
      assert.equal(await storageWarning(page), refusal.atStart, 'at the next run\'s title');
    }));
  });
}

for (const refusal of REFUSALS) {
  test(`a run the browser refuses to store is told in the page's words when the practice ends: ${refusal.name}`,
    { timeout: 60000 }, async () => {
      await withContext(site.browser, (context) => withGame(context, site.server.url, {
        query: 'practice=1',
        beforeLoad: `(() => {
          const setItem = Storage.prototype.setItem;
          Storage.prototype.setItem = function (key, value) {
            if (key.startsWith('rumpo/')) throw new DOMException(...${JSON.stringify(refusal.error)});
            return setItem.call(this, key, value);
          };
        })()`,
      }, async (page) => {
        let rows = await startPlay(page);
        await answer(page, questionOf(rows).word);
        rows = await waitForScreen(page, (r) => questionOf(r) !== null, 'the second question');
        await press(page, 'Escape');
        await waitForText(page, SUMMARY);
        assert.equal(await textAt(page, 3, 3), '答えた問題　　1問');
        await press(page, 'Space');
        await waitForText(page, '練習終了');
        assert.equal(await page.$eval('#ended-messages', (e) => e.textContent), refusal.words.join('\n'));
        assert.equal(await page.$eval('#ended-messages', (e) => e.hidden), false);
        assert.equal(await page.$eval('#ended-stats', (e) => e.hidden), false, 'the ended box offers the stats');
        assert.equal(await page.evaluate(() => localStorage.getItem('rumpo/history')), null, 'nothing stored');
      }));
    });
}

// The history that cannot be read at all: the stats view says so in the
// page's words, not the program's.
test('a history the browser will not read is told in the stats view in the page\'s words', async () => {
  await withContext(site.browser, (context) => withGame(context, site.server.url, {
    beforeLoad: () => {
      const getItem = Storage.prototype.getItem;
      Storage.prototype.getItem = function (key) {
        if (key.startsWith('rumpo/')) throw new DOMException('denied', 'SecurityError');
        return getItem.call(this, key);
      };
    },
  }, async (page) => {
    const stats = await openStats(page);
    assert.equal(stats.state, 'failed');
    assert.equal(stats.text, '');
    assert.equal(stats.warnings, '練習の記録を読めませんでした。ブラウザーがこのサイトの保存領域（localStorage）を使わせません。\n'
      + 'The browser refused to read the practice history.');
  }));
});

// A history of many runs (more than the chart's columns), as a phone held
// upright shows it: nothing cut off or scrolled away sideways, the keypad's
// frame straight (its bars drawn in the cells they were printed for), at a
// font still easy to read.
test('the stats view fits a phone held upright, every line of it', { timeout: 60000 }, async () => {
  const runs = [];
  for (let day = 1; day <= 40; day++) {
    const date = `2027-01-${String(Math.min(day, 28)).padStart(2, '0')}T08:00:00Z`;
    runs.push(`2 ${date} 3 ${3000 + 500 * day} 14 12 あ:5:4:1500:4 か:5:4:1500:4 ひ:4:4:${500 * day}:2`);
  }
  const history = `${runs.join('\n')}\n`;
  for (const viewport of [
    { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  ]) {
    await withContext(site.browser, (context) => withGame(context, site.server.url, {
      viewport,
      // Every new document of the page runs it: those without a storage
      // of their own (about:blank) refuse it.
      beforeLoad: `try { localStorage.setItem('rumpo/history', ${JSON.stringify(history)}); } catch {}`,
    }, async (page) => {
      const stats = await openStats(page);
      assert.equal(stats.state, 'shown', stats.warnings);
      assert.ok(stats.text.startsWith('練習の記録：40回、答えた問題 120問'), stats.text);
      const view = await page.evaluate(() => {
        const dialog = document.getElementById('stats');
        const text = document.getElementById('stats-text');
        // The drawn width of each line of the text: a range over it.
        const walker = document.createTreeWalker(text, NodeFilter.SHOW_TEXT);
        const nodes = [];
        for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node);
        const lines = [];
        let start = null;
        let line = '';
        const range = document.createRange();
        const finish = (node, offset) => {
          range.setStart(start.node, start.offset);
          range.setEnd(node, offset);
          lines.push({ text: line, width: range.getBoundingClientRect().width });
        };
        let last = null;
        for (const node of nodes) {
          for (let i = 0; i < node.data.length; i++) {
            if (start === null) start = { node, offset: i };
            if (node.data[i] === '\n') {
              finish(node, i);
              start = null;
              line = '';
            } else {
              line += node.data[i];
            }
          }
          last = node;
        }
        if (start !== null) finish(last, last.data.length);
        return {
          scrollWidth: text.scrollWidth,
          clientWidth: text.clientWidth,
          fontPx: parseFloat(getComputedStyle(text).fontSize),
          dialog: dialog.getBoundingClientRect().toJSON(),
          innerWidth: window.innerWidth,
          lines,
        };
      });
      const where = `at ${viewport.width}x${viewport.height}`;
      assert.ok(view.scrollWidth <= view.clientWidth, `nothing cut off ${where}: ${view.scrollWidth} > ${view.clientWidth}`);
      assert.ok(view.dialog.left >= 0 && view.dialog.right <= view.innerWidth, `the dialog within the screen ${where}`);
      assert.ok(view.fontPx >= 12, `a legible font ${where}: ${view.fontPx} px`);
      // The frame's rules and every row of keys between them end at the
      // same place.
      const frame = view.lines.filter((l) => /^ {2}[+|]/.test(l.text));
      assert.equal(frame.length, 10, frame.map((l) => l.text).join('\n'));
      for (const l of frame) assert.ok(Math.abs(l.width - frame[0].width) < 1, `${l.text}: ${l.width} px, the rule ${frame[0].width} px ${where}`);
      // The chart: thirty runs, one cell each, as wide as the axis under it.
      const axis = view.lines.find((l) => /^ +\+-{30}$/.test(l.text));
      assert.ok(axis, view.lines.map((l) => l.text).join('\n'));
      const bars = view.lines.filter((l) => /^ +0秒 \|/.test(l.text));
      assert.equal(bars.length, 1);
      assert.ok(Math.abs(bars[0].width - axis.width) < 1, `bars ${bars[0].width} px, axis ${axis.width} px ${where}`);
    }));
  }
});

// Every fetch the page makes, recorded in the page before its script runs.
function recordFetches() {
  const fetchOfPage = window.fetch.bind(window);
  window.fetchedUrls = [];
  window.fetch = (url, ...rest) => {
    window.fetchedUrls.push(String(url));
    return fetchOfPage(url, ...rest);
  };
}

test('the word bank: a file of the site\'s own named by its hash, fetched for practice only, its notices beside it', async () => {
  const banks = fs.readdirSync(SITE).filter((name) => /^words-[0-9a-f]{16}\.txt$/.test(name));
  assert.equal(banks.length, 1, `one bank file in ${SITE}`);
  const bytes = fs.readFileSync(path.join(SITE, banks[0]));
  assert.equal(banks[0], `words-${createHash('sha256').update(bytes).digest('hex').slice(0, 16)}.txt`);
  // A line: the reading, a tab, the written form.
  const written = new Map(bytes.toString('utf8').split('\n').filter((l) => l !== '' && !l.startsWith('#'))
    .map((l) => l.split('\t')));
  assert.equal(written.size, 10000);
  assert.equal(written.get('こうか'), '効果');
  // Not in the module as well: the plain game does not load it.
  // The module, named after its content like every file the page loads.
  const wasms = fs.readdirSync(SITE).filter((name) => /^rumpo\.[0-9a-f]+\.wasm$/.test(name));
  assert.equal(wasms.length, 1, `one module in ${SITE}`);
  const wasm = fs.readFileSync(path.join(SITE, wasms[0]));
  assert.equal(wasm.indexOf(Buffer.from('\nけんきゅう\t研究\n')), -1, 'the bank is not compiled into rumpo.wasm');
  assert.notEqual(bytes.indexOf(Buffer.from('\nけんきゅう\t研究\n')), -1);
  const ipadic = fs.readFileSync(path.join(SITE, 'COPYING.ipadic.txt'), 'utf8');
  assert.match(ipadic, /Nara Institute of Science/);
  assert.match(ipadic, /NO WARRANTY/);
  const juman = fs.readFileSync(path.join(SITE, 'COPYING.juman.txt'), 'utf8');
  assert.match(juman, /Copyright \(c\) 2003 University of Tokyo/);

  await withContext(site.browser, (context) => withGame(context, site.server.url, { beforeLoad: recordFetches }, async (page) => {
    await startPlay(page);
    const fetched = await page.evaluate(() => window.fetchedUrls);
    assert.ok(!fetched.some((u) => u.includes('words-')), `the plain game fetched no bank: ${fetched}`);
  }));
  await withContext(site.browser, (context) => withGame(context, site.server.url, { query: 'practice=1', beforeLoad: recordFetches },
    async (page) => {
      const rows = await startPlay(page);
      const fetched = await page.evaluate(() => window.fetchedUrls);
      assert.ok(fetched.some((u) => u.endsWith(banks[0])), `practice fetched ${banks[0]}: ${fetched}`);
      // The question a word of the bank, as the page's file has it, a voiced
      // kana composed there and split on the screen.
      const asked = questionOf(rows).word;
      const word = asked.replace(/(.)゛/g, (m, k) => String.fromCharCode(k.charCodeAt(0) + 1))
        .replace(/(.)゜/g, (m, k) => String.fromCharCode(k.charCodeAt(0) + 2));
      assert.ok(written.has(word), `${word} is a word of the bank`);
      // Its comment screen shows it as it is written.
      const shown = await answer(page, asked);
      assert.equal(shown.written, written.get(word) === word ? '' : `${word}（${written.get(word)}）`);
    }));
});
