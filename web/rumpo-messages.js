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
