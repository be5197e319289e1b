// Drives the browser build in a headless Chromium (the one on PATH; nothing
// is downloaded): serves the built site on 127.0.0.1, loads the page, checks
// the canvas pixels through the window's states, ends the program and starts
// it again, and measures the idle page's CPU against a blank page.
//
//   node page_test.mjs SITE_DIR
//
// Prints one line per check and a closing "web: N passed, N failed";
// exits 1 when a check failed.
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { serveDirectory } from './static_server.mjs';

const site = path.resolve(process.argv[2] ?? 'build-web/site');
const kWidth = 640;
const kHeight = 480;

// ---- palette colours the checks look for ----------------------------------
const LIGHT_BLUE = [85, 85, 255];
const WHITE = [255, 255, 255];
const GREY = [170, 170, 170];
const BLACK = [0, 0, 0];

// ---- what a check prints --------------------------------------------------
let passed = 0;
let failed = 0;

function pass(what) {
  passed += 1;
  console.log(`  ok    ${what}`);
}

function fail(what, detail) {
  failed += 1;
  console.log(`  FAIL  ${what}: ${detail}`);
}

async function check(what, body) {
  try {
    const detail = await body();
    if (detail === true || detail === undefined) pass(what);
    else fail(what, detail);
  } catch (error) {
    fail(what, error && error.message ? error.message.split('\n')[0] : String(error));
  }
}

// The reference for the CPU figure: a page that does nothing.
const kBlankPage = '<!doctype html><html><head><meta charset="utf-8"><title>blank</title></head><body></body></html>';

// ---- the browser ----------------------------------------------------------
function findChromium() {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// CPU time (user + system, in clock ticks) of every process below this one:
// the browser and all its helpers.
const kTicksPerSecond = 100;

function childrenOf() {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;  // gone meanwhile
    }
    // The command name may hold spaces and parentheses: fields start after the last ')'.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    const ticks = Number(fields[11]) + Number(fields[12]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push({ pid: Number(entry), ticks });
  }
  return children;
}

function browserTicks() {
  const children = childrenOf();
  let total = 0;
  const pending = [process.pid];
  while (pending.length > 0) {
    for (const child of children.get(pending.pop()) ?? []) {
      total += child.ticks;
      pending.push(child.pid);
    }
  }
  return total;
}

// Percent of one core that the browser used over `seconds`.
async function idleCpu(seconds) {
  const before = browserTicks();
  const started = process.hrtime.bigint();
  await new Promise(resolve => setTimeout(resolve, seconds * 1000));
  const ticks = browserTicks() - before;
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  return (100 * ticks) / kTicksPerSecond / elapsed;
}

// ---- reading and using the canvas -----------------------------------------
async function pixel(page, x, y) {
  return page.evaluate(([px, py]) => {
    const canvas = document.getElementById('screen');
    return Array.from(canvas.getContext('2d').getImageData(px, py, 1, 1).data.slice(0, 3));
  }, [x, y]);
}

const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
const show = rgb => `(${rgb.join(', ')})`;

// Waits until every (x, y, colour) holds; returns true, or what differed.
async function pixelsBecome(page, expected, timeoutMs = 5000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const wrong = [];
    for (const [x, y, colour] of expected) {
      const actual = await pixel(page, x, y);
      if (!same(actual, colour)) wrong.push(`(${x}, ${y}) is ${show(actual)}, expected ${show(colour)}`);
    }
    if (wrong.length === 0) return true;
    if (Date.now() > until) return wrong.join('; ');
    await new Promise(resolve => setTimeout(resolve, 50));
  }
}

// A click at a screen pixel, whatever the canvas's scale on the page.
async function clickScreen(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.click(box.x + ((x + 0.5) * box.width) / kWidth, box.y + ((y + 0.5) * box.height) / kHeight);
}

// A press and a release in one go, as a fast click can arrive.
async function quickClickScreen(page, x, y) {
  await page.evaluate(([sx, sy, width, height]) => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const at = {
      bubbles: true, cancelable: true, button: 0,
      clientX: box.left + ((sx + 0.5) * box.width) / width,
      clientY: box.top + ((sy + 0.5) * box.height) / height,
    };
    canvas.dispatchEvent(new MouseEvent('mousedown', { ...at, buttons: 1 }));
    canvas.dispatchEvent(new MouseEvent('mouseup', { ...at, buttons: 0 }));
  }, [x, y, kWidth, kHeight]);
}

// Headless pages are never hidden: stand in for the browser by making
// document.hidden say so and announcing the change.
async function setHidden(page, hidden) {
  await page.evaluate(isHidden => {
    if (isHidden) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// ---- the run --------------------------------------------------------------
async function main() {
  for (const file of ['index.html', 'vovorev.js', 'vovorev.wasm', 'vovorev-page.js']) {
    if (!fs.existsSync(path.join(site, file))) {
      console.log(`web: ${path.join(site, file)} is missing; build it with make web`);
      process.exit(1);
    }
  }
  const executablePath = findChromium();
  if (executablePath === null) {
    console.log('web: no chromium on PATH (tools/setup.sh --web installs it)');
    process.exit(1);
  }
  const server = await serveDirectory(site, { extra: { '/blank.html': kBlankPage } });
  const base = `http://127.0.0.1:${server.address().port}`;
  const isRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  const browser = await chromium.launch({ executablePath, headless: true, chromiumSandbox: !isRoot });
  console.log(`web: ${executablePath} ${browser.version()}, site ${site}`);
  const context = await browser.newContext({ viewport: { width: 1400, height: 1100 } });
  // Every timer and animation frame the page asks for, to see how the idle
  // program waits.
  await context.addInitScript(() => {
    window.pacingLog = { timeouts: [], frames: 0 };
    const setTimeoutOriginal = window.setTimeout;
    window.setTimeout = function (callback, delay, ...rest) {
      window.pacingLog.timeouts.push(Number(delay) || 0);
      return setTimeoutOriginal.call(this, callback, delay, ...rest);
    };
    const requestFrameOriginal = window.requestAnimationFrame;
    window.requestAnimationFrame = function (callback) {
      window.pacingLog.frames += 1;
      return requestFrameOriginal.call(this, callback);
    };
  });
  const page = await context.newPage();
  const pageErrors = [];
  page.on('pageerror', error => pageErrors.push(String(error)));

  try {
    // The blank page first, in the same browser, as the reference.
    await page.goto(`${base}/blank.html`);
    await new Promise(resolve => setTimeout(resolve, 1000));
    const blankCpu = await idleCpu(5);

    await page.goto(`${base}/index.html`);
    // Every key event the page's own listeners see, after the canvas's.
    await page.evaluate(() => {
      window.keysSeen = [];
      document.addEventListener('keydown', e => window.keysSeen.push({ key: e.key, alt: e.altKey, prevented: e.defaultPrevented }));
    });

    await check('the normal state is painted: title bar, close button, client area', () =>
      pixelsBecome(page, [[300, 120, LIGHT_BLUE], [490, 117, WHITE], [300, 250, WHITE], [300, 10, BLACK]], 15000));

    await check('the canvas has the keyboard focus on load', async () => {
      const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
      return focused === 'screen' || `the focus is on ${focused}`;
    });

    await check('the canvas is scaled by a whole number with sharp pixels and no page pointer', async () => {
      const look = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const style = getComputedStyle(canvas);
        const box = canvas.getBoundingClientRect();
        return { width: box.width, height: box.height, rendering: style.imageRendering, cursor: style.cursor };
      });
      const scale = look.width / kWidth;
      if (!Number.isInteger(scale) || scale < 1 || look.height !== kHeight * scale)
        return `the canvas is ${look.width} x ${look.height} CSS pixels`;
      if (look.rendering !== 'pixelated') return `image-rendering is ${look.rendering}`;
      if (look.cursor !== 'none') return `cursor is ${look.cursor}`;
      return scale === 2 || `scale ${scale}, expected 2 in a 1400 x 1100 view`;
    });

    await check('the context menu is blocked over the canvas', () =>
      page.evaluate(() => {
        const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 });
        return !document.getElementById('screen').dispatchEvent(event) || 'the event was not cancelled';
      }));

    // Idle: the program sits in its main loop with nothing to do.
    await new Promise(resolve => setTimeout(resolve, 1000));
    await page.evaluate(() => { window.pacingLog = { timeouts: [], frames: 0 }; });
    const programCpu = await idleCpu(5);
    const pacing = await page.evaluate(() => window.pacingLog);
    const shortest = pacing.timeouts.length ? Math.min(...pacing.timeouts) : null;
    console.log(`web: idle for 5 s the page set ${pacing.timeouts.length} timers` +
                `${shortest === null ? '' : ` (shortest ${shortest} ms)`} and asked for ${pacing.frames} animation frames`);
    await check('the idle program sleeps at least 16 ms at a time and presents nothing', () => {
      if (shortest !== null && shortest < 16) return `a timer of ${shortest} ms`;
      if (pacing.timeouts.length > 5 * 1000 / 16) return `${pacing.timeouts.length} timers`;
      return pacing.frames === 0 || `${pacing.frames} animation frames for an unchanged screen`;
    });
    const above = programCpu - blankCpu;
    console.log(`web: idle CPU over 5 s, all browser processes: blank page ${blankCpu.toFixed(2)} %,` +
                ` program ${programCpu.toFixed(2)} %, difference ${above.toFixed(2)} % of one core (goal: at most 2 %)`);
    if (process.env.VOVOREV_WEB_CPU_FILE)
      fs.writeFileSync(process.env.VOVOREV_WEB_CPU_FILE,
                       `blank ${blankCpu.toFixed(2)}\nprogram ${programCpu.toFixed(2)}\ndifference ${above.toFixed(2)}\n`);
    // A program that spins while it waits costs a whole core; the 2 % goal
    // itself is a figure to report, not a pass mark on a shared machine.
    await check('the idle program does not spin', () =>
      above < 25 || `the page used ${above.toFixed(1)} % of a core more than a blank page`);

    // The caption's maximise button, pressed and released within the same
    // task (well inside one millisecond): both must count.
    await quickClickScreen(page, 477, 125);
    await check('the maximise button maximises the window', () =>
      pixelsBecome(page, [[300, 10, LIGHT_BLUE], [300, 300, WHITE], [300, 120, WHITE]]));

    // Alt+F1 opens the menu at once, with no mouse input after the key.
    await page.keyboard.press('Alt+F1');
    await check('Alt+F1 opens the system menu', () => pixelsBecome(page, [[130, 100, GREY], [5, 45, GREY]]));

    // "Move" shows its notice for half a second. While the page is hidden,
    // that wait does not end: nothing runs until the page is shown again.
    await setHidden(page, true);
    await page.keyboard.press('m');
    await check('while the page is hidden the notice\'s half-second wait does not end', async () => {
      const shown = await pixelsBecome(page, [[285, 100, GREY]]);
      if (shown !== true) return `the notice did not show: ${shown}`;
      await new Promise(resolve => setTimeout(resolve, 1500));
      const still = await pixelsBecome(page, [[285, 100, GREY]], 0);
      return still === true || 'the notice went away while the page was hidden';
    });
    await setHidden(page, false);
    await check('shown again, the wait ends and the notice is put away; the menu stays', () =>
      pixelsBecome(page, [[285, 100, WHITE], [130, 100, GREY]]));

    await page.keyboard.press('n');
    await check('the key N chooses Minimize: the window becomes the strip', () =>
      pixelsBecome(page, [[300, 455, LIGHT_BLUE], [220, 452, WHITE], [300, 10, BLACK], [300, 120, BLACK], [130, 100, BLACK]]));

    await page.keyboard.press('Alt+F4');
    await check('Alt+F4 ends the program and the page says so, with status 0', async () => {
      await page.waitForSelector('body[data-state="ended"]', { timeout: 5000 });
      const status = await page.evaluate(() => document.body.dataset.status);
      const text = await page.locator('#ended-text').innerText();
      const visible = await page.locator('#restart').isVisible();
      if (status !== '0') return `status ${status}`;
      if (!/ended with status 0/.test(text)) return `the notice reads "${text}"`;
      return visible || 'no button to start again';
    });

    await check('the program\'s keys have their browser defaults prevented', async () => {
      const keys = await page.evaluate(() => window.keysSeen);
      const wanted = [['F1', true], ['n', false], ['F4', true]];
      for (const [key, alt] of wanted) {
        const seen = keys.find(k => k.key === key && k.alt === alt);
        if (!seen) return `no keydown of ${alt ? 'Alt+' : ''}${key} reached the page`;
        if (!seen.prevented) return `${alt ? 'Alt+' : ''}${key} kept its default`;
      }
      return true;
    });

    await page.locator('#restart').click();
    await check('"Start again" runs the program anew in the normal state', async () => {
      await page.waitForSelector('body[data-state="running"]', { timeout: 5000 });
      const painted = await pixelsBecome(page, [[300, 120, LIGHT_BLUE], [490, 117, WHITE], [300, 250, WHITE]], 15000);
      if (painted !== true) return painted;
      const hidden = await page.locator('#ended').isHidden();
      return hidden || 'the ended notice still shows';
    });

    await clickScreen(page, 500, 125);  // the close button this time
    await check('the close button ends the new run with status 0', async () => {
      await page.waitForSelector('body[data-state="ended"]', { timeout: 5000 });
      const status = await page.evaluate(() => document.body.dataset.status);
      return status === '0' || `status ${status}`;
    });

    await check('the page raised no errors', () => pageErrors.length === 0 || pageErrors.join('; '));
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`web: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch(error => {
  console.log(`web: the test could not run: ${error && error.stack ? error.stack : error}`);
  console.log(`web: ${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
