// Instances of the game: the compiled module, one for all games, made
// into a fresh instance for every game, so that playing again needs no
// reload and starts from the same state as a new process; main run in one
// as a shell would run the program; the word bank handed to it; the holds
// of its stores; and the stats view's calls (its report, the line to
// share, an import), asked of the instance the game runs in.
import { NOTICE_STORAGE } from './rumpo-constants.js';

// The word bank, a file of the site's own whose name carries a hash of its
// content (the build writes the name here): fetched once, when a practice
// run or the stats view first needs it, never for the plain game, so that
// its title comes as soon as before.
const WORD_BANK_FILE = '@RUMPO_WORD_BANK_FILE@';
let wordBank = null;
export function fetchWordBank() {
  if (wordBank === null) {
    wordBank = fetch(WORD_BANK_FILE).then((response) => {
      if (!response.ok) throw new Error(`${WORD_BANK_FILE}: HTTP ${response.status}`);
      return response.arrayBuffer();
    }).then((bytes) => new Uint8Array(bytes));
    // A failed fetch is tried again next time.
    wordBank.catch(() => { wordBank = null; });
  }
  return wordBank;
}

// Hands the bank's bytes to an instance before its first use of them.
export function giveWordBank(module, bytes) {
  const at = module._malloc(bytes.length);
  module.HEAPU8.set(bytes, at);
  module._rumpo_set_word_bank(at, bytes.length);
  module.rumpoBankGiven = true;
}

// Without Web Locks (an address that is no secure context) the holds of
// this page's programs are known to each other, and a tab knows nothing of
// the others'.
const pageHolds = new Set();

// Holds the store name (console/storage.h) for a program, whose holds are
// held (a Map of each store's key to the way to let go of it): 1 when held,
// 0 when someone else holds it, -1 when the browser refused the request
// (then no one can tell whether another tab holds it). A Web Lock of its
// key, which the browser lets go of when the page goes (a reload, a closed
// tab) and which every tab of the site sees. The web backend's store holds
// through it (Module.rumpoHoldStore).
export async function holdStore(held, name) {
  const key = `rumpo/${name}`;
  if (held.has(key)) return 1;
  if (!(navigator.locks && navigator.locks.request)) {
    if (pageHolds.has(key)) return 0;
    pageHolds.add(key);
    held.set(key, () => pageHolds.delete(key));
    return 1;
  }
  return new Promise((answer) => {
    navigator.locks.request(key, { ifAvailable: true }, (lock) => {
      if (lock === null) {
        answer(0);
        return undefined;
      }
      return new Promise((release) => {
        held.set(key, release);
        answer(1);
      });
    }).catch(() => answer(-1));
  });
}

// The compiled module, one for all games: the game's code is the largest
// file and the last one the title waits for, so the page's head
// (index.html) fetches and compiles it, in the background while the widget
// and the page's modules come and run.
function compileGame() {
  return window.rumpoGameCode;
}

// main(argc, argv) with "rumpo" and args (ASCII), as a shell would start
// it: the pointers, a null, then the strings.
export async function runMain(module, args) {
  const words = ['rumpo', ...args];
  const table = 4 * (words.length + 1);
  const size = words.reduce((sum, word) => sum + word.length + 1, table);
  const argv = module._malloc(size);
  let at = argv + table;
  words.forEach((word, i) => {
    module.setValue(argv + 4 * i, at, 'i32');
    module.stringToUTF8(word, at, word.length + 1);
    at += word.length + 1;
  });
  module.setValue(argv + 4 * words.length, 0, 'i32');
  try {
    return await module.ccall('main', 'number', ['number', 'number'], [words.length, argv], { async: true });
  } catch (error) {
    if (error && error.name === 'ExitStatus') return error.status;
    throw error;
  } finally {
    // A store the program held (console/web/storage.cpp) is let go of with
    // the program, however it ended, as a process's are.
    if (module.rumpoHeld) for (const release of module.rumpoHeld.values()) release();
  }
}

// A fresh instance of the compiled module; settings are the Module's. What
// the program writes to standard output and error goes to the settings'
// print and printErr, by way of module.rumpoOutput, which the stats view's
// report points elsewhere while it runs.
export async function makeInstance(settings) {
  const compiled = await compileGame();
  const output = { print: settings.print, printErr: settings.printErr };
  return new Promise((resolve, reject) => {
    createRumpo({
      ...settings,
      print: (text) => output.print(text),
      printErr: (text) => output.printErr(text),
      rumpoHoldStore: holdStore,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled), reject);
        return {};
      },
    }).then((module) => {
      module.rumpoOutput = output;
      resolve(module);
    }, reject);
  });
}

// A call of the stats view into module, the instance a game runs in or
// last ran in (app/web_stats.cpp): call(got) with what the page got for
// the store named by the pointer storeToHold (0: none), its exit status
// (status), what it printed (out), what it said on standard error (err)
// and the store's notices (faults). The game waits meanwhile and sees
// none of it. The call cannot wait inside the instance, which may be in
// the middle of the game's own wait: what it needs that takes waiting (the
// Web Lock of a practice run's record) is had here first, and it runs in
// one call, called as it is (a ccall would wait for the game's own wait to
// end).
async function besideTheGame(module, storeToHold, call) {
  // The call is a program of its own beside the game: its holds are not
  // the game's.
  const held = new Map();
  try {
    const got = storeToHold === 0 ? 0 : await holdStore(held, module.UTF8ToString(storeToHold));
    const report = { out: [], err: [], faults: [], status: 1 };
    const { rumpoHost } = module;
    const { print, printErr } = module.rumpoOutput;
    // The game's host still answers the clocks (a report counts days), its
    // notices are the report's: only the store's faults are kept.
    module.rumpoHost = Object.assign(Object.create(rumpoHost), {
      notice: (notice) => { if (notice.kind === NOTICE_STORAGE) report.faults.push(notice); },
    });
    module.rumpoOutput.print = (text) => report.out.push(text);
    module.rumpoOutput.printErr = (text) => report.err.push(text);
    try {
      report.status = call(got);
    } finally {
      module.rumpoHost = rumpoHost;
      Object.assign(module.rumpoOutput, { print, printErr });
    }
    return report;
  } finally {
    for (const release of held.values()) release();
  }
}

// The stats view's report: what `rumpo --stats --lang ja` prints.
// goal: the daily goal as --goal takes it ("15", "20q"), or null for the
// program's own.
export async function statsReport(module, goal = null) {
  // The keypad picture tells which rows are in play, which needs the bank's
  // words; the plain game's instance has not had them.
  if (!module.rumpoBankGiven) giveWordBank(module, await fetchWordBank());
  const amount = goal === null ? 0 : parseInt(goal, 10);
  const questions = goal !== null && goal.endsWith('q') ? 1 : 0;
  return besideTheGame(module, module._rumpo_stats_store_to_hold(),
    (got) => module._rumpo_stats(got, amount, questions));
}

// The line to share of the last day practised, as `rumpo --stats --share
// --lang ja` prints it (out, empty without a run).
export function shareLine(module) {
  return besideTheGame(module, 0, () => module._rumpo_share_line());
}

// `rumpo --import name` of bytes (a Uint8Array), the file the player
// chose, handed over as they are: the page has no files. name is ASCII.
export async function importHistory(module, name, bytes) {
  const at = module._malloc(bytes.length + name.length + 1);
  const nameAt = at + bytes.length;
  try {
    module.HEAPU8.set(bytes, at);
    module.stringToUTF8(name, nameAt, name.length + 1);
    return await besideTheGame(module, module._rumpo_import_store_to_hold(),
      (got) => module._rumpo_import(got, nameAt, at, bytes.length));
  } finally {
    module._free(at);
  }
}
