// The page's main checks, the same in every browser engine (engines_test.mjs
// runs them in Chromium, Firefox and WebKit): every window state and the
// menu against the shared pixel tables, the keys, the page's controls giving
// the keys back to the program, "Save picture", the failure path, the
// page offline (started again, loaded again, embedded), a new build's cache
// replacing the old one, the embedded page and the page at a phone's size;
// and, where the engine has touch, a finger on the title bar's controls.
//
// `session` is the engine's driver (engines_test.mjs): evaluate(fn, arg),
// goto(url), reload(), click(x, y) and press('Alt+F1') in client CSS pixels,
// resize(width, height) of the viewport, screenshot(file); tap(x, y) for a
// touch session. `site` is the served site: base, stop(), start(),
// serveWorker(text or null), servePolicy(text or null), builtPolicy (the
// policy the build wrote for the page).
import fs from 'node:fs';
import path from 'node:path';
import { tables, spots, menuRowPoint } from './shared_tables.mjs';
import { BLACK, check, skip, sleep, pixelsBecome, canvasLook, clientPoint, tableHolds } from './checks.mjs';
import { accessChecks } from './access_checks.mjs';
import { policyChecks } from './policy_checks.mjs';

// A click (or a tap) at the middle of a screen pixel; the arrow stays there.
async function clickScreen(session, x, y, how = 'click') {
  const at = await clientPoint(session, x, y);
  await session[how](at.x, at.y);
  return { x, y };
}

async function clickElement(session, selector) {
  const box = await session.evaluate(s => {
    const r = document.querySelector(s).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, selector);
  await session.click(box.x, box.y);
}

async function stateIs(session, state, timeoutMs = 5000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const now = await session.evaluate(() => document.body.dataset.state);
    if (now === state) return true;
    if (Date.now() > until) return `the page's state is ${now}, not ${state}`;
    await sleep(50);
  }
}

async function shot(session, name) {
  if (!process.env.SHOTS_DIR) return;
  fs.mkdirSync(process.env.SHOTS_DIR, { recursive: true });
  const file = path.join(process.env.SHOTS_DIR, `${session.name}-${name}.png`);
  await session.screenshot(file);
  console.log(`${session.name}: picture ${file}`);
}

// The page keeps offline once its service worker controls it.
async function workerInCharge(session) {
  return session.evaluate(async () => {
    if (!('serviceWorker' in navigator)) return 'no service workers in this browser';
    const late = new Promise(resolve => setTimeout(() => resolve('late'), 10000));
    if (await Promise.race([navigator.serviceWorker.ready, late]) === 'late') return 'no service worker after 10 s';
    for (let i = 0; i < 100 && !navigator.serviceWorker.controller; i += 1) await new Promise(r => setTimeout(r, 50));
    return navigator.serviceWorker.controller !== null || 'the worker does not control the page';
  });
}

const cacheNames = session => session.evaluate(() => caches.keys());

// Each caption button and the icon, in each state: where to click, the
// table that then holds, and a key that puts a menu away with the table after.
export const kStateSteps = [
  ['maximise', spots.kNormalMaximise, tables.maximised],
  ['the maximised icon', spots.kMaximisedIcon, tables.maximisedMenu, 'Escape', tables.maximised],
  ['restore', spots.kMaximisedRestore, tables.normal],
  ['minimise', spots.kNormalMinimise, tables.minimised],
  ['the minimised icon', spots.kMinimisedIcon, tables.minimisedMenu, 'Escape', tables.minimised],
  ['maximise from the strip', spots.kMinimisedMaximise, tables.maximised],
  ['minimise from the maximised window', spots.kMaximisedMinimise, tables.minimised],
  ['restore from the strip', spots.kMinimisedRestore, tables.normal],
  ['the normal icon', { x: 143, y: 125 }, tables.normalMenu, 'Escape', tables.normal],
];

async function windowStates(session) {
  for (const [name, at, table, key, after] of kStateSteps) {
    await check(`a click on ${name}`, async () => {
      const pointer = await clickScreen(session, at.x, at.y);
      const seen = await tableHolds(session, table, pointer);
      if (seen !== true || !key) return seen;
      await session.press(key);
      const back = await tableHolds(session, after, pointer);
      return back === true ? true : `after ${key}: ${back}`;
    });
  }
  await check('Alt+F1 opens the menu, N minimises, a click restores', async () => {
    await session.press('Alt+F1');
    const open = await tableHolds(session, tables.normalMenu, spots.kNormalMaximise);
    if (open !== true) return `Alt+F1: ${open}`;
    await session.press('n');
    const strip = await tableHolds(session, tables.minimised, spots.kNormalMaximise);
    if (strip !== true) return `N: ${strip}`;
    const pointer = await clickScreen(session, spots.kMinimisedRestore.x, spots.kMinimisedRestore.y);
    return tableHolds(session, tables.normal, pointer);
  });
}

// The canvas without the arrow, as "Save picture" makes it, equals the
// desktop program's picture of the same moment, pixel for pixel: the
// normal window, its menu by Alt+F1, maximised, and its menu by a click.
// `desktop` maps each name to the PNG bytes engines_test.mjs made.
export const kDesktopSteps = [
  ['the normal window', 'normal', null],
  ['the menu by Alt+F1', 'menu', { press: 'Alt+F1' }],
  ['the maximised window', 'maximised', { press: 'Escape', click: spots.kNormalMaximise }],
  ['the maximised window\'s menu by a click', 'maximised-menu', { click: spots.kMaximisedIcon }],
];

async function picturesEqualDesktop(session, desktop) {
  if (!desktop) {
    await check('the canvas equals the desktop program\'s pictures', () => 'the desktop program is missing (make build)');
    return;
  }
  await session.evaluate(() => {
    window.savedPictures = [];
    // Read at once: the page lets go of the picture's address soon after.
    HTMLAnchorElement.prototype.click = function () {
      window.savedPictures.push(fetch(this.href).then(r => r.blob()));
    };
  });
  for (const [what, name, step] of kDesktopSteps) {
    await check(`${what} equals the desktop program's picture, pixel for pixel`, async () => {
      if (step && step.press) await session.press(step.press);
      if (step && step.click) await clickScreen(session, step.click.x, step.click.y);
      await sleep(400);
      await clickElement(session, '#save');
      const wrong = await session.evaluate(async desktopPng => {
        const saved = await new Promise(resolve => {
          const wait = () => (window.savedPictures.length ? resolve(window.savedPictures.shift()) : setTimeout(wait, 20));
          wait();
        });
        const pixels = async blob => {
          const image = await createImageBitmap(blob);
          const off = document.createElement('canvas');
          off.width = image.width;
          off.height = image.height;
          off.getContext('2d').drawImage(image, 0, 0);
          return off.getContext('2d').getImageData(0, 0, image.width, image.height);
        };
        const page = await pixels(await saved);
        const other = await pixels(new Blob([new Uint8Array(desktopPng)], { type: 'image/png' }));
        if (page.width !== other.width || page.height !== other.height)
          return [`the pictures are ${page.width} x ${page.height} and ${other.width} x ${other.height}`];
        const out = [];
        for (let i = 0; i < page.data.length; i += 4)
          if ([0, 1, 2].some(c => page.data[i + c] !== other.data[i + c])) out.push(`(${(i / 4) % 640}, ${Math.floor(i / 4 / 640)})`);
        return out;
      }, Array.from(desktop[name]));
      return wrong.length === 0 || `${wrong.length} pixels differ, the first at ${wrong.slice(0, 4).join(', ')}`;
    });
  }
  await session.press('Escape');
  const pointer = await clickScreen(session, spots.kMaximisedRestore.x, spots.kMaximisedRestore.y);
  await check('back to the normal window', () => tableHolds(session, tables.normal, pointer));
}

// "Save picture", "Whole pixels" and "On-screen keys" each give the keys back
// to the program. "Save picture"'s download is caught on its way out (no
// file dialog in any engine) and compared with the canvas.
async function controlsGiveKeysBack(session) {
  await session.evaluate(() => {
    window.savedPictures = [];
    // Read at once: the page lets go of the picture's address soon after.
    HTMLAnchorElement.prototype.click = function () {
      window.savedPictures.push(fetch(this.href).then(r => r.blob()));
    };
  });
  for (const [name, selector] of [['Save picture', '#save'], ['Whole pixels', '#whole-pixels'],
                                  ['On-screen keys', '#show-keys'], ['On-screen keys again', '#show-keys'],
                                  ['Whole pixels again', '#whole-pixels']]) {
    await check(`after "${name}" Alt+F1 reaches the program`, async () => {
      await clickElement(session, selector);
      await sleep(100);
      await session.press('Alt+F1');
      const open = await tableHolds(session, tables.normalMenu, null, 2000);
      const focused = await session.evaluate(() => document.activeElement && document.activeElement.id);
      if (open === true) await session.press('Escape');
      if (open !== true) return `the menu did not open (the focus is on ${focused}): ${open}`;
      return tableHolds(session, tables.normal);
    });
  }
  await check('"Save picture" made a 640 x 480 PNG equal to the canvas', async () => {
    const result = await session.evaluate(async () => {
      if (!window.savedPictures.length) return { error: 'no picture was saved' };
      const blob = await window.savedPictures[0];
      const image = await createImageBitmap(blob);
      const off = document.createElement('canvas');
      off.width = image.width;
      off.height = image.height;
      off.getContext('2d').drawImage(image, 0, 0);
      const saved = off.getContext('2d').getImageData(0, 0, image.width, image.height).data;
      const shown = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
      let differ = 0;
      for (let i = 0; i < saved.length && i < shown.length; i += 4)
        if (saved[i] !== shown[i] || saved[i + 1] !== shown[i + 1] || saved[i + 2] !== shown[i + 2]) differ += 1;
      return { type: blob.type, width: image.width, height: image.height, differ };
    });
    if (result.error) return result.error;
    if (result.type !== 'image/png') return `a ${result.type}`;
    if (result.width !== 640 || result.height !== 480) return `${result.width} x ${result.height}`;
    // Only the arrow (11 x 19 at most) may differ: the picture has none.
    return result.differ <= 11 * 19 || `${result.differ} pixels differ`;
  });
}

// The punctuation keys of a US keyboard reach the program as they do from
// the window: a session recorded in the page names each by the scan code of
// its keystroke (the script has no names for them). Runs after
// controlsGiveKeysBack, which catches the page's downloads.
export const kPunctuationKeys = [['`', 41], ['-', 12], ['=', 13], ['[', 26], [']', 27], ['\\', 43], [';', 39],
                                 ["'", 40], [',', 51], ['.', 52], ['/', 53]];

async function punctuationKeys(session) {
  await check('the punctuation keys reach the program, as from the window', async () => {
    await clickElement(session, '#record');  // the program anew, recorded
    const started = await tableHolds(session, tables.normal, null, 15000);
    if (started !== true) return `the recording's run did not start: ${started}`;
    for (const [key] of kPunctuationKeys) await session.press(key);
    await sleep(500);
    await session.evaluate(() => { window.savedPictures = []; });
    await clickElement(session, '#save-session');
    const text = await session.evaluate(async () => {
      for (let i = 0; i < 100 && !window.savedPictures.length; i += 1) await new Promise(r => setTimeout(r, 20));
      return window.savedPictures.length ? (await window.savedPictures.shift()).text() : null;
    });
    await clickElement(session, '#record');  // recording off; the run goes on
    if (text === null) return 'no session was saved';
    const scans = Array.from(text.matchAll(/key ([0-9]+)/g), m => Number(m[1]));
    const wanted = kPunctuationKeys.map(([, scan]) => scan);
    return JSON.stringify(scans) === JSON.stringify(wanted) || `the program got ${JSON.stringify(scans)}, not ${JSON.stringify(wanted)}:\n${text}`;
  });
  await check('back to the normal window after the recording', () => tableHolds(session, tables.normal));
}

// The server stops; the page goes on, starts again and loads again from
// its service worker, as it is and embedded.
async function offline(session, site) {
  const ready = await workerInCharge(session);
  await check('the service worker keeps the site: one cache, named by the build', async () => {
    if (ready !== true) return ready;
    const names = await cacheNames(session);
    const worker = await session.evaluate(() => fetch('service-worker.js').then(r => r.text()));
    const name = (worker.match(/const kCache = '([^']+)'/) || [])[1];
    return (names.length === 1 && names[0] === name) || `caches ${names.join(', ')}; the worker's is ${name}`;
  });
  await site.stop();
  try {
    await check('offline, "Start again" runs the program anew and fetches nothing', async () => {
      const before = await session.evaluate(() => performance.getEntriesByType('resource').length);
      // A click where the screen does nothing, so that the keys go to it
      // whatever had the focus.
      await clickScreen(session, spots.kNowhere.x, spots.kNowhere.y);
      await session.press('Alt+F4');
      const ended = await stateIs(session, 'ended');
      if (ended !== true) return ended;
      await clickElement(session, '#restart');
      const running = await stateIs(session, 'running');
      if (running !== true) return running;
      const normal = await tableHolds(session, tables.normal, null, 10000);
      if (normal !== true) return normal;
      const fetched = await session.evaluate(n => performance.getEntriesByType('resource').slice(n).map(e => e.name), before);
      return fetched.length === 0 || `it fetched ${fetched.join(', ')}`;
    });
    await check('offline, the page loads again and runs', async () => {
      await session.reload();
      const normal = await tableHolds(session, tables.normal, null, 15000);
      if (normal !== true) return normal;
      await shot(session, 'offline');
      await session.press('Alt+F1');
      return tableHolds(session, tables.normalMenu);
    });
    await check('offline, the embedded page loads and runs', async () => {
      await session.goto(`${site.base}/index.html?embed`);
      const normal = await tableHolds(session, tables.normal, null, 15000);
      if (normal !== true) return normal;
      return embeddedLook(session);
    });
  } finally {
    await site.start();
  }
}


// Only the canvas, fitted to the frame (but for the room of its focus ring,
// 6 CSS pixels round it), nothing scrolled.
async function embeddedLook(session) {
  const look = await canvasLook(session);
  const shown = await session.evaluate(() => ['bar', 'about'].filter(id => {
    const r = document.getElementById(id).getBoundingClientRect();
    return r.width > 1 && r.height > 1;
  }));
  if (shown.length) return `${shown.join(' and ')} showing`;
  if (look.scrollX !== 0 || look.scrollY !== 0) return `scrolled to (${look.scrollX}, ${look.scrollY})`;
  const right = look.left + look.width;
  const bottom = look.top + look.height;
  if (look.left < -0.01 || look.top < -0.01 || right > look.viewWidth + 0.01 || bottom > look.viewHeight + 0.01)
    return `the canvas spans (${look.left}, ${look.top}) to (${right}, ${bottom}) in ${look.viewWidth} x ${look.viewHeight}`;
  const filled = Math.abs(look.width - look.viewWidth + 12) < 1 || Math.abs(look.height - look.viewHeight + 12) < 1;
  return filled || `${look.width} x ${look.height} in ${look.viewWidth} x ${look.viewHeight}`;
}

async function embedded(session, site) {
  await session.goto(`${site.base}/index.html?embed`);
  await check('embedded: only the canvas, fitted to the frame', async () => {
    const normal = await tableHolds(session, tables.normal, null, 15000);
    if (normal !== true) return normal;
    return embeddedLook(session);
  });
  await shot(session, 'embedded');
  await check('embedded: the end of the program shows inside the frame, and it starts again', async () => {
    await session.press('Alt+F4');
    const ended = await stateIs(session, 'ended');
    if (ended !== true) return ended;
    const box = await session.evaluate(() => {
      const r = document.getElementById('restart').getBoundingClientRect();
      return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, width: innerWidth, height: innerHeight };
    });
    if (box.top < 0 || box.left < 0 || box.bottom > box.height || box.right > box.width) return `"Start again" at ${JSON.stringify(box)}`;
    await clickElement(session, '#restart');
    return tableHolds(session, tables.normal, null, 10000);
  });
  await session.goto(`${site.base}/embedding.html`);
  await check('in an <iframe> of 480 x 400: the canvas fills its width but for the focus ring, and a click on maximise maximises', async () => {
    // The frame's own canvas, read from the page around it.
    const inFrame = () => session.evaluate(() => {
      const frame = document.querySelector('iframe');
      const canvas = frame.contentDocument && frame.contentDocument.getElementById('screen');
      if (!canvas || frame.contentDocument.body.dataset.state !== 'running') return null;
      const outer = frame.getBoundingClientRect();
      const box = canvas.getBoundingClientRect();
      const at = (x, y) => Array.from(canvas.getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3));
      return { left: outer.left + box.left, top: outer.top + box.top, width: box.width, height: box.height,
               bar: frame.contentDocument.getElementById('bar').getBoundingClientRect().width > 1,
               title: at(300, 125), maximised: at(300, 10) };
    });
    let look = null;
    for (let i = 0; i < 150 && !(look && look.title[2] === 255); i += 1) {
      await sleep(100);
      look = await inFrame();
    }
    if (!look) return 'the framed page did not start';
    if (look.bar) return 'the bar shows in the frame';
    if (Math.abs(look.width - 468) > 0.5 || look.height > 388.5) return `the canvas is ${look.width} x ${look.height} in 480 x 400`;
    const x = look.left + ((spots.kNormalMaximise.x + 0.5) * look.width) / 640;
    const y = look.top + ((spots.kNormalMaximise.y + 0.5) * look.height) / 480;
    await session.click(x, y);
    for (let i = 0; i < 50; i += 1) {
      look = await inFrame();
      if (look.maximised[2] === 255 && look.maximised[0] === 85) return true;
      await sleep(100);
    }
    return `after the click (300, 10) is (${look.maximised.join(', ')}), not the maximised title bar`;
  });
  await shot(session, 'iframe');
  await session.goto(`${site.base}/index.html?embed&keys=1`);
  await check('embedded with keys=1: the keys show inside the frame and work', async () => {
    const normal = await tableHolds(session, tables.normal, null, 15000);
    if (normal !== true) return normal;
    const keys = await session.evaluate(() => Array.from(document.querySelectorAll('#keys button'), b => {
      const r = b.getBoundingClientRect();
      return { label: b.textContent, x: r.left + r.width / 2, y: r.top + r.height / 2, out: r.bottom > innerHeight || r.right > innerWidth || r.width === 0 };
    }));
    const out = keys.filter(k => k.out).map(k => k.label);
    if (out.length) return `${out.join(', ')} not inside the frame`;
    const f1 = keys.find(k => k.label === 'Alt+F1');
    await session.click(f1.x, f1.y);
    const open = await tableHolds(session, tables.normalMenu);
    const look = await canvasLook(session);
    if (look.top + look.height > look.viewHeight + 0.01) return 'the canvas and the keys do not fit together';
    return open;
  });
}

// Serves `worker` (null: the built one) as the site's worker and has the
// page look for it; true once the page has loaded again by itself under it
// and its cache, `name`, is the only one; else what is wrong.
async function switchBuild(session, site, worker, name) {
  site.serveWorker(worker);
  await session.evaluate(() => { window.oldBuild = true; });
  // The page may be gone (loading the new build) before update() settles.
  await session.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update())).catch(() => {});
  let names = [];
  let reloaded = false;
  for (let i = 0; i < 100 && !(reloaded && names.length === 1 && names[0] === name); i += 1) {
    await sleep(100);
    try {
      names = await cacheNames(session);
      reloaded = await session.evaluate(() => window.oldBuild === undefined && document.readyState === 'complete');
    } catch {
      // the page is loading again
    }
  }
  if (!reloaded) return 'the page did not load the new build';
  return (names.length === 1 && names[0] === name) || `caches ${names.join(', ')}`;
}

// A new build: the worker served changes, its cache replaces the old, and
// the page, untouched since it loaded, loads the new build by itself. Then
// the built worker again, the same way, so that nothing later is loaded
// again under the checks' feet.
async function newBuild(session, site) {
  await session.goto(`${site.base}/index.html`);
  const ready = await workerInCharge(session);
  const built = ready === true ? await session.evaluate(() => fetch('service-worker.js').then(r => r.text())) : '';
  const name = (built.match(/const kCache = '([^']+)'/) || [])[1];
  await check('a new build\'s worker replaces the old cache at once, and the untouched page loads it', async () => {
    if (ready !== true) return ready;
    const next = `${name}-next`;
    const switched = await switchBuild(session, site, built.replace(`'${name}'`, `'${next}'`), next);
    if (switched !== true) return switched;
    return tableHolds(session, tables.normal, null, 15000);
  });
  if (ready === true) await check('and back to the built worker', () => switchBuild(session, site, null, name));
}

// No 2D context to draw on: the program's start-up failure, as it wrote it.
async function failurePath(session, site) {
  await session.goto(`${site.base}/failing.html`);
  await check('the failure path shows both texts, the prompt without a line break, and status 1', async () => {
    const ended = await stateIs(session, 'ended', 15000);
    if (ended !== true) return ended;
    const status = await session.evaluate(() => document.body.dataset.status);
    const text = await session.evaluate(() => document.getElementById('output').textContent);
    if (!/^Graphics error: .+\nPress any key to halt:$/.test(text)) return `the page shows ${JSON.stringify(text)}`;
    return status === '1' || `status ${status}`;
  });
}

// The page at a phone's width: it fits and is not scrolled.
async function phoneSize(session, site, size) {
  await session.resize(size.width, size.height);
  await session.goto(`${site.base}/index.html`);
  await check(`at ${size.width} x ${size.height} the screen fits, unscrolled, and works`, async () => {
    const normal = await tableHolds(session, tables.normal, null, 15000);
    if (normal !== true) return normal;
    await sleep(200);
    const look = await canvasLook(session);
    if (look.scrollX !== 0 || look.scrollY !== 0) return `scrolled to (${look.scrollX}, ${look.scrollY})`;
    if (look.left < 0 || look.left + look.width > look.viewWidth + 0.01) return `the canvas spans ${look.left} to ${look.left + look.width}`;
    const pointer = await clickScreen(session, spots.kNormalMaximise.x, spots.kNormalMaximise.y);
    const maximised = await tableHolds(session, tables.maximised, pointer);
    if (maximised !== true) return maximised;
    await shot(session, `phone-${size.width}x${size.height}`);
    const back = await clickScreen(session, spots.kMaximisedRestore.x, spots.kMaximisedRestore.y);
    return tableHolds(session, tables.normal, back);
  });
}

// A laptop's view, then offline, embedding, a new build, the failure path
// and a phone's width.
export async function mainChecks(session, site, phone, desktop) {
  await session.resize(1366, 768);
  await session.goto(`${site.base}/index.html`);
  await check('the normal state matches its table, the canvas has the focus, the page is not scrolled', async () => {
    const normal = await tableHolds(session, tables.normal, null, 15000);
    if (normal !== true) return normal;
    const focused = await session.evaluate(() => document.activeElement && document.activeElement.id);
    const look = await canvasLook(session);
    if (look.scrollY !== 0) return `scrolled to ${look.scrollY}`;
    return focused === 'screen' || `the focus is on ${focused}`;
  });
  await shot(session, 'laptop');
  await picturesEqualDesktop(session, desktop);
  await windowStates(session);
  await controlsGiveKeysBack(session);
  await punctuationKeys(session);
  await accessChecks(session, site, phone);
  await offline(session, site);
  await policyChecks(session, site);
  await embedded(session, site);
  await newBuild(session, site);
  await failurePath(session, site);
  await phoneSize(session, site, phone);
}

// ---- a finger --------------------------------------------------------------
// Screen pixels in `css` CSS pixels at the canvas's scale.
async function screenPixels(session, css) {
  const look = await canvasLook(session);
  return Math.ceil((css * 640) / look.width);
}

// A touch session at a phone's size: a tap that nearly hits the icon or a
// caption button lands on it; one beyond a finger's reach, or away from
// them, lands where it falls; with the menu open, taps go to the menu.
export async function touchChecks(session, site) {
  if (!session.tap) {
    skip('a finger on the title bar\'s controls', session.noTouch);
    return;
  }
  await session.goto(`${site.base}/index.html`);
  const view = await canvasLook(session);
  const where = `touch at ${view.viewWidth} x ${view.viewHeight}:`;
  const normal = await tableHolds(session, tables.normal, null, 15000);
  await check(`${where} the page shows the normal window`, () => normal);
  if (normal !== true) return;
  // 12 CSS pixels off a control is within reach (22), 30 is beyond it.
  const near = await screenPixels(session, 12);
  const far = await screenPixels(session, 30);
  const tap = (x, y) => clickScreen(session, x, y, 'tap');
  await check(`${where} a tap 12 CSS pixels below maximise maximises`, async () => {
    const pointer = await tap(spots.kNormalMaximise.x, 133 + near);
    return tableHolds(session, tables.maximised, pointer);
  });
  await check(`${where} a tap 12 CSS pixels below restore (maximised) restores`, async () => {
    const pointer = await tap(spots.kMaximisedRestore.x, 19 + near);
    return tableHolds(session, tables.normal, pointer);
  });
  await check(`${where} a tap 30 CSS pixels below maximise lands where it falls`, async () => {
    const pointer = await tap(spots.kNormalMaximise.x, 133 + far);
    await sleep(300);
    const still = await tableHolds(session, tables.normal, pointer, 0);
    if (still !== true) return `the window changed: ${still}`;
    return pixelsBecome(session, [[pointer.x, pointer.y + 1, BLACK]]);
  });
  await check(`${where} a mouse click 12 CSS pixels below maximise is not moved onto it`, async () => {
    const pointer = await clickScreen(session, spots.kNormalMaximise.x, 133 + near);
    await sleep(300);
    const still = await tableHolds(session, tables.normal, pointer, 0);
    return still === true || `the window changed: ${still}`;
  });
  await check(`${where} a tap in the client area puts the arrow exactly there`, async () => {
    const pointer = await tap(300, 250);
    return pixelsBecome(session, [[300, 251, BLACK], [pointer.x, pointer.y + 12, BLACK]]);
  });
  await check(`${where} a tap left of the icon opens the menu; with it open, a tap on "Minimize" minimises`, async () => {
    const pointer = await tap(138 - near, 125);
    const open = await tableHolds(session, tables.normalMenu, pointer);
    if (open !== true) return `the menu did not open: ${open}`;
    const row = menuRowPoint('normal', 'Minimize');
    const strip = await tap(row.x, row.y);
    return tableHolds(session, tables.minimised, strip);
  });
  await check(`${where} a tap above the strip\'s restore button restores`, async () => {
    const pointer = await tap(spots.kMinimisedRestore.x, 452 - near);
    return tableHolds(session, tables.normal, pointer);
  });
  await shot(session, `touch-${view.viewWidth}x${view.viewHeight}`);
}
