// What every browser test of the page shares: one printed line per check and
// the closing count, and reading the canvas against the shared pixel tables.
// `page` is anything with evaluate(function, argument) that runs the
// function in the page and gives back its result: a Playwright page, or the
// WebDriver session of engines.mjs.
import fs from 'node:fs';
import path from 'node:path';
import { spots } from './shared_tables.mjs';

export const kWidth = 640;
export const kHeight = 480;

// ---- palette colours the checks look for ----------------------------------
export const LIGHT_BLUE = [85, 85, 255];
export const WHITE = [255, 255, 255];
export const GREY = [170, 170, 170];
export const BLACK = [0, 0, 0];

// ---- what a check prints --------------------------------------------------
// `prefix` names the engine when several run side by side.
const counts = { passed: 0, failed: 0, skipped: 0, prefix: '' };

export function namePrefix(prefix) {
  counts.prefix = prefix;
}

function pass(what) {
  counts.passed += 1;
  console.log(`  ok    ${counts.prefix}${what}`);
}

function fail(what, detail) {
  counts.failed += 1;
  console.log(`  FAIL  ${counts.prefix}${what}: ${detail}`);
}

// A check this engine cannot run, named with the reason: never a pass.
export function skip(what, why) {
  counts.skipped += 1;
  console.log(`  skip  ${counts.prefix}${what}: ${why}`);
}

// Runs `body`; true (or nothing) passes, a string is what went wrong.
export async function check(what, body) {
  try {
    const detail = await body();
    if (detail === true || detail === undefined) pass(what);
    else fail(what, detail);
  } catch (error) {
    fail(what, error && error.message ? error.message.split('\n')[0] : String(error));
  }
}

// Prints "NAME: N passed, N failed[, N skipped]" and exits 1 on a failure.
export function finish(name, extraFailures = 0) {
  const skipped = counts.skipped ? `, ${counts.skipped} skipped` : '';
  console.log(`${name}: ${counts.passed} passed, ${counts.failed + extraFailures} failed${skipped}`);
  process.exit(counts.failed + extraFailures === 0 ? 0 : 1);
}

// The first of `names` that is an executable on PATH, or null.
export function findOnPath(names) {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter))
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  return null;
}

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// ---- reading the canvas ------------------------------------------------------
export async function pixel(page, x, y) {
  return page.evaluate(([px, py]) => {
    const canvas = document.getElementById('screen');
    return Array.from(canvas.getContext('2d').getImageData(px, py, 1, 1).data.slice(0, 3));
  }, [x, y]);
}

export const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
export const show = rgb => `(${rgb.join(', ')})`;

// Waits until every (x, y, colour) holds; returns true, or what differed.
export async function pixelsBecome(page, expected, timeoutMs = 5000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const actual = await page.evaluate(points => {
      const context = document.getElementById('screen').getContext('2d');
      return points.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
    }, expected.map(([x, y]) => [x, y]));
    const wrong = [];
    expected.forEach(([x, y, colour], i) => {
      if (!same(actual[i], colour)) wrong.push(`(${x}, ${y}) is ${show(actual[i])}, expected ${show(colour)}`);
    });
    if (wrong.length === 0) return true;
    if (Date.now() > until) return wrong.join('; ');
    await sleep(50);
  }
}

// Where the canvas is and how it is shown.
export async function canvasLook(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const style = getComputedStyle(canvas);
    const box = canvas.getBoundingClientRect();
    return {
      left: box.left, top: box.top, width: box.width, height: box.height,
      rendering: style.imageRendering, cursor: style.cursor,
      viewWidth: document.documentElement.clientWidth, viewHeight: window.innerHeight,
      scrollX: window.scrollX, scrollY: window.scrollY,
    };
  });
}

// The client point at the middle of a screen pixel.
export async function clientPoint(page, x, y) {
  const box = await canvasLook(page);
  return { x: box.left + ((x + 0.5) * box.width) / kWidth, y: box.top + ((y + 0.5) * box.height) / kHeight };
}

// Rows of a shared table hold on the canvas, but for those the arrow may
// cover (its 11 x 19 box at `pointer`).
export function tableRows(rows, pointer) {
  const arrows = pointer ? [pointer, spots.kCentre] : [spots.kCentre];
  const covered = r => arrows.some(p => r.x >= p.x && r.x < p.x + 11 && r.y >= p.y && r.y < p.y + 19);
  return rows.filter(r => !covered(r)).map(r => [r.x, r.y, r.rgb]);
}

export async function tableHolds(page, rows, pointer, timeoutMs = 15000) {
  const result = await pixelsBecome(page, tableRows(rows, pointer), timeoutMs);
  if (result === true) return true;
  // Name the rows that failed, as the C++ tests do.
  const named = [];
  for (const r of rows) {
    const actual = await pixel(page, r.x, r.y);
    if (!same(actual, r.rgb) && tableRows([r], pointer).length) named.push(`${r.what} (${r.x}, ${r.y}) is ${show(actual)}`);
  }
  return named.join('; ') || result;
}
