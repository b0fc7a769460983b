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

import { pageOptions, setUpAccessibility } from './rumpo-a11y.js';

// The widget's font list is the page's CSS (--terminal-font in rumpo.css).
const FONT_FAMILY = getComputedStyle(document.documentElement)
  .getPropertyValue('--terminal-font').trim() || 'monospace';

// The terminal the game was written for.
const COLUMNS = 80;
const ROWS = 25;

// What each key of the on-screen keypad sends: the same bytes the keyboard
// sends through the widget (the arrows as a terminal's cursor keys).
const KEYPAD = [
  { label: '1', sub: 'あ', send: '1', area: 'k1' },
  { label: '2', sub: 'か', send: '2', area: 'k2' },
  { label: '3', sub: 'さ', send: '3', area: 'k3' },
  { label: '4', sub: 'た', send: '4', area: 'k4' },
  { label: '5', sub: 'な', send: '5', area: 'k5' },
  { label: '6', sub: 'は', send: '6', area: 'k6' },
  { label: '7', sub: 'ま', send: '7', area: 'k7' },
  { label: '8', sub: 'や', send: '8', area: 'k8' },
  { label: '9', sub: 'ら', send: '9', area: 'k9' },
  { label: '*', sub: '゛゜', send: '*', area: 'kstar' },
  { label: '0', sub: 'わ', send: '0', area: 'k0' },
  { label: '-', sub: '削除', send: '-', area: 'kminus' },
  { label: '←', sub: '左へ', send: '\x1b[D', area: 'left' },
  { label: '→', sub: '右へ', send: '\x1b[C', area: 'right' },
  { label: 'Enter', sub: '確定', send: '\r', area: 'enter' },
  { label: 'a', sub: 'はじめる', send: 'a', area: 'a' },
  { label: 'b', sub: 'ルール', send: 'b', area: 'b' },
  { label: '次へ', sub: 'どれかのキー', send: ' ', area: 'next' },
];

// Practice only: Esc ends the run, as the keyboard's Esc does. The key
// decoder takes a lone ESC for the Esc key once its escape time has passed
// with nothing after it.
const ESC_KEY = { label: 'Esc', sub: '練習を終える', send: '\x1b', area: 'esc' };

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
function makeHost(term, clock, notice) {
  const queue = [];
  let blocked = false;
  let interrupted = false;
  let parked = null;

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
    write(bytes) { term.write(bytes); },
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
    notice,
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

// The compiled module, fetched and compiled once for all games.
let compiledModule = null;
function compileGame() {
  if (compiledModule === null) {
    compiledModule = fetch('rumpo.wasm').then((response) => {
      if (!response.ok) throw new Error(`rumpo.wasm: HTTP ${response.status}`);
      const type = response.headers.get('content-type') || '';
      // Streaming compilation needs the server to say application/wasm.
      if (type.startsWith('application/wasm')) return WebAssembly.compileStreaming(response);
      return response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
    });
  }
  return compiledModule;
}

function fontSizeFor(width) {
  // A full-width character (two cells) stays at least 14 CSS pixels wide on
  // a phone; the 80 columns then scroll sideways, the play area does not.
  if (width < 700) return 15;
  if (width < 1100) return 17;
  return 19;
}

const params = new URLSearchParams(location.search);
const clock = makeClock(params);
const practice = params.get('practice') === '1';
// ?nocolor and ?timescale (rumpo-a11y.js) are asked again for each game.
const options = pageOptions(params);
const gameArguments = () => [...(practice ? ['--practice'] : []), ...options.gameArguments()];
const encoder = new TextEncoder();

const term = new Terminal({
  cols: COLUMNS,
  rows: ROWS,
  scrollback: 0,
  fontFamily: FONT_FAMILY,
  fontSize: fontSizeFor(window.innerWidth),
  lineHeight: 1,
  cursorBlink: false,
  cursorStyle: 'block',
  // On a phone the widget never has the focus; the cursor still marks the
  // slot being typed.
  cursorInactiveStyle: 'block',
  theme: { background: '#101418', foreground: '#d8dee4', cursor: '#f0c674' },
});
term.open(document.getElementById('terminal'));
const a11y = setUpAccessibility(term);

const endedBox = document.getElementById('ended');
const endedText = document.getElementById('ended-text');
const endedMessages = document.getElementById('ended-messages');
const againButton = document.getElementById('again');
const endedStatsButton = document.getElementById('ended-stats');
const statsDialog = document.getElementById('stats');
const statsText = document.getElementById('stats-text');
const statsWarnings = document.getElementById('stats-warnings');
const coarsePointer = window.matchMedia('(pointer: coarse)').matches;

let game = null;   // { host, module } while a game runs
let state = 'loading';

function send(bytes) {
  if (state === 'running' && game !== null) {
    game.host.input(bytes);
  } else if (state === 'ended' && bytes.includes(13)) {
    startGame();
  }
}

term.onData((data) => send(encoder.encode(data)));
term.onBinary((data) => send(Uint8Array.from(data, (c) => c.charCodeAt(0) & 0xff)));

function buildKeypad() {
  const pad = document.getElementById('keypad');
  pad.classList.toggle('practice', practice);
  for (const key of practice ? [...KEYPAD, ESC_KEY] : KEYPAD) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'key';
    button.dataset.key = key.area;
    button.style.gridArea = key.area;
    button.setAttribute('aria-label', `${key.label} ${key.sub}`);
    const main = document.createElement('span');
    main.className = 'key-main';
    main.textContent = key.label;
    const sub = document.createElement('span');
    sub.className = 'key-sub';
    sub.textContent = key.sub;
    button.append(main, sub);
    const bytes = encoder.encode(key.send);
    // The keyboard stays with the terminal: a press on the keypad does not
    // take the focus (and on a phone brings up no soft keyboard).
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => send(bytes));
    pad.append(button);
  }
}

// messages: what the program wrote to standard error, which a terminal
// would show after the game (a history the browser would not keep).
function showEnded(status, messages) {
  state = 'ended';
  const interrupted = status === STATUS_INTERRUPTED;
  const what = interrupted ? '中断しました（Ctrl+C）' : practice ? '練習終了' : 'ゲーム終了';
  const again = practice ? 'Enter でもう一度練習できます' : 'Enter でもう一度遊べます';
  const colour = options.noColor() ? '1' : '1;36';
  term.write(`\x1b[m\x1b[?25l\x1b[${ROWS};1H\x1b[2K\x1b[${colour}m${what} ― ${again}\x1b[m`);
  a11y.announce(`${what}。${again}`);
  if (interrupted) {
    endedText.textContent = 'ゲームを中断しました。 The game was interrupted.';
  } else if (practice) {
    endedText.textContent = '練習が終わりました。 The practice run has ended.';
  } else {
    endedText.textContent = 'ゲームが終わりました。 The game has ended.';
  }
  endedMessages.textContent = messages.join('\n');
  endedMessages.hidden = messages.length === 0;
  endedBox.hidden = false;
  document.body.dataset.state = 'ended';
  againButton.focus({ preventScroll: true });
}

function showFailure(error) {
  state = 'failed';
  document.body.dataset.state = 'failed';
  endedText.textContent = `ゲームを読み込めませんでした: ${error && error.message ? error.message : error}`;
  againButton.hidden = true;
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
  document.body.dataset.state = 'running';
  term.reset();
  // The widget shows no cursor before it has had the focus or switched
  // screens, and on a phone it never gets the focus: a switch to the
  // alternate screen and straight back shows it and changes nothing else.
  term.write('\x1b[?1049h\x1b[?1049l');
  const host = makeHost(term, clock, a11y.notice);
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
  if (!coarsePointer && !statsDialog.open) term.focus();
  let status;
  try {
    status = await runMain(module, gameArguments());
  } catch (error) {
    showFailure(error);
    return;
  } finally {
    game = null;
  }
  showEnded(status, messages);
}

// The stats view: what `rumpo --stats` prints, from an instance of its own
// beside the game (which goes on, and gets no keys while the view is open).
async function showStats() {
  statsDialog.dataset.state = 'loading';
  statsText.textContent = '…';
  statsWarnings.hidden = true;
  if (!statsDialog.open) statsDialog.showModal();
  const out = [];
  const err = [];
  try {
    // The keypad picture tells which rows are in play, which needs the
    // bank's words.
    const bank = fetchWordBank();
    const module = await makeInstance({
      rumpoHost: null,
      print: (text) => out.push(text),
      printErr: (text) => err.push(text),
    });
    giveWordBank(module, await bank);
    const status = await runMain(module, ['--stats']);
    statsText.textContent = out.join('\n');
    statsWarnings.textContent = err.join('\n');
    statsWarnings.hidden = err.length === 0;
    statsDialog.dataset.state = status === 0 ? 'shown' : 'failed';
  } catch (error) {
    statsText.textContent = `記録を読めませんでした: ${error && error.message ? error.message : error}`;
    statsDialog.dataset.state = 'failed';
    console.error(error);
  }
}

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

window.addEventListener('resize', () => {
  const size = fontSizeFor(window.innerWidth);
  if (term.options.fontSize !== size) term.options.fontSize = size;
});
againButton.addEventListener('click', () => { if (state === 'ended') startGame(); });
document.getElementById('stats-open').addEventListener('click', showStats);
endedStatsButton.addEventListener('click', showStats);
statsDialog.addEventListener('close', () => {
  if (state === 'running' && !coarsePointer) term.focus();
});
setUpModes();
buildKeypad();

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
