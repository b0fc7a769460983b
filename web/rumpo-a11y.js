// What the page does for a player who cannot tell the colours apart, needs
// more time, or cannot see the screen: the game's options from the address
// (?nocolor=1, the system's forced colours, ?timescale=N), and the
// 読み上げ switch: the widget's screen-reader mode and a polite live region
// that says what the game's notices tell (console/notice.h), never what is
// read back off the screen; and, where the browser has a Japanese voice, a
// switch that speaks each question's word.

import {
  NOTICE_KANA, NOTICE_NEXT_PRESS, NOTICE_QUESTION, NOTICE_SCREEN, NOTICE_WRONG, SCREEN_ALL_CLEAR, SCREEN_COMMENT,
  SCREEN_COUNTDOWN, SCREEN_GAME_OVER, SCREEN_QUESTION, SCREEN_RULES, SCREEN_SUMMARY, SCREEN_TIME_UP, SCREEN_TITLE,
} from './rumpo-constants.js';

// What each screen is called when it comes up. The question screen has
// none: its word follows in a notice of its own.
function screenAnnouncement(notice) {
  switch (notice.value) {
    case SCREEN_TITLE: return 'タイトル。a ではじめる、b でルール説明';
    case SCREEN_RULES:
      return notice.page === 2
        ? 'ルール 2ページ目、時間制限。a ではじめる、ほかのキーでルールをもう一度'
        : 'ルール 1ページ目、キーの説明。どれかのキーで次へ';
    case SCREEN_COUNTDOWN: return 'カウントダウン';
    // The game sends the comment's own words; which one it is says how
    // fast the answer was.
    case SCREEN_COMMENT: return notice.text || '正解';
    case SCREEN_TIME_UP: return '残念、時間オーバーです！';
    case SCREEN_ALL_CLEAR: return 'オールクリア！ すばらしい！！よっ！日本一';
    case SCREEN_GAME_OVER: return 'ゲームオーバー';
    case SCREEN_SUMMARY: return '練習の結果';
    default: return null;
  }
}

// The game writes a voiced kana as the plain kana and the spacing sign
// (か゛), as it is typed. Read aloud that would be two sounds; the combining
// marks let Unicode composition make the one kana (が).
export function composeKana(text) {
  return text.replace(/\u309B/g, '\u3099').replace(/\u309C/g, '\u309A').normalize('NFC');
}

// A kana a key press shows, said so that it cannot be heard as another:
// the signs and the long vowel mark by name, a small kana as small.
const SPOKEN_SIGNS = { '\u309B': '濁点', '\u309C': '半濁点', 'ー': '長音' };
const SMALL_KANA = 'ぁぃぅぇぉっゃゅょ';
const FULL_KANA = 'あいうえおつやゆよ';
export function kanaAnnouncement(kana) {
  if (SPOKEN_SIGNS[kana]) return SPOKEN_SIGNS[kana];
  const small = SMALL_KANA.indexOf(kana);
  if (small >= 0) return `小さい ${FULL_KANA[small]}`;
  return kana;
}

// The ways to flick (rumpo-flick.js's gestures, 1 to 5), as said.
const FLICK_WAYS = ['', 'タップ', '左へフリック', '上へフリック', '右へフリック', '下へフリック'];

// The countdown's digits as its art draws them: runs of one digit.
const DIGIT_ART = /(\d)\1{3,}/;

// The keys of a question that show no kana, by what they send (the
// keypad's and the widget's), and the names the keypad gives them.
const EDIT_KEY_NAMES = { '-': '削除', '\x1b[D': '左', '\x1b[C': '右', '\x1bOD': '左', '\x1bOC': '右' };

// The tutor's key codes (console/notice.h) by the keypad's names.
function keyName(code) {
  switch (code) {
    case 13: return 'Enter';
    case 0x4b: return '左';
    case 0x4d: return '右';
    case 0x2d: return '削除';
    default: return String.fromCharCode(code);
  }
}

// The game's options from the address and the system: no colour for
// ?nocolor=1 or while the system forces its own colours (asked again for
// each game, since that setting can change while the page is open), and
// ?timescale=N as it is given, so that the program itself says what it
// makes of a bad one. main's arguments are ASCII: anything else goes in
// percent-encoded and is refused as a number.
export function pageOptions(params) {
  const forced = window.matchMedia('(forced-colors: active)');
  return {
    noColor() {
      return params.get('nocolor') === '1' || forced.matches;
    },
    gameArguments() {
      const args = [];
      if (this.noColor()) args.push('--no-color');
      const scale = params.get('timescale');
      if (scale !== null) args.push('--time-scale', /^[\x21-\x7e]+$/.test(scale) ? scale : encodeURIComponent(scale));
      return args;
    },
    // A practice run's own: ?seed=N as it is given (the program says what
    // it makes of a bad one), and the daily goal set in the stats view.
    practiceArguments() {
      const args = [];
      const seed = params.get('seed');
      if (seed !== null) args.push('--seed', /^[\x21-\x7e]+$/.test(seed) ? seed : encodeURIComponent(seed));
      return [...args, ...goalArguments()];
    },
  };
}

// The daily goal the player set in the stats view, as --goal takes it
// (minutes, or questions with a q), kept in this browser; null while the
// program's own default stands.
// The program's bounds: a goal it would refuse would stop every game.
const GOAL_PATTERN = /^[1-9]\d{0,3}q?$/;
const goalInBounds = (goal) => parseInt(goal, 10) <= (goal.endsWith('q') ? 3000 : 600);
export function pageGoal() {
  try {
    const goal = localStorage.getItem('rumpo-page/goal');
    return goal !== null && GOAL_PATTERN.test(goal) && goalInBounds(goal) ? goal : null;
  } catch {
    return null;
  }
}
export function setPageGoal(goal) {
  try { localStorage.setItem('rumpo-page/goal', goal); } catch { /* not kept */ }
}
export function goalArguments() {
  const goal = pageGoal();
  return goal === null ? [] : ['--goal', goal];
}

// The switches are remembered in this browser: a player who needs them
// should not have to find them again on every visit.
function remembered(name) {
  try { return localStorage.getItem(`rumpo-page/${name}`) === '1'; } catch { return false; }
}
function remember(name, on) {
  try { localStorage.setItem(`rumpo-page/${name}`, on ? '1' : '0'); } catch { /* not kept */ }
}

// A live region keeps only its recent lines: a screen reader says each one
// as it is added and needs no more.
const KEPT_ANNOUNCEMENTS = 40;

export function setUpAccessibility(term) {
  const readerSwitch = document.getElementById('reader-switch');
  const speechSwitch = document.getElementById('speech-switch');
  const speechStatus = document.getElementById('speech-status');
  const repeatButton = document.getElementById('repeat-word');
  const live = document.getElementById('announcer');

  // The widget's own input field is named in the page's language.
  term.textarea?.setAttribute('aria-label', 'ゲームへのキー入力');

  let reader = remembered('reader');
  let editing = false;   // whether a question is up, its answer being edited
  let speech = false;
  let voice = null;
  let word = null;   // the current question's word, composed
  // What was said for the screen now up, said again when the switch is
  // turned on: a player who turns it on needs to know where the game is.
  let present = [];

  function announce(text) {
    if (!reader || !text) return;
    const line = document.createElement('p');
    line.textContent = text;
    live.append(line);
    while (live.childElementCount > KEPT_ANNOUNCEMENTS) live.firstElementChild.remove();
  }

  // The word is there to be heard again only for a player who hears it.
  function showRepeat() {
    repeatButton.hidden = !reader && !speech;
  }

  // The widget's screen-reader mode gives its rows to assistive
  // technology, to read back at the player's pace, and says what it is
  // written in a live region of its own. The page's region says what the
  // game means; the widget's would say it again, and read the countdown's
  // digit art as a run of digits. Its live region is kept out of the
  // accessibility tree, and so are its rows while the countdown's art is
  // in them.
  // The rows come back once the widget's rows for assistive technology
  // are free of the art: they follow what it draws a drawing or so late.
  let countdown = false;
  let artLeft = false;   // the rows hidden, the art maybe still in them
  function quietWidget() {
    const rows = document.querySelector('.xterm-accessibility-tree');
    for (const region of document.querySelectorAll('.xterm-accessibility .live-region')) {
      region.setAttribute('aria-hidden', 'true');
    }
    if (!rows) return;
    if (artLeft && !countdown && !DIGIT_ART.test(rows.textContent)) artLeft = false;
    if (countdown || artLeft) {
      rows.setAttribute('aria-hidden', 'true');
    } else {
      rows.removeAttribute('aria-hidden');
    }
  }
  term.onRender(() => {
    if (artLeft && !countdown) setTimeout(quietWidget);
  });

  function setReader(on) {
    reader = on;
    readerSwitch.checked = on;
    term.options.screenReaderMode = on;
    quietWidget();
    remember('reader', on);
    showRepeat();
  }

  const synth = 'speechSynthesis' in window ? window.speechSynthesis : null;

  function speak(text) {
    if (!speech || voice === null || !text) return;
    // A new word cuts the last one short: it is no longer the question.
    synth.cancel();
    const utterance = new SpeechSynthesisUtterance(text);
    utterance.lang = 'ja-JP';
    utterance.voice = voice;
    synth.speak(utterance);
  }

  // The voices come in late in some browsers (voiceschanged); until a
  // Japanese one is there the switch stays off and the page says why.
  function findVoice() {
    const voices = synth ? synth.getVoices() : [];
    voice = voices.find((v) => v.lang === 'ja-JP') || voices.find((v) => /^ja\b/i.test(v.lang)) || null;
    speechSwitch.disabled = voice === null;
    if (voice === null) {
      speech = false;
      speechSwitch.checked = false;
      speechStatus.textContent = synth
        ? 'このブラウザーには日本語の音声がないため、問題の読み上げは使えません。'
        : 'このブラウザーは音声の読み上げ（Web Speech API）に対応していません。';
    } else {
      speech = remembered('speech');
      speechSwitch.checked = speech;
      speechStatus.textContent = `日本語の音声: ${voice.name}`;
    }
    showRepeat();
  }

  readerSwitch.addEventListener('change', () => {
    setReader(readerSwitch.checked);
    for (const line of present) announce(line);
  });
  speechSwitch.addEventListener('change', () => {
    speech = speechSwitch.checked && voice !== null;
    remember('speech', speech);
    showRepeat();
    if (speech) speak(word);
  });
  repeatButton.addEventListener('click', () => {
    announce(word && `問題: ${word}`);
    speak(word);
  });
  // On a phone the switches are behind a button in the header
  // (rumpo-a11y.css); elsewhere that button is not shown and they are
  // always there.
  // Opened over the page, they would cover the terminal's rows or keys
  // (and take the taps meant for them): they close again on a tap
  // anywhere else, on Esc (which then goes no further, not to the game)
  // and when a game or a question starts.
  const toggle = document.getElementById('a11y-toggle');
  const switches = document.getElementById('a11y-switches');
  const switchesOpen = () => toggle.getAttribute('aria-expanded') === 'true' && toggle.checkVisibility();
  const closeSwitches = () => toggle.setAttribute('aria-expanded', 'false');
  toggle.addEventListener('click', () => {
    toggle.setAttribute('aria-expanded', String(toggle.getAttribute('aria-expanded') !== 'true'));
  });
  window.addEventListener('pointerdown', (event) => {
    if (switchesOpen() && !switches.contains(event.target) && !toggle.contains(event.target)) closeSwitches();
  }, true);
  window.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || !switchesOpen()) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    closeSwitches();
    // The keys go back to where they were going.
    if (switches.contains(document.activeElement)) toggle.focus();
  }, true);
  if (synth) synth.addEventListener('voiceschanged', findVoice);
  findVoice();
  setReader(reader);

  return {
    // What the page itself has to say (the game has ended), after the
    // game's own announcements.
    announce(text) {
      countdown = false;
      editing = false;
      quietWidget();
      present = [text];
      announce(text);
    },
    // The player's keys, as the game is given them: at a question, the
    // editing keys that show no kana are said by their names, as the kana
    // a press shows are said (NOTICE_KANA).
    keys(text) {
      if (editing && EDIT_KEY_NAMES[text]) announce(EDIT_KEY_NAMES[text]);
    },
    // Every notice of the game, as the host gets it.
    notice(notice) {
      switch (notice.kind) {
        case NOTICE_SCREEN:
          if (notice.value === SCREEN_COUNTDOWN || notice.value === SCREEN_QUESTION) closeSwitches();
          if (countdown && notice.value !== SCREEN_COUNTDOWN) artLeft = true;
          countdown = notice.value === SCREEN_COUNTDOWN;
          quietWidget();
          editing = notice.value === SCREEN_QUESTION;
          if (notice.value !== SCREEN_QUESTION) {
            word = null;
            repeatButton.disabled = true;
          }
          present = [screenAnnouncement(notice)].filter(Boolean);
          announce(screenAnnouncement(notice));
          break;
        case NOTICE_QUESTION:
          word = composeKana(notice.text || '');
          repeatButton.disabled = false;
          present.push(`問題: ${word}`);
          announce(`問題: ${word}`);
          speak(word);
          break;
        case NOTICE_KANA:
          announce(kanaAnnouncement(notice.text || ''));
          break;
        case NOTICE_WRONG:
          announce('ちがいます');
          break;
        case NOTICE_NEXT_PRESS:
          // By flick the notice's value is the way to flick the key.
          announce(`次は ${keyName(notice.key)} を ${notice.value > 0 ? FLICK_WAYS[notice.value] : `${notice.count}回`}${notice.text ? `（${kanaAnnouncement(notice.text)}）` : ''}`);
          break;
        default:
          break;
      }
    },
  };
}
