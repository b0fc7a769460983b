// Progress that goes with the player, in the page: the history saved as a
// file (a download) and opened from one (the file chooser), merged by the
// program's own rules; the result line shared by the Web Share API where
// there is one and copied to the clipboard where not, both stubbed; the
// daily goal set in the stats view; ?seed=N asking the same words. Nothing
// is requested from anywhere but the page's own site.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { questionOf, serveAndLaunch, startPlay, waitForScreen, withContext, withGame } from './harness.mjs';

const site = serveAndLaunch();

// A run of version 2 ending at `when`: `questions` answers of か, two
// presses each against one, a second each.
function runLine(when, questions) {
  const q = String(questions);
  const presses = String(2 * questions);
  return `2 ${when} ${q} ${1000 * questions} ${presses} ${q} か:${presses}:${q}:${1000 * questions}:${q}\n`;
}

// The stats view opened afresh (closed first if it is open).
async function openStats(page) {
  await page.evaluate(() => {
    const dialog = document.getElementById('stats');
    if (dialog.open) dialog.close();
    dialog.dataset.state = '';
  });
  await page.click('#stats-open');
  await page.waitForFunction(() => ['shown', 'failed'].includes(document.getElementById('stats').dataset.state));
  return page.$eval('#stats-text', (t) => t.textContent);
}

const toolsStatus = (page) => page.$eval('#stats-tools-status', (p) => p.textContent);
const history = (page) => page.evaluate(() => localStorage.getItem('rumpo/history'));

// Every request the page makes goes to its own site.
function onlyOwnSite(page) {
  const elsewhere = [];
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(site.server.url) && !url.startsWith('blob:') && !url.startsWith('data:')) elsewhere.push(url);
  });
  return elsewhere;
}

test('the history saved as a file and opened on another device: each run once, bad lines named', { timeout: 60000 },
  async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rumpo-progress-'));
    try {
      const mine = runLine('2026-12-18T10:00:00Z', 2) + runLine('2026-12-20T10:00:00Z', 3);
      const saved = path.join(dir, 'rumpo-history.txt');
      await withContext(site.browser, (context) => withGame(context, site.server.url, {}, async (page) => {
        const elsewhere = onlyOwnSite(page);
        await page.evaluate((text) => localStorage.setItem('rumpo/history', text), mine);
        // Downloads of this context go to the test's directory.
        const cdp = await site.browser.target().createCDPSession();
        await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir, browserContextId: context.id });
        await openStats(page);
        const note = await page.$eval('#stats .stats-body', (b) => b.textContent);
        assert.match(note, /どこにも送られません/);
        await page.click('#history-save');
        const deadline = Date.now() + 10000;
        while (!fs.existsSync(saved) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
        assert.equal(fs.readFileSync(saved, 'utf8'), mine, 'the file is the history as it is kept');
        assert.deepEqual(elsewhere, []);
      }));

      // The other device: a run of its own between the two, and a line
      // that is no run added to the file.
      const theirs = runLine('2026-12-19T08:00:00Z', 1);
      fs.appendFileSync(saved, 'not a run\n');
      await withContext(site.browser, (context) => withGame(context, site.server.url, {}, async (page) => {
        await page.evaluate((text) => localStorage.setItem('rumpo/history', text), theirs);
        await openStats(page);
        for (const time of ['first', 'again']) {
          const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#history-open')]);
          await chooser.accept([saved]);
          // The status line says what the program said once it is done.
          let said = '';
          for (const deadline = Date.now() + 10000; !/added to/.test(said) && Date.now() < deadline;) {
            await new Promise((r) => setTimeout(r, 100));
            said = await toolsStatus(page);
          }
          assert.match(said, time === 'first' ? /^rumpo: 2 runs of rumpo-history\.txt added to/ : /^rumpo: 0 runs of/, said);
          assert.match(said, /rumpo-history\.txt:3: no practice record, skipped/, said);
          assert.equal(await history(page), runLine('2026-12-18T10:00:00Z', 2) + theirs + runLine('2026-12-20T10:00:00Z', 3),
            `${time}: each run once, in the order of their ends`);
          assert.equal(await page.evaluate(() => localStorage.getItem('rumpo/import')), null, 'nothing left to import');
        }
        const text = await openStats(page);
        assert.match(text, /^練習の記録：3回、答えた問題 6問/);
      }));
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

// The line of the last day practised: today's run, a streak of one.
async function expectedLine(page) {
  return page.evaluate(() => {
    const now = new Date();
    const pad = (n) => String(n).padStart(2, '0');
    return `RUMPO ${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())} 2問 60字/分 効率50% 連続1日`;
  });
}

const today = () => `${new Date(Date.now() - 60000).toISOString().slice(0, 19)}Z`;

test('the share button: the Web Share API where there is one, else the clipboard, and nothing sent', { timeout: 60000 },
  async () => {
    const cases = [
      {
        name: 'Web Share',
        stub: () => { navigator.share = async (data) => { window.sharedData = data; }; },
        taken: () => window.sharedData && window.sharedData.text,
      },
      {
        name: 'clipboard',
        stub: () => {
          delete Object.getPrototypeOf(navigator).share;
          Object.defineProperty(navigator, 'clipboard', {
            value: { writeText: async (text) => { window.copiedText = text; } },
          });
        },
        taken: () => window.copiedText,
      },
    ];
    for (const c of cases) {
      await withContext(site.browser, (context) => withGame(context, site.server.url, { beforeLoad: c.stub }, async (page) => {
        const elsewhere = onlyOwnSite(page);
        await page.evaluate((text) => localStorage.setItem('rumpo/history', text), runLine(today(), 2));
        await openStats(page);
        await page.click('#share-result');
        const handle = await page.waitForFunction(c.taken);
        const line = await handle.jsonValue();
        assert.equal(line, await expectedLine(page), c.name);
        assert.match(await toolsStatus(page), /^(共有|コピー)しました：RUMPO /, c.name);
        assert.deepEqual(elsewhere, [], c.name);
      }));
    }
  });

test('the daily goal set in the stats view is the program\'s, kept in the browser', { timeout: 60000 }, async () => {
  await withContext(site.browser, (context) => withGame(context, site.server.url, {}, async (page) => {
    await page.evaluate((text) => localStorage.setItem('rumpo/history', text), runLine(today(), 2));
    let text = await openStats(page);
    assert.ok(text.includes('練習した日（#は目標10分達成、+は練習）'), text);
    assert.ok(text.includes('今日の目標（10分）まであと10分'), text);
    await page.select('#goal-unit', 'q');
    await page.$eval('#goal-amount', (input) => {
      input.value = '2';
      input.dispatchEvent(new Event('change'));
    });
    await page.waitForFunction(() => document.getElementById('stats-text').textContent.includes('目標2問'));
    text = await page.$eval('#stats-text', (t) => t.textContent);
    assert.ok(text.includes('今日の目標（2問）達成'), text);
    assert.equal(await page.evaluate(() => localStorage.getItem('rumpo-page/goal')), '2q');
  }));
});

test('?seed=N asks the same first words whatever the history', { timeout: 60000 }, async () => {
  const firsts = [];
  for (const history of ['', runLine('2026-12-18T10:00:00Z', 2)]) {
    await withContext(site.browser, (context) => withGame(context, site.server.url, { query: 'practice=1&seed=42' }, async (page) => {
      if (history !== '') {
        await page.evaluate((text) => localStorage.setItem('rumpo/history', text), history);
        await page.reload({ waitUntil: 'load' });
        await page.waitForFunction(() => window.RUMPO && window.RUMPO.state === 'running');
      }
      await startPlay(page);
      const rows = await waitForScreen(page, (r) => questionOf(r) !== null, 'the first question');
      firsts.push(questionOf(rows).word);
    }));
  }
  assert.equal(firsts[0], firsts[1]);
});
