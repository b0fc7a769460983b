// Flick input on the on-screen keypad, as phones lay it out: a finger on a
// kana key shows the key's kana around it, and what the finger does before
// it lifts picks one. Lifted where it landed: the key's first kana (the あ
// 段); moved left, up, right or down: the い, う, え or お段. The や key has
// ゆ up and よ down, the わ key を left, ん up and ー right. The marks key
// (where '*' is) acts on the kana just typed: a tap steps it through its
// forms (small, ゛, ゜, plain), a flick left makes it small, up gives ゛,
// down ゜. A finger that moved out and came back to where it landed before
// lifting types nothing.
//
// The game gets each gesture whole, as one input (the host's gesture), not
// as key presses: the editor commits the kana at once. Whether the keypad
// flicks or taps toggle-wise is the player's setting (トグル / フリック),
// remembered in this browser and given by ?input=flick or ?input=toggle.

// The gestures, numbered as the game numbers them (console/platform.h).
export const GESTURE = Object.freeze({ TAP: 1, LEFT: 2, UP: 3, RIGHT: 4, DOWN: 5 });

// How far a finger must move from where it landed for a flick: 18 CSS
// pixels, about 3 mm on a phone, well past a thumb's wobble on a tap and
// well inside the shortest flick, which stays within its key.
export const FLICK_THRESHOLD_PX = 18;

// Each kana key's kana for a tap, then a flick left, up, right and down
// ('' where that way gives nothing), as the game's table has them.
export const FLICK_KANA = Object.freeze({
  k1: ['あ', 'い', 'う', 'え', 'お'],
  k2: ['か', 'き', 'く', 'け', 'こ'],
  k3: ['さ', 'し', 'す', 'せ', 'そ'],
  k4: ['た', 'ち', 'つ', 'て', 'と'],
  k5: ['な', 'に', 'ぬ', 'ね', 'の'],
  k6: ['は', 'ひ', 'ふ', 'へ', 'ほ'],
  k7: ['ま', 'み', 'む', 'め', 'も'],
  k8: ['や', '', 'ゆ', '', 'よ'],
  k9: ['ら', 'り', 'る', 'れ', 'ろ'],
  k0: ['わ', 'を', 'ん', 'ー', ''],
  kstar: ['小゛゜', '小', '゛', '', '゜'],
});

// Where the kana of each gesture stand around the key (its cell in a grid
// of three by three), for the view of a touch.
const AROUND = [
  { gesture: GESTURE.TAP, area: '2 / 2' },
  { gesture: GESTURE.LEFT, area: '2 / 1' },
  { gesture: GESTURE.UP, area: '1 / 2' },
  { gesture: GESTURE.RIGHT, area: '2 / 3' },
  { gesture: GESTURE.DOWN, area: '3 / 2' },
];

const ARROWS = { [GESTURE.TAP]: '・', [GESTURE.LEFT]: '←', [GESTURE.UP]: '↑', [GESTURE.RIGHT]: '→', [GESTURE.DOWN]: '↓' };
export const gestureArrow = (gesture) => ARROWS[gesture] || '';

// The game's code of the key of an area ('*', '0'..'9').
export const keyCodeOf = (area) => (area === 'kstar' ? 42 : 48 + Number(area.slice(1)));

// The gesture a finger's way from where it landed makes: none past the
// threshold is a tap, unless it went past it on the way (null: slid back,
// nothing typed); else the way it went furthest.
export function gestureOf(dx, dy, wentOut) {
  if (Math.max(Math.abs(dx), Math.abs(dy)) < FLICK_THRESHOLD_PX) return wentOut ? null : GESTURE.TAP;
  if (Math.abs(dx) >= Math.abs(dy)) return dx < 0 ? GESTURE.LEFT : GESTURE.RIGHT;
  return dy < 0 ? GESTURE.UP : GESTURE.DOWN;
}

const STORE_KEY = 'rumpo-page/input';
export const INPUT = Object.freeze({ TOGGLE: 'toggle', FLICK: 'flick' });

// The setting: ?input= first, else what this browser remembers, else
// toggle input, the game's own.
export function inputMethod(params) {
  const asked = params.get('input');
  if (asked === INPUT.FLICK || asked === INPUT.TOGGLE) return asked;
  try {
    return localStorage.getItem(STORE_KEY) === INPUT.FLICK ? INPUT.FLICK : INPUT.TOGGLE;
  } catch {
    return INPUT.TOGGLE;
  }
}

function rememberInput(method) {
  try { localStorage.setItem(STORE_KEY, method); } catch { /* not kept */ }
}

// How long after a finger lifted its click may still come: it is the
// same touch's.
const CLICK_AFTER_MS = 600;

// keypad: the keypad's element; send(area, gesture): a gesture on the key
// of that area, for the game; method: the setting at the start.
export function createFlick({ keypad, send, method }) {
  let flicking = method === INPUT.FLICK;
  // The setting, which a practice run under way takes up only at its end.
  let chosen = flicking ? INPUT.FLICK : INPUT.TOGGLE;
  // The touches under way: pointer id -> { button, area, x, y, wentOut, view }.
  const touches = new Map();
  // A touch's pointer events end in a click on the key, which must not
  // press it toggle-wise as well, nor press another key twice.
  let lastGestureAt = -Infinity;
  let lastPressAt = -Infinity;

  function showAround(button, area) {
    const rect = button.getBoundingClientRect();
    const view = document.createElement('div');
    view.className = 'flick-around';
    view.setAttribute('aria-hidden', 'true');
    view.style.left = `${rect.left + rect.width / 2}px`;
    view.style.top = `${rect.top + rect.height / 2}px`;
    view.style.setProperty('--key-width', `${rect.width}px`);
    view.style.setProperty('--key-height', `${rect.height}px`);
    for (const { gesture, area: at } of AROUND) {
      const kana = FLICK_KANA[area][gesture - 1];
      if (!kana) continue;
      const cell = document.createElement('span');
      cell.className = 'flick-kana';
      cell.dataset.gesture = String(gesture);
      cell.style.gridArea = at;
      cell.textContent = kana;
      view.append(cell);
    }
    document.body.append(view);
    return view;
  }

  function mark(touch, gesture) {
    for (const cell of touch.view.children) cell.classList.toggle('chosen', Number(cell.dataset.gesture) === gesture);
  }

  function end(pointerId) {
    const touch = touches.get(pointerId);
    touches.delete(pointerId);
    touch?.view.remove();
    return touch;
  }

  // The keys that do not flick are pressed when the finger lifts on them,
  // not by the click that follows: a browser drops the click of a tap
  // that comes right after a quick flick (it takes it for the tap that
  // stops a fling), and Enter just after the last kana is the commonest
  // tap of all.
  function attachPress(button, press) {
    let downId = null;
    button.addEventListener('pointerdown', (event) => {
      downId = flicking && event.button === 0 ? event.pointerId : null;
    });
    button.addEventListener('pointerup', (event) => {
      if (!flicking || event.pointerId !== downId) return;
      downId = null;
      lastPressAt = performance.now();
      press();
    });
    button.addEventListener('pointercancel', (event) => {
      if (event.pointerId === downId) downId = null;
    });
  }

  // press(): the key of area pressed, for the keys that do not flick.
  function attach(button, area, press) {
    if (!FLICK_KANA[area]) {
      attachPress(button, press);
      return;
    }
    button.addEventListener('pointerdown', (event) => {
      if (!flicking || event.button !== 0) return;
      event.preventDefault();
      button.setPointerCapture?.(event.pointerId);
      end(event.pointerId);
      const touch = { button, area, x: event.clientX, y: event.clientY, wentOut: false, view: showAround(button, area) };
      touches.set(event.pointerId, touch);
      mark(touch, GESTURE.TAP);
      button.classList.add('flicking');
    });
    button.addEventListener('pointermove', (event) => {
      const touch = touches.get(event.pointerId);
      if (!touch) return;
      const dx = event.clientX - touch.x;
      const dy = event.clientY - touch.y;
      if (Math.max(Math.abs(dx), Math.abs(dy)) >= FLICK_THRESHOLD_PX) touch.wentOut = true;
      mark(touch, gestureOf(dx, dy, touch.wentOut));
    });
    button.addEventListener('pointerup', (event) => {
      const touch = end(event.pointerId);
      if (!touch) return;
      button.classList.remove('flicking');
      const gesture = gestureOf(event.clientX - touch.x, event.clientY - touch.y, touch.wentOut);
      lastGestureAt = performance.now();
      if (gesture !== null && FLICK_KANA[area][gesture - 1]) send(area, gesture);
    });
    button.addEventListener('pointercancel', (event) => {
      if (end(event.pointerId)) button.classList.remove('flicking');
    });
  }

  // Whether a click on the key of area is flick input's: the end of a
  // touch it has handled (taken, and nothing more done), or on a kana key
  // a key press from the keyboard on the focused key (a tap, sent).
  function click(area, event) {
    if (!flicking) return false;
    if (!FLICK_KANA[area]) return event.detail !== 0 && performance.now() - lastPressAt < CLICK_AFTER_MS;
    if (event.detail === 0 && performance.now() - lastGestureAt > CLICK_AFTER_MS) send(area, GESTURE.TAP);
    return true;
  }

  // The keypad's look says which input is on: in flick input each kana
  // key shows its tap's kana large and the four ways' small, in the order
  // left, up, right, down.
  function label(button, area, key) {
    const kana = FLICK_KANA[area];
    if (!kana) return;
    const main = button.querySelector('.key-main');
    const sub = button.querySelector('.key-sub');
    if (flicking) {
      main.textContent = area === 'kstar' ? '小゛゜' : kana[0];
      sub.textContent = area === 'kstar' ? '' : kana.slice(1).filter(Boolean).join('');
    } else {
      main.textContent = key.label;
      sub.textContent = key.sub;
    }
  }

  // The keypad flicks (or not) from now on.
  function setMethod(next) {
    flicking = next === INPUT.FLICK;
    keypad.dataset.input = flicking ? INPUT.FLICK : INPUT.TOGGLE;
    for (const id of [...touches.keys()]) end(id);
  }

  // The player changed the setting: remembered (an address's ?input= is
  // not), and taken up by setMethod now or with the next run.
  function choose(next) {
    chosen = next === INPUT.FLICK ? INPUT.FLICK : INPUT.TOGGLE;
    rememberInput(chosen);
  }
  keypad.dataset.input = flicking ? INPUT.FLICK : INPUT.TOGGLE;

  // The tutor's way to flick the key of area: its arrow and what it gives.
  function hint(area, gesture) {
    return `${gestureArrow(gesture)}${FLICK_KANA[area]?.[gesture - 1] || ''}`;
  }

  return {
    attach,
    hint,
    click,
    label,
    setMethod,
    choose,
    get method() { return flicking ? INPUT.FLICK : INPUT.TOGGLE; },
    get chosen() { return chosen; },
  };
}
