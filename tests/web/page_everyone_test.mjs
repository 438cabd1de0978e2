// The KARVO page for everyone, in Debian's chromium through puppeteer-core:
// phones and tablets (the whole screen in view, taps and a touch field),
// audio that sleeps when no tone sounds, the exit screen kept until a key
// that starts it again in place, the browser's own keys given back, frames
// that join in any font, forced colours, what a screen reader is given,
// and the high-contrast palette. Screens are compared cell for cell with
// the headless calculator after the same keys.
//   node page_everyone_test.mjs PAGE HEADLESS_CELLS
import { execFileSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [page_path, headless_cells] = process.argv.slice(2);
const url = pathToFileURL(page_path).href;
const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };

const headless = (...keys) => JSON.parse(execFileSync(headless_cells, keys, { encoding: 'utf8' }));
const cellsOf = (page) => page.evaluate(() => {
  const cells = [];
  for (const row of document.querySelectorAll('#screen > .row'))
    for (const span of row.children) {
      const fg = Number(/\bf(\d+)/.exec(span.className)[1]), bg = Number(/\bb(\d+)/.exec(span.className)[1]);
      for (const ch of span.textContent) cells.push([ch.codePointAt(0), fg, bg]);
    }
  return cells;
});
const sameCells = async (page, want, what) => {
  const got = await cellsOf(page);
  const wrong = want.findIndex((w, i) => !got[i] || got[i].join() !== w.join());
  check(got.length === 2000 && wrong < 0, `${what}: cell ${wrong} is ${JSON.stringify(got[wrong])}, not ${JSON.stringify(want[wrong])}`);
};
const idle = (page) => page.waitForFunction(() => window.KarvoPage && KarvoPage.idle(), { timeout: 10000 });

async function open(browser, viewport, query = '') {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('pageerror', (e) => failures.push(`page error: ${e}`));
  await page.goto(url + query);
  await idle(page);
  return page;
}
const desktop = { width: 1000, height: 600 };

const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                         args: ['--no-sandbox', '--disable-gpu', '--autoplay-policy=no-user-gesture-required'] });
try {
  // 1. Every viewport: the whole screen in view, nothing to scroll sideways.
  const viewports = [
    { name: 'phone portrait', width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
    { name: 'phone landscape', width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
    { name: 'tablet', width: 1024, height: 768, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
    { name: 'desktop', width: 1280, height: 800 },
    { name: 'desktop at ratio 2', width: 1280, height: 800, deviceScaleFactor: 2 },
  ];
  for (const v of viewports) {
    const page = await open(browser, v);
    const m = await page.evaluate(() => {
      const b = document.getElementById('screen').getBoundingClientRect(), root = document.documentElement;
      return { left: b.left, top: b.top, right: b.right, bottom: b.bottom, width: b.width, height: b.height,
               vw: root.clientWidth, vh: root.clientHeight, scroll: root.scrollWidth };
    });
    check(m.left >= 0 && m.top >= 0 && m.right <= m.vw && m.bottom <= m.vh, `${v.name}: the screen ${JSON.stringify(m)} is not in view`);
    check(m.scroll <= m.vw, `${v.name}: ${m.scroll} px wide in a ${m.vw} px viewport`);
    if (v.height > v.width) check(m.width >= 0.8 * m.vw, `${v.name}: the screen is ${m.width} px of ${m.vw}`);
    else check(m.height >= 0.4 * m.vh, `${v.name}: the screen is ${m.height} px high of ${m.vh}`);
    await page.close();
  }

  // Taps alone: a flow typed in the touch field (a phone sends several
  // characters at once, and a decimal comma), then the material menu.
  {
    const page = await open(browser, viewports[0]);
    const typed = async (text) => {
      await page.evaluate((t) => {
        const entry = document.getElementById('entry');
        entry.value = t;
        entry.dispatchEvent(new InputEvent('input', { data: t, inputType: 'insertText' }));
      }, text);
      await idle(page);
    };
    await page.tap('#entry');
    check((await page.$eval('#entry', (e) => e.getBoundingClientRect().height)) >= 44, 'the touch field is under 44 px high');
    await typed('20');
    await typed('00');
    await page.tap('button[data-key="Enter"]');
    await idle(page);
    await sameCells(page, headless('t:2000', '1c0d'), 'a flow by taps');
    await typed('1,5');
    await page.tap('button[data-key="Esc"]');
    await idle(page);
    for (const k of ['Alt-R', 'Down', 'Enter']) { await page.tap(`button[data-key="${k}"]`); await idle(page); }
    await sameCells(page, headless('t:2000', '1c0d', 't:1.5', '011b', '1300', '5000', '1c0d'), 'the menu by taps');
    const names = await page.$$eval('#keys button', (bs) => bs.map((b) => b.dataset.key));
    for (const k of ['F1', 'Alt-R', 'Alt-E', 'Alt-V', 'Up', 'Down', 'Left', 'Right', 'Home', 'End', 'PgUp', 'PgDn', 'Enter', 'Esc', 'Backspace'])
      check(names.includes(k), `no on-screen key ${k}`);
    await page.close();
  }

  // 2. The audio runs only while a tone sounds: made suspended with the
  // first key, suspended again within a second of a tone's end.
  {
    const page = await open(browser, desktop);
    await page.keyboard.type('20');
    await idle(page);
    check(await page.evaluate(() => KarvoPage.audioState()) === 'suspended', 'the audio runs before any tone');
    await page.keyboard.press('Enter');  // refused: a tone
    await idle(page);
    check(await page.evaluate(() => KarvoPage.stats.tones) > 0, 'the refusal sounded no tone');
    const quiet = await page.waitForFunction(() => KarvoPage.audioState() === 'suspended', { timeout: 1500 }).then(() => true, () => false);
    check(quiet, 'the audio still runs a second and a half after the tone');
    await page.close();
  }

  // 3. The exit screen stays through modifiers and their combinations, and
  // Enter starts the calculator again in place, without a reload.
  {
    const page = await open(browser, desktop);
    await page.evaluate(() => { window.stayed = true; });
    await page.keyboard.press('Escape');
    await idle(page);
    const exitRow = () => page.evaluate(() => document.querySelectorAll('#screen > .row')[15].textContent);
    for (const keys of [['Control'], ['Alt'], ['Shift'], ['Meta'], ['Control', 'c'], ['Alt', 'Tab'], ['Control', 't']]) {
      for (const k of keys) await page.keyboard.down(k);
      for (const k of [...keys].reverse()) await page.keyboard.up(k);
      check((await exitRow()).startsWith('Press Enter, Esc, Space or a digit'), `${keys.join('-')} left the exit screen`);
    }
    await page.keyboard.press('Enter');
    await idle(page);
    await sameCells(page, headless(), 'started again');
    check(await page.evaluate(() => window.stayed === true && KarvoPage.stats.starts === 1), 'the page was reloaded');
    check(await page.$('link[rel="icon"][href="data:,"]') !== null, 'no icon of its own: the browser asks for one');
    await page.close();
  }

  // 4. Exactly the keys the calculator takes are kept from the browser.
  {
    const page = await open(browser, desktop);
    await page.evaluate(() => {
      window.kept = [];
      window.addEventListener('keydown', (e) => window.kept.push(e.defaultPrevented));
    });
    const cases = [
      [['F5'], false], [['F3'], false], [['Control', 'F5'], false], [['F6'], false], [['F7'], false], [['F10'], false],
      [['Tab'], false], [['Shift', 'Tab'], false], [['Alt', 'ArrowLeft'], false],
      [['F1'], true], [['ArrowDown'], true], [['ArrowUp'], true], [['Alt', 'v'], true], [['Escape'], true],
    ];
    for (const [keys, kept] of cases) {
      await page.evaluate(() => { window.kept = []; document.activeElement.blur(); });
      for (const k of keys) await page.keyboard.down(k);
      for (const k of [...keys].reverse()) await page.keyboard.up(k);
      await idle(page);
      const got = await page.evaluate(() => window.kept.at(-1));
      check(got === kept, `${keys.join('-')}: ${got ? 'kept from' : 'given to'} the browser`);
      if (keys[0] === 'Escape') break;  // it ends the calculator
    }
    await page.close();
    // Enter on a focused link or button is theirs; the numpad with NumLock off reads as its keys.
    const page2 = await open(browser, desktop);
    const before = await cellsOf(page2);
    await page2.focus('#contrast');
    await page2.keyboard.press('Enter');
    await idle(page2);
    check(await page2.$eval('#contrast', (b) => b.getAttribute('aria-pressed')) === 'true', 'Enter on a button did not press it');
    check(JSON.stringify(await cellsOf(page2)) === JSON.stringify(before), 'Enter on a button reached the calculator');
    await page2.evaluate(() => document.activeElement.blur());
    const cdp = await page2.target().createCDPSession();
    for (const type of ['rawKeyDown', 'keyUp'])
      await cdp.send('Input.dispatchKeyEvent', { type, code: 'Numpad2', key: 'ArrowDown', windowsVirtualKeyCode: 40, location: 3 });
    await idle(page2);
    await sameCells(page2, headless('5000'), 'the numpad Down with NumLock off');
    await page2.evaluate(() => localStorage.removeItem('karvo-contrast'));
    await page2.close();
  }

  // 5. The frames join whatever the font: every row boundary down the
  // table's left edge is the frame's colour, not a seam.
  for (const font of ['DejaVu Sans Mono', 'Liberation Mono']) {
    const page = await open(browser, desktop);
    await page.addStyleTag({ content: `#screen { font-family: "${font}" !important; }` });
    await page.evaluate(() => window.dispatchEvent(new Event('resize')));
    const box = await page.$eval('#screen', (e) => { const b = e.getBoundingClientRect(); return { x: b.x, y: b.y, w: b.width, h: b.height }; });
    const png = Buffer.from(await page.screenshot({ type: 'png' })).toString('base64');
    const seams = await page.evaluate(async (src, b) => {
      const img = new Image();
      await new Promise((resolve) => { img.onload = resolve; img.src = 'data:image/png;base64,' + src; });
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const cw = b.w / 80, rh = b.h / 25, out = [];
      const x = Math.round(b.x + 4.5 * cw);  // column 5, the table's left edge, rows 5 to 12
      for (let r = 5; r < 12; ++r) {
        for (const dy of [-1, 0]) {
          const [red, green, blue] = g.getImageData(x, Math.round(b.y + r * rh) + dy, 1, 1).data;
          if (red + green + blue < 600) out.push(`row ${r}${dy ? ' bottom' : '/' + (r + 1)}: ${red},${green},${blue}`);
        }
      }
      return out;
    }, png, box);
    check(seams.length === 0, `${font}: seams in the frame: ${seams.join('; ')}`);
    await page.close();
  }

  // 6. Forced colours: the menu bar and the current cell in the system's highlight.
  {
    const page = await open(browser, desktop);
    // Through the protocol itself: puppeteer's own list of features lacks it.
    const cdp = await page.target().createCDPSession();
    await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
    const got = await page.evaluate(() => {
      const probe = document.body.appendChild(document.createElement('span'));
      probe.style.background = 'Highlight';
      const highlight = getComputedStyle(probe).backgroundColor;
      const bg = (sel) => [...document.querySelectorAll(sel)].map((e) => getComputedStyle(e).backgroundColor);
      return { highlight, bar: bg('#screen .bar span'), current: bg('#screen .hl'),
               marked: getComputedStyle(document.querySelector('#screen .hl')).textDecorationLine };
    });
    check(got.bar.length > 0 && got.bar.every((c) => c === got.highlight), `forced colours: the bar is ${got.bar[0]}, not ${got.highlight}`);
    check(got.current.length > 0 && got.current.every((c) => c === got.highlight), `forced colours: the current cell is ${got.current}`);
    check(got.marked.includes('underline'), 'the current cell is marked by its colour alone');
    await page.close();
  }

  // 7. What a screen reader is given: at the start, after an entry, in the menu.
  {
    const page = await open(browser, desktop);
    const cdp = await page.target().createCDPSession();
    const tree = async () => {
      const { nodes } = await cdp.send('Accessibility.getFullAXTree');
      return nodes.filter((n) => !n.ignored).map((n) => ({ role: n.role?.value, name: n.name?.value ?? '' }));
    };
    const status = () => page.$eval('#announce', (e) => e.textContent);
    let nodes = await tree();
    check(nodes.some((n) => n.role === 'heading' && n.name === 'KARVO: round duct sizer'), 'no heading');
    check(nodes.some((n) => n.role === 'region' && n.name === 'Calculator screen'), 'the screen has no role and name');
    check(!nodes.some((n) => /[\u2580-\u259F\u2500]/.test(n.name)), 'frame characters reach the reader');
    check(nodes.some((n) => n.role === 'status'), 'no live region');
    check((await status()).startsWith('Current: Flow rate 1000.'), `at the start it says "${await status()}"`);
    await page.keyboard.type('2000');
    await page.keyboard.press('Enter');
    await idle(page);
    check(/Diameter 18\.0/.test(await status()), `after an entry it says "${await status()}"`);
    await page.keyboard.down('Alt');
    await page.keyboard.press('r');
    await page.keyboard.up('Alt');
    await idle(page);
    check(/^Current: Galvanized Steel 0\.00030\. .*PVC Plastic 0\.00010/.test(await status()), `in the menu it says "${await status()}"`);
    await page.keyboard.press('ArrowUp');
    await idle(page);
    check(await status() === 'Current: PVC Plastic 0.00010.', `on a choice it says "${await status()}"`);
    nodes = await tree();
    check(!nodes.some((n) => /[\u2580-\u259F\u2500]/.test(n.name)), 'frame characters reach the reader in the menu');
    await page.keyboard.press('Escape');
    await idle(page);
    await page.keyboard.press('Tab');
    check(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle) !== 'none', 'focus is not visible');
    await page.close();
  }

  // 8. The high-contrast palette: a switch outside the screen, remembered.
  {
    const page = await open(browser, desktop);
    const refusal = async () => {
      await page.keyboard.type('20');
      await page.keyboard.press('Enter');
      await idle(page);
      return page.evaluate(() => {
        const span = [...document.querySelectorAll('#screen span.f4')].find((s) => /range/i.test(s.textContent) || s.textContent.trim());
        return span ? getComputedStyle(span).color : null;
      });
    };
    const luminance = (rgb) => {
      const [r, g, b] = rgb.match(/\d+/g).map((v) => { const c = Number(v) / 255; return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const contrast = (rgb) => (luminance(rgb) + 0.05) / 0.05;  // against black
    const pc = await refusal();
    check(pc && contrast(pc) < 3, `the PC palette's refusal is ${pc}`);
    await page.click('#contrast');
    const high = await page.evaluate(() => getComputedStyle(document.querySelector('#screen span.f4')).color);
    check(contrast(high) >= 4.5, `high contrast: the refusal is ${high}, ${contrast(high).toFixed(1)} : 1`);
    await page.reload();
    await idle(page);
    check(await page.$eval('#contrast', (b) => b.getAttribute('aria-pressed')) === 'true', 'the palette was not remembered');
    await sameCells(page, headless(), 'the high-contrast start-up');
    await page.evaluate(() => localStorage.removeItem('karvo-contrast'));
    await page.close();
  }
} finally {
  await browser.close();
}
for (const f of failures) console.log(`FAIL ${f}`);
console.log(`${failures.length} failures`);
process.exit(failures.length ? 1 : 0);
