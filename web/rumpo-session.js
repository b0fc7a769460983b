// The game session: one game after another in the one widget, each a fresh
// instance of the game (rumpo-instance.js) with a host of its own
// (rumpo-host.js), and the page around it following the game's notices.
import {
  NOTICE_NEXT_PRESS, NOTICE_SCREEN, NOTICE_STORAGE, NOTICE_WRONG, SCREEN_ALL_CLEAR, SCREEN_GAME_OVER, SCREEN_SUMMARY,
  SCREEN_TITLE, STATUS_INTERRUPTED,
} from './rumpo-constants.js';
import { makeHost, textEncoder } from './rumpo-host.js';
import { fetchWordBank, giveWordBank, makeInstance, runMain } from './rumpo-instance.js';
import { ROWS } from './rumpo-layout.js';
import { storageAtStart, wordedMessages } from './rumpo-messages.js';

// The session's states (window.RUMPO.state) and the ones each may go on
// to: loading until the first game starts; starting while a game's
// instance is made; running while its main runs; ended with the page's
// offer of another; failed where the game could not be loaded or broke,
// which only a reload leaves.
export const STATE = Object.freeze({
  LOADING: 'loading',
  STARTING: 'starting',
  RUNNING: 'running',
  ENDED: 'ended',
  FAILED: 'failed',
});
const NEXT_STATES = Object.freeze({
  [STATE.LOADING]: [STATE.STARTING],
  [STATE.STARTING]: [STATE.RUNNING, STATE.FAILED],
  [STATE.RUNNING]: [STATE.ENDED, STATE.FAILED],
  [STATE.ENDED]: [STATE.STARTING],
  [STATE.FAILED]: [],
});

// How long a wrong answer's mark stays on the terminal's frame, and the
// phone's buzz with it: long enough to be seen or felt, short enough to be
// gone before the next tap.
const WRONG_MARK_MS = 300;
const WRONG_BUZZ_MS = 40;

// What the page shows of the game's screens: keypad, layout: the page's
// (rumpo-keypad.js, rumpo-layout.js).
export function createScreens({ keypad, layout }) {
  const endedBox = document.getElementById('ended');
  const endedText = document.getElementById('ended-text');
  const endedMessages = document.getElementById('ended-messages');
  const statsOpenButton = document.getElementById('stats-open');
  const scroller = document.getElementById('screen-scroller');
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

  // A wrong answer: the game writes nothing (the player goes on editing the
  // same line), which on a touch screen looks like a tap that did not
  // land. The page marks the terminal's frame for a moment (rumpo.css) and
  // buzzes a phone briefly, unless the player has asked for less motion;
  // the terminal itself gets nothing.
  let wrongTimer = 0;
  function markWrong() {
    clearTimeout(wrongTimer);
    scroller.classList.remove('wrong');
    // A second wrong answer within the mark starts it again.
    void scroller.offsetWidth;
    scroller.classList.add('wrong');
    wrongTimer = setTimeout(() => scroller.classList.remove('wrong'), WRONG_MARK_MS);
    if (!reducedMotion.matches && typeof navigator.vibrate === 'function') navigator.vibrate(WRONG_BUZZ_MS);
  }

  // The ending screen waits for one key and then the game ends: its
  // new-game button is that key and the new game at once.
  function showEndingOffer(screen) {
    endedText.textContent = screen === SCREEN_SUMMARY ? '練習の結果です。' : screen === SCREEN_ALL_CLEAR
      ? 'クリアしました！' : 'ゲームオーバー。';
    endedMessages.hidden = true;
    endedBox.hidden = false;
  }

  // The screen the game shows (page: the rules page's number; text: the
  // screen's text where the game gives it): its name on the page, its
  // keys, its view, as the keypad's table has them.
  function show(screen, page, text = null) {
    const entry = keypad.screenOf(screen);
    document.body.dataset.screen = entry.name;
    statsOpenButton.disabled = !entry.stats;
    keypad.showScreen(screen, page);
    if (screen === SCREEN_ALL_CLEAR || screen === SCREEN_GAME_OVER || screen === SCREEN_SUMMARY) {
      showEndingOffer(screen);
    }
    layout.showScreen(screen, entry, text);
  }

  // Every game opens on the title: its keys and its view are there before
  // the game has said so, so that its notice changes nothing of the layout
  // (a change of the widget's font on the way to the title's first frame).
  function expectTitle() {
    show(SCREEN_TITLE, 0);
  }

  // Whether the run that starts will be kept, said before it is played
  // (practice keeps its runs); the terminal is fitted to the room left.
  const storageWarning = document.getElementById('storage-warning');
  function warnOfStorage() {
    const refused = storageAtStart();
    const text = refused ? refused.text : '';
    if (storageWarning.textContent === text && storageWarning.hidden === !refused) return;
    storageWarning.textContent = text;
    storageWarning.hidden = !refused;
    layout.fitAgain();
  }

  return { show, expectTitle, markWrong, warnOfStorage };
}

// term: the open widget; typeKey(text): text as if typed into it; screens:
// createScreens's; keypad, a11y: the page's (rumpo-keypad.js,
// rumpo-a11y.js); options: the game's from the address (pageOptions);
// focusTerminal(): the keyboard back to the widget where the page gives it;
// beforeRun(module): the page's settings handed to a game's instance
// before its main runs.
export function createSession({
  term, typeKey, clock, practice, options, screens, keypad, a11y, focusTerminal, beforeRun,
}) {
  const endedBox = document.getElementById('ended');
  const endedText = document.getElementById('ended-text');
  const endedMessages = document.getElementById('ended-messages');
  const againButton = document.getElementById('again');
  const statsOpenButton = document.getElementById('stats-open');
  const gameArguments = () => [...(practice ? ['--practice', ...options.practiceArguments()] : []),
    ...options.gameArguments()];

  let state = STATE.LOADING;
  let game = null;   // { host, module } while a game runs
  // The instance the game runs in, or the one the game before ran in, for
  // the stats view; until the first is made, a promise of it, which a page
  // that cannot load the game rejects.
  let lastModule = null;
  let firstModuleMade;
  let firstModuleFailed;
  const firstModule = new Promise((resolve, reject) => {
    firstModuleMade = resolve;
    firstModuleFailed = reject;
  });
  firstModule.catch(() => {});   // told by the page's own failure
  let widgetWritten = false;   // whether a game has written to the widget
  // Set while the ending screen is up and its new-game button was pressed:
  // the press was the key the ending waits for, and the next game starts
  // as soon as this one has ended.
  let restartWanted = false;
  // The faults the running game's store has told, for its end.
  let storageFaults = [];

  // Every change of state, checked against the table.
  function enter(next) {
    if (!NEXT_STATES[state].includes(next)) throw new Error(`the session cannot go from ${state} to ${next}`);
    state = next;
  }

  function onNotice(notice) {
    if (notice.kind === NOTICE_SCREEN) {
      screens.show(notice.value, notice.page, notice.text);
    } else if (notice.kind === NOTICE_NEXT_PRESS) {
      keypad.light(notice);
    } else if (notice.kind === NOTICE_WRONG) {
      screens.markWrong();
    } else if (notice.kind === NOTICE_STORAGE) {
      storageFaults.push(notice);
    }
  }

  // The widget parses what it is given on a timer of its own, after the
  // page's next frame where one is due, except just after a key typed into
  // it: then at once, so that the echo is in that frame. So is an empty key
  // before a write the page waits on, which the game never sees.
  const widget = {
    write(bytes) { term.write(bytes); },
    writeAtOnce(bytes) {
      typeKey('');
      term.write(bytes);
    },
  };

  function showFailure(error) {
    enter(STATE.FAILED);
    firstModuleFailed(error);
    document.body.dataset.state = 'failed';
    // A fetch that failed (or a broken file) may do better a moment later:
    // a retry loads the page again.
    endedText.textContent = `ゲームを読み込めませんでした。 The game could not be loaded: ${error && error.message ? error.message : error}`;
    againButton.textContent = '再読み込み / Retry';
    againButton.onclick = () => location.reload();
    keypad.hide();
    endedBox.hidden = false;
    console.error(error);
  }

  // messages: what the program wrote to standard error, which a terminal
  // would show after the game (a history the browser would not keep).
  // (A new game may start from here: start, below, is a function
  // declaration.)
  function showEnded(status, messages) {
    const faults = storageFaults;
    storageFaults = [];
    enter(STATE.ENDED);
    keypad.hide();
    statsOpenButton.disabled = false;
    document.body.dataset.screen = 'ended';
    if (restartWanted) {
      restartWanted = false;
      if (messages.length === 0) {
        start();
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

  async function start() {
    enter(STATE.STARTING);
    endedBox.hidden = true;
    restartWanted = false;
    screens.expectTitle();
    if (practice) screens.warnOfStorage();
    document.body.dataset.state = 'running';
    // The game before left its screen and modes in the widget; the first
    // game has a fresh one, which a reset would only rebuild (its buffers,
    // its rows redrawn) on the way to the title.
    if (widgetWritten) term.reset();
    widgetWritten = true;
    // The keypad and the accessibility announcements both follow the
    // game's notices.
    const host = makeHost(widget, clock, (notice) => {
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
      beforeRun?.(module);
    } catch (error) {
      showFailure(error);
      return;
    }
    game = { host, module };
    lastModule = module;
    firstModuleMade(module);
    enter(STATE.RUNNING);
    let status;
    try {
      // main runs up to its first wait before the call returns, and its
      // bytes are parsed on the way out (writeAtOnce): the frame after this
      // task draws the title. The focus comes after that frame, not before
      // it, where its work (the widget's and the page's reply to it, an
      // update of the page's style) held the frame up. A key pressed
      // meanwhile reaches the game all the same (the page's keydown).
      const running = runMain(module, gameArguments());
      requestAnimationFrame(() => setTimeout(focusTerminal));
      status = await running;
    } catch (error) {
      showFailure(error);
      return;
    } finally {
      game = null;
    }
    showEnded(status, messages);
  }

  // The player's keys: to the running game, or Enter for another.
  function send(bytes, text = null) {
    if (text !== null) a11y.keys(text);
    if (state === STATE.RUNNING && game !== null) {
      game.host.input(bytes);
    } else if (state === STATE.ENDED && bytes.includes(13)) {
      start();
    }
  }

  // A gesture of the keypad (rumpo-flick.js), to the running game only.
  function sendGesture(key, gesture) {
    if (state === STATE.RUNNING && game !== null) game.host.gesture(key, gesture);
  }

  // The page's new-game button: on the ending screen it is the key the
  // ending waits for, and the new game once this one has ended.
  function again() {
    if (state === STATE.ENDED) {
      start();
    } else if (state === STATE.RUNNING && !restartWanted) {
      restartWanted = true;
      send(textEncoder.encode(' '));
    }
  }

  return {
    get state() { return state; },
    gameModule() { return lastModule !== null ? Promise.resolve(lastModule) : firstModule; },
    start,
    send,
    sendGesture,
    again,
    restart() { if (state === STATE.ENDED) start(); },
  };
}
