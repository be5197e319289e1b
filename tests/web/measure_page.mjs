// The page's weight and start-up, measured in headless Chromium:
//   node measure_page.mjs SITE_DIR
// Prints the .js and .wasm raw and gzipped by zlib at level 9 (gzip(1) -9,
// another deflater, packs them some 2 % smaller), and, over 10 interleaved
// loads each, navigation to the program's first frame on the canvas
// against navigation to a blank page's load event (medians and ranges).
// Beside them, the same page without its scripts: what laying out and
// painting its text costs before the program has anything to do with it;
// and the two canvas pages of tools/page_baselines: a small .wasm filling a
// 640 x 480 frame that its script puts on a canvas once, and the same frame
// filled and put by an inline script, each to its first frame.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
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
  console.log(`page: ${file} ${bytes.length} bytes, zlib level 9 ${packed} bytes`);
}
console.log(`page: .js + .wasm zlib level 9 ${total} bytes = ${(total / 1024).toFixed(1)} KiB (goal: at most 60 KiB)`);
// Beside them, the page itself (its style and script are inside index.html).
const own = zlib.gzipSync(fs.readFileSync(path.join(site, 'index.html')), { level: 9 }).length;
console.log(`page: index.html zlib level 9 ${own} bytes; everything ${((total + own) / 1024).toFixed(1)} KiB`);
// index.html without its scripts (the one that fetches the .wasm goes too).
const withoutProgram = fs.readFileSync(path.join(site, 'index.html'), 'utf8')
  .replace(/<script[^>]*>[\s\S]*?<\/script>\n?/g, '')
  .replace(/<link rel="preload"[^>]*>\n?/, '');
const server = await serveDirectory(site, { extra: { '/blank.html': kBlank, '/static.html': withoutProgram } });
const base = `http://127.0.0.1:${server.address().port}`;
// The baselines, their .wasm built here from fill.c (clang's wasm32 target,
// which Debian's emscripten brings, with its wasm-ld).
const baselineSource = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../tools/page_baselines');
const baselineDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vovorev-baselines-'));
for (const file of fs.readdirSync(baselineSource)) fs.copyFileSync(path.join(baselineSource, file), path.join(baselineDir, file));
const linker = ['/usr/bin/wasm-ld', '/usr/bin/wasm-ld-14'].find(file => fs.existsSync(file));
execFileSync('clang', ['--target=wasm32', '-O2', '-nostdlib', `-fuse-ld=${linker}`, '-Wl,--no-entry',
  '-Wl,-z,stack-size=65536', '-Wl,--initial-memory=2097152', '-o', path.join(baselineDir, 'fill.wasm'),
  path.join(baselineDir, 'fill.c')]);
console.log(`page: baseline fill.wasm ${fs.statSync(path.join(baselineDir, 'fill.wasm')).size} bytes`);
const baselineServer = await serveDirectory(baselineDir);
const baselineBase = `http://127.0.0.1:${baselineServer.address().port}`;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, chromiumSandbox: process.getuid() !== 0 });
// Reads a figure the page records itself once it is there. Nothing is
// evaluated in the page while it starts: Playwright's selector and function
// waits inject and run their own script on the page's main thread, which
// delayed the program's first frame by some 25 ms in a trace. So the page is
// left alone for a while, then asked once (and again later if not done yet).
async function settled(page, read) {
  for (let waited = 0; waited < 20000; waited += 250) {
    await new Promise(resolve => setTimeout(resolve, 250));
    const value = await page.evaluate(read);
    if (value !== null) return value;
  }
  throw new Error('the page did not record its figure within 20 s');
}
const blank = [];
const still = [];
const program = [];
const canvasWasm = [];
const canvasInline = [];
const firstFrame = () => document.body.dataset.firstFrame === undefined ? null : Number(document.body.dataset.firstFrame);
for (let i = 0; i < 10; i += 1) {
  for (const which of ['blank', 'static', 'program', 'canvas-wasm', 'canvas-inline']) {
    const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
    const page = await context.newPage();
    if (which === 'blank') {
      await page.goto(`${base}/blank.html`, { waitUntil: 'load' });
      blank.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
    } else if (which === 'static') {
      await page.goto(`${base}/static.html`, { waitUntil: 'load' });
      // Its first paint, which follows the first layout of its text.
      still.push(await settled(page, () => performance.getEntriesByType('paint').length === 0 ? null
        : Math.max(performance.getEntriesByType('navigation')[0].loadEventEnd,
                   ...performance.getEntriesByType('paint').map(e => e.startTime))));
    } else if (which === 'program') {
      await page.goto(`${base}/index.html`, { waitUntil: 'load' });
      program.push(await settled(page, firstFrame));
    } else {
      await page.goto(`${baselineBase}/${which}.html`, { waitUntil: 'load' });
      (which === 'canvas-wasm' ? canvasWasm : canvasInline).push(await settled(page, firstFrame));
    }
    await context.close();
  }
}
await browser.close();
server.close();
baselineServer.close();
fs.rmSync(baselineDir, { recursive: true, force: true });
const median = list => { const s = [...list].sort((a, b) => a - b); return (s[4] + s[5]) / 2; };
const range = list => `${Math.min(...list).toFixed(1)} to ${Math.max(...list).toFixed(1)}`;
console.log(`page: blank page load ${median(blank).toFixed(1)} ms median (${range(blank)})`);
console.log(`page: the page without its scripts, load and first paint ${median(still).toFixed(1)} ms median (${range(still)})`);
console.log(`page: first frame ${median(program).toFixed(1)} ms median (${range(program)})`);
console.log(`page: ratio ${(median(program) / median(blank)).toFixed(2)} (goal: at most 2); against the page without its scripts ${(median(program) / median(still)).toFixed(2)}`);
// Each round's own ratio, loaded one after the other: their median and range.
const ratios = against => program.map((p, i) => p / against[i]);
const spread = list => `${median(list).toFixed(2)} (rounds ${Math.min(...list).toFixed(2)} to ${Math.max(...list).toFixed(2)})`;
console.log(`page: the small-wasm canvas page's first frame ${median(canvasWasm).toFixed(1)} ms median (${range(canvasWasm)}); `
  + `the page's ratio to it ${spread(ratios(canvasWasm))} (goal: at most 1.5)`);
console.log(`page: the inline-script canvas page's first frame ${median(canvasInline).toFixed(1)} ms median (${range(canvasInline)}); `
  + `the page's ratio to it ${spread(ratios(canvasInline))} (goal: at most 2)`);
