// What the program wrote to standard error, in the page's words where the
// store's notices (NOTICE_STORAGE) tell what it was about.
import { STORAGE_FULL, STORAGE_READ_REFUSED, STORAGE_WRITE_REFUSED } from './rumpo-constants.js';

// The faults of the history's store as the web backend tells them, in the
// page's words: Japanese, then a short English line, as the page's other
// messages.
const STORAGE_FAULT_TEXTS = {
  [STORAGE_READ_REFUSED]: '練習の記録を読めませんでした。ブラウザーがこのサイトの保存領域（localStorage）を使わせません。\n'
    + 'The browser refused to read the practice history.',
  [STORAGE_WRITE_REFUSED]: '練習の記録を保存できませんでした。ブラウザーがこのサイトの保存領域（localStorage）への書き込みを拒みました。\n'
    + 'The browser refused to keep the practice record.',
  [STORAGE_FULL]: '練習の記録を保存できませんでした。このサイトの保存領域がいっぱいです。\n'
    + 'The browser\'s storage for this site is full: the record was not kept.',
};

// Each line that reports a store's fault in the page's words instead: the
// line carries the reason the notice gave, whatever the program said
// around it. The page's words name no file, so the same fault told of two
// (the history and the record of a run cut off, when the browser refuses
// the whole store) is said once.
export function wordedMessages(lines, faults) {
  const worded = lines.map((line) => {
    const fault = faults.find((f) => f.text && line.includes(f.text));
    return fault && STORAGE_FAULT_TEXTS[fault.value] ? STORAGE_FAULT_TEXTS[fault.value] : line;
  });
  return worded.filter((text, i) => !Object.values(STORAGE_FAULT_TEXTS).includes(text)
    || worded.indexOf(text) === i);
}

// Whether this browser will keep a practice run, asked by a write of the
// page's own as the run starts, so that the player learns it then and not
// only once the run has ended: null where it will, else the fault (storage
// turned off or refused, or the site's quota full) and its words.
const PROBE_KEY = 'rumpo-page/storage-probe';
const STORAGE_START_TEXTS = {
  [STORAGE_WRITE_REFUSED]: 'この練習は記録されません。ブラウザーがこのサイトの保存領域（localStorage）を使わせません。 '
    + 'The browser refuses this site its storage: this run will not be kept.',
  [STORAGE_FULL]: 'この練習は記録されません。このサイトの保存領域がいっぱいです。 '
    + 'The browser\'s storage for this site is full: this run will not be kept.',
};
export function storageAtStart() {
  try {
    localStorage.setItem(PROBE_KEY, '1');
    localStorage.removeItem(PROBE_KEY);
    return null;
  } catch (error) {
    const fault = error && (error.name === 'QuotaExceededError' || error.code === 22) ? STORAGE_FULL : STORAGE_WRITE_REFUSED;
    return { fault, text: STORAGE_START_TEXTS[fault] };
  }
}
