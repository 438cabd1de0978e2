// The KARVO page in Debian's chromium, headless, driven through the
// DevTools protocol by puppeteer-core: the page is loaded from file://,
// real key events are typed, and all 2000 cells read back from the page
// (glyph, foreground, background) must be those of the headless
// calculator after the same keys.
//   node page_test.mjs PAGE HEADLESS_CELLS
import { execFileSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [page_path, headless_cells] = process.argv.slice(2);
if (!page_path || !headless_cells) {
  console.error('usage: node page_test.mjs PAGE HEADLESS_CELLS');
  process.exit(2);
}

// A step: the key as puppeteer names it, the modifiers held, and the
// keystroke word the calculator gets for it.
const text = (s) => [...s].map((c) => ({ key: c, word: null, ascii: c }));
const key = (name, word, mods = []) => ({ key: name, word, mods });
const scenarios = [
  { name: 'start-up', steps: [] },
  { name: 'a flow entered', steps: [...text('2000'), key('Enter', 0x1c0d)] },
  { name: 'a value refused', steps: [...text('20'), key('Enter', 0x1c0d)] },
  { name: 'F1', steps: [key('ArrowDown', 0x5000), key('F1', 0x3b00)] },
  { name: 'the menu moved and a choice', steps: [key('r', 0x1300, ['Alt']), key('ArrowRight', 0x7400, ['Control']),
      key('ArrowDown', 0x7600, ['Control']), key('ArrowLeft', 0x4b00), key('ArrowDown', 0x5000)] },
  { name: 'the menu chosen', steps: [key('r', 0x1300, ['Alt']), key('ArrowUp', 0x8400, ['Control']),
      key('ArrowDown', 0x5000), key('Enter', 0x1c0d)] },
  { name: 'a typed roughness', steps: [key('e', 0x1200, ['Alt']), ...text('0.002'), key('Enter', 0x1c0d)] },
  { name: 'Backspace and Esc in an entry', steps: [...text('123'), key('Backspace', 0x0e08), key('Escape', 0x011b)] },
  { name: 'metric start-up', units: 'si', steps: [] },
  { name: 'an exit key', steps: [key('ArrowDown', 0x5000), ...text('14'), key('Enter', 0x1c0d), key('Escape', 0x011b)],
    exits: true },
];

function headless(scenario) {
  const args = [];
  if (scenario.units) args.push('--units', scenario.units);
  // Text is typed there as it stands; the other keys by their words.
  for (const s of scenario.steps) args.push(s.ascii ? 't:' + s.ascii : s.word.toString(16));
  return JSON.parse(execFileSync(headless_cells, args, { encoding: 'utf8' }));
}

// The cells as the page shows them: each row's spans, their classes f<n>
// and b<n>, and their characters.
async function pageCells(page) {
  return page.evaluate(() => {
    const cells = [];
    for (const row of document.querySelectorAll('#screen > .row')) {
      for (const span of row.children) {
        const fg = Number(/\bf(\d+)/.exec(span.className)[1]), bg = Number(/\bb(\d+)/.exec(span.className)[1]);
        for (const ch of span.textContent) cells.push([ch.codePointAt(0), fg, bg]);
      }
    }
    return cells;
  });
}

function differences(got, want, skipRow) {
  const out = [];
  for (let i = 0; i < 2000; ++i) {
    const row = Math.floor(i / 80) + 1, col = (i % 80) + 1;
    if (row === skipRow) continue;
    const g = got[i], w = want[i];
    if (!g || g[0] !== w[0] || g[1] !== w[1] || g[2] !== w[2])
      out.push(`(${col},${row}) page ${JSON.stringify(g)} headless ${JSON.stringify(w)}`);
  }
  return out;
}

const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--autoplay-policy=no-user-gesture-required'],
});
let failures = 0;
try {
  const url = pathToFileURL(page_path).href;
  for (const scenario of scenarios) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 600 });
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(url + (scenario.units ? `?units=${scenario.units}` : ''));
    await page.waitForFunction(() => window.KarvoPage && KarvoPage.idle(), { timeout: 10000 });
    for (const step of scenario.steps) {
      for (const m of step.mods ?? []) await page.keyboard.down(m);
      await page.keyboard.press(step.key);
      for (const m of [...(step.mods ?? [])].reverse()) await page.keyboard.up(m);
      await page.waitForFunction(() => KarvoPage.idle(), { timeout: 10000 });
    }
    const got = await pageCells(page);
    const want = headless(scenario);
    const rows = await page.evaluate(() => [...document.querySelectorAll('#screen > .row')].map((r) => r.textContent));
    const diff = differences(got, want, scenario.exits ? 16 : 0);
    if (rows.length !== 25 || rows.some((r) => [...r].length !== 80)) diff.push('the rows are not 25 of 80 characters');
    if (scenario.exits && !rows[15].startsWith('Press Enter, Esc, Space or a digit to start KARVO again.'))
      diff.push(`row 16 after the exit: "${rows[15]}"`);
    diff.push(...errors);
    if (diff.length) {
      failures++;
      console.log(`FAIL ${scenario.name}: ${diff.length} differences\n  ${diff.slice(0, 12).join('\n  ')}`);
    } else {
      console.log(`ok   ${scenario.name}`);
    }
    await page.close();
  }
} finally {
  await browser.close();
}
process.exit(failures ? 1 : 0);
