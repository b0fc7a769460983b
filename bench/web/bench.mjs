// Measures the browser build in Debian's headless Chromium and prints one
// table against its goals: what a visitor downloads, navigation to the
// title drawn, key to screen, and the main thread's busy time while the
// game idles at a question. A benchmark, not a test: it always exits 0 once
// it has measured, whatever the figures.
//
// Usage: node bench/web/bench.mjs   (after building build-web/site)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  PHONE, SITE, gameRow, launchBrowser, screenRows, sleep, startPlay, startServer, waitForText, withGame,
} from '../../tests/web/harness.mjs';

const NAVIGATIONS = 25;
const KEYS = 400;
const GESTURES = 200;
const IDLE_SECONDS = 8;

const GOALS = {
  gzip: 300 * 1024,
  titleMs: 300,
  // The title against a bare page of the same widget, files and style.
  bareRatio: 1.3,
  keyP99Ms: 16,
  idleBusy: 0.01,
};

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}
const median = (sorted) => percentile(sorted, 50);
const ms = (v) => `${v.toFixed(1)} ms`;
const kB = (v) => `${(v / 1024).toFixed(1)} kB`;

// Watches the widget from before the page's own script runs: when the page
// publishes window.RUMPO, the first write that puts the title in the buffer
// and the first frame drawn after it are timed from navigation start.
function watchTitle() {
  let value;
  Object.defineProperty(window, 'RUMPO', {
    configurable: true,
    get: () => value,
    set: (v) => {
      value = v;
      const term = v.term;
      const hasTitle = () => {
        const line = term.buffer.active.getLine(0);
        return line && line.translateToString(true).includes('ＲＵＭＰＯ');
      };
      term.onWriteParsed(() => {
        if (window.titleParsedAt === undefined && hasTitle()) window.titleParsedAt = performance.now();
      });
      term.onRender(() => {
        if (window.titleParsedAt !== undefined && window.titleDrawnAt === undefined) {
          window.titleDrawnAt = performance.now();
        }
      });
    },
  });
}

async function measureDownload(browser, url) {
  const page = await browser.newPage();
  const files = new Set();
  page.on('requestfinished', (request) => {
    const u = new URL(request.url());
    if (u.protocol === 'http:') files.add(u.pathname === '/' ? '/index.html' : u.pathname);
  });
  await page.goto(url, { waitUntil: 'networkidle0' });
  await waitForText(page, 'ＲＵＭＰＯ');
  await page.close();
  const rows = [...files].sort().map((name) => {
    const data = fs.readFileSync(path.join(SITE, name));
    return { name, raw: data.length, gzip: zlib.gzipSync(data, { level: 9 }).length };
  });
  return {
    rows,
    raw: rows.reduce((a, r) => a + r.raw, 0),
    gzip: rows.reduce((a, r) => a + r.gzip, 0),
  };
}

// The pages of urls loaded in turn, NAVIGATIONS times each, so that
// whatever else the machine does meanwhile weighs on each of them alike.
async function measureTitles(browser, urls) {
  const times = urls.map(() => ({ parsed: [], drawn: [] }));
  for (let i = 0; i < NAVIGATIONS; i++) {
    for (const [k, url] of urls.entries()) {
      const page = await browser.newPage();
      await page.setCacheEnabled(false);
      await page.evaluateOnNewDocument(watchTitle);
      await page.goto(url);
      await page.waitForFunction(() => window.titleDrawnAt !== undefined, { timeout: 10000 });
      const t = await page.evaluate(() => ({ parsed: window.titleParsedAt, drawn: window.titleDrawnAt }));
      times[k].parsed.push(t.parsed);
      times[k].drawn.push(t.drawn);
      await page.close();
    }
  }
  return times.map((t) => ({ parsed: t.parsed.sort((a, b) => a - b), drawn: t.drawn.sort((a, b) => a - b) }));
}

// Each press of 1 changes the kana on slot 0 (あ, い, ... ぉ, あ): timed from
// the key event the browser dispatched to the write that changed that cell
// in the widget's buffer, and to the frame that drew it.
async function measureKeys(browser, url) {
  // The page's clock at a twentieth of real time: the question's 12 s do
  // not run out during the presses; nothing else depends on it.
  const got = await withGame(browser, url, { query: 'speed=0.05' }, async (page) => {
    await startPlay(page);
    await page.evaluate(() => {
      const term = window.RUMPO.term;
      const cell = () => {
        const line = term.buffer.active.getLine(2);
        return line ? line.getCell(2)?.getChars() : '';
      };
      let previous = cell();
      let pending = null;
      window.latencies = [];
      window.addEventListener('keydown', (event) => { pending = { key: event.timeStamp }; }, true);
      term.onWriteParsed(() => {
        const now = cell();
        if (pending && pending.buffer === undefined && now !== previous) {
          pending.buffer = performance.now();
          previous = now;
        }
      });
      term.onRender(() => {
        if (pending && pending.buffer !== undefined) {
          pending.drawn = performance.now();
          window.latencies.push(pending);
          pending = null;
        }
      });
    });
    for (let i = 0; i < KEYS; i++) {
      await page.keyboard.press('1');
      await page.waitForFunction((n) => window.latencies.length > n, { timeout: 5000 }, i);
    }
    return page.evaluate(() => window.latencies);
  });
  return {
    buffer: got.map((l) => l.buffer - l.key).sort((a, b) => a - b),
    drawn: got.map((l) => l.drawn - l.key).sort((a, b) => a - b),
  };
}

// Flick input on a phone-sized page: each gesture on the あ key (a tap and
// a flick left in turn, by the DevTools protocol's touch events) types a
// kana on the answer row, which '-' then takes away. Timed from the page's
// pointerup of the finger's lift to the write that put the kana in the
// widget's buffer and to the frame that drew it, with the number of
// animation frames begun from the pointerup to that one (1: the frame
// after it); and the browser's own time from the lift (the event's time
// stamp) to that pointerup, which headless Chromium gives a touch's end
// at the next frame.
async function measureFlicks(browser, url) {
  const got = await withGame(browser, url, { viewport: PHONE, query: 'input=flick&speed=0.05' }, async (page) => {
    await startPlay(page);
    const key = async (area) => page.$eval(`.key[data-key="${area}"]`, (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    const [kana, minus] = [await key('k1'), await key('kminus')];
    await page.evaluate(() => {
      const term = window.RUMPO.term;
      const row = () => term.buffer.active.getLine(2)?.translateToString(true).trim() || '';
      let pending = null;
      window.flicks = [];
      window.addEventListener('pointerup', (event) => {
        if (event.target.closest?.('.key')?.dataset.key !== 'k1') return;
        const lift = { stamp: event.timeStamp, lift: performance.now(), frames: 0 };
        pending = lift;
        const count = () => { if (pending === lift) { lift.frames += 1; requestAnimationFrame(count); } };
        requestAnimationFrame(count);
      }, true);
      term.onWriteParsed(() => {
        if (pending && pending.buffer === undefined && row() !== '') pending.buffer = performance.now();
      });
      term.onRender(() => {
        if (pending && pending.buffer !== undefined) {
          pending.drawn = performance.now();
          window.flicks.push(pending);
          pending = null;
        }
      });
    });
    const cdp = await page.createCDPSession();
    const touch = async (at, dx) => {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y }] });
      if (dx) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: at.x + dx, y: at.y }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    for (let i = 0; i < GESTURES; i++) {
      await touch(kana, i % 2 === 0 ? 0 : -40);
      await page.waitForFunction((n) => window.flicks.length > n, { timeout: 5000 }, i);
      await touch(minus, 0);
      await page.waitForFunction(() => window.RUMPO.term.buffer.active.getLine(2)?.translateToString(true).trim() === '', { timeout: 5000 });
    }
    await cdp.detach();
    return page.evaluate(() => window.flicks);
  });
  return {
    buffer: got.map((l) => l.buffer - l.lift).sort((a, b) => a - b),
    drawn: got.map((l) => l.drawn - l.lift).sort((a, b) => a - b),
    nextFrame: got.filter((l) => l.frames <= 1).length / got.length,
    dispatch: got.map((l) => l.lift - l.stamp).sort((a, b) => a - b),
  };
}

// The main thread's task time while the game waits at a question, from the
// browser's own counters (CDP Performance.getMetrics TaskDuration).
async function measureIdle(browser, url) {
  return withGame(browser, url, {}, async (page) => {
    await startPlay(page);
    await sleep(300);
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
    const read = async () => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
      return m;
    };
    const before = await read();
    const redrawsBefore = gameRow(await screenRows(page), 5);
    await sleep(IDLE_SECONDS * 1000);
    const after = await read();
    const redrawsAfter = gameRow(await screenRows(page), 5);
    await cdp.detach();
    const wall = after.Timestamp - before.Timestamp;
    return {
      wall,
      busy: (after.TaskDuration - before.TaskDuration) / wall,
      script: (after.ScriptDuration - before.ScriptDuration) / wall,
      from: redrawsBefore.trim(),
      to: redrawsAfter.trim(),
    };
  });
}

// A copy of the built site with a bare page beside the game's: the same
// widget module and style sheets (the names the game's page gives them),
// a terminal of the same size opened as soon as the module has run and the
// title's text written into it at once, published as window.RUMPO so that
// the same watch times it. What the game's page takes beyond it is the
// game: its .wasm, its start and its keypad.
function siteWithBarePage() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rumpo-bench-'));
  fs.cpSync(SITE, dir, { recursive: true });
  const index = fs.readFileSync(path.join(SITE, 'index.html'), 'utf8');
  const styles = [...index.matchAll(/<link rel="stylesheet" href="([^"]+)">/g)].map((m) => m[1]);
  const page = fs.readdirSync(SITE).find((f) => /^rumpo-page\..*\.js$/.test(f));
  const widget = /from '(\.\/xterm\/[^']+)'/.exec(fs.readFileSync(path.join(SITE, page), 'utf8'))[1];
  fs.writeFileSync(path.join(dir, 'bare.html'), `<!doctype html>
<html lang="ja"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
${styles.map((href) => `<link rel="stylesheet" href="${href}">`).join('\n')}
</head><body><div id="terminal"></div>
<script type="module">
import { Terminal } from '${widget}';
const fontFamily = getComputedStyle(document.documentElement).getPropertyValue('--terminal-font').trim();
const term = new Terminal({ cols: 80, rows: 25, scrollback: 0, fontFamily, fontSize: 15, lineHeight: 1 });
term.open(document.getElementById('terminal'));
window.RUMPO = { term };
term.write('ＲＵＭＰＯ！！\\r\\n(a.)はじめる\\r\\n(b.)ルール説明\\r\\n');
</script></body></html>
`);
  return dir;
}

const started = Date.now();
const benchSite = siteWithBarePage();
const server = await startServer(benchSite);
const browser = await launchBrowser();
let download; let title; let bare; let keys; let flicks; let idle;
try {
  download = await measureDownload(browser, server.url);
  [title, bare] = await measureTitles(browser, [server.url, `${server.url}bare.html`]);
  keys = await measureKeys(browser, server.url);
  flicks = await measureFlicks(browser, server.url);
  idle = await measureIdle(browser, server.url);
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(benchSite, { recursive: true, force: true });
}
const bareRatio = median(title.drawn) / median(bare.drawn);

const version = (await import('node:child_process')).execFileSync('/usr/bin/chromium', ['--version'], { stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim();
const met = (ok) => (ok ? 'yes' : 'NO');
console.log(`rumpo web bench: ${os.cpus().length} CPUs, ${os.type()} ${os.release()}, ${version}, headless;`
  + ` ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC; run took ${Math.round((Date.now() - started) / 1000)} s`);
console.log('');
console.log('| figure | measured | goal | met |');
console.log('|---|---|---|---|');
console.log(`| download, gzip -9 (${download.rows.length} files, no font) | ${kB(download.gzip)} | < ${kB(GOALS.gzip)} | ${met(download.gzip < GOALS.gzip)} |`);
console.log(`| download, raw | ${kB(download.raw)} | | |`);
console.log(`| navigation to title in the widget's buffer, median / max (${NAVIGATIONS} loads, no cache) | ${ms(median(title.parsed))} / ${ms(title.parsed.at(-1))} | | |`);
console.log(`| navigation to title drawn, median / max | ${ms(median(title.drawn))} / ${ms(title.drawn.at(-1))} | < ${GOALS.titleMs} ms | ${met(title.drawn.at(-1) < GOALS.titleMs)} |`);
console.log(`| a bare page of the widget writing the title, drawn, median / max (loaded in turn with the game's) | ${ms(median(bare.drawn))} / ${ms(bare.drawn.at(-1))} | | |`);
console.log(`| title drawn against the bare page, ratio of the medians | ${bareRatio.toFixed(2)} | < ${GOALS.bareRatio} | ${met(bareRatio < GOALS.bareRatio)} |`);
console.log(`| key to changed cell in the buffer, median / p99 (${keys.buffer.length} keys) | ${ms(median(keys.buffer))} / ${ms(percentile(keys.buffer, 99))} | p99 < ${GOALS.keyP99Ms} ms | ${met(percentile(keys.buffer, 99) < GOALS.keyP99Ms)} |`);
console.log(`| key to that cell drawn, median / p99 | ${ms(median(keys.drawn))} / ${ms(percentile(keys.drawn, 99))} | | |`);
console.log(`| flick: finger's lift (pointerup) to its kana in the buffer, median / p99 (${flicks.buffer.length} gestures, 390x844) | ${ms(median(flicks.buffer))} / ${ms(percentile(flicks.buffer, 99))} | p99 < ${GOALS.keyP99Ms} ms | ${met(percentile(flicks.buffer, 99) < GOALS.keyP99Ms)} |`);
console.log(`| flick: lift to its kana drawn, median / p99; drawn in the frame after the lift | ${ms(median(flicks.drawn))} / ${ms(percentile(flicks.drawn, 99))}; ${(flicks.nextFrame * 100).toFixed(1)} % | every gesture | ${met(flicks.nextFrame === 1)} |`);
console.log(`| flick: the browser's own, touch's end to its pointerup, median / p99 | ${ms(median(flicks.dispatch))} / ${ms(percentile(flicks.dispatch, 99))} | | |`);
console.log(`| main thread busy while idle at a question (${idle.wall.toFixed(1)} s; timer ${idle.from} to ${idle.to}) | ${(idle.busy * 100).toFixed(2)} % (script ${(idle.script * 100).toFixed(2)} %) | < ${GOALS.idleBusy * 100} % | ${met(idle.busy < GOALS.idleBusy)} |`);
console.log('');
console.log('Files: ' + download.rows.map((r) => `${r.name} ${kB(r.raw)} (${kB(r.gzip)} gzip)`).join(', '));
