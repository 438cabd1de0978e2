// The web page's budget, measured in Debian's headless chromium:
//   node bench/web_bench.mjs build-web/web/index.html
// the size of the program (its JavaScript and its WebAssembly, which the
// page embeds), the first complete screen after navigation starts, a key
// to the updated screen, and what runs while the calculator waits.
import { createRequire } from 'node:module';
import { readdirSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { pathToFileURL } from 'node:url';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const page_path = process.argv[2] || 'build-web/web/index.html';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const line = (what, value, target, ok) => console.log(`${what.padEnd(44)} ${value.padEnd(22)} ${target.padEnd(22)} ${ok ? 'ok' : 'MISSED'}`);

// Sizes: the page holds the program's JavaScript with the WebAssembly in it
// as base64; the decoded WebAssembly is what .wasm would be.
const html = readFileSync(page_path, 'utf8');
const b64 = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(html);
const wasm = b64 ? Buffer.from(b64[1], 'base64') : Buffer.alloc(0);
const program = html.slice(html.indexOf('<script>'));  // page.js and the program's own JavaScript
const js_bytes = Buffer.byteLength(program) - (b64 ? b64[1].length : 0);
const total = wasm.length + js_bytes;
line('.wasm + .js', `${(total / 1024).toFixed(1)} KB`, 'under 300 KB', total < 300 * 1024);
console.log(`  .wasm ${(wasm.length / 1024).toFixed(1)} KB (gzip ${(gzipSync(wasm).length / 1024).toFixed(1)} KB), ` +
            `.js ${(js_bytes / 1024).toFixed(1)} KB; the whole page ${(Buffer.byteLength(html) / 1024).toFixed(1)} KB ` +
            `(gzip ${(gzipSync(html).length / 1024).toFixed(1)} KB)`);

const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                         args: ['--no-sandbox', '--disable-gpu'] });
try {
  const url = pathToFileURL(page_path).href;
  const firsts = [];
  for (let i = 0; i < 7; ++i) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.KarvoPage && KarvoPage.idle());
    firsts.push(await page.evaluate(() => performance.getEntriesByName('karvo-first-screen')[0].startTime));
    await page.close();
  }
  line('first complete screen after navigation', `${median(firsts).toFixed(1)} ms (median of 7)`, 'within 300 ms',
       median(firsts) <= 300);

  const page = await browser.newPage();
  // Every timer and animation frame the page asks for, counted.
  await page.evaluateOnNewDocument(() => {
    window.__asked = { timeouts: 0, intervals: 0, frames: 0 };
    const wrap = (name, field) => {
      const original = window[name].bind(window);
      window[name] = (...args) => { window.__asked[field]++; return original(...args); };
    };
    wrap('setTimeout', 'timeouts');
    wrap('setInterval', 'intervals');
    wrap('requestAnimationFrame', 'frames');
  });
  await page.goto(url);
  await page.waitForFunction(() => KarvoPage.idle());
  for (let i = 0; i < 100; ++i) {
    await page.keyboard.press(i % 2 ? 'ArrowUp' : 'ArrowDown');
    await page.waitForFunction(() => KarvoPage.idle());
  }
  const latencies = await page.evaluate(() => KarvoPage.stats.latencies);
  line('key event to the screen updated', `${median(latencies).toFixed(2)} ms (median of ${latencies.length})`,
       'within 16 ms', median(latencies) <= 16);
  console.log(`  slowest ${Math.max(...latencies).toFixed(2)} ms; measured from the event's time stamp to the end of ` +
              'the redraw, before the frame that paints it');
  await page.evaluate(() => { window.__asked = { timeouts: 0, intervals: 0, frames: 0 }; });
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const asked = await page.evaluate(() => window.__asked);
  const idle = asked.timeouts + asked.intervals + asked.frames;
  line('timers and frames while waiting 3 s for a key', `${idle}`, 'none', idle === 0);

  // The whole browser's CPU (every process of it) while the page waits,
  // 10 s, after a tone: a refused value sounds one.
  const cpu = () => {
    const ticks = new Map();
    for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
      try {
        const f = readFileSync(`/proc/${pid}/stat`, 'utf8').slice(readFileSync(`/proc/${pid}/stat`, 'utf8').lastIndexOf(')') + 2).split(' ');
        ticks.set(Number(pid), { ppid: Number(f[1]), used: Number(f[11]) + Number(f[12]) });
      } catch { /* gone */ }
    }
    let sum = 0;
    const root = browser.process().pid, inTree = (pid) => {
      for (let p = pid; p > 1; p = ticks.get(p)?.ppid ?? 0) if (p === root) return true;
      return false;
    };
    for (const [pid, t] of ticks) if (inTree(pid)) sum += t.used;
    return sum / 100;  // clock ticks of 10 ms
  };
  const first = Date.now();
  await page.keyboard.type('20');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => KarvoPage.idle());
  console.log(`  the first keys and a tone took ${Date.now() - first} ms`);
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const before = cpu();
  await new Promise((resolve) => setTimeout(resolve, 10000));
  const used = cpu() - before;
  line('browser CPU while idle 10 s after a tone', `${used.toFixed(2)} s`, 'under 0.2 s', used < 0.2);
} finally {
  await browser.close();
}
