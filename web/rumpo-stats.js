// The stats view: what `rumpo --stats --lang ja` prints, asked of the
// instance the game runs in (or last ran in) beside the game, which goes
// on, and gets no keys while the view is open.
import { statsReport } from './rumpo-instance.js';
import { wordedMessages } from './rumpo-messages.js';

// The text's lines are written narrow enough for a phone at the view's
// font; a narrower screen or wider fonts take a smaller font, down to one
// still legible, before the text scrolls sideways.
const STATS_MIN_FONT_PX = 9;

// gameModule(): a promise of the instance the game runs in, or of the one
// the game before ran in (the session's).
export function createStatsView(dialog, gameModule) {
  const statsText = document.getElementById('stats-text');
  const statsWarnings = document.getElementById('stats-warnings');

  function fitStatsText() {
    statsText.style.fontSize = '';
    let size = parseFloat(getComputedStyle(statsText).fontSize);
    while (size > STATS_MIN_FONT_PX && statsText.scrollWidth > statsText.clientWidth) {
      size -= 0.5;
      statsText.style.fontSize = `${size}px`;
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

  async function show() {
    dialog.dataset.state = 'loading';
    statsText.textContent = '…';
    statsWarnings.hidden = true;
    if (!dialog.open) dialog.showModal();
    try {
      const { out, err, faults, status } = await statsReport(await gameModule());
      showStatsText(out.join('\n'));
      statsWarnings.textContent = wordedMessages(err, faults).join('\n');
      statsWarnings.hidden = err.length === 0;
      dialog.dataset.state = status === 0 ? 'shown' : 'failed';
    } catch (error) {
      statsText.textContent = `記録を読めませんでした: ${error && error.message ? error.message : error}`;
      dialog.dataset.state = 'failed';
      console.error(error);
    }
  }

  // A tap on the backdrop closes the view, as a tap beside a phone's sheet
  // does. The backdrop's click comes to the dialog itself, from a point
  // outside its box; a tap on its own padding is inside, and keeps it open.
  dialog.addEventListener('click', (event) => {
    if (event.target !== dialog) return;
    const box = dialog.getBoundingClientRect();
    const inside = event.clientX >= box.left && event.clientX <= box.right
      && event.clientY >= box.top && event.clientY <= box.bottom;
    if (!inside) dialog.close();
  });

  window.addEventListener('resize', () => { if (dialog.open) fitStatsText(); });
  return { show };
}
