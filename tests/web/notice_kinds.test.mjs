// The notices' numbers as the page reads them (rumpo-constants.js, which
// the build writes from the game's C++ with tools/web-constants.cmake)
// against console/notice.h, where the game numbers them: a kind or a
// screen added or moved on one side only would light the wrong key, say
// the wrong screen or word the wrong fault, and nothing else would notice.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { REPO, SITE } from './harness.mjs';

// The enumerators of enum name, numbered as C++ numbers them (from 0, one
// up each, an explicit "= N" taken as it is).
function enumerators(header, name) {
  const body = new RegExp(`enum ${name}\\s*\\{([^}]*)\\}`).exec(header);
  assert.ok(body, `enum ${name} in console/notice.h`);
  const values = new Map();
  let next = 0;
  for (const line of body[1].split('\n')) {
    const m = /^\s*([A-Z][A-Z0-9_]*)\s*(?:=\s*(\d+))?\s*,?/.exec(line.replace(/\/\/.*$/, ''));
    if (!m) continue;
    if (m[2] !== undefined) next = Number(m[2]);
    values.set(m[1], next);
    next += 1;
  }
  return values;
}

test('the page numbers every notice kind, screen and store fault as console/notice.h does', () => {
  const header = fs.readFileSync(path.join(REPO, 'console', 'notice.h'), 'utf8');
  // The constants as the site has them: joined with the page's other
  // modules into its one script, named after its content.
  const named = fs.readdirSync(SITE).filter((name) => /^rumpo-page\.[0-9a-f]+\.js$/.test(name));
  assert.equal(named.length, 1, `one rumpo-page script in ${SITE}: ${named.join(', ')}`);
  const script = fs.readFileSync(path.join(SITE, named[0]), 'utf8');
  const page = new Map([...script.matchAll(/^export const ((?:NOTICE|SCREEN|STORAGE)_[A-Z0-9_]+) = (\d+);$/gm)]
    .map((m) => [m[1], Number(m[2])]));
  // The kinds keep their names; a screen's and a fault's lose the
  // "NOTICE_" before them in the page.
  const game = new Map([
    ...enumerators(header, 'Notice_Kind'),
    ...[...enumerators(header, 'Notice_Screen'), ...enumerators(header, 'Notice_Storage')]
      .map(([name, value]) => [name.replace(/^NOTICE_/, ''), value]),
  ]);
  assert.ok(game.has('NOTICE_STORAGE') && game.has('STORAGE_FULL') && game.has('SCREEN_SUMMARY'), [...game.keys()].join(' '));
  assert.deepEqual(Object.fromEntries([...page].sort()), Object.fromEntries([...game].sort()));
});

test('no module of the page numbers what it shares with the game by hand', () => {
  const dir = path.join(REPO, 'web');
  for (const name of fs.readdirSync(dir).filter((n) => n.endsWith('.js'))) {
    const script = fs.readFileSync(path.join(dir, name), 'utf8');
    const copies = [...script.matchAll(/\b((?:NOTICE|SCREEN|STORAGE|WAIT|STATUS)_[A-Z0-9_]+)\s*=\s*-?\d/g)].map((m) => m[1]);
    assert.deepEqual(copies, [], `${name} defines its own ${copies.join(', ')}`);
  }
});
