// The page around the game: the terminal widget, the on-screen keypad, the
// clock and the waits that the C++ side (console/web/web_platform.cpp)
// suspends on, put together from the modules beside this one.
//
// The game is the same program as on a terminal. Every game is a fresh
// instance of the one compiled WebAssembly module, so playing again needs
// no reload and starts from the same state as a new process. ?practice=1
// starts it as `rumpo --practice`, and the stats view is what
// `rumpo --stats` prints, asked of the instance the game runs in: the
// history is the program's, kept in localStorage by its web backend
// (console/web/storage.cpp).
import { Terminal } from './xterm/xterm.js';

import { pageOptions, setUpAccessibility } from './rumpo-a11y.js';
import { makeClock, textEncoder } from './rumpo-host.js';
import { INPUT, createFlick, inputMethod, keyCodeOf } from './rumpo-flick.js';
import { createKeypad } from './rumpo-keypad.js';
import { COLUMNS, FONT_FAMILY, ROWS, createLayout } from './rumpo-layout.js';
import { createScreens, createSession } from './rumpo-session.js';
import { createStatsView } from './rumpo-stats.js';

const params = new URLSearchParams(location.search);
const clock = makeClock(params);
const practice = params.get('practice') === '1';
// ?nocolor and ?timescale (rumpo-a11y.js) are asked again for each game.
// Practice's target a press (--target-ms), chosen beside 練習モード and
// remembered in this browser; the next run takes it.
const targetSelect = document.getElementById('target-ms');
try {
  const kept = localStorage.getItem('rumpo-page/target-ms');
  if (kept !== null && [...targetSelect.options].some((o) => o.value === kept)) targetSelect.value = kept;
} catch {
  // No storage: the default.
}
targetSelect.addEventListener('change', () => {
  try { localStorage.setItem('rumpo-page/target-ms', targetSelect.value); } catch { /* not kept */ }
});
const baseOptions = pageOptions(params);
const options = Object.assign(Object.create(baseOptions), {
  gameArguments() {
    return [...baseOptions.gameArguments(), ...(practice ? ['--target-ms', targetSelect.value] : [])];
  },
});
const coarsePointer = window.matchMedia('(pointer: coarse)').matches;
// A touch screen with nothing to hover with: no keyboard to speak of
// either. Asked when it matters, since a keyboard may be plugged in.
const touchOnly = window.matchMedia('(hover: none) and (pointer: coarse)');

const scroller = document.getElementById('screen-scroller');
const againButton = document.getElementById('again');
const endedStatsButton = document.getElementById('ended-stats');
const statsDialog = document.getElementById('stats');
const keysAway = document.getElementById('keys-away');
const helperTextarea = () => document.querySelector('.xterm-helper-textarea');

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

// The page's own keys (the keypad, keys typed elsewhere in the page) are
// given to the widget as typed keys: the widget parses what it is given at
// once just after a key typed into it, so that the echo is in the next
// frame.
const typeKey = (text) => term.input(text, true);
// The keyboard back to the terminal, except on a touch screen (a hardware
// keyboard's keys reach the game from anywhere in the page) and while the
// history's dialog is open.
function focusTerminal() {
  if (!coarsePointer && !statsDialog.open) term.focus();
}

// The game session, made once the keypad and the layout it drives are.
let session = null;

// Flick input's gestures go to the game whole; the widget is told of a key
// first, so that what the game draws for it is parsed at once and in the
// next frame, as for a key.
const flick = createFlick({
  keypad: document.getElementById('keypad'),
  method: inputMethod(params),
  send(area, gesture) {
    typeKey('');
    session?.sendGesture(keyCodeOf(area), gesture);
  },
});
const keypad = createKeypad({
  practice,
  flick,
  press(key) {
    typeKey(key.send);
    focusTerminal();
  },
});
const layout = createLayout({ term, practice, coarsePointer });
const screens = createScreens({ keypad, layout });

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
  document.getElementById('target-setting').hidden = !practice;
  againButton.textContent = practice ? 'もう一度練習する' : 'もう一度遊ぶ';
  endedStatsButton.hidden = !practice;
}

// The setting トグル / フリック, remembered in this browser (rumpo-flick.js).
function setUpInputSwitch() {
  for (const radio of document.querySelectorAll('input[name="input-method"]')) {
    radio.checked = radio.value === flick.method;
    radio.addEventListener('change', () => {
      if (!radio.checked) return;
      // A practice run is of one method, its counts and its tutor's: the
      // keypad changes with the next run.
      flick.choose(radio.value);
      if (!practice || session?.state !== 'running') keypad.setInput(radio.value);
    });
  }
}

setUpModes();
keypad.build();
setUpInputSwitch();
screens.expectTitle();
const opening = layout.opening();
term.open(document.getElementById('terminal'));
const a11y = setUpAccessibility(term);
// On a touch screen without a mouse, the widget's text field asks for no
// on-screen keyboard: a tap on the terminal must not open one over the
// keypad, while a tablet's hardware keyboard still types into it.
if (coarsePointer && !window.matchMedia('(any-pointer: fine)').matches) {
  helperTextarea()?.setAttribute('inputmode', 'none');
}
layout.fitTo(opening);
layout.fitOnceFontsLoad();

// Each game takes up the setting; a practice run is told it (rumpo_set_input),
// so that it counts, coaches and records gestures.
function beforeRun(module) {
  keypad.setInput(flick.chosen);
  if (practice) module._rumpo_set_input(flick.method === INPUT.FLICK ? 1 : 0);
}
session = createSession({ term, typeKey, clock, practice, options, screens, keypad, a11y, focusTerminal, beforeRun });
const statsView = createStatsView(statsDialog, () => session.gameModule());
term.onData((data) => { if (data !== '') session.send(textEncoder.encode(data), data); });
term.onBinary((data) => session.send(Uint8Array.from(data, (c) => c.charCodeAt(0) & 0xff)));

againButton.addEventListener('click', () => session.again());
document.getElementById('stats-open').addEventListener('click', statsView.show);
endedStatsButton.addEventListener('click', statsView.show);
statsDialog.addEventListener('close', () => {
  if (session.state === 'running' && !coarsePointer) term.focus();
});

// Keys typed while something else in the page has the focus (a click on
// the background or the header took it from the terminal, or Tab went to
// one of its controls): the game's keys go to the game all the same, with
// the terminal focused again, as the widget would send them. A field that
// takes text and an open dialog keep their keys; a focused button, link,
// checkbox or disclosure keeps Enter, Space and Tab.
const AWAY_KEYS = { Enter: '\r', Escape: '\x1b', ArrowLeft: '\x1b[D', ArrowRight: '\x1b[C',
  ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', Backspace: '\x7f', Delete: '\x1b[3~' };

// The inputs that take no text: their keys are Space and Enter, as a
// button's (the page's switches are checkboxes, the input setting radio
// buttons, whose arrows choose among them).
const TEXTLESS_INPUTS = /^(checkbox|radio|button|submit|reset|image)$/;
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
  if (target.type === 'radio' && /^Arrow/.test(event.key)) return;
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
  focusTerminal();
});

// Whether the keyboard reaches the game is shown: the terminal's frame
// lights while it has the focus, and the history's dialog says so while it
// has the keys during a game, where there is a keyboard to type them (on a
// touch screen alone the keys are the keypad's, behind the dialog).
function showKeyboardState() {
  const focused = document.activeElement === helperTextarea();
  scroller.classList.toggle('has-keys', focused);
  keysAway.hidden = !(statsDialog.open && session.state === 'running' && !touchOnly.matches);
}
document.addEventListener('focusin', showKeyboardState);
document.addEventListener('focusout', () => setTimeout(showKeyboardState));
statsDialog.addEventListener('close', showKeyboardState);

// For tests, benchmarks and the curious: the widget, the clock hook and the
// game's state.
window.RUMPO = {
  term,
  clock,
  practice,
  get input() { return flick.method; },
  get state() { return session.state; },
  restart: session.restart,
};

session.start();

// Kept for offline play by the service worker (sw.js), where the browser
// has them: never from disk, where there is nothing to keep.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn('service worker:', error));
}
