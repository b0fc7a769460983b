// The terminal's size: the largest font (in half pixels) at which the
// part of its cells in view fits the room the page's grid leaves it, with
// the keypad beside the terminal or below it, whichever gives the larger
// font. Where all 80x25 cells fit at a legible size they are all in view,
// on every screen; on a touch screen the screens of play take the view
// with the largest type for their rows. Where they do not (a phone), the
// screens of play show the play area only, at a legible size: its first
// columns and rows, the rest clipped; in practice the tutor's columns too
// where they come as large. The title shows its first columns; the rules
// pages and the summary, whose rows need more than a phone held upright
// has, are set in lines of the page's own from the text the game gives
// with their notice (the text view), never read off the terminal.
import { SCREEN_QUESTION } from './rumpo-constants.js';

// The terminal the game was written for.
export const COLUMNS = 80;
export const ROWS = 25;

// The widget's font list is the page's CSS (--terminal-font in rumpo.css).
export const FONT_FAMILY = getComputedStyle(document.documentElement)
  .getPropertyValue('--terminal-font').trim() || 'monospace';

const MAX_FONT_PX = 20;
const MIN_FONT_PX = 6;
const LEGIBLE_FONT_PX = 12;
// A phone held upright: its keys below the play area are this high while
// the terminal's font is fitted, and then take what room the play area
// leaves, up to the most a thumb needs.
const KEY_PX = 56;
const MAX_KEY_PX = 64;
// The play area: a level-3 question and its answer end by column 30, the
// countdown's digits by column 34 (the foot of its 2) and row 13, the
// practice tutor's hint on row 8, the endings by row 5.
const PLAY_COLUMNS = 35;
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

// The largest size from px down, in half pixels, that fits as fits says.
function largestFitting(px, fits) {
  while (px > MIN_FONT_PX && !fits(px)) px -= 0.5;
  return px;
}

function screenBox() {
  return document.querySelector('.xterm-screen').getBoundingClientRect();
}

// term: the widget, not yet open; the layout is the page's from the first
// fit on (opening).
export function createLayout({ term, practice, coarsePointer }) {
  const scroller = document.getElementById('screen-scroller');
  const textView = document.getElementById('screen-text');
  const keypad = document.getElementById('keypad');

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

  // The play views below the keypad: its keys the height they are fitted
  // with (KEY_PX), elsewhere the style sheet's.
  const keysBelowPlay = (layout, view) => layout === 'below' && (view === 'play' || view === 'tutor');

  function arrange({ layout, view }) {
    document.body.dataset.layout = layout;
    document.body.dataset.view = view;
    // (Each change of style costs the fit a new layout: none is made
    // that changes nothing, on the way to the title's first frame.)
    if (textView.hidden !== (view !== 'text')) textView.hidden = view !== 'text';
    if (keysBelowPlay(layout, view)) {
      keypad.style.setProperty('--key-height', `${KEY_PX}px`);
    } else if (keypad.style.getPropertyValue('--key-height') !== '') {
      keypad.style.removeProperty('--key-height');
    }
  }

  // Below the play area, the keys take the room the play area has left
  // (the grid's row of the terminal, less its clip), up to MAX_KEY_PX; the
  // play area stands on the keypad (rumpo.css), so that what room is left
  // after that is above it, not between the two.
  function growKeys() {
    const rows = getComputedStyle(document.body).gridTemplateRows.split(' ').map(parseFloat);
    const spare = rows[1] - scroller.getBoundingClientRect().height;
    if (!(spare > 0)) return;
    const keyRows = getComputedStyle(keypad).gridTemplateRows.split(' ').length;
    const height = Math.min(MAX_KEY_PX, Math.floor(KEY_PX + spare / keyRows));
    keypad.style.setProperty('--key-height', `${height}px`);
  }

  function tryArrangement(layout, view) {
    arrange({ layout, view });
    // The room the grid gives, not the clip of the view fitted last.
    document.body.style.setProperty('--view-width', 'none');
    document.body.style.setProperty('--view-height', 'none');
    // The whole of the grid's row, where the play area will stand on the
    // keypad in it (fitTo).
    if (keysBelowPlay(layout, view)) scroller.style.alignSelf = 'stretch';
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

  // What of the screen up the layout depends on (rumpo-keypad.js's table):
  // whether it is the play area, and the keypad's rows; and the screen's
  // text where the game gives it (the rules pages, the summary).
  let shown = { play: false, oneRow: false, text: null };

  // The arrangement with the largest font, as estimated, for the screen up.
  // On a touch screen the screens of play take the view whose rows of play
  // get the largest type (the whole screen where that is as large): a
  // phone on its side shows them larger alone than with the other 46
  // columns. A desktop keeps the whole screen where it is legible.
  function bestArrangement() {
    let best = bestLayout('whole');
    if (coarsePointer && shown.play) {
      for (const other of [practice ? bestLayout('tutor') : null, bestLayout('play')]) {
        if (other !== null && other.size > best.size) best = other;
      }
    } else if (best.size >= LEGIBLE_FONT_PX) {
      // Found at once: the view a desktop keeps on every screen.
    } else if (shown.play) {
      const tutor = practice ? bestLayout('tutor') : null;
      best = tutor !== null && tutor.size >= LEGIBLE_FONT_PX ? tutor : bestLayout('play');
    } else if (shown.text !== null) {
      best = { layout: window.innerWidth > window.innerHeight ? 'beside' : 'below', view: 'text' };
    } else {
      const part = bestLayout('part');
      if (part.size > best.size * 1.15) best = part;
    }
    arrange(best);
    return best;
  }

  // The text view: the screen's rows set as the page's own lines, which
  // wrap. The rules' box becomes a table of two columns, the row of the
  // kana table and its key, so that a row and its key stay side by side;
  // a row's leading spaces indent it (a cell is half an em).
  const BOX_EDGE = /^[┏┗]/;
  const BOX_ROW = /^┃(.*)┃$/;
  function setText(text) {
    textView.replaceChildren();
    let box = null;
    let blank = false;
    for (const line of text.split('\n')) {
      if (BOX_EDGE.test(line)) {
        box = null;
        continue;
      }
      const row = BOX_ROW.exec(line);
      if (row) {
        if (box === null) {
          box = document.createElement('div');
          box.className = 'text-box';
          textView.append(box);
        }
        const at = row[1].indexOf('キー');
        for (const cell of at < 0 ? [row[1], ''] : [row[1].slice(0, at), row[1].slice(at)]) {
          const span = document.createElement('span');
          span.textContent = cell.trim();
          box.append(span);
        }
        continue;
      }
      box = null;
      // A run of blank rows is one blank line.
      if (line.trim() === '') {
        if (!blank && textView.childElementCount > 0) textView.append(document.createElement('br'));
        blank = true;
        continue;
      }
      blank = false;
      const p = document.createElement('p');
      const indent = /^ */.exec(line)[0].length;
      p.style.paddingLeft = `${indent / 2}em`;
      p.textContent = line.slice(indent);
      textView.append(p);
    }
  }

  // The largest font from MAX_FONT_PX down at which the text view's lines
  // fit it without a scroll, and LEGIBLE_FONT_PX at the least (where even
  // that does not fit, the view scrolls).
  function fitText() {
    const fits = () => textView.scrollHeight <= textView.clientHeight && textView.scrollWidth <= textView.clientWidth;
    let px = MAX_FONT_PX;
    for (; px > LEGIBLE_FONT_PX; px -= 0.5) {
      textView.style.fontSize = `${px}px`;
      if (fits()) return;
    }
    textView.style.fontSize = `${px}px`;
  }

  // The widget's font settled for an arrangement, and the play views' clip.
  function fitTo(best) {
    if (best.view === 'text') {
      fitText();
      return;
    }
    const view = VIEWS[best.view];
    term.options.fontSize = settleFont(best.size, best.width, best.height, view);
    const box = screenBox();
    // The play views clip the scroller to the cells they show.
    document.body.style.setProperty('--view-width', `${(box.width / COLUMNS) * view.columns + 2 * FRAME_PX}px`);
    document.body.style.setProperty('--view-height', `${(box.height / ROWS) * view.rows + 2 * FRAME_PX}px`);
    if (scroller.style.alignSelf !== '') scroller.style.alignSelf = '';
    if (keysBelowPlay(best.layout, best.view)) growKeys();
  }

  let fitPending = false;
  function fitSoon() {
    if (fitPending) return;
    fitPending = true;
    requestAnimationFrame(() => { fitPending = false; fitTo(bestArrangement()); });
  }

  // The widget opens in the arrangement that the fit picks and at the size
  // it will settle on, as far as widgetMayFit can tell, so that the fit on
  // the way to the title's first frame need not change the widget's font.
  // Returns the arrangement, for fitTo once the widget is open: the same
  // page, measured a moment before.
  function opening() {
    const best = bestArrangement();
    if (best.view === 'text') return best;
    term.options.fontSize = largestFitting(Math.min(best.size + 0.5, MAX_FONT_PX),
      (px) => widgetMayFit(px, best.width, best.height, VIEWS[best.view]));
    return best;
  }

  // The widget measures its cells with the font it has; once the web fonts
  // are all there, measure again, and fit again where the font's cell has
  // changed (a fit costs the widget a new measure and a redraw or two, on
  // the way to the title's first frame).
  function fitOnceFontsLoad() {
    document.fonts?.ready.then(() => {
      const fitted = fontMetrics;
      fontMetrics = null;
      const now = cellPerPx();
      if (fitted === null || now.width !== fitted.width || now.height !== fitted.height) fitSoon();
    });
  }

  // The screen the game has up (its entry in the keypad's table) and the
  // text it gives (text, or none): a change between the play area and the
  // whole screen fits the terminal anew. So does a change of the keypad's
  // rows (one on the title and the rules pages, four elsewhere) and one of
  // the screen's text, which the text view may show.
  function showScreen(screen, entry, text = null) {
    const was = shown;
    shown = { play: entry.play, oneRow: entry.oneRow, text: text || null };
    if (shown.text !== null) setText(shown.text);
    const changed = shown.play !== was.play || shown.oneRow !== was.oneRow || shown.text !== was.text;
    // (Before the widget is open, its opening fit is still to come.)
    if (changed && term.element) fitSoon();
    if (screen === SCREEN_QUESTION) scroller.scrollLeft = 0;
  }

  window.addEventListener('resize', fitSoon);
  window.addEventListener('orientationchange', fitSoon);
  document.querySelector('.help').addEventListener('toggle', fitSoon);
  // fitAgain: the page around the terminal has changed (a line more in
  // the header).
  return { opening, fitTo, fitOnceFontsLoad, showScreen, fitAgain: () => { if (term.element) fitSoon(); } };
}
