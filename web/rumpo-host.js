// The page's half of the web backend (console/web/web_platform.cpp): the
// clock and the host that a game's waits suspend on.
import { WAIT_INPUT, WAIT_INTERRUPTED, WAIT_TIMED_OUT, WEB_GESTURE } from './rumpo-constants.js';

const CTRL_C = 3;
// The game reads its keys, and the widget its output, as UTF-8 bytes.
export const textEncoder = new TextEncoder();

/**
 * The page's clock.
 * @typedef {object} Clock
 * @property {number} speed how many times as fast as the wall's it runs
 * @property {() => number} now milliseconds, from the calendar's time at the start
 * @property {(ms: number, fn: () => void) => () => void} after a timer in the clock's time; returns its cancel
 * @property {(ms: number) => void} advance moves the clock on and fires every pending timer
 */

/**
 * What the C++ side calls (Module.rumpoHost), one per game.
 * @typedef {object} Host
 * @property {boolean} interrupted whether Ctrl+C has interrupted the game
 * @property {(bytes: Uint8Array) => void} input the player's keys, for the game
 * @property {(key: number, gesture: number) => void} gesture a gesture of the keypad on the key of that code, for the game
 * @property {(bytes: Uint8Array) => void} write the game's output, for the widget
 * @property {(view: Int32Array) => number} take copies waiting input (bytes and gestures) to view: how many, or WAIT_INTERRUPTED
 * @property {(ms: number) => Promise<number>} wait until input (WAIT_INPUT), ms (WAIT_TIMED_OUT; -1 without limit) or Ctrl+C (WAIT_INTERRUPTED)
 * @property {(ms: number) => Promise<number>} sleep ms whatever comes (WAIT_TIMED_OUT), or Ctrl+C (WAIT_INTERRUPTED)
 * @property {() => number} now the clock's time
 * @property {(blocked: boolean) => void} setBlocked whether the game is blocked for a key, where Ctrl+C is a key
 * @property {(notice: import('./rumpo-constants.js').Notice) => void} notice a notice of the game
 */

/**
 * Where the host's output goes.
 * @typedef {object} Widget
 * @property {(bytes: Uint8Array) => void} write parsed on the widget's own timer
 * @property {(bytes: Uint8Array) => void} writeAtOnce parsed at once
 */

// The page's clock. ?speed=N runs it N times as fast (timers too) and
// clock.advance(ms) moves it on at once, so that a test need not sit out a
// question's time limit in real time.
/** @returns {Clock} */
export function makeClock(params) {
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

// Input goes into a queue (bytes, and the keypad's gestures); a wait parks one resolver, which the next input,
// its timer or an interrupt settles. Ctrl+C outside a blocked key read
// interrupts the game as a terminal's interrupt character does, and like a
// terminal it throws away what was typed before.
/**
 * @param {Widget} widget
 * @param {Clock} clock
 * @param {(notice: import('./rumpo-constants.js').Notice) => void} onNotice
 * @returns {Host}
 */
export function makeHost(widget, clock, onNotice) {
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
      widget.writeAtOnce(bytes);
    } else {
      widget.write(bytes);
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
    // A gesture has no bytes: it waits in the queue as one number, in
    // its place among the keys (console/web/web_platform.cpp).
    gesture(key, gesture) {
      if (interrupted) return;
      queue.push(WEB_GESTURE + 256 * gesture + key);
      if (parked !== null && parked.wantsInput) settle(WAIT_INPUT);
    },
    write(bytes) {
      if (output === null) {
        output = first ? [textEncoder.encode('\x1b[?47l')] : [];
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
