// The README's picture of the web page: the start-up screen in headless
// chromium at 1000 x 600.
//   node page_picture.mjs PAGE OUT.png          draws it
//   node page_picture.mjs PAGE --check PICTURE  fails when PICTURE is stale
// The check compares pixels in the browser itself (both pictures drawn on a
// canvas): more than 0.5 % of them differing means the page has changed.
import { readFileSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [page_path, mode, picture] = process.argv.slice(2);
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                         args: ['--no-sandbox', '--disable-gpu', '--font-render-hinting=none'] });
let status = 0;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 600 });
  await page.goto(pathToFileURL(page_path).href);
  await page.waitForFunction(() => window.KarvoPage && KarvoPage.idle());
  const png = await page.screenshot({ type: 'png' });
  if (mode !== '--check') {
    writeFileSync(mode, png);
  } else {
    const differing = await page.evaluate(async (a, b) => {
      const load = (src) => new Promise((resolve, reject) => {
        const img = new Image();
        img.onload = () => resolve(img);
        img.onerror = reject;
        img.src = 'data:image/png;base64,' + src;
      });
      const [x, y] = await Promise.all([load(a), load(b)]);
      if (x.width !== y.width || x.height !== y.height) return 1;
      const pixels = (img) => {
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, img.width, img.height).data;
      };
      const p = pixels(x), q = pixels(y);
      let n = 0;
      for (let i = 0; i < p.length; i += 4)
        if (Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]) > 48) n++;
      return n / (p.length / 4);
    }, Buffer.from(png).toString('base64'), readFileSync(picture).toString('base64'));
    if (differing > 0.005) {
      console.log(`the picture is stale (${(100 * differing).toFixed(2)} % of its pixels differ): ` +
                  'node tests/web/page_picture.mjs build-web/web/index.html docs/web.png');
      status = 1;
    }
  }
} finally {
  await browser.close();
}
process.exit(status);
