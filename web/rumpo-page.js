// The page around the game: the terminal widget, the on-screen keypad, the
// clock and the waits that the C++ side (console/web/web_platform.cpp)
// suspends on.
//
// The game is the same program as on a terminal. Every game is a fresh
// instance of the one compiled WebAssembly module, so playing again needs
// no reload and starts from the same state as a new process. ?practice=1
// starts it as `rumpo --practice`, and the stats view is `rumpo --stats`
// run in an instance of its own: the history is the program's, kept in
// localStorage by its web backend (console/web/storage.cpp).
import { Terminal } from './xterm/xterm.js';

import {
  pageOptions, setUpAccessibility, NOTICE_SCREEN, NOTICE_NEXT_PRESS, NOTICE_STORAGE, STORAGE_READ_REFUSED,
  STORAGE_WRITE_REFUSED, STORAGE_FULL, SCREEN_TITLE, SCREEN_RULES,
  SCREEN_COUNTDOWN, SCREEN_QUESTION, SCREEN_COMMENT, SCREEN_TIME_UP, SCREEN_ALL_CLEAR, SCREEN_GAME_OVER,
  SCREEN_SUMMARY,
} from './rumpo-a11y.js';

// The widget's font list is the page's CSS (--terminal-font in rumpo.css).
const FONT_FAMILY = getComputedStyle(document.documentElement)
  .getPropertyValue('--terminal-font').trim() || 'monospace';

// The terminal the game was written for.
const COLUMNS = 80;
const ROWS = 25;

// What each key of the on-screen keypad sends: the same bytes the keyboard
// sends through the widget (the arrows as a terminal's cursor keys), and
// where it sits on the keypad's four rows of four (row / column / row end /
// column end).
const KEYPAD = [
  { label: '1', sub: 'あ', send: '1', area: 'k1', at: '1 / 1' },
  { label: '2', sub: 'か', send: '2', area: 'k2', at: '1 / 2' },
  { label: '3', sub: 'さ', send: '3', area: 'k3', at: '1 / 3' },
  { label: '4', sub: 'た', send: '4', area: 'k4', at: '2 / 1' },
  { label: '5', sub: 'な', send: '5', area: 'k5', at: '2 / 2' },
  { label: '6', sub: 'は', send: '6', area: 'k6', at: '2 / 3' },
  { label: '7', sub: 'ま', send: '7', area: 'k7', at: '3 / 1' },
  { label: '8', sub: 'や', send: '8', area: 'k8', at: '3 / 2' },
  { label: '9', sub: 'ら', send: '9', area: 'k9', at: '3 / 3' },
  { label: '*', sub: '゛゜', send: '*', area: 'kstar', at: '4 / 1' },
  { label: '0', sub: 'わ', send: '0', area: 'k0', at: '4 / 2' },
  { label: '-', sub: '削除', send: '-', area: 'kminus', at: '4 / 3' },
  { label: '←', sub: '左へ', send: '\x1b[D', area: 'left', at: '1 / 4' },
  { label: '→', sub: '右へ', send: '\x1b[C', area: 'right', at: '2 / 4' },
  { label: 'Enter', sub: '確定', send: '\r', area: 'enter', at: '3 / 4' },
  { label: 'a', sub: 'はじめる', send: 'a', area: 'a' },
  { label: 'b', sub: 'ルール', send: 'b', area: 'b' },
  { label: '次へ', sub: 'どれかのキー', send: ' ', area: 'next' },
];

// The way out of a game, in the fourth column's last row: in practice Esc,
// which ends the run with its summary (the key decoder takes a lone ESC
// for the Esc key once its escape time has passed with nothing after it);
// in the game やめる, which is Ctrl+C.
const ESC_KEY = { label: 'Esc', sub: '練習を\n終える', send: '\x1b', area: 'esc', at: '4 / 4' };
const QUIT_KEY = { label: 'やめる', sub: 'Ctrl+C', send: '\x03', area: 'quit', at: '4 / 4' };

// The screens the game tells of (console/notice.h), and what the keypad
// has on each: the keys that act there and where they go, the others
// hidden. The edit keys only act on a question; the title takes a and b,
// the rules pages any key (a on the second starts the game), the comment
// and the time-up any key. During play the way out stays.
const EDIT_KEYS = KEYPAD.filter((key) => key.at).map((key) => key.area);
function keysOn(screen, page) {
  const out = practice ? 'esc' : 'quit';
  switch (screen) {
    // The title and the rules pages have one row of keys (rumpo.css), which
    // leaves the terminal the more room for their 25 rows.
    case SCREEN_TITLE: return { a: '1 / 1 / 2 / 3', b: '1 / 3 / 2 / 5' };
    case SCREEN_RULES:
      return page === 2 ? { a: '1 / 1 / 2 / 3', next: '1 / 3 / 2 / 5' } : { next: '1 / 1 / 2 / 5' };
    case SCREEN_COUNTDOWN: return practice ? {} : { [out]: '4 / 4' };
    case SCREEN_QUESTION: return Object.fromEntries([...EDIT_KEYS, out].map((k) => [k, null]));
    case SCREEN_COMMENT:
    case SCREEN_TIME_UP:
      return practice ? { next: '1 / 1 / 5 / 5' } : { next: '1 / 1 / 4 / 5', [out]: '4 / 4' };
    default: return {};
  }
}

// The tutor's next press as the game gives it (its key code) and the key
// of the page's keypad that makes it.
const KEY_OF_CODE = {
  42: 'kstar', 45: 'kminus', 75: 'left', 77: 'right', 13: 'enter',
  48: 'k0', 49: 'k1', 50: 'k2', 51: 'k3', 52: 'k4', 53: 'k5', 54: 'k6', 55: 'k7', 56: 'k8', 57: 'k9',
};

// Results of the waits, as web_platform.cpp reads them.
const WAIT_TIMED_OUT = 0;
const WAIT_INPUT = 1;
const WAIT_INTERRUPTED = -2;

// The exit status of a game ended by Ctrl+C (128 + SIGINT).
const STATUS_INTERRUPTED = 130;

const CTRL_C = 3;

// The page's clock. ?speed=N runs it N times as fast (timers too) and
// clock.advance(ms) moves it on at once, so that a test need not sit out a
// question's time limit in real time.
function makeClock(params) {
  const speed = Math.max(Number(params.get('speed')) || 1, 0.01);
  const wallStart = Date.now();
  const perfStart = performance.now();
  let offset = 0;
  const timers = new Set();
  return {
    speed,
    now() {
      return Math.floor(wallStart + (performance.now() - perfStart) * speed + offset);
    },
    // Like setTimeout, in the clock's time; returns a cancel function.
    after(ms, fn) {
      const entry = { fn };
      entry.id = setTimeout(() => { timers.delete(entry); fn(); }, ms / speed);
      timers.add(entry);
      return () => { clearTimeout(entry.id); timers.delete(entry); };
    },
    // Moves the clock on by ms and fires every pending timer: whoever waits
    // reads the clock again and sees how far it went.
    advance(ms) {
      offset += ms;
      for (const entry of [...timers]) {
        clearTimeout(entry.id);
        timers.delete(entry);
        entry.fn();
      }
    },
  };
}

// What the C++ side calls (Module.rumpoHost): one per game. Input goes into
// a queue; a wait parks one resolver, which the next input, its timer or an
// interrupt settles. Ctrl+C outside a blocked key read interrupts the game
// as a terminal's interrupt character does, and like a terminal it throws
// away what was typed before.
function makeHost(term, clock, onNotice) {
  const queue = [];
  let blocked = false;
  let interrupted = false;
  let parked = null;

  // The program's writes of one run, up to its next wait, go to the widget
  // as one write: a screen is drawn in a few. The first is parsed at once,
  // so that the title the page waits for is in the frame after the game's
  // start. The widget shows no cursor before it has had the focus or been
  // told to switch screens, and on a phone it never gets the focus: the
  // first write begins with a switch to the main screen, where the widget
  // is, which shows it and changes nothing else. (Through the alternate
  // screen and back costs the widget its scroll area's updates, twice.)
  let output = null;
  let first = true;
  function flush() {
    const chunks = output;
    output = null;
    const bytes = new Uint8Array(chunks.reduce((n, chunk) => n + chunk.length, 0));
    chunks.reduce((at, chunk) => { bytes.set(chunk, at); return at + chunk.length; }, 0);
    if (first) {
      first = false;
      writeAtOnce(bytes);
    } else {
      term.write(bytes);
    }
  }

  function settle(result) {
    const p = parked;
    if (p === null) return;
    parked = null;
    p.cancel();
    p.resolve(result);
  }

  function park(ms, wantsInput) {
    return new Promise((resolve) => {
      if (interrupted) { resolve(WAIT_INTERRUPTED); return; }
      if (wantsInput && queue.length > 0) { resolve(WAIT_INPUT); return; }
      const cancel = ms >= 0 ? clock.after(ms, () => settle(WAIT_TIMED_OUT)) : () => {};
      parked = { resolve, cancel, wantsInput };
    });
  }

  return {
    get interrupted() { return interrupted; },
    input(bytes) {
      if (interrupted) return;
      if (!blocked && bytes.includes(CTRL_C)) {
        interrupted = true;
        queue.length = 0;
        settle(WAIT_INTERRUPTED);
        return;
      }
      for (const b of bytes) queue.push(b);
      if (parked !== null && parked.wantsInput) settle(WAIT_INPUT);
    },
    write(bytes) {
      if (output === null) {
        output = first ? [encoder.encode('\x1b[?47l')] : [];
        queueMicrotask(flush);
      }
      output.push(bytes);
    },
    take(view) {
      if (interrupted) return WAIT_INTERRUPTED;
      const n = Math.min(view.length, queue.length);
      for (let i = 0; i < n; i++) view[i] = queue[i];
      queue.splice(0, n);
      return n;
    },
    wait(ms) { return park(ms, true); },
    sleep(ms) { return park(ms, false); },
    now() { return clock.now(); },
    setBlocked(b) { blocked = b; },
    notice(notice) { onNotice(notice); },
  };
}

// The word bank, a file of the site's own whose name carries a hash of its
// content (the build writes the name here): fetched once, when a practice
// run or the stats view first needs it, never for the plain game, so that
// its title comes as soon as before.
const WORD_BANK_FILE = '@RUMPO_WORD_BANK_FILE@';
let wordBank = null;
function fetchWordBank() {
  if (wordBank === null) {
    wordBank = fetch(WORD_BANK_FILE).then((response) => {
      if (!response.ok) throw new Error(`${WORD_BANK_FILE}: HTTP ${response.status}`);
      return response.arrayBuffer();
    }).then((bytes) => new Uint8Array(bytes));
    // A failed fetch is tried again next time.
    wordBank.catch(() => { wordBank = null; });
  }
  return wordBank;
}

// Hands the bank's bytes to an instance before its main runs.
function giveWordBank(module, bytes) {
  const at = module._malloc(bytes.length);
  module.HEAPU8.set(bytes, at);
  module._rumpo_set_word_bank(at, bytes.length);
}

// The compiled module, one for all games: the game's code is the largest
// file and the last one the title waits for, so the page's head
// (index.html) fetches and compiles it, in the background while the widget
// and this module come and run.
function compileGame() {
  return window.rumpoGameCode;
}

const params = new URLSearchParams(location.search);
const clock = makeClock(params);
const practice = params.get('practice') === '1';
// ?nocolor and ?timescale (rumpo-a11y.js) are asked again for each game.
const options = pageOptions(params);
const gameArguments = () => [...(practice ? ['--practice'] : []), ...options.gameArguments()];
const encoder = new TextEncoder();

const coarsePointer = window.matchMedia('(pointer: coarse)').matches;

// The terminal's size: the largest font (in half pixels) at which the
// part of its cells in view fits the room the page's grid leaves it, with
// the keypad beside the terminal or below it, whichever gives the larger
// font. Where all 80x25 cells fit at a legible size they are all in view,
// on every screen. Where they do not (a phone), the screens of play show
// the play area only, at a legible size: its first columns and rows, the
// rest clipped; in practice the tutor's columns too where they fit
// legibly. The title, the rules and the summary are shown whole, smaller,
// or on a phone held upright with their first columns in view and the rest
// a sideways scroll away.
const scroller = document.getElementById('screen-scroller');
const turnHint = document.getElementById('turn-hint');
const MAX_FONT_PX = 20;
const MIN_FONT_PX = 6;
const LEGIBLE_FONT_PX = 12;
// The play area: a level-3 question and its answer end by column 30, the
// countdown's digits by column 33 and row 13, the practice tutor's hint
// on row 8, the endings by row 5.
const PLAY_COLUMNS = 34;
const PLAY_ROWS = 14;
// The cells each view shows, from the top left.
const VIEWS = {
  whole: { columns: COLUMNS, rows: ROWS },
  part: { columns: PLAY_COLUMNS, rows: ROWS },
  play: { columns: PLAY_COLUMNS, rows: PLAY_ROWS },
  tutor: { columns: COLUMNS, rows: PLAY_ROWS },
};
// The terminal's own padding and the scroller's border, on each side.
const FRAME_PX = 4 + 1;

function screenBox() {
  return document.querySelector('.xterm-screen').getBoundingClientRect();
}

// The font's cell at 1 px, measured as the widget measures it (a run of
// W at a large size, the line box of the font list); measured once per
// set of loaded fonts, since the widget's own measure is slow to redo at
// every size tried.
let fontMetrics = null;
function cellPerPx() {
  if (fontMetrics === null) {
    const probe = document.createElement('span');
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;font-size:100px;line-height:normal';
    probe.style.fontFamily = FONT_FAMILY;
    probe.textContent = 'W'.repeat(32);
    document.body.append(probe);
    const box = probe.getBoundingClientRect();
    probe.remove();
    fontMetrics = { width: box.width / 32 / 100, height: box.height / 100 };
  }
  return fontMetrics;
}

// The largest font in half pixels whose cells, as estimated, fit.
function estimatedFont(width, height, { columns, rows }) {
  const cell = cellPerPx();
  const size = Math.min(width / (columns * cell.width), height / (rows * cell.height), MAX_FONT_PX);
  return Math.max(MIN_FONT_PX, Math.floor(size * 2) / 2);
}

// Whether the widget's cells at px may fit, from what the widget's own
// measure will find (a W on a canvas, the font's ascent and descent, its
// cells in whole device pixels), without changing its font: each change
// costs the widget a new measure and a redraw of its rows. Where the
// browser cannot say (no OffscreenCanvas), they may.
let measureContext;
function widgetMayFit(px, width, height, { columns, rows }) {
  if (measureContext === undefined) {
    measureContext = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(1, 1).getContext('2d') : null;
  }
  if (!measureContext) return true;
  measureContext.font = `${px}px ${FONT_FAMILY}`;
  const glyph = measureContext.measureText('W');
  if (glyph.fontBoundingBoxAscent === undefined) return true;
  const dpr = window.devicePixelRatio || 1;
  const cellHeight = Math.ceil((glyph.fontBoundingBoxAscent + glyph.fontBoundingBoxDescent) * dpr);
  const screenWidth = Math.round(glyph.width * dpr * COLUMNS) / dpr;
  const screenHeight = Math.round(cellHeight * ROWS) / dpr;
  return (screenWidth / COLUMNS) * columns <= width && (screenHeight / ROWS) * rows <= height;
}

// The widget's cells are rounded to whole device pixels: the estimate is
// checked on the widget itself, and a half pixel down until it fits (a
// half pixel up where that still fits); sizes that cannot fit are passed
// over without a change of the widget's font.
function settleFont(size, width, height, { columns, rows }) {
  const fits = (px) => {
    if (!widgetMayFit(px, width, height, { columns, rows })) return false;
    if (term.options.fontSize !== px) term.options.fontSize = px;
    const box = screenBox();
    return (box.width / COLUMNS) * columns <= width && (box.height / ROWS) * rows <= height;
  };
  if (size < MAX_FONT_PX && fits(size + 0.5)) return size + 0.5;
  return largestFitting(size, fits);
}

// The largest size from px down, in half pixels, that fits as fits says.
function largestFitting(px, fits) {
  while (px > MIN_FONT_PX && !fits(px)) px -= 0.5;
  return px;
}

function arrange({ layout, view }) {
  document.body.dataset.layout = layout;
  document.body.dataset.view = view;
  turnHint.hidden = view !== 'part';
}

function tryArrangement(layout, view) {
  arrange({ layout, view });
  // The room the grid gives, not the clip of the view fitted last.
  document.body.style.setProperty('--view-width', 'none');
  document.body.style.setProperty('--view-height', 'none');
  const box = scroller.getBoundingClientRect();
  const width = box.width - 2 * FRAME_PX;
  // A sideways scroll bar takes room below the rows where scroll bars are
  // not drawn over the content.
  const bar = view === 'part' && !coarsePointer ? 16 : 0;
  const height = box.height - 2 * FRAME_PX - bar;
  return { layout, view, width, height, size: estimatedFont(width, height, VIEWS[view]) };
}

// The view beside or below with the larger font, as estimated (beside
// where the two are equal).
function bestLayout(view) {
  const beside = tryArrangement('beside', view);
  const below = tryArrangement('below', view);
  return beside.size >= below.size ? beside : below;
}

// The screens whose text is the play area: a question, its comment or
// time-up, the countdown before and the ending after.
const PLAY_SCREENS = new Set([SCREEN_COUNTDOWN, SCREEN_QUESTION, SCREEN_COMMENT, SCREEN_TIME_UP,
  SCREEN_ALL_CLEAR, SCREEN_GAME_OVER]);
let screenShown = null;
const playing = () => PLAY_SCREENS.has(screenShown);

// The arrangement with the largest font, as estimated, for the screen up.
function bestArrangement() {
  let best = bestLayout('whole');
  if (best.size >= LEGIBLE_FONT_PX) {
    // Found at once: the view a desktop keeps on every screen.
  } else if (playing()) {
    const tutor = practice ? bestLayout('tutor') : null;
    best = tutor !== null && tutor.size >= LEGIBLE_FONT_PX ? tutor : bestLayout('play');
  } else {
    const part = tryArrangement('below', 'part');
    if (part.size > best.size * 1.15) best = part;
  }
  arrange(best);
  return best;
}

function fitScreen() {
  fitTo(bestArrangement());
}

// The widget's font settled for an arrangement, and the play views' clip.
function fitTo(best) {
  const view = VIEWS[best.view];
  term.options.fontSize = settleFont(best.size, best.width, best.height, view);
  const box = screenBox();
  // The play views clip the scroller to the cells they show.
  document.body.style.setProperty('--view-width', `${(box.width / COLUMNS) * view.columns + 2 * FRAME_PX}px`);
  document.body.style.setProperty('--view-height', `${(box.height / ROWS) * view.rows + 2 * FRAME_PX}px`);
}

const term = new Terminal({
  cols: COLUMNS,
  rows: ROWS,
  scrollback: 0,
  fontFamily: FONT_FAMILY,
  lineHeight: 1,
  cursorBlink: false,
  cursorStyle: 'block',
  // On a phone the widget never has the focus; the cursor still marks the
  // slot being typed.
  cursorInactiveStyle: 'block',
  theme: { background: '#101418', foreground: '#d8dee4', cursor: '#f0c674' },
});
// Tab moves the focus through the page (the header's links and buttons,
// the keypad) instead of going to the game, which has no use for it.
term.attachCustomKeyEventHandler((event) => event.key !== 'Tab');

const endedBox = document.getElementById('ended');
const endedText = document.getElementById('ended-text');
const endedMessages = document.getElementById('ended-messages');
const againButton = document.getElementById('again');
const endedStatsButton = document.getElementById('ended-stats');
const statsDialog = document.getElementById('stats');
const statsOpenButton = document.getElementById('stats-open');
const statsText = document.getElementById('stats-text');
const statsWarnings = document.getElementById('stats-warnings');

let game = null;   // { host, module } while a game runs
let widgetWritten = false;   // whether a game has written to the widget
let state = 'loading';

// Set while the ending screen is up and its new-game button was pressed:
// the press was the key the ending waits for, and the next game starts
// as soon as this one has ended.
let restartWanted = false;

function send(bytes) {
  if (state === 'running' && game !== null) {
    game.host.input(bytes);
  } else if (state === 'ended' && bytes.includes(13)) {
    startGame();
  }
}

// The widget parses what it is given on a timer of its own, after the
// page's next frame where one is due, except just after a key typed into
// it: then at once, so that the echo is in that frame. The page's own keys
// (the keypad, keys typed elsewhere in the page) are given to it as typed
// keys, for the same echo. So is an empty key before a write the page
// waits on (writeAtOnce), which the game never sees.
term.onData((data) => { if (data !== '') send(encoder.encode(data)); });
const typeKey = (text) => term.input(text, true);
function writeAtOnce(bytes) {
  typeKey('');
  term.write(bytes);
}
term.onBinary((data) => send(Uint8Array.from(data, (c) => c.charCodeAt(0) & 0xff)));

const keypad = document.getElementById('keypad');
const keyButtons = new Map();  // area -> button

function buildKeypad() {
  for (const key of [...KEYPAD, practice ? ESC_KEY : QUIT_KEY]) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'key';
    button.dataset.key = key.area;
    if (key.at) button.style.gridArea = key.at;
    button.setAttribute('aria-label', `${key.label} ${key.sub.replace('\n', '')}`);
    const main = document.createElement('span');
    main.className = 'key-main';
    main.textContent = key.label;
    const sub = document.createElement('span');
    sub.className = 'key-sub';
    sub.textContent = key.sub;
    button.append(main, sub);
    // The keyboard stays with the terminal: a press on the keypad does not
    // take the focus, and with a mouse gives it back to the terminal where
    // something else had taken it. A touch leaves the focus alone: a
    // hardware keyboard's keys reach the game from anywhere in the page.
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      typeKey(key.send);
      if (!coarsePointer && !statsDialog.open) term.focus();
    });
    keypad.append(button);
    keyButtons.set(key.area, button);
  }
  expectTitle();
}

// The keys of one screen (keysOn), or the keypad's sixteen keys in their
// places before the game has said which screen is up; the tutor's light
// goes out with any change.
function showKeys(screen, page) {
  const shown = screen === null ? null : keysOn(screen, page);
  for (const [area, button] of keyButtons) {
    const home = [...KEYPAD, ESC_KEY, QUIT_KEY].find((k) => k.area === area).at;
    const at = shown === null ? (home ? null : undefined) : shown[area];
    button.hidden = at === undefined;
    button.style.gridArea = at || home || '';
    button.classList.remove('lit');
    delete button.dataset.count;
  }
}

// The tutor's next press, lit on the keypad: the key and, for a kana, how
// many presses of it select the kana.
function lightKey(notice) {
  for (const button of keyButtons.values()) {
    button.classList.remove('lit');
    delete button.dataset.count;
  }
  const button = keyButtons.get(KEY_OF_CODE[notice.key]);
  if (!button) return;
  button.classList.add('lit');
  if (/^k[0-9]$|^kstar$/.test(button.dataset.key)) button.dataset.count = String(notice.count);
  const label = button.getAttribute('aria-label').split(' ')[0];
  keypad.setAttribute('aria-description',
    `次: ${label}${button.dataset.count ? ` を ${notice.count}回` : ''}${notice.text ? `（${notice.text}）` : ''}`);
}

const SCREEN_NAMES = ['title', 'rules', 'play', 'play', 'play', 'play', 'ending', 'ending', 'ending'];

// The screen the game has up, and the view that goes with it: a change
// between the play area and the whole screen fits the terminal anew.
// So does a change of the keypad's rows: one on the title and the rules
// pages, four elsewhere.
const oneRowOfKeys = () => screenShown === SCREEN_TITLE || screenShown === SCREEN_RULES;
function showScreen(screen) {
  const was = [playing(), oneRowOfKeys()];
  screenShown = screen;
  // (Before the widget is open, its opening fit is still to come.)
  if ((playing() !== was[0] || oneRowOfKeys() !== was[1]) && term.element) fitSoon();
  if (screen === SCREEN_QUESTION) scroller.scrollLeft = 0;
}

// The screen the game shows (page: the rules page's number): its name on
// the page, its keys, its view.
function showGameScreen(screen, page) {
  document.body.dataset.screen = SCREEN_NAMES[screen] || 'other';
  keypad.dataset.screen = String(screen);
  // The history's dialog would stop no clock: not offered while a timed
  // question runs.
  statsOpenButton.disabled = !practice && screen >= SCREEN_COUNTDOWN && screen <= SCREEN_TIME_UP;
  showKeys(screen, page);
  if (screen === SCREEN_ALL_CLEAR || screen === SCREEN_GAME_OVER || screen === SCREEN_SUMMARY) {
    showEndingOffer(screen);
  }
  showScreen(screen);
}

// Every game opens on the title: its keys and its view are there before
// the game has said so, so that its notice changes nothing of the layout
// (a change of the widget's font on the way to the title's first frame).
function expectTitle() {
  showGameScreen(SCREEN_TITLE, 0);
}

function onNotice(notice) {
  if (notice.kind === NOTICE_SCREEN) {
    showGameScreen(notice.value, notice.page);
  } else if (notice.kind === NOTICE_NEXT_PRESS) {
    lightKey(notice);
  } else if (notice.kind === NOTICE_STORAGE) {
    storageFaults.push(notice);
  }
}

// The faults of the history's store as the web backend tells them
// (NOTICE_STORAGE), in the page's words: Japanese, then a short English
// line, as the page's other messages.
const STORAGE_FAULT_TEXTS = {
  [STORAGE_READ_REFUSED]: '練習の記録を読めませんでした。ブラウザーがこのサイトの保存領域（localStorage）を使わせません。\n'
    + 'The browser refused to read the practice history.',
  [STORAGE_WRITE_REFUSED]: '練習の記録を保存できませんでした。ブラウザーがこのサイトの保存領域（localStorage）への書き込みを拒みました。\n'
    + 'The browser refused to keep the practice record.',
  [STORAGE_FULL]: '練習の記録を保存できませんでした。このサイトの保存領域がいっぱいです。\n'
    + 'The browser\'s storage for this site is full: the record was not kept.',
};

// The faults the running game's store has told, for its end.
let storageFaults = [];

// What the program wrote to standard error, each line that reports a
// store's fault in the page's words instead: the line carries the reason
// the notice gave, whatever the program said around it. The page's words
// name no file, so the same fault told of two (the history and the record
// of a run cut off, when the browser refuses the whole store) is said once.
function wordedMessages(lines, faults) {
  const worded = lines.map((line) => {
    const fault = faults.find((f) => f.text && line.includes(f.text));
    return fault && STORAGE_FAULT_TEXTS[fault.value] ? STORAGE_FAULT_TEXTS[fault.value] : line;
  });
  return worded.filter((text, i) => !Object.values(STORAGE_FAULT_TEXTS).includes(text)
    || worded.indexOf(text) === i);
}

// The ending screen waits for one key and then the game ends: its
// new-game button is that key and the new game at once.
function showEndingOffer(screen) {
  endedText.textContent = screen === SCREEN_SUMMARY ? '練習の結果です。' : screen === SCREEN_ALL_CLEAR
    ? 'クリアしました！' : 'ゲームオーバー。';
  endedMessages.hidden = true;
  endedBox.hidden = false;
}

// messages: what the program wrote to standard error, which a terminal
// would show after the game (a history the browser would not keep).
function showEnded(status, messages) {
  const faults = storageFaults;
  storageFaults = [];
  state = 'ended';
  showKeys(SCREEN_ALL_CLEAR);
  statsOpenButton.disabled = false;
  document.body.dataset.screen = 'ended';
  if (restartWanted) {
    restartWanted = false;
    if (messages.length === 0) {
      startGame();
      return;
    }
  }
  const interrupted = status === STATUS_INTERRUPTED;
  const what = interrupted ? '中断しました（Ctrl+C）' : practice ? '練習終了' : 'ゲーム終了';
  const again = practice ? 'Enter でもう一度練習できます' : 'Enter でもう一度遊べます';
  const colour = options.noColor() ? '1' : '1;36';
  // A full stop of full width between the two: a dash such as ― is of
  // ambiguous width, one cell to the terminal and two in a Japanese font.
  term.write(`\x1b[m\x1b[?25l\x1b[${ROWS};1H\x1b[2K\x1b[${colour}m${what}。${again}\x1b[m`);
  a11y.announce(`${what}。${again}`);
  if (interrupted) {
    endedText.textContent = 'ゲームを中断しました。 The game was interrupted.';
  } else if (practice) {
    endedText.textContent = '練習が終わりました。 The practice run has ended.';
  } else {
    endedText.textContent = 'ゲームが終わりました。 The game has ended.';
  }
  endedMessages.textContent = wordedMessages(messages, faults).join('\n');
  endedMessages.hidden = messages.length === 0;
  endedBox.hidden = false;
  document.body.dataset.state = 'ended';
  againButton.focus({ preventScroll: true });
}

function showFailure(error) {
  state = 'failed';
  document.body.dataset.state = 'failed';
  // A fetch that failed (or a broken file) may do better a moment later:
  // a retry loads the page again.
  endedText.textContent = `ゲームを読み込めませんでした。 The game could not be loaded: ${error && error.message ? error.message : error}`;
  againButton.textContent = '再読み込み / Retry';
  againButton.onclick = () => location.reload();
  showKeys(SCREEN_ALL_CLEAR);
  endedBox.hidden = false;
  console.error(error);
}

// main(argc, argv) with "rumpo" and args (ASCII), as a shell would start
// it: the pointers, a null, then the strings.
async function runMain(module, args) {
  const words = ['rumpo', ...args];
  const table = 4 * (words.length + 1);
  const size = words.reduce((sum, word) => sum + word.length + 1, table);
  const argv = module._malloc(size);
  let at = argv + table;
  words.forEach((word, i) => {
    module.setValue(argv + 4 * i, at, 'i32');
    module.stringToUTF8(word, at, word.length + 1);
    at += word.length + 1;
  });
  module.setValue(argv + 4 * words.length, 0, 'i32');
  try {
    return await module.ccall('main', 'number', ['number', 'number'], [words.length, argv], { async: true });
  } catch (error) {
    if (error && error.name === 'ExitStatus') return error.status;
    throw error;
  } finally {
    // A store the program held (console/web/storage.cpp) is let go of with
    // the program, however it ended, as a process's are.
    if (module.rumpoHeld) for (const release of module.rumpoHeld.values()) release();
  }
}

// A fresh instance of the compiled module; settings are the Module's.
async function makeInstance(settings) {
  const compiled = await compileGame();
  return new Promise((resolve, reject) => {
    createRumpo({
      ...settings,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled), reject);
        return {};
      },
    }).then(resolve, reject);
  });
}

async function startGame() {
  state = 'starting';
  endedBox.hidden = true;
  restartWanted = false;
  expectTitle();
  document.body.dataset.state = 'running';
  // The game before left its screen and modes in the widget; the first game
  // has a fresh one, which a reset would only rebuild (its buffers, its
  // rows redrawn) on the way to the title.
  if (widgetWritten) term.reset();
  widgetWritten = true;
  // The keypad and the accessibility announcements both follow the game's
  // notices.
  const host = makeHost(term, clock, (notice) => {
    onNotice(notice);
    a11y.notice(notice);
  });
  const messages = [];
  let module;
  try {
    // Fetched beside the module's compilation, not after it.
    const bank = practice ? fetchWordBank() : null;
    module = await makeInstance({
      rumpoHost: host,
      print: (text) => console.log(text),
      printErr: (text) => { console.warn(text); messages.push(text); },
    });
    if (bank !== null) giveWordBank(module, await bank);
  } catch (error) {
    showFailure(error);
    return;
  }
  game = { host, module };
  state = 'running';
  let status;
  try {
    // main runs up to its first wait before the call returns, and its
    // bytes are parsed on the way out (writeAtOnce): the frame after this
    // task draws the title. The focus comes after that frame, not before
    // it, where its work (the widget's and the page's reply to it, an
    // update of the page's style) held the frame up. A key pressed
    // meanwhile reaches the game all the same (the page's keydown below).
    const running = runMain(module, gameArguments());
    requestAnimationFrame(() => setTimeout(() => {
      if (!coarsePointer && !statsDialog.open) term.focus();
    }));
    status = await running;
  } catch (error) {
    showFailure(error);
    return;
  } finally {
    game = null;
  }
  showEnded(status, messages);
}

// The stats view: what `rumpo --stats --lang ja` prints, from an instance
// of its own beside the game (which goes on, and gets no keys while the
// view is open). Its host takes the store's notices alone.
async function showStats() {
  statsDialog.dataset.state = 'loading';
  statsText.textContent = '…';
  statsWarnings.hidden = true;
  if (!statsDialog.open) statsDialog.showModal();
  const out = [];
  const err = [];
  const faults = [];
  try {
    // The keypad picture tells which rows are in play, which needs the
    // bank's words.
    const bank = fetchWordBank();
    const module = await makeInstance({
      rumpoHost: { notice: (notice) => { if (notice.kind === NOTICE_STORAGE) faults.push(notice); } },
      print: (text) => out.push(text),
      printErr: (text) => err.push(text),
    });
    giveWordBank(module, await bank);
    const status = await runMain(module, ['--stats', '--lang', 'ja']);
    showStatsText(out.join('\n'));
    statsWarnings.textContent = wordedMessages(err, faults).join('\n');
    statsWarnings.hidden = err.length === 0;
    statsDialog.dataset.state = status === 0 ? 'shown' : 'failed';
  } catch (error) {
    statsText.textContent = `記録を読めませんでした: ${error && error.message ? error.message : error}`;
    statsDialog.dataset.state = 'failed';
    console.error(error);
  }
}

// The printer lines its columns up in terminal cells, and counts the
// block characters of its bars (▁ to █, ░) one cell, as a terminal does;
// a Japanese font draws them full width, two. Each run of them is drawn
// squeezed into as many half-width cells as it has characters.
function showStatsText(text) {
  statsText.style.fontSize = '';
  statsText.replaceChildren();
  text.split(/([\u2580-\u259f]+)/).forEach((part, i) => {
    if (i % 2 === 0) {
      statsText.append(part);
      return;
    }
    const run = document.createElement('span');
    run.className = 'cells';
    run.style.setProperty('--cells', String(part.length));
    const glyphs = document.createElement('span');
    glyphs.textContent = part;
    run.append(glyphs);
    statsText.append(run);
  });
  const width = (chars) => {
    const probe = document.createElement('span');
    probe.textContent = chars.repeat(20);
    statsText.append(probe);
    const px = probe.getBoundingClientRect().width / 20;
    probe.remove();
    return px;
  };
  const fontPx = parseFloat(getComputedStyle(statsText).fontSize);
  const cell = width('0');
  statsText.style.setProperty('--cell', `${cell / fontPx}em`);
  statsText.style.setProperty('--squeeze', String(cell / width('\u2588')));
  fitStatsText();
}

// The text's lines are written narrow enough for a phone at the view's
// font; a narrower screen or wider fonts take a smaller font, down to one
// still legible, before the text scrolls sideways.
const STATS_MIN_FONT_PX = 9;
function fitStatsText() {
  statsText.style.fontSize = '';
  let size = parseFloat(getComputedStyle(statsText).fontSize);
  while (size > STATS_MIN_FONT_PX && statsText.scrollWidth > statsText.clientWidth) {
    size -= 0.5;
    statsText.style.fontSize = `${size}px`;
  }
}
window.addEventListener('resize', () => { if (statsDialog.open) fitStatsText(); });

// The way to the other mode: the same address with ?practice=1 put in or
// taken out, the rest (?speed) kept.
function setUpModes() {
  const other = new URLSearchParams(params);
  if (practice) {
    other.delete('practice');
  } else {
    other.set('practice', '1');
  }
  const link = document.getElementById('mode-link');
  const query = other.toString();
  link.href = `${location.pathname}${query ? `?${query}` : ''}`;
  link.textContent = practice ? 'ふつうのゲームへ' : '練習モード';
  link.title = practice ? 'The game with its time limits' : 'Practice: no time limit, a keypad tutor, a history';
  document.body.dataset.mode = practice ? 'practice' : 'game';
  againButton.textContent = practice ? 'もう一度練習する' : 'もう一度遊ぶ';
  endedStatsButton.hidden = !practice;
}

let fitPending = false;
function fitSoon() {
  if (fitPending) return;
  fitPending = true;
  requestAnimationFrame(() => { fitPending = false; fitScreen(); });
}
window.addEventListener('resize', fitSoon);
window.addEventListener('orientationchange', fitSoon);
document.querySelector('.help').addEventListener('toggle', fitSoon);
againButton.addEventListener('click', () => {
  if (state === 'ended') {
    startGame();
  } else if (state === 'running' && !restartWanted) {
    restartWanted = true;
    send(encoder.encode(' '));
  }
});
document.getElementById('stats-open').addEventListener('click', showStats);
endedStatsButton.addEventListener('click', showStats);
statsDialog.addEventListener('close', () => {
  if (state === 'running' && !coarsePointer) term.focus();
});
// Keys typed while something else in the page has the focus (a click on
// the background or the header took it from the terminal, or Tab went to
// one of its controls): the game's keys go to the game all the same, with
// the terminal focused again, as the widget would send them. A field that
// takes text and an open dialog keep their keys; a focused button, link,
// checkbox or disclosure keeps Enter, Space and Tab.
const AWAY_KEYS = { Enter: '\r', Escape: '\x1b', ArrowLeft: '\x1b[D', ArrowRight: '\x1b[C',
  ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', Backspace: '\x7f', Delete: '\x1b[3~' };
const helperTextarea = () => document.querySelector('.xterm-helper-textarea');

// The inputs that take no text: their keys are Space and Enter, as a
// button's (the page's switches are checkboxes).
const TEXTLESS_INPUTS = /^(checkbox|button|submit|reset|image)$/;
const textless = (element) => element.tagName === 'INPUT' && TEXTLESS_INPUTS.test(element.type);

function takesItsOwnKeys(element) {
  if (!element || element === document.body) return false;
  if (element.closest('dialog[open]')) return true;
  if (textless(element)) return false;
  return element.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(element.tagName);
}

document.addEventListener('keydown', (event) => {
  const target = event.target;
  if (target === helperTextarea() || takesItsOwnKeys(target) || event.defaultPrevented) return;
  if (event.altKey || event.metaKey || event.isComposing) return;
  if ((/^(BUTTON|A|SUMMARY)$/.test(target.tagName) || textless(target)) && /^(Enter| |Tab)$/.test(event.key)) return;
  let bytes = null;
  if (event.ctrlKey) {
    if (event.key === 'c' || event.key === 'C') bytes = '\x03';
  } else if (event.key.length === 1) {
    bytes = event.key;
  } else {
    bytes = AWAY_KEYS[event.key] || null;
  }
  if (bytes === null) return;
  event.preventDefault();
  typeKey(bytes);
  if (!statsDialog.open && !coarsePointer) term.focus();
});

// Whether the keyboard reaches the game is shown: the terminal's frame
// lights while it has the focus, and the history's dialog says so while it
// has the keys during a game.
const keysAway = document.getElementById('keys-away');
function showKeyboardState() {
  const focused = document.activeElement === helperTextarea();
  scroller.classList.toggle('has-keys', focused);
  keysAway.hidden = !(statsDialog.open && state === 'running');
}
document.addEventListener('focusin', showKeyboardState);
document.addEventListener('focusout', () => setTimeout(showKeyboardState));
statsDialog.addEventListener('close', showKeyboardState);

setUpModes();
buildKeypad();
// The widget opens in the arrangement that the fit picks and at the size it
// will settle on, as far as widgetMayFit can tell, so that the fit on the
// way to the title's first frame need not change the widget's font.
const opening = bestArrangement();
term.options.fontSize = largestFitting(Math.min(opening.size + 0.5, MAX_FONT_PX),
  (px) => widgetMayFit(px, opening.width, opening.height, VIEWS[opening.view]));
term.open(document.getElementById('terminal'));
const a11y = setUpAccessibility(term);
// On a touch screen without a mouse, the widget's text field asks for no
// on-screen keyboard: a tap on the terminal must not open one over the
// keypad, while a tablet's hardware keyboard still types into it.
if (coarsePointer && !window.matchMedia('(any-pointer: fine)').matches) {
  helperTextarea()?.setAttribute('inputmode', 'none');
}
// The arrangement is the opening's: the same page, measured a moment ago.
fitTo(opening);
// The widget measures its cells with the font it has; once the web fonts
// are all there, measure again, and fit again where the font's cell has
// changed (a fit costs the widget a new measure and a redraw or two, on
// the way to the title's first frame).
document.fonts?.ready.then(() => {
  const fitted = fontMetrics;
  fontMetrics = null;
  const now = cellPerPx();
  if (fitted === null || now.width !== fitted.width || now.height !== fitted.height) fitSoon();
});

// For tests, benchmarks and the curious: the widget, the clock hook and the
// game's state.
window.RUMPO = {
  term,
  clock,
  practice,
  get state() { return state; },
  restart() { if (state === 'ended') startGame(); },
};

startGame();

// Kept for offline play by the service worker (sw.js), where the browser
// has them: never from disk, where there is nothing to keep.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn('service worker:', error));
}
