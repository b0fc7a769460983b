// Instances of the game: the compiled module, one for all games, made
// into a fresh instance for every game and for the stats view, so that
// playing again needs no reload and starts from the same state as a new
// process; main run in one as a shell would run the program; and the word
// bank handed to it.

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

// Hands the bank's bytes to an instance before its main runs.
export function giveWordBank(module, bytes) {
  const at = module._malloc(bytes.length);
  module.HEAPU8.set(bytes, at);
  module._rumpo_set_word_bank(at, bytes.length);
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

// A fresh instance of the compiled module; settings are the Module's.
export async function makeInstance(settings) {
  const compiled = await compileGame();
  return new Promise((resolve, reject) => {
    createRumpo({
      ...settings,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled), reject);
        return {};
      },
    }).then(resolve, reject);
  });
}
