// The stats view: what `rumpo --stats --lang ja` prints, asked of the
// instance the game runs in (or last ran in) beside the game, which goes
// on, and gets no keys while the view is open.
import { pageGoal, setPageGoal } from './rumpo-a11y.js';
import { importHistory, shareLine, statsReport } from './rumpo-instance.js';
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
      const { out, err, faults, status } = await statsReport(await gameModule(), pageGoal());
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
  setUpProgress(show, gameModule);
  return { show };
}

// The history's item in localStorage (console/web/storage.cpp).
const HISTORY_ITEM = 'rumpo/history';
const GOAL_MAX = { m: 600, q: 3000 };

// The tools of the stats view: the daily goal, the line to share, and the
// history saved as a file and opened from one, the same file as the
// terminal's (rumpo --import merges it, and so does this). Nothing goes
// anywhere but where the player sends it. The line and the import are
// asked of the game's instance (gameModule()), as the report is.
function setUpProgress(refresh, gameModule) {
  const amount = document.getElementById('goal-amount');
  const unit = document.getElementById('goal-unit');
  const status = document.getElementById('stats-tools-status');
  const fileInput = document.getElementById('history-file');
  const say = (text) => { status.textContent = text; };

  const goal = pageGoal();
  if (goal !== null) {
    unit.value = goal.endsWith('q') ? 'q' : 'm';
    amount.value = String(parseInt(goal, 10));
  }
  amount.max = String(GOAL_MAX[unit.value]);
  const saveGoal = () => {
    amount.max = String(GOAL_MAX[unit.value]);
    const value = parseInt(amount.value, 10);
    if (!(value >= 1 && value <= GOAL_MAX[unit.value])) {
      say(`目標は1から${GOAL_MAX[unit.value]}${unit.value === 'q' ? '問' : '分'}までです。`);
      return;
    }
    setPageGoal(`${value}${unit.value === 'q' ? 'q' : ''}`);
    say('');
    refresh();
  };
  amount.addEventListener('change', saveGoal);
  unit.addEventListener('change', saveGoal);

  document.getElementById('share-result').addEventListener('click', async () => {
    try {
      const result = await shareLine(await gameModule());
      const line = result.out.join('\n').trim();
      if (result.status !== 0 || line === '') {
        say(result.status === 0 ? 'まだ共有できる結果がありません。' : wordedMessages(result.err, result.faults).join('\n'));
        return;
      }
      if (typeof navigator.share === 'function') {
        await navigator.share({ text: line });
        say(`共有しました：${line}`);
      } else {
        await navigator.clipboard.writeText(line);
        say(`コピーしました：${line}`);
      }
    } catch (error) {
      // The player closing the share sheet is no fault.
      if (error && error.name === 'AbortError') return;
      say(`共有できませんでした: ${error && error.message ? error.message : error}`);
    }
  });

  document.getElementById('history-save').addEventListener('click', () => {
    let text = null;
    try { text = localStorage.getItem(HISTORY_ITEM); } catch { /* unreadable: said below */ }
    if (text === null || text === '') {
      say('保存する記録がまだありません。');
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new window.Blob([text], { type: 'text/plain;charset=utf-8' }));
    link.download = 'rumpo-history.txt';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    say('記録を rumpo-history.txt に保存しました。ほかの端末の rumpo --import や、このページの「記録のファイルを開く」で読めます。');
  });

  document.getElementById('history-open').addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', async () => {
    const file = fileInput.files[0];
    fileInput.value = '';
    if (!file) return;
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      // What the program says is ASCII: a name of other characters is
      // named by what it is.
      const name = /^[\x21-\x7e]+$/.test(file.name) ? file.name : 'history-file';
      const result = await importHistory(await gameModule(), name, bytes);
      say([...result.out, ...wordedMessages(result.err, result.faults)].filter((t) => t !== '').join('\n'));
      refresh();
    } catch (error) {
      say(`開けませんでした: ${error && error.message ? error.message : error}`);
    }
  });
}
