// The page's weight and start-up, measured in headless Chromium:
//   node measure_page.mjs SITE_DIR
// Prints the .js and .wasm raw and gzip -9 sizes, and, over 10 interleaved
// loads each, navigation to the program's first frame on the canvas
// against navigation to a blank page's load event (medians and ranges).
// Beside them, the same page without its scripts: what laying out and
// painting its text costs before the program has anything to do with it.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';
import { serveDirectory } from './static_server.mjs';

const site = path.resolve(process.argv[2] ?? 'build-web/site');
const kBlank = '<!doctype html><html><head><meta charset="utf-8"><title>blank</title></head><body></body></html>';
let total = 0;
for (const file of ['vovorev.js', 'vovorev.wasm']) {
  const bytes = fs.readFileSync(path.join(site, file));
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  total += packed;
  console.log(`page: ${file} ${bytes.length} bytes, gzip -9 ${packed} bytes`);
}
console.log(`page: .js + .wasm gzip -9 ${total} bytes = ${(total / 1024).toFixed(1)} KiB (goal: at most 60 KiB)`);
// index.html without its two scripts (the .wasm preload goes too).
const withoutProgram = fs.readFileSync(path.join(site, 'index.html'), 'utf8')
  .replace(/<script[^>]*><\/script>\n?/g, '')
  .replace(/<link rel="preload"[^>]*>\n?/, '');
const server = await serveDirectory(site, { extra: { '/blank.html': kBlank, '/static.html': withoutProgram } });
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, chromiumSandbox: process.getuid() !== 0 });
const blank = [];
const still = [];
const program = [];
for (let i = 0; i < 10; i += 1) {
  for (const which of ['blank', 'static', 'program']) {
    const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
    const page = await context.newPage();
    if (which === 'blank') {
      await page.goto(`${base}/blank.html`, { waitUntil: 'load' });
      blank.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
    } else if (which === 'static') {
      await page.goto(`${base}/static.html`, { waitUntil: 'load' });
      // Its first paint, which follows the first layout of its text.
      await page.waitForFunction(() => performance.getEntriesByType('paint').length > 0);
      still.push(await page.evaluate(() => Math.max(performance.getEntriesByType('navigation')[0].loadEventEnd,
        ...performance.getEntriesByType('paint').map(e => e.startTime))));
    } else {
      await page.goto(`${base}/index.html`);
      await page.waitForSelector('body[data-first-frame]', { timeout: 20000 });
      program.push(await page.evaluate(() => Number(document.body.dataset.firstFrame)));
    }
    await context.close();
  }
}
await browser.close();
server.close();
const median = list => { const s = [...list].sort((a, b) => a - b); return (s[4] + s[5]) / 2; };
const range = list => `${Math.min(...list).toFixed(1)} to ${Math.max(...list).toFixed(1)}`;
console.log(`page: blank page load ${median(blank).toFixed(1)} ms median (${range(blank)})`);
console.log(`page: the page without its scripts, load and first paint ${median(still).toFixed(1)} ms median (${range(still)})`);
console.log(`page: first frame ${median(program).toFixed(1)} ms median (${range(program)})`);
console.log(`page: ratio ${(median(program) / median(blank)).toFixed(2)} (goal: at most 2); against the page without its scripts ${(median(program) / median(still)).toFixed(2)}`);
