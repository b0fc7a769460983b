// Every label of the page readable: the text of each control shown (the
// header's links and buttons, the keypad's keys lit or not, the ending's
// buttons) at a contrast of 4.5:1 or more against what it is drawn on, on
// the screens that show them; the lit key of the terminal's own tutor as
// readable, with colours and without; and the one animation, the lit
// key's fade, left out when the system asks for reduced motion.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { PHONE, serveAndLaunch, startPlay, waitForText, withGame } from './harness.mjs';

const site = serveAndLaunch();

// The contrast of each text shown in the page's controls, worked out in
// the page from the computed colours: the text's colour (with its
// opacity, and the opacity of its parents) over the first background
// colour behind it that is not transparent, composited over the page's.
function labelContrasts() {
  const parse = (css) => {
    const m = css.match(/rgba?\(([^)]+)\)/);
    if (!m) return null;
    const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
    return { r, g, b, a };
  };
  const over = (top, bottom) => ({
    r: top.r * top.a + bottom.r * (1 - top.a),
    g: top.g * top.a + bottom.g * (1 - top.a),
    b: top.b * top.a + bottom.b * (1 - top.a),
    a: 1,
  });
  const luminance = ({ r, g, b }) => {
    const lin = (c) => {
      const s = c / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  };
  const pageColour = parse(getComputedStyle(document.body).backgroundColor);
  const backgroundOf = (element) => {
    const layers = [];
    for (let e = element; e; e = e.parentElement) {
      const c = parse(getComputedStyle(e).backgroundColor);
      if (c && c.a > 0) {
        layers.push(c);
        if (c.a >= 1) break;
      }
    }
    return layers.reduceRight((below, layer) => over(layer, below), pageColour);
  };
  const opacityOf = (element) => {
    let o = 1;
    for (let e = element; e; e = e.parentElement) o *= Number(getComputedStyle(e).opacity);
    return o;
  };
  const controls = [...document.querySelectorAll('header a, header button, .key, #ended button, .mode-link')]
    .filter((e) => e.checkVisibility() && !e.disabled);
  const out = [];
  for (const control of controls) {
    const texts = [control, ...control.querySelectorAll('*')].filter((e) => [...e.childNodes]
      .some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim() !== '') && e.checkVisibility());
    for (const e of texts) {
      const colour = parse(getComputedStyle(e).color);
      const background = backgroundOf(e);
      const text = over({ ...colour, a: colour.a * opacityOf(e) }, background);
      const [hi, lo] = [luminance(text), luminance(background)].sort((x, y) => y - x);
      out.push({ control: control.dataset.key || control.id || control.textContent.trim(), text: e.textContent.trim(),
        contrast: (hi + 0.05) / (lo + 0.05) });
    }
    // The lit key's count, drawn by ::after.
    if (control.matches('.key.lit[data-count]')) {
      const after = getComputedStyle(control, '::after');
      const colour = parse(after.color);
      const background = backgroundOf(control);
      const [hi, lo] = [luminance(colour), luminance(background)].sort((x, y) => y - x);
      out.push({ control: control.dataset.key, text: `×${control.dataset.count}`, contrast: (hi + 0.05) / (lo + 0.05) });
    }
  }
  return out;
}

async function assertReadable(page, where) {
  const labels = await page.evaluate(labelContrasts);
  assert.ok(labels.length > 0, `labels found ${where}`);
  const dim = labels.filter((l) => l.contrast < 4.5).map((l) => `${l.control} "${l.text}" ${l.contrast.toFixed(2)}:1`);
  assert.deepEqual(dim, [], `every label at 4.5:1 or more ${where}`);
  return labels;
}

test('every label of the controls shown has a contrast of 4.5:1 or more: the title, a question, the tutor\'s lit key, the ending', async () => {
  await withGame(site.browser, site.server.url, { viewport: PHONE }, async (page) => {
    await waitForText(page, 'ＲＵＭＰＯ！！');
    await assertReadable(page, 'at the title');
    await startPlay(page);
    const labels = await assertReadable(page, 'at a question');
    assert.ok(labels.some((l) => l.text === '確定'), 'Enter\'s label is among them');
    await page.evaluate(() => window.RUMPO.clock.advance(12000));
    await waitForText(page, '残念、時間オーバーです！');
    await assertReadable(page, 'at the time-up');
    await page.keyboard.press('Space');
    await waitForText(page, 'Game Over');
    await assertReadable(page, 'at the ending');
  });
  await withGame(site.browser, site.server.url, { viewport: PHONE, query: 'practice=1' }, async (page) => {
    await startPlay(page);
    await page.waitForSelector('.key.lit');
    const labels = await assertReadable(page, 'in practice');
    assert.ok(labels.some((l) => l.text.startsWith('×')), 'the lit key\'s count is among them');
  });
});

// The lit key of the terminal's own tutor (its columns 40 on, rows 3 to 6),
// as the widget draws it: whether the buffer has it in reverse video, and
// the contrast of the colours computed for its drawn text, against the
// contrast of the terminal's plain text and its background.
function litKeyCell() {
  const parse = (css) => {
    const m = css.match(/rgba?\(([^)]+)\)/);
    if (!m) return null;
    const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
    return { r, g, b, a };
  };
  const luminance = ({ r, g, b }) => {
    const lin = (c) => {
      const s = c / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  };
  const contrast = (a, b) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  };
  // The first background behind the element that is not transparent.
  const backgroundOf = (element) => {
    for (let e = element; e; e = e.parentElement) {
      const c = parse(getComputedStyle(e).backgroundColor);
      if (c && c.a > 0) return c;
    }
    return parse(getComputedStyle(document.body).backgroundColor);
  };
  const buffer = window.RUMPO.term.buffer.active;
  const rows = document.querySelectorAll('.xterm-rows > div');
  for (let y = 2; y <= 5; y++) {
    const line = buffer.getLine(buffer.viewportY + y);
    let x = 39;
    while (x < line.length && line.getCell(x).getChars() !== '[') x++;
    if (x >= line.length) continue;
    const span = [...rows[y].querySelectorAll('span')].find((e) => e.textContent.includes('['));
    const plain = [...rows[y].querySelectorAll('span')].find((e) => !e.textContent.includes('[') &&
      e.textContent.trim() !== '');
    const lit = { fg: parse(getComputedStyle(span).color), bg: backgroundOf(span) };
    const other = { fg: parse(getComputedStyle(plain).color), bg: backgroundOf(plain) };
    return {
      text: span.textContent,
      inverse: Boolean(line.getCell(x).isInverse() && line.getCell(x + 1).isInverse()),
      contrast: contrast(lit.fg, lit.bg),
      plainContrast: contrast(other.fg, other.bg),
      sameBackground: JSON.stringify(lit.bg) === JSON.stringify(other.bg),
    };
  }
  return null;
}

test('the terminal tutor\'s lit key reads at 4.5:1 or more on a background of its own, with colours and without',
  async () => {
    for (const query of ['practice=1', 'practice=1&nocolor=1']) {
      await withGame(site.browser, site.server.url, { query }, async (page) => {
        await startPlay(page);
        await page.waitForFunction(() => {
          const buffer = window.RUMPO.term.buffer.active;
          return [2, 3, 4, 5].some((y) => buffer.getLine(buffer.viewportY + y).translateToString(false)
            .includes('['));
        });
        // The widget draws on the next animation frame after it has parsed.
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const lit = await page.evaluate(litKeyCell);
        assert.ok(lit, `${query}: a lit key in the tutor`);
        assert.ok(lit.text.startsWith('['), `${query}: the drawn text of the lit key: ${lit.text}`);
        assert.ok(lit.inverse, `${query}: the lit key in reverse video`);
        assert.ok(lit.contrast >= 4.5, `${query}: the lit key at ${lit.contrast.toFixed(2)}:1`);
        assert.ok(lit.plainContrast >= 4.5, `${query}: the plain keys at ${lit.plainContrast.toFixed(2)}:1`);
        assert.ok(!lit.sameBackground, `${query}: the lit key on a background of its own`);
      });
    }
  });

test('the lit key fades in unless the system asks for reduced motion', async () => {
  for (const [motion, fades] of [['no-preference', true], ['reduce', false]]) {
    const page = await site.browser.newPage();
    try {
      await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: motion }]);
      await page.setViewport(PHONE);
      await page.goto(`${site.server.url}?practice=1`, { waitUntil: 'load' });
      await page.waitForFunction(() => window.RUMPO && window.RUMPO.state === 'running');
      await startPlay(page);
      await page.waitForSelector('.key.lit');
      const duration = await page.$eval('.key.lit', (e) => getComputedStyle(e).transitionDuration);
      assert.equal(duration !== '0s', fades, `prefers-reduced-motion: ${motion}, transition ${duration}`);
    } finally {
      await page.close();
    }
  }
});
