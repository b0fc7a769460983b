// The on-screen keypad, and what the page does on each of the game's
// screens (console/notice.h): which keys act there and where they go, the
// view of the terminal it takes, whether the stats view may open.
import {
  SCREEN_ALL_CLEAR, SCREEN_COMMENT, SCREEN_COUNTDOWN, SCREEN_GAME_OVER, SCREEN_QUESTION, SCREEN_RULES,
  SCREEN_SUMMARY, SCREEN_TIME_UP, SCREEN_TITLE,
} from './rumpo-constants.js';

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
const ALL_KEYS = [...KEYPAD, ESC_KEY, QUIT_KEY];

// やめる sits under Enter and ends the game for good, so its first tap only
// asks: the key says so for this long, and a second tap meanwhile quits.
// Ctrl+C typed on a keyboard is meant and quits at once.
const QUIT_CONFIRM = { label: 'もう一度', sub: 'でやめる', name: 'もう一度でやめる' };
const QUIT_CONFIRM_MS = 3000;

const EDIT_KEYS = KEYPAD.filter((key) => key.at).map((key) => key.area);

// The tutor's next press as the game gives it (its key code) and the key
// of the page's keypad that makes it.
const KEY_OF_CODE = {
  42: 'kstar', 45: 'kminus', 75: 'left', 77: 'right', 13: 'enter',
  48: 'k0', 49: 'k1', 50: 'k2', 51: 'k3', 52: 'k4', 53: 'k5', 54: 'k6', 55: 'k7', 56: 'k8', 57: 'k9',
};

// Each screen the game tells of, in a game or in practice:
// - name: the page's name for it (the body's data-screen);
// - play: whether its text is the play area (a question, its comment or
//   time-up, the countdown before and the ending after), which a small
//   screen shows alone;
// - oneRow: whether the keypad has one row of keys (the title and the rules
//   pages, which leaves the terminal the more room for their 25 rows);
// - stats: whether the stats view may open (the history's dialog would stop
//   no clock: not offered while a timed question runs);
// - keys(page): the keys that act there and where they go (null: in their
//   places), the others hidden (page: the rules page's number). The edit
//   keys only act on a question; the title takes a and b, the rules pages
//   any key (a on the second starts the game), the comment and the time-up
//   any key. During play the way out stays.
const NO_KEYS = () => ({});
const OTHER_SCREEN = Object.freeze({ name: 'other', play: false, oneRow: false, stats: true, keys: NO_KEYS });
function screenTable(practice) {
  const out = practice ? 'esc' : 'quit';
  const editing = Object.fromEntries([...EDIT_KEYS, out].map((k) => [k, null]));
  const anyKey = practice ? { next: '1 / 1 / 5 / 5' } : { next: '1 / 1 / 4 / 5', [out]: '4 / 4' };
  const timed = { name: 'play', play: true, oneRow: false, stats: practice };
  const ending = { name: 'ending', play: true, oneRow: false, stats: true, keys: NO_KEYS };
  return Object.freeze({
    [SCREEN_TITLE]: { name: 'title', play: false, oneRow: true, stats: true,
      keys: () => ({ a: '1 / 1 / 2 / 3', b: '1 / 3 / 2 / 5' }) },
    [SCREEN_RULES]: { name: 'rules', play: false, oneRow: true, stats: true,
      keys: (page) => (page === 2 ? { a: '1 / 1 / 2 / 3', next: '1 / 3 / 2 / 5' } : { next: '1 / 1 / 2 / 5' }) },
    [SCREEN_COUNTDOWN]: { ...timed, keys: () => (practice ? {} : { [out]: '4 / 4' }) },
    [SCREEN_QUESTION]: { ...timed, keys: () => editing },
    [SCREEN_COMMENT]: { ...timed, keys: () => anyKey },
    [SCREEN_TIME_UP]: { ...timed, keys: () => anyKey },
    [SCREEN_ALL_CLEAR]: ending,
    [SCREEN_GAME_OVER]: ending,
    // Practice's summary waits for any key, as a rules page does: one row
    // with 次へ, which leaves its lines the room a small phone has.
    [SCREEN_SUMMARY]: { ...ending, name: 'summary', play: false, oneRow: true,
      keys: () => ({ next: '1 / 1 / 2 / 5' }) },
  });
}

// press(key): a key of the keypad pressed, to send key.send; flick: the
// page's flick input (rumpo-flick.js), which takes the kana keys' touches
// while it is on.
export function createKeypad({ practice, press, flick }) {
  const keypad = document.getElementById('keypad');
  const keyButtons = new Map();  // area -> button
  const screens = screenTable(practice);
  let quitTimer = 0;   // while やめる asks for its second tap

  // What the page does on screen (its entry in the table).
  const screenOf = (screen) => screens[screen] || OTHER_SCREEN;

  function build() {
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
      // take the focus (press gives it back to the terminal with a mouse).
      button.addEventListener('mousedown', (event) => event.preventDefault());
      // The pressed look lasts while the finger (or the button) is down:
      // :active can outlast the touch on some browsers, while the next keys
      // are tapped.
      button.addEventListener('pointerdown', () => button.classList.add('pressed'));
      for (const end of ['pointerup', 'pointercancel', 'pointerleave']) {
        button.addEventListener(end, () => button.classList.remove('pressed'));
      }
      const activate = () => {
        if (key === QUIT_KEY && quitTimer === 0) {
          askToQuit(button);
          return;
        }
        if (key === QUIT_KEY) stopAsking();
        press(key);
      };
      flick.attach(button, key.area, activate);
      flick.label(button, key.area, key);
      button.addEventListener('click', (event) => {
        if (!flick.click(key.area, event)) activate();
      });
      keypad.append(button);
      keyButtons.set(key.area, button);
    }
  }

  // やめる's question, on its key until its time is up or it is answered.
  function labelQuit(button, { label, sub, name }) {
    button.querySelector('.key-main').textContent = label;
    button.querySelector('.key-sub').textContent = sub;
    button.setAttribute('aria-label', name || `${label} ${sub}`);
  }
  function askToQuit(button) {
    button.classList.add('confirming');
    labelQuit(button, QUIT_CONFIRM);
    quitTimer = setTimeout(stopAsking, QUIT_CONFIRM_MS);
  }
  function stopAsking() {
    clearTimeout(quitTimer);
    quitTimer = 0;
    const button = keyButtons.get(QUIT_KEY.area);
    if (!button) return;
    button.classList.remove('confirming');
    labelQuit(button, QUIT_KEY);
  }

  // The keys of one screen; the tutor's light goes out with any change.
  function show(screen, page) {
    const shown = screenOf(screen).keys(page);
    for (const [area, button] of keyButtons) {
      const home = ALL_KEYS.find((k) => k.area === area).at;
      const at = shown[area];
      button.hidden = at === undefined;
      button.style.gridArea = at || home || '';
      button.classList.remove('lit');
      delete button.dataset.count;
      delete button.dataset.flick;
    }
    // A question asked of a key no longer there is dropped with it.
    if (keyButtons.get(QUIT_KEY.area)?.hidden) stopAsking();
  }

  // The keypad of the screen the game has up (the keypad's own
  // data-screen, for its style).
  function showScreen(screen, page) {
    keypad.dataset.screen = String(screen);
    show(screen, page);
  }

  // The keypad once the game has ended: every key hidden.
  function hide() {
    show(SCREEN_ALL_CLEAR);
  }

  // The tutor's next press, lit on the keypad: the key and, for a kana, how
  // many presses of it select the kana.
  // By flick (the notice's value a gesture) the way to flick it instead,
  // an arrow and the kana it gives (rumpo-flick.js).
  function light(notice) {
    for (const button of keyButtons.values()) {
      button.classList.remove('lit');
      delete button.dataset.count;
      delete button.dataset.flick;
    }
    const button = keyButtons.get(KEY_OF_CODE[notice.key]);
    if (!button) return;
    button.classList.add('lit');
    const kanaKey = /^k[0-9]$|^kstar$/.test(button.dataset.key);
    if (kanaKey && notice.value > 0) {
      button.dataset.flick = flick.hint(button.dataset.key, notice.value);
    } else if (kanaKey) {
      button.dataset.count = String(notice.count);
    }
    const label = button.getAttribute('aria-label').split(' ')[0];
    const how = button.dataset.flick ? ` ${button.dataset.flick}` : button.dataset.count ? ` を ${notice.count}回` : '';
    keypad.setAttribute('aria-description', `次: ${label}${how}${notice.text ? `（${notice.text}）` : ''}`);
  }

  // Toggle or flick input from now on, and the keys' look with it.
  function setInput(method) {
    flick.setMethod(method);
    for (const key of KEYPAD) {
      const button = keyButtons.get(key.area);
      if (button) flick.label(button, key.area, key);
    }
  }

  return { build, showScreen, hide, light, screenOf, setInput };
}
