// The browser tests' harness: a static file server for the built site on
// 127.0.0.1, Debian's Chromium driven by puppeteer-core, and readers for the
// terminal widget's screen buffer.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const REPO = path.resolve(here, '..', '..');
export const SITE = path.resolve(process.env.RUMPO_SITE || path.join(REPO, 'build-web', 'site'));

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// Serves root on a free port of 127.0.0.1 (or on port, to stand in for
// the same site at another time), as any plain file server would; types
// overrides the content type of some extensions, as a misconfigured one.
export async function startServer(root = SITE, { port = 0, types = {} } = {}) {
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    throw new Error(`no site in ${root}: build it first (emcmake cmake -S . -B build-web && cmake --build build-web)`);
  }
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        'content-type': { ...TYPES, ...types }[path.extname(file)] || 'application/octet-stream',
        'cache-control': 'no-store',
      });
      response.end(data);
    });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url,
    port: server.address().port,
    close: () => new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); }),
  };
}

// Debian's Chromium, headless, with nothing that calls home.
export async function launchBrowser() {
  const args = [
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-gpu',
  ];
  // Chromium's sandbox refuses to run as root.
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.RUMPO_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
  });
}

// The file server and the browser of one test file: started before its
// tests and closed after them. Its fields are there once the tests run.
export function serveAndLaunch() {
  const site = {};
  before(async () => {
    site.server = await startServer();
    site.browser = await launchBrowser();
  });
  after(async () => {
    await site.browser?.close();
    await site.server?.close();
  });
  return site;
}

export const DESKTOP = { width: 1280, height: 900, deviceScaleFactor: 1 };
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Keeps everything the widget sends to the game, from the page's first
// moment (window.widgetInput): keys, and the widget's own replies. The
// empty key the page types to have a write parsed at once is no data and
// reaches no game.
function recordWidgetInput() {
  let value;
  window.widgetInput = [];
  Object.defineProperty(window, 'RUMPO', {
    configurable: true,
    get: () => value,
    set: (v) => {
      value = v;
      v.term.onData((data) => { if (data !== '') window.widgetInput.push(data); });
    },
  });
}

// Opens the page with a viewport and records every console error and page
// error, so that a test can insist there were none. beforeLoad runs in the
// page before its own scripts, on every load. browser may be a browser
// context too.
export async function openGame(browser, url, { viewport = DESKTOP, query = '', beforeLoad = null } = {}) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(recordWidgetInput);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`pageerror: ${error.message}`));
  page.on('requestfailed', (request) => errors.push(`request failed: ${request.url()}`));
  await page.setViewport(viewport);
  await page.goto(url + (query ? `?${query}` : ''), { waitUntil: 'load' });
  await page.waitForFunction(() => window.RUMPO && window.RUMPO.state === 'running');
  return { page, errors };
}

// body(context) in a browser context of its own (browser may be the
// browser), closed whatever happened: a localStorage, service workers and
// caches of its own. Gives what body gave.
export async function withContext(browser, body) {
  const context = await browser.createBrowserContext();
  try {
    return await body(context);
  } finally {
    await context.close();
  }
}

// The game's page opened as openGame opens it (browser and options as
// there), body(page) run on it, and then no error on the page insisted on;
// the page is closed whatever happened. Gives what body gave.
export async function withGame(browser, url, options, body) {
  const { page, errors } = await openGame(browser, url, options);
  try {
    const result = await body(page);
    assert.deepEqual(errors, [], 'no console errors on the page');
    return result;
  } finally {
    await page.close();
  }
}

// The widget's screen as text, one string a row, each full-width character
// once (the cell it covers on the right is skipped).
export function screenRows(page) {
  return page.evaluate(() => {
    const buffer = window.RUMPO.term.buffer.active;
    const rows = [];
    for (let y = 0; y < window.RUMPO.term.rows; y++) {
      const line = buffer.getLine(buffer.viewportY + y);
      rows.push(line ? line.translateToString(true) : '');
    }
    return rows;
  });
}

// The cells of one row: [{ x, chars, width }], wide characters once.
export function rowCells(page, y) {
  return page.evaluate((row) => {
    const buffer = window.RUMPO.term.buffer.active;
    const line = buffer.getLine(buffer.viewportY + row);
    const cells = [];
    for (let x = 0; line && x < line.length; x++) {
      const cell = line.getCell(x);
      if (cell.getWidth() === 0) continue;
      cells.push({ x, chars: cell.getChars(), width: cell.getWidth() });
    }
    return cells;
  }, y);
}

// The game's positions are passed to the terminal unchanged, and the
// terminal counts from 1, so its column or row 0 and 1 are the same cell:
// where the game's (column, row) lands in the widget's buffer (from 0).
export const cellX = (column) => Math.max(column, 1) - 1;
export const cellY = (row) => Math.max(row, 1) - 1;

// The text from the game's (column, row) to the end of that row, trailing
// blanks cut.
export async function textAt(page, column, row) {
  const cells = await rowCells(page, cellY(row));
  return cells.filter((c) => c.x >= cellX(column)).map((c) => c.chars || ' ').join('').trimEnd();
}

// Row r of the game's screen in rows as screenRows gives them.
export const gameRow = (rows, r) => rows[cellY(r)];

// Where the widget has drawn the last of chars in row y, in cells from the
// screen's left edge (its DOM renderer draws each row as text): the buffer
// may be right while the drawing drifts off the grid.
export function drawnColumn(page, y, chars) {
  return page.evaluate(async (row, wanted) => {
    // The widget draws on the next animation frame after it has parsed.
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    const cellWidth = screen.width / window.RUMPO.term.cols;
    const div = document.querySelectorAll('.xterm-rows > div')[row];
    const walker = document.createTreeWalker(div, NodeFilter.SHOW_TEXT);
    let found = null;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (let i = 0; i < node.data.length; i++) if (wanted.includes(node.data[i])) found = { node, i };
    }
    if (!found) return null;
    const range = document.createRange();
    range.setStart(found.node, found.i);
    range.setEnd(found.node, found.i + 1);
    return (range.getBoundingClientRect().left - screen.left) / cellWidth;
  }, y, chars);
}

export async function screenText(page) {
  return (await screenRows(page)).join('\n');
}

// Waits until the screen satisfies test(rows) and returns the rows; on a
// time-out the error shows the screen as it was.
export async function waitForScreen(page, test, what, timeout = 10000) {
  const deadline = Date.now() + timeout;
  let rows;
  for (;;) {
    rows = await screenRows(page);
    if (test(rows)) return rows;
    if (Date.now() > deadline) {
      throw new Error(`timed out waiting for ${what}; the screen:\n${rows.join('\n')}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

export function waitForText(page, text, timeout) {
  return waitForScreen(page, (rows) => rows.some((r) => r.includes(text)), JSON.stringify(text), timeout);
}

// Keys as the widget gets them from a keyboard, through its own key handler.
export async function press(page, ...keys) {
  for (const key of keys) await page.keyboard.press(key);
}

export async function type(page, text) {
  await page.keyboard.type(text);
}

// The multi-tap table as a player learns it from the rules page: the key of
// each kana and how many presses select it.
const KEY_ROWS = {
  1: 'あいうえおぁぃぅぇぉ',
  2: 'かきくけこ',
  3: 'さしすせそ',
  4: 'たちつてとっ',
  5: 'なにぬねの',
  6: 'はひふへほ',
  7: 'まみむめも',
  8: 'やゆよゃゅょ',
  9: 'らりるれろ',
  0: 'わをんー',
  '*': '゛゜',
};
const KANA_KEYS = new Map();
for (const [key, row] of Object.entries(KEY_ROWS)) {
  [...row].forEach((kana, i) => KANA_KEYS.set(kana, { key, presses: i + 1 }));
}

// The key of a kana and how many presses of it select it: { key, presses }.
export function kanaKey(kana) {
  const entry = KANA_KEYS.get(kana);
  if (!entry) throw new Error(`no key types ${kana}`);
  return entry;
}

// The presses that type word: each kana's key as often as needed, Right
// between two kana of the same key so that the second starts afresh, then
// Enter. Keys are puppeteer key names.
export function keysForAnswer(word) {
  const keys = [];
  let previous = null;
  for (const kana of word) {
    const entry = KANA_KEYS.get(kana);
    if (!entry) throw new Error(`no key types ${kana} (in ${word})`);
    if (entry.key === previous) keys.push('ArrowRight');
    for (let i = 0; i < entry.presses; i++) keys.push(entry.key);
    previous = entry.key;
  }
  keys.push('Enter');
  return keys;
}

// The question on the play screen: row 0 from column 10, after the level
// (レベル1 to 3) or, in practice, 練習 (level 0).
export function questionOf(rows) {
  const match = /^(?:レベル(\d)|練習)\s+(\S+)/.exec(rows[0]);
  return match ? { level: match[1] ? Number(match[1]) : 0, word: match[2] } : null;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Moves the page's clock on to the start of its next whole second. The
// countdown holds each digit until the whole-second clock moves on, so a
// digit shown just after this is up for about a second, where otherwise it
// is up for what is left of the second it began in, which may be nothing
// a test can see.
export async function toNextSecond(page) {
  await page.evaluate(() => {
    const { clock } = window.RUMPO;
    clock.advance(1000 - (clock.now() % 1000));
  });
}

// 'a' on the title, then the countdown and the question's pause of up to a
// second passed quickly by moving the page's clock on a second at a time
// (on a page whose clock runs slower than real time the pause would
// otherwise take that much longer); returns the first question's screen
// once its clock runs.
export async function startPlay(page) {
  await waitForText(page, 'ＲＵＭＰＯ！！');
  await press(page, 'a');
  return untilQuestion(page);
}

// From the countdown or a question's pause on, the page's clock moved a
// second at a time until a question's clock runs; its screen.
export async function untilQuestion(page) {
  const deadline = Date.now() + 10000;
  for (;;) {
    const rows = await screenRows(page);
    if (questionOf(rows) && gameRow(rows, 5).includes('秒経過')) return rows;
    if (Date.now() > deadline) throw new Error(`no question with its clock running came:\n${rows.join('\n')}`);
    await page.evaluate(() => window.RUMPO.clock.advance(1000));
    await sleep(20);
  }
}
