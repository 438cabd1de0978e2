// Drawings of karvo system opened in headless chromium, as a browser shows
// them: the README's picture, and a system drawn now in every unit mode.
// Each parses as SVG, and with the fonts as they really render no text
// lies over another or over a line.
//   node system_drawing.mjs KARVO PICTURE.svg
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [karvo, picture] = process.argv.slice(2);
const dir = mkdtempSync(join(tmpdir(), 'karvo-drawing-'));
// A system of every shape, its fixed sizes with their units so that every mode reads it.
const system = join(dir, 'system.csv');
writeFileSync(system, 'section,from,flow,length,size,shape,fittings\n' +
                      'main,,,40,16in,,entrance\nb1,main,500,20,,,tee-branch;elbow*2\nrun,main,,30,12inx20in,,tee-run\n' +
                      'b2,run,400,25,,oval,transition\nb3,run,200,15,,rect,tee-branch:angle=45\nb4,b3,100,15,,,\n' +
                      'b5,b3,50,15,,,\nb6,main,300,15,,,\n');
const drawings = [['the README\'s picture', picture]];
for (const [mode, target] of [['ip', '0.08'], ['si', '0.8'], ['si-m3h', '0.8']]) {
  const file = join(dir, `${mode}.svg`);
  writeFileSync(file, execFileSync(karvo, ['system', system, '--units', mode, '--max-friction', target, '--svg', '-']));
  drawings.push([mode, file]);
}
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                         args: ['--no-sandbox', '--disable-gpu', '--font-render-hinting=none'] });
const failures = [];
try {
  const page = await browser.newPage();
  for (const [mode, file] of drawings) {
    await page.goto(pathToFileURL(file).href);
    const found = await page.evaluate(() => {
      const root = document.documentElement;
      if (root.localName !== 'svg' || document.querySelector('parsererror')) return { error: 'not read as SVG' };
      const box = (e) => { const b = e.getBBox(); return { x0: b.x, y0: b.y, x1: b.x + b.width, y1: b.y + b.height }; };
      const texts = [...document.querySelectorAll('text')].map((t) => ({ ...box(t), what: t.textContent }));
      // A line's box widened by half its stroke.
      const lines = [...document.querySelectorAll('line')].map((l) => {
        const half = parseFloat(getComputedStyle(l).strokeWidth) / 2;
        const [x1, y1, x2, y2] = ['x1', 'y1', 'x2', 'y2'].map((k) => l[k].baseVal.value);
        return { x0: Math.min(x1, x2) - half, y0: Math.min(y1, y2) - half, x1: Math.max(x1, x2) + half,
                 y1: Math.max(y1, y2) + half, what: 'a line' };
      });
      return { texts, lines, groups: document.querySelectorAll('g[data-section]').length };
    });
    if (found.error) { failures.push(`${mode}: ${found.error}`); continue; }
    if (found.groups === 0) failures.push(`${mode}: no sections drawn`);
    const over = (a, b) => a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    found.texts.forEach((a, i) => {
      for (const b of [...found.texts.slice(i + 1), ...found.lines])
        if (over(a, b)) failures.push(`${mode}: "${a.what}" over ${b.what === 'a line' ? 'a line' : `"${b.what}"`}`);
    });
  }
} finally {
  await browser.close();
  rmSync(dir, { recursive: true, force: true });
}
for (const f of failures) console.log(f);
console.log(`${drawings.length} drawings opened, ${failures.length} failures`);
process.exit(failures.length ? 1 : 0);
