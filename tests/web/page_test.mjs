// Drives the browser build in a headless Chromium (the one on PATH; nothing
// is downloaded): serves the built site on 127.0.0.1, loads the page, checks
// the canvas pixels through the window's states, ends the program and starts
// it again, and measures the idle page's CPU against a blank page. Then the
// page on common screens (two laptops, a phone upright and on its side, with
// touch): the screen fits, the caption buttons and the on-screen keys work,
// pixels match the tables the other hosts are checked against; pointer
// mapping at several scales; full screen; "Save picture"; the failure path;
// the program's files missing or never arriving; that the app's icons are
// cut from the screen. (engines_test.mjs has the checks that run in every
// engine.) Pictures of the page at each viewport go to SHOTS_DIR when it is
// set.
//
//   node page_test.mjs SITE_DIR
//
// Prints one line per check and a closing "web: N passed, N failed";
// exits 1 when a check failed.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveDirectory } from './static_server.mjs';
import { tables, spots, menuRowPoint } from './shared_tables.mjs';
import {
  kWidth, kHeight, LIGHT_BLUE, WHITE, GREY, BLACK, check, finish, sleep, pixelsBecome, canvasLook, clientPoint,
  tableHolds, same, show, findOnPath,
} from './checks.mjs';
import { kStateSteps } from './main_checks.mjs';

const site = path.resolve(process.argv[2] ?? 'build-web/site');
// The desktop build's program, run headless for the pictures the page must
// equal (make web-test passes it; by default the plain build's).
const desktopProgram = path.resolve(process.env.VOVOREV_DESKTOP_PROGRAM ??
  path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'build', 'vovorev'));
// The reference for the CPU figure: a page that does nothing.
const kBlankPage = '<!doctype html><html><head><meta charset="utf-8"><title>blank</title></head><body></body></html>';

// ---- the browser ----------------------------------------------------------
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
    const pointer = { ...at, pointerId: 1, pointerType: 'mouse', isPrimary: true };
    canvas.dispatchEvent(new PointerEvent('pointerdown', { ...pointer, buttons: 1 }));
    canvas.dispatchEvent(new PointerEvent('pointerup', { ...pointer, buttons: 0 }));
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


// A tap (touch) or a click (mouse) at a screen pixel; the arrow is left there.
async function tapScreen(page, touch, x, y) {
  const at = await clientPoint(page, x, y);
  if (touch) await page.touchscreen.tap(at.x, at.y);
  else await page.mouse.click(at.x, at.y);
  return { x, y };
}

// Presses at the middle of screen pixel (x, y) at the canvas's scale;
// `inside` says whether the pixel is the maximise button's, which then
// shows pushed in.
async function pointerMapping(page) {
  const pushed = [[467, 117, BLACK]];
  const raised = [[467, 117, WHITE], [490, 117, WHITE], [447, 125, WHITE]];
  for (const scale of [0.6, 1, 1.5, 2, 2.25]) {
    await page.evaluate(s => {
      const canvas = document.getElementById('screen');
      canvas.style.width = `${640 * s}px`;
      canvas.style.height = `${480 * s}px`;
    }, scale);
    // The button is painted from column 467 to 487, but a press hits it
    // only from 468 to 485: its outline's columns belong to no button.
    await check(`at scale ${scale} a press hits exactly the maximise button's first and last columns 468 and 485, not 467 or 486`, async () => {
      for (const [x, inside] of [[468, true], [485, true], [467, false], [486, false]]) {
        const at = await clientPoint(page, x, 125);
        await page.mouse.click(at.x, at.y);
        if (!inside) {
          await sleep(300);
          const normal = await tableHolds(page, tables.normal, { x, y: 125 }, 0);
          if (normal !== true) return `a click at column ${x} changed the window: ${normal}`;
          continue;
        }
        const maximised = await tableHolds(page, tables.maximised, { x, y: 125 });
        if (maximised !== true) return `a click at column ${x}: ${maximised}`;
        const restore = await clientPoint(page, spots.kMaximisedRestore.x, spots.kMaximisedRestore.y);
        await page.mouse.click(restore.x, restore.y);
        const normal = await tableHolds(page, tables.normal, spots.kMaximisedRestore);
        if (normal !== true) return `restored after column ${x}: ${normal}`;
      }
      return tableHolds(page, tables.normal, spots.kMaximisedRestore);
    });
  }
  // Back to the page's own fit.
  await page.evaluate(() => window.dispatchEvent(new Event('resize')));
}


// ---- the page on common screens ---------------------------------------------
const kViewports = [
  { name: 'laptop 1366 x 768', viewport: { width: 1366, height: 768 }, touch: false },
  { name: 'laptop 1920 x 970', viewport: { width: 1920, height: 970 }, touch: false },
  { name: 'phone upright 390 x 844', viewport: { width: 390, height: 844 }, touch: true },
  { name: 'phone on its side 844 x 390', viewport: { width: 844, height: 390 }, touch: true },
];

// Records every timer and animation frame the page asks for in
// window.pacingLog.
async function pacingInit(context) {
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
}

// Presses one of the on-screen keys as the user would: a tap or a click.
async function pressKey(page, touch, label) {
  const button = page.locator('#keys button', { hasText: new RegExp(`^${label.replace(/[+]/g, '\\+')}$`) });
  const box = await button.boundingBox();
  if (!box) throw new Error(`no on-screen key ${label}`);
  if (touch) await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  else await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

// Alt+F1 from the key row opens the menu at once, with no mouse input after it.
async function openMenuByKey(page, touch, menuTable) {
  await pressKey(page, touch, 'Alt+F1');
  return tableHolds(page, menuTable, null, 2000);
}

// A finger held, through the DevTools protocol (the page sees real touches).
async function touchAt(cdp, type, point) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: point.x, y: point.y, id: 1 }],
  });
}

async function viewportRun(browser, base, view, blankCpu) {
  const context = await browser.newContext({
    viewport: view.viewport, hasTouch: view.touch, isMobile: view.touch, deviceScaleFactor: view.touch ? 3 : 1,
  });
  await pacingInit(context);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', error => errors.push(String(error)));
  const touch = view.touch;
  const what = text => `${view.name}: ${text}`;
  try {
    await page.goto(`${base}/index.html`);
    await check(what('the normal state matches its table'), () => tableHolds(page, tables.normal, null, 15000));

    await check(what(touch ? 'the on-screen keys show by themselves on a touch screen' : 'the on-screen keys show when asked for'), async () => {
      if (!touch) await page.locator('#show-keys').check();
      await page.locator('#screen').focus();
      return page.locator('#keys').isVisible();
    });

    await check(what('the page loads unscrolled'), async () => {
      const look = await canvasLook(page);
      return (look.scrollX === 0 && look.scrollY === 0) || `scrolled to (${look.scrollX}, ${look.scrollY})`;
    });

    await check(what('the whole screen is inside the viewport'), async () => {
      await sleep(100);
      const look = await canvasLook(page);
      const right = look.left + look.width;
      const bottom = look.top + look.height;
      if (look.left < 0 || look.top < 0 || right > look.viewWidth + 0.01 || bottom > look.viewHeight + 0.01)
        return `the canvas spans (${look.left}, ${look.top}) to (${right}, ${bottom}) in ${look.viewWidth} x ${look.viewHeight}`;
      if (Math.abs(look.width / look.height - kWidth / kHeight) > 0.005) return `${look.width} x ${look.height} is not 4 : 3`;
      // As large as fits: the width or the height is used up (up to the bar and the keys).
      return look.width >= look.viewWidth - 400 || look.height >= look.viewHeight - 200 || `only ${look.width} x ${look.height}`;
    });

    await check(what('every on-screen key is at least 40 x 40 CSS pixels and inside the viewport'), async () => {
      const boxes = await page.evaluate(() => Array.from(document.querySelectorAll('#keys button'), b => {
        const r = b.getBoundingClientRect();
        return { label: b.textContent, width: r.width, height: r.height, bottom: r.bottom, right: r.right };
      }));
      const small = boxes.filter(b => b.width < 40 || b.height < 40);
      if (small.length) return small.map(b => `${b.label} is ${b.width} x ${b.height}`).join('; ');
      const out = boxes.filter(b => b.bottom > view.viewport.height || b.right > view.viewport.width);
      return out.length === 0 || `${out.map(b => b.label).join(', ')} outside the viewport`;
    });

    // Idle with the key row shown.
    await sleep(1000);
    await page.evaluate(() => { window.pacingLog = { timeouts: [], frames: 0 }; });
    const cpu = await idleCpu(3);
    const pacing = await page.evaluate(() => window.pacingLog);
    const shortest = pacing.timeouts.length ? Math.min(...pacing.timeouts) : null;
    console.log(`web: ${view.name}, idle 3 s with the keys shown: ${pacing.timeouts.length} timers` +
                `${shortest === null ? '' : ` (shortest ${shortest} ms)`}, ${pacing.frames} animation frames,` +
                ` CPU ${cpu.toFixed(2)} % against the blank page's ${blankCpu.toFixed(2)} %`);
    await check(what('the idle page sleeps at least 16 ms at a time, presents nothing and does not spin'), () => {
      if (shortest !== null && shortest < 16) return `a timer of ${shortest} ms`;
      if (pacing.frames !== 0) return `${pacing.frames} animation frames for an unchanged screen`;
      return cpu - blankCpu < 25 || `${(cpu - blankCpu).toFixed(1)} % of a core above the blank page`;
    });

    // Each caption button and the icon, in each state.
    for (const [name, at, table, key, after] of kStateSteps) {
      await check(what(`${touch ? 'a tap' : 'a click'} on ${name}`), async () => {
        const pointer = await tapScreen(page, touch, at.x, at.y);
        const seen = await tableHolds(page, table, pointer);
        if (seen !== true || !key) return seen;
        await pressKey(page, touch, key === 'Escape' ? 'Esc' : key);  // the on-screen key's label
        const back = await tableHolds(page, after, pointer);
        return back === true ? true : `after ${key}: ${back}`;
      });
    }

    await check(what(touch ? 'a finger held on maximise keeps it pushed in until it lifts' :
      'a button held on maximise keeps it pushed in until it is let go'), async () => {
      const on = await clientPoint(page, spots.kNormalMaximise.x, spots.kNormalMaximise.y);
      const cdp = touch ? await context.newCDPSession(page) : null;
      if (touch) await touchAt(cdp, 'touchStart', on);
      else { await page.mouse.move(on.x, on.y); await page.mouse.down(); }
      const pushed = await pixelsBecome(page, [[467, 117, BLACK]]);
      await sleep(400);
      const still = await pixelsBecome(page, [[467, 117, BLACK]], 0);
      if (touch) await touchAt(cdp, 'touchEnd', on);
      else await page.mouse.up();
      if (pushed !== true) return `not pushed in: ${pushed}`;
      if (still !== true) return 'raised again while still held';
      const maximised = await tableHolds(page, tables.maximised, spots.kNormalMaximise);
      if (maximised !== true) return `let go: ${maximised}`;
      const pointer = await tapScreen(page, touch, spots.kMaximisedRestore.x, spots.kMaximisedRestore.y);
      return tableHolds(page, tables.normal, pointer);
    });
    await check(what(touch ? 'a finger dragged over the window moves the arrow with it' :
      'a drag over the window moves the arrow with it'), async () => {
      const from = await clientPoint(page, 300, 250);
      const to = await clientPoint(page, 350, 280);
      const cdp = touch ? await context.newCDPSession(page) : null;
      if (touch) await touchAt(cdp, 'touchStart', from);
      else { await page.mouse.move(from.x, from.y); await page.mouse.down(); }
      const first = await pixelsBecome(page, [[300, 251, BLACK]]);
      if (touch) await touchAt(cdp, 'touchMove', to);
      else await page.mouse.move(to.x, to.y);
      const moved = await pixelsBecome(page, [[350, 281, BLACK], [300, 251, WHITE]]);
      if (touch) await touchAt(cdp, 'touchEnd', to);
      else await page.mouse.up();
      if (first !== true) return `no arrow where the finger came down: ${first}`;
      return moved === true || `the arrow did not follow: ${moved}`;
    });
    await check(what('the on-screen keys: Alt+F1 opens the menu, a tap on "Minimize" minimises'), async () => {
      const normal = await tableHolds(page, tables.normal);
      if (normal !== true) return `not the normal window to begin with: ${normal}`;
      const opened = await openMenuByKey(page, touch, tables.normalMenu);
      if (opened !== true) return `Alt+F1: ${opened}`;
      const row = menuRowPoint('normal', 'Minimize');
      const pointer = await tapScreen(page, touch, row.x, row.y);
      return tableHolds(page, tables.minimised, pointer);
    });
    await check(what('the on-screen keys: Alt+F1 then N minimises'), async () => {
      const pointer = await tapScreen(page, touch, spots.kMinimisedRestore.x, spots.kMinimisedRestore.y);
      const normal = await tableHolds(page, tables.normal, pointer);
      if (normal !== true) return `restore: ${normal}`;
      const opened = await openMenuByKey(page, touch, tables.normalMenu);
      if (opened !== true) return `Alt+F1: ${opened}`;
      await pressKey(page, touch, 'N');
      return tableHolds(page, tables.minimised, pointer);
    });
    await check(what('the on-screen keys: Alt+F1 then Esc puts the menu away'), async () => {
      const opened = await openMenuByKey(page, touch, tables.minimisedMenu);
      if (opened !== true) return `Alt+F1: ${opened}`;
      await pressKey(page, touch, 'Esc');
      return tableHolds(page, tables.minimised, spots.kMinimisedIcon);
    });
    await check(what('the on-screen keys kept the focus on the canvas'), async () => {
      const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
      return focused === 'screen' || `the focus is on ${focused || 'the page'}`;
    });
    if (process.env.SHOTS_DIR) {
      fs.mkdirSync(process.env.SHOTS_DIR, { recursive: true });
      const file = path.join(process.env.SHOTS_DIR, `page-${view.viewport.width}x${view.viewport.height}.png`);
      await page.screenshot({ path: file });
      console.log(`web: ${view.name}: picture in ${file}`);
    }
    await check(what('the on-screen Alt+F4 ends the program with status 0'), async () => {
      await pressKey(page, touch, 'Alt+F4');
      await page.waitForSelector('body[data-state="ended"]', { timeout: 5000 });
      const status = await page.evaluate(() => document.body.dataset.status);
      return status === '0' || `status ${status}`;
    });
    await check(what('no errors'), () => errors.length === 0 || errors.join('; '));
  } finally {
    await context.close();
  }
}

// Full screen, "Save picture" and the failure path, on a laptop's screen.
async function pageControls(browser, base) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 }, acceptDownloads: true });
  const page = await context.newPage();
  try {
    await page.goto(`${base}/index.html`);
    await tableHolds(page, tables.normal, null, 15000);

    // The manifest's icons are the screen's own square (engines_test.mjs
    // installs the page as an app).
    await check('the manifest\'s icons, 192 and 512 pixels, are the screen\'s icon square by whole pixels', async () => {
      const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then(r => r.json()));
      const wrong = [];
      for (const size of [192, 512]) {
        const icon = manifest.icons.find(i => i.sizes === `${size}x${size}`);
        if (!icon) { wrong.push(`no ${size} x ${size} icon`); continue; }
        const differ = await page.evaluate(async ([src, side]) => {
          const image = await createImageBitmap(await (await fetch(src)).blob());
          if (image.width !== side || image.height !== side) return `${src} is ${image.width} x ${image.height}`;
          const off = new OffscreenCanvas(side, side);
          off.getContext('2d').drawImage(image, 0, 0);
          const got = off.getContext('2d').getImageData(0, 0, side, side).data;
          const screen = document.getElementById('screen').getContext('2d');
          // The recipe of tools/web_icons.py: 17 x 17 from (138, 117) at the
          // largest whole scale that leaves one scale step of tile round it.
          const scale = Math.floor(side / 19);
          const at = Math.floor((side - 17 * scale) / 2);
          const tile = screen.getImageData(136, 125, 1, 1).data;
          const square = screen.getImageData(138, 117, 17, 17).data;
          let count = 0;
          for (let y = 0; y < side; y += 1) for (let x = 0; x < side; x += 1) {
            const sx = Math.floor((x - at) / scale);
            const sy = Math.floor((y - at) / scale);
            const inside = x >= at && y >= at && sx < 17 && sy < 17;
            const want = inside ? square.slice((sy * 17 + sx) * 4, (sy * 17 + sx) * 4 + 3) : tile.slice(0, 3);
            const i = (y * side + x) * 4;
            if (got[i] !== want[0] || got[i + 1] !== want[1] || got[i + 2] !== want[2]) count += 1;
          }
          return count === 0 || `${src}: ${count} pixels differ from the screen's`;
        }, [icon.src, size]);
        if (differ !== true) wrong.push(differ);
      }
      return wrong.length === 0 || wrong.join('; ');
    });

    await check('the icon of the page is drawn from the screen', async () => {
      await page.waitForFunction(() => document.querySelector('link[rel="icon"]').href.startsWith('data:image/png'), null, { timeout: 5000 });
      const size = await page.evaluate(() => new Promise(resolve => {
        const image = new Image();
        image.onload = () => resolve([image.width, image.height]);
        image.src = document.querySelector('link[rel="icon"]').href;
      }));
      return size[0] === size[1] && size[0] >= 32 || `the icon is ${size.join(' x ')}`;
    });

    // The page's own controls, as an accessibility checker sees them: each
    // has a name, Tab reaches them in the order they stand on the page with
    // no positive tabindex, and their text and the page's meet WCAG AA
    // contrast (4.5 : 1) against the background behind them.
    await check('the page\'s controls have names, a focus order as they stand, and enough contrast', async () => {
      const audit = await page.evaluate(() => {
        const luminance = rgb => {
          const [r, g, b] = rgb.map(v => v / 255).map(c => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
          return 0.2126 * r + 0.7152 * g + 0.0722 * b;
        };
        const parse = text => (text.match(/[\d.]+/g) || []).map(Number);
        const background = element => {
          for (let e = element; e; e = e.parentElement) {
            const c = parse(getComputedStyle(e).backgroundColor);
            if (c.length === 3 || (c.length === 4 && c[3] > 0)) return c.slice(0, 3);
          }
          return [255, 255, 255];
        };
        const contrast = element => {
          const a = luminance(parse(getComputedStyle(element).color).slice(0, 3));
          const b = luminance(background(element));
          return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
        };
        const name = e => (e.getAttribute('aria-label') || (e.labels && e.labels[0] && e.labels[0].textContent) || e.textContent || '').trim();
        const controls = Array.from(document.querySelectorAll('button, input, canvas, a[href]'))
          .filter(e => e.getClientRects().length > 0 && !e.closest('[hidden]'));
        const texts = Array.from(document.querySelectorAll('h1, p, dt, dd, label, button'))
          .filter(e => e.getClientRects().length > 0 && !e.closest('[hidden]') && e.textContent.trim() !== '');
        return {
          unnamed: controls.filter(e => name(e) === '').map(e => e.outerHTML.slice(0, 60)),
          positive: controls.filter(e => e.tabIndex > 0).map(e => e.id || e.textContent),
          order: controls.map(e => e.id || name(e)),
          low: texts.map(e => [e.textContent.trim().slice(0, 30), contrast(e)]).filter(([, c]) => c < 4.5)
            .map(([t, c]) => `"${t}" ${c.toFixed(2)} : 1`),
        };
      });
      if (audit.unnamed.length) return `no name: ${audit.unnamed.join('; ')}`;
      if (audit.positive.length) return `a positive tabindex: ${audit.positive.join(', ')}`;
      if (audit.low.length) return `too little contrast: ${audit.low.join('; ')}`;
      // From the first control, Tab visits the others in the page's order.
      await page.evaluate(() => {
        const first = Array.from(document.querySelectorAll('button, input, canvas, a[href]'))
          .find(e => e.getClientRects().length > 0 && !e.closest('[hidden]'));
        first.focus();
      });
      const visited = [await page.evaluate(() => document.activeElement.id)];
      for (let i = 1; i < audit.order.length; i += 1) {
        await page.keyboard.press('Tab');
        visited.push(await page.evaluate(() => {
          const e = document.activeElement;
          return e ? (e.id || (e.getAttribute('aria-label') || (e.labels && e.labels[0] && e.labels[0].textContent) || e.textContent || '').trim()) : '';
        }));
      }
      await page.locator('#screen').focus();
      return visited.join(' | ') === audit.order.join(' | ') || `Tab went ${visited.join(' | ')}, the page has ${audit.order.join(' | ')}`;
    });

    await check('the full-screen button enters full screen, the canvas fits, and leaves again', async () => {
      await page.locator('#fullscreen').click();
      await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
      await sleep(200);
      const look = await canvasLook(page);
      const pressed = await page.locator('#fullscreen').getAttribute('aria-pressed');
      await page.locator('#fullscreen').click();
      await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
      if (pressed !== 'true') return `aria-pressed is ${pressed} in full screen`;
      if (look.top < 0 || look.top + look.height > look.viewHeight + 0.01) return `the canvas spans ${look.top} to ${look.top + look.height}`;
      // The page gives the canvas the focus back on the fullscreenchange
      // event, which may come a frame after fullscreenElement is cleared.
      await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'screen', null, { timeout: 2000 })
        .catch(() => {});
      const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
      return focused === 'screen' || `the focus is on ${focused}`;
    });

    await check('"Save picture" downloads a 640 x 480 PNG equal to the canvas without the arrow', async () => {
      // The arrow over the client area, so that it shows on the canvas.
      const at = await clientPoint(page, 300, 250);
      await page.mouse.move(at.x, at.y);
      await pixelsBecome(page, [[300, 251, BLACK]]);
      const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#save').click()]);
      // Named as the desktop's Print Screen names its pictures: the local time.
      if (!/^vovorev-\d{8}-\d{6}\.png$/.test(download.suggestedFilename()))
        return `the picture is named ${download.suggestedFilename()}, not vovorev-YYYYMMDD-HHMMSS.png`;
      const file = await download.path();
      const bytes = fs.readFileSync(file);
      const result = await page.evaluate(async data => {
        const blob = new Blob([new Uint8Array(data)], { type: 'image/png' });
        const image = await createImageBitmap(blob);
        const off = new OffscreenCanvas(image.width, image.height);
        const draw = off.getContext('2d');
        draw.drawImage(image, 0, 0);
        const saved = draw.getImageData(0, 0, image.width, image.height).data;
        const shown = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
        let differ = 0;
        let outsideArrow = 0;
        for (let i = 0; i < shown.length; i += 4) {
          if (saved[i] === shown[i] && saved[i + 1] === shown[i + 1] && saved[i + 2] === shown[i + 2]) continue;
          differ += 1;
          const x = (i / 4) % 640;
          const y = Math.floor(i / 4 / 640);
          if (x < 300 || x >= 311 || y < 250 || y >= 269) outsideArrow += 1;
        }
        return { width: image.width, height: image.height, differ, outsideArrow, under: Array.from(saved.slice((251 * 640 + 300) * 4, (251 * 640 + 300) * 4 + 3)) };
      }, Array.from(bytes));
      if (bytes.subarray(1, 4).toString() !== 'PNG') return 'not a PNG';
      if (result.width !== 640 || result.height !== 480) return `${result.width} x ${result.height}`;
      if (result.outsideArrow !== 0) return `${result.outsideArrow} pixels differ outside the arrow`;
      if (result.differ === 0) return 'the arrow is in the picture';
      return same(result.under, WHITE) || `under the arrow the picture has ${show(result.under)}`;
    });

    // The open menu holds the stroked font's text: the page's picture must
    // be the desktop program's, pixel for pixel (a page whose font were
    // missing would draw the bitmap font instead).
    await check('the open system menu equals the desktop program\'s picture of it, stroked text and all', async () => {
      if (!fs.existsSync(desktopProgram)) return `${desktopProgram} is missing (make build)`;
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vovorev-page-'));
      try {
        const script = path.join(folder, 'menu.vsc');
        const picture = path.join(folder, 'menu.png');
        fs.writeFileSync(script, `key alt+f1\nsnap ${picture}\nkey esc\nkey alt+f4\n`);
        execFileSync(desktopProgram, [], { env: { ...process.env, VOVOREV_SCRIPT: script }, stdio: 'ignore' });
        await page.locator('#screen').focus();
        await page.keyboard.press('Alt+F1');
        const open = await pixelsBecome(page, [[134, 156, WHITE]]);
        if (open !== true) return open;
        // The page's picture without the arrow, as "Save picture" writes it.
        const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#save').click()]);
        const saved = fs.readFileSync(await download.path());
        const result = await page.evaluate(async ([desktopPng, pagePng]) => {
          const pixels = async bytes => {
            const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
            const off = new OffscreenCanvas(image.width, image.height);
            off.getContext('2d').drawImage(image, 0, 0);
            return { size: `${image.width} x ${image.height}`, data: off.getContext('2d').getImageData(0, 0, image.width, image.height).data };
          };
          const desktop = await pixels(desktopPng);
          const shown = await pixels(pagePng);
          const wrong = [];
          for (let i = 0; i < shown.data.length; i += 4) {
            if ([0, 1, 2].every(c => desktop.data[i + c] === shown.data[i + c])) continue;
            wrong.push(`(${(i / 4) % 640}, ${Math.floor(i / 4 / 640)})`);
          }
          return { sizes: `${desktop.size} and ${shown.size}`, wrong };
        }, [Array.from(fs.readFileSync(picture)), Array.from(saved)]);
        await page.locator('#screen').focus();
        await page.keyboard.press('Escape');
        if (result.sizes !== '640 x 480 and 640 x 480') return `the pictures are ${result.sizes}`;
        return result.wrong.length === 0 ||
          `${result.wrong.length} pixels differ, the first at ${result.wrong.slice(0, 5).join(', ')}`;
      } finally {
        fs.rmSync(folder, { recursive: true, force: true });
      }
    });
  } finally {
    await context.close();
  }

  // No 2D context to draw on: the program's start-up failure, as it wrote it.
  const failing = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  await failing.addInitScript(() => { HTMLCanvasElement.prototype.getContext = () => null; });
  const failPage = await failing.newPage();
  try {
    await failPage.goto(`${base}/index.html`);
    await check('the failure path shows both texts, the prompt without a line break, and status 1', async () => {
      await failPage.waitForSelector('body[data-state="ended"]', { timeout: 10000 });
      const status = await failPage.evaluate(() => document.body.dataset.status);
      const text = await failPage.locator('#output').innerText();
      if (!/^Graphics error: .+\nPress any key to halt:$/.test(text)) return `the page shows ${JSON.stringify(text)}`;
      return status === '1' || `status ${status}`;
    });
  } finally {
    await failing.close();
  }

  // The program's files missing or never arriving: the failure prompt says
  // what went wrong, in bounded time (the page's clock run on past its
  // limit for the file that never comes), never a black canvas alone.
  const notFound = route => route.fulfill({ status: 404, contentType: 'text/plain', body: 'not found\n' });
  const arrivals = [
    { what: 'vovorev.js missing (404)', file: '**/vovorev.js', answer: notFound, says: /vovorev\.js is missing/ },
    { what: 'the .wasm missing (404)', file: '**/vovorev.wasm', answer: notFound, says: /fetching of the wasm failed/ },
    { what: 'the .wasm never arriving', file: '**/vovorev.wasm', answer: () => {}, waitPast: 30000,
      says: /did not arrive within 30 seconds/ },
    { what: 'vovorev.js never arriving', file: '**/vovorev.js', answer: () => {}, waitPast: 30000,
      says: /did not arrive within 30 seconds/ },
    { what: 'vovorev.js broken', file: '**/vovorev.js', says: /vovorev\.js is missing or broken/,
      answer: route => route.fulfill({ status: 200, contentType: 'text/javascript', body: 'this is not a program(' }) },
  ];
  for (const arrival of arrivals) {
    const lost = await browser.newContext({ viewport: { width: 1366, height: 768 } });
    const lostPage = await lost.newPage();
    try {
      if (arrival.waitPast) await lostPage.clock.install();
      await lostPage.route(arrival.file, arrival.answer);
      // A script that never comes may hold the page's load events back: the
      // check waits for the page's own state instead.
      await lostPage.goto(`${base}/index.html`, { waitUntil: 'commit' });
      await check(`${arrival.what}: the page shows its failure prompt with what went wrong`, async () => {
        if (arrival.waitPast) {
          await lostPage.waitForSelector('body[data-state="running"]', { timeout: 10000 });
          await lostPage.clock.runFor(arrival.waitPast + 1000);
        }
        await lostPage.waitForSelector('body[data-state="failed"]', { timeout: 10000 });
        if (!await lostPage.locator('#ended').isVisible()) return 'the prompt is hidden';
        const text = await lostPage.locator('#ended-text').innerText();
        return arrival.says.test(text) || `the page says ${JSON.stringify(text)}`;
      });
    } finally {
      await lost.close();
    }
  }

  // The scripts hold the page's first drawing back (so that it comes with
  // the program's first frame), but only for a while: with vovorev.js never
  // coming, the page's text is still drawn, on the real clock (a faked one
  // fakes the page's paint entries too).
  const slow = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  try {
    const slowPage = await slow.newPage();
    await slowPage.route('**/vovorev.js', () => {});
    await slowPage.goto(`${base}/index.html`, { waitUntil: 'commit' });
    await check('vovorev.js never arriving: the page is drawn all the same, within seconds', async () => {
      for (let tries = 0; tries < 50; tries += 1) {
        if (await slowPage.evaluate(() => performance.getEntriesByType('paint').length > 0)) return true;
        await sleep(100);
      }
      return 'nothing painted within 5 s';
    });
  } finally {
    await slow.close();
  }
}

// ---- the run --------------------------------------------------------------
// "Record" and "Save session": a session played in the page, saved, and
// replayed headless by the desktop program, which ends with the program's
// status and every screen the session names met. Esc comes during the
// notice's half second, which the recording must give at its own place.
async function pageRecording(browser, base) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 }, acceptDownloads: true });
  const page = await context.newPage();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vovorev-session-'));
  try {
    await page.goto(`${base}/index.html`);
    await tableHolds(page, tables.normal, null, 15000);
    await check('a session recorded in the page replays headless to the same screens', async () => {
      if (!fs.existsSync(desktopProgram)) return `${desktopProgram} is missing (make build)`;
      await page.locator('#record').check();
      const started = await tableHolds(page, tables.normal, null, 15000);
      if (started !== true) return `the recording's run did not start: ${started}`;
      await clickScreen(page, 143, 125);  // the menu from its icon
      const open = await pixelsBecome(page, [[134, 156, WHITE]]);
      if (open !== true) return open;
      await clickScreen(page, 180, 200);  // Move: the notice for half a second
      await page.keyboard.press('Escape');
      const gone = await tableHolds(page, tables.normal, { x: 180, y: 200 });
      if (gone !== true) return `the menu did not go: ${gone}`;
      await clickScreen(page, 477, 125);  // maximise
      const maximised = await tableHolds(page, tables.maximised, { x: 477, y: 125 });
      if (maximised !== true) return `not maximised: ${maximised}`;
      await page.keyboard.press('Alt+F4');
      await page.waitForSelector('body[data-state="ended"]', { timeout: 5000 });
      const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#save-session').click()]);
      const text = fs.readFileSync(await download.path(), 'utf8');
      if (!/after [0-9]+; (up; )?key esc\n/.test(text)) return `no Esc during the notice in:\n${text}`;
      const script = path.join(folder, 'session.vsc');
      fs.writeFileSync(script, text);
      const replay = spawnSync(desktopProgram, [], { env: { ...process.env, VOVOREV_SCRIPT: script }, encoding: 'utf8' });
      if (replay.status !== 0 || replay.stderr !== '') return `the replay ended with ${replay.status}: ${replay.stderr}\n${text}`;
      return true;
    });
  } finally {
    await context.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

async function main() {
  for (const file of ['index.html', 'vovorev.js', 'vovorev.wasm']) {
    if (!fs.existsSync(path.join(site, file))) {
      console.log(`web: ${path.join(site, file)} is missing; build it with make web`);
      process.exit(1);
    }
  }
  const executablePath = findOnPath(['chromium', 'chromium-browser']);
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
  await pacingInit(context);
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

    await check('the canvas fills the view at 4 : 3 with sharp pixels and no page pointer', async () => {
      const look = await canvasLook(page);
      if (look.rendering !== 'pixelated') return `image-rendering is ${look.rendering}`;
      if (look.cursor !== 'none') return `cursor is ${look.cursor}`;
      if (Math.abs(look.width / look.height - kWidth / kHeight) > 0.005) return `${look.width} x ${look.height} is not 4 : 3`;
      return look.width > 2 * kWidth || `${look.width} CSS pixels wide in a 1400 x 1100 view`;
    });

    await check('"whole pixels" keeps a whole scale, and the choice is kept for the next visit', async () => {
      await page.locator('#whole-pixels').check();
      const look = await canvasLook(page);
      const kept = await page.evaluate(() => localStorage.getItem('vovorev.wholePixels'));
      await page.locator('#whole-pixels').uncheck();
      await page.locator('#screen').focus();
      if (look.width !== 2 * kWidth || look.height !== 2 * kHeight) return `${look.width} x ${look.height} CSS pixels`;
      return kept === '1' || `localStorage holds ${kept}`;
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

    await pointerMapping(page);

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

    for (const view of kViewports) await viewportRun(browser, base, view, blankCpu);
    await pageControls(browser, base);
    await pageRecording(browser, base);
  } finally {
    await browser.close();
    server.close();
  }
  finish('web');
}

main().catch(error => {
  console.log(`web: the test could not run: ${error && error.stack ? error.stack : error}`);
  finish('web', 1);
});
