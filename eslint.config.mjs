// The page's modules (web/) and the scripts of the browser tests and the
// browser benchmark (tests/web/, bench/web/), linted by the README's web
// test command.
import js from '@eslint/js';

// The browser's names the page uses: a short list of its own, which grows
// with the page, rather than one more package.
const BROWSER = Object.fromEntries([
  'window', 'document', 'location', 'navigator', 'performance', 'getComputedStyle', 'requestAnimationFrame',
  'setTimeout', 'clearTimeout', 'queueMicrotask', 'OffscreenCanvas', 'WebAssembly', 'URL', 'URLSearchParams',
  'TextEncoder', 'Request', 'fetch', 'console', 'localStorage', 'SpeechSynthesisUtterance', 'caches', 'self',
  'matchMedia', 'Event', 'Node', 'NodeFilter', 'Storage', 'DOMException', 'Image', 'createImageBitmap',
].map((name) => [name, 'readonly']));
// Node's, for the tests and the benchmark.
const NODE = Object.fromEntries([
  'process', 'Buffer', 'console', 'setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'URL',
  'URLSearchParams', 'TextEncoder', 'TextDecoder', 'performance', 'fetch', 'AbortController', 'structuredClone',
].map((name) => [name, 'readonly']));

export default [
  js.configs.recommended,
  {
    rules: {
      // The game's texts hold full-width spaces, byte for byte.
      'no-irregular-whitespace': ['error', { skipStrings: true, skipTemplates: true, skipRegExps: true }],
    },
  },
  {
    files: ['web/**/*.js'],
    languageOptions: {
      sourceType: 'module',
      // createRumpo: the game's own script (rumpo.js), loaded before the page's.
      globals: { ...BROWSER, createRumpo: 'readonly' },
    },
    rules: {
      // A name is declared before it is used; a function declaration may be
      // called from one above it (the session's start and its end call each
      // other).
      'no-use-before-define': ['error', { functions: false, classes: true, variables: true }],
    },
  },
  {
    // The service worker is a classic script.
    files: ['web/sw.js'],
    languageOptions: { sourceType: 'script' },
  },
  {
    // Node's, and the browser's in the functions they run in the page.
    files: ['tests/web/**/*.mjs', 'bench/web/**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...BROWSER, ...NODE } },
  },
];
