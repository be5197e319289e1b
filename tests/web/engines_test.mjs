// The page's main checks (main_checks.mjs) in one browser engine, with the
// browser this machine has and nothing downloaded:
//   chromium  the Chromium on PATH, through playwright-core; touch through
//             its DevTools protocol
//   firefox   /usr/bin/firefox-esr through playwright-core's WebDriver BiDi
//             channel; touch through puppeteer-core's Firefox, whose taps
//             are real touch events (Playwright's deliver none there)
//   webkit    WebKitGTK's MiniBrowser through its WebKitWebDriver and
//             selenium-webdriver, in a private Xvfb; it has no touch
//
//   node engines_test.mjs ENGINE SITE_DIR
//
// Prints one line per check ("skip" names a check the engine cannot run,
// with the reason) and a closing "ENGINE: N passed, N failed[, N skipped]".
// Pictures go to SHOTS_DIR when it is set.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveDirectory, sitePolicy } from './static_server.mjs';
import { endGroup, freePort, ownDisplay, startProcess, waitForPort } from './processes.mjs';
import { check, finish, findOnPath, namePrefix, skip, tableHolds } from './checks.mjs';
import { tables } from './shared_tables.mjs';
import { kDesktopSteps, mainChecks, touchChecks } from './main_checks.mjs';

const engine = process.argv[2];
const site = path.resolve(process.argv[3] ?? 'build-web/site');
const kPhone = { width: 390, height: 844 };

// ---- the desktop program's pictures the canvas must equal -------------------
// (make web-test passes VOVOREV_DESKTOP_PROGRAM; by default the plain build's.)
const desktopProgram = path.resolve(process.env.VOVOREV_DESKTOP_PROGRAM ??
  path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'build', 'vovorev'));

// The moments of kDesktopSteps, run headless under one script.
function desktopPictures() {
  if (!fs.existsSync(desktopProgram)) return null;
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vovorev-desktop-'));
  try {
    const lines = [];
    for (const [, name, step] of kDesktopSteps) {
      if (step && step.press) lines.push(`key ${step.press.toLowerCase().replace('escape', 'esc')}`);
      if (step && step.click) lines.push(`click ${step.click.x} ${step.click.y}`);
      lines.push(`snap ${path.join(folder, `${name}.png`)}`);
    }
    lines.push('key esc', 'key alt+f4');
    fs.writeFileSync(path.join(folder, 'steps.vsc'), `${lines.join('\n')}\n`);
    execFileSync(desktopProgram, [], { env: { ...process.env, VOVOREV_SCRIPT: path.join(folder, 'steps.vsc') }, stdio: 'ignore' });
    return Object.fromEntries(kDesktopSteps.map(([, name]) => [name, fs.readFileSync(path.join(folder, `${name}.png`))]));
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}
const desktop = desktopPictures();

// ---- the served site, which the offline checks stop and start again --------
async function serveSite() {
  const index = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  // The page without a 2D context to draw on: the program's start-up failure.
  const failing = index.replace('<head>', '<head>\n<script>HTMLCanvasElement.prototype.getContext = () => null;</script>');
  const served = { server: null, port: 0, worker: null, policy: null };
  // The page in a frame of another page, as docs/web.md has it.
  const embedding = '<!doctype html><html><head><meta charset="utf-8"><title>embedding</title></head>' +
    '<body style="margin: 0; background: #fff"><iframe src="index.html?embed" width="480" height="400"' +
    ' style="border: 0; margin: 20px" title="Vovorev"></iframe></body></html>';
  const extra = { '/failing.html': failing, '/embedding.html': embedding };
  const start = async () => {
    served.server = await serveDirectory(site, {
      port: served.port, extra,
      override: pathname => (pathname === '/service-worker.js' && served.worker !== null
        ? { type: 'text/javascript; charset=utf-8', body: served.worker } : null),
      // No policy but where a check serves one (the checks put scripts and
      // pictures of their own into the page).
      policy: () => served.policy,
    });
    served.port = served.server.address().port;
  };
  await start();
  return {
    base: `http://127.0.0.1:${served.port}`,
    start,
    // Gone as a stopped server is: every connection closed, none taken.
    stop: () => new Promise(resolve => {
      served.server.close(() => resolve());
      served.server.closeAllConnections();
    }),
    serveWorker: text => { served.worker = text; },
    servePolicy: text => { served.policy = text; },
    builtPolicy: sitePolicy(site),
    close: () => served.server.close(),
  };
}

// ---- the engines' sessions ---------------------------------------------------
// A Playwright page as a session; `touch` taps through the engine's own means.
function playwrightSession(name, page, tap) {
  return {
    name,
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    goto: url => page.goto(url),
    reload: () => page.reload(),
    click: (x, y) => page.mouse.click(x, y),
    press: combo => page.keyboard.press(combo),
    resize: (width, height) => page.setViewportSize({ width, height }),
    screenshot: file => page.screenshot({ path: file }),
    tap,
  };
}

async function chromiumRun(served) {
  const { chromium } = await import('playwright-core');
  const executablePath = findOnPath(['chromium', 'chromium-browser']);
  if (!executablePath) throw new Error('no chromium on PATH (tools/setup.sh --web installs it)');
  const isRoot = process.getuid && process.getuid() === 0;
  const browser = await chromium.launch({ executablePath, headless: true, chromiumSandbox: !isRoot });
  console.log(`chromium: ${executablePath} ${browser.version()}`);
  try {
    const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
    await mainChecks(playwrightSession('chromium', await context.newPage()), served, kPhone, desktop);
    await context.close();
    // Touch on a phone upright and on its side.
    for (const viewport of [kPhone, { width: kPhone.height, height: kPhone.width }]) {
      const phone = await browser.newContext({ viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
      const page = await phone.newPage();
      await touchChecks(playwrightSession('chromium', page, (x, y) => page.touchscreen.tap(x, y)), served);
      await phone.close();
    }
  } finally {
    await browser.close();
  }
  await installedApp(chromium, executablePath, !isRoot, served);
}

// Installed as an app (in a profile of its own: a private window installs
// nothing), then opened as the app with the server gone.
async function installedApp(chromium, executablePath, chromiumSandbox, served) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vovorev-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, chromiumSandbox, viewport: { width: 1024, height: 768 },
  });
  try {
    const page = await context.newPage();
    await page.goto(`${served.base}/index.html`);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    let appId = null;
    await check('Chromium offers to install the page as an app', async () => {
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      const { url, errors } = await cdp.send('Page.getAppManifest');
      if (!url.endsWith('/manifest.webmanifest')) return `the manifest is ${url || 'missing'}`;
      if (errors.length) return `the manifest has errors: ${errors.map(e => e.message).join('; ')}`;
      if (installabilityErrors.length) return installabilityErrors.map(e => e.errorId).join(', ');
      appId = (await cdp.send('Page.getAppId')).appId;
      return true;
    });
    if (appId === null) return;
    await cdp.send('PWA.install', { manifestId: appId });
    await served.stop();
    try {
      await check('installed, the app opens and runs with the server gone', async () => {
        const opened = context.waitForEvent('page');
        await cdp.send('PWA.launch', { manifestId: appId });
        const app = await opened;
        const normal = await tableHolds(app, tables.normal, null, 15000);
        if (normal !== true) return normal;
        // Headless, the app opens at its start URL in a plain tab, not in a
        // window of its own: the display mode is told, not checked.
        const mode = await app.evaluate(() => (matchMedia('(display-mode: standalone)').matches ? 'standalone' : 'browser'));
        console.log(`chromium: the installed app opened ${app.url()} (display mode ${mode})`);
        if (new URL(app.url()).pathname !== '/') return `the app opened ${app.url()}, not its start URL`;
        if (process.env.SHOTS_DIR) await app.screenshot({ path: path.join(process.env.SHOTS_DIR, 'chromium-installed-offline.png') });
        await app.keyboard.press('Alt+F1');
        return tableHolds(app, tables.normalMenu);
      });
    } finally {
      await served.start();
    }
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function firefoxRun(served) {
  const { firefox } = await import('playwright-core');
  const executablePath = findOnPath(['firefox-esr', 'firefox']);
  if (!executablePath) throw new Error('no firefox-esr on PATH (tools/setup.sh --web installs it)');
  const browser = await firefox.launch({ channel: 'moz-firefox', executablePath, headless: true });
  console.log(`firefox: ${executablePath} ${browser.version()}`);
  try {
    const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
    await mainChecks(playwrightSession('firefox', await context.newPage()), served, kPhone, desktop);
    await context.close();
  } finally {
    await browser.close();
  }
  // Touch: puppeteer-core's Firefox, on the same binary.
  const puppeteer = (await import('puppeteer-core')).default;
  const touching = await puppeteer.launch({ browser: 'firefox', executablePath, headless: true });
  try {
    const page = await touching.newPage();
    await page.setViewport({ ...kPhone, hasTouch: true, isMobile: true });
    const session = {
      name: 'firefox',
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      goto: url => page.goto(url),
      reload: () => page.reload(),
      click: (x, y) => page.mouse.click(x, y),
      press: combo => page.keyboard.press(combo),
      resize: (width, height) => page.setViewport({ width, height, hasTouch: true, isMobile: true }),
      screenshot: file => page.screenshot({ path: file }),
      tap: (x, y) => page.touchscreen.tap(x, y),
    };
    await touchChecks(session, served);
  } finally {
    await touching.close();
  }
  skip('installed as an app', 'Firefox on Linux does not install web apps');
}

// ---- WebKit: WebKitWebDriver and MiniBrowser under a private Xvfb --------------
// MiniBrowser lives in WebKitGTK's library folder, under the machine's
// multiarch name.
function findMiniBrowser() {
  for (const arch of fs.readdirSync('/usr/lib'))
    for (const api of ['webkit2gtk-4.1', 'webkit2gtk-4.0']) {
      const candidate = path.join('/usr/lib', arch, api, 'MiniBrowser');
      if (fs.existsSync(candidate)) return candidate;
    }
  return null;
}


// WebDriver key names for what the checks press.
async function webdriverKeys(Key) {
  const names = {
    Alt: Key.ALT, Escape: Key.ESCAPE, F1: Key.F1, F4: Key.F4, Shift: Key.SHIFT, Control: Key.CONTROL,
    Enter: Key.ENTER, Space: Key.SPACE, Tab: Key.TAB,
  };
  return combo => combo.split('+').map(part => names[part] ?? part);
}

async function webkitRun(served) {
  const binary = findMiniBrowser();
  const driverPath = findOnPath(['WebKitWebDriver']);
  if (!binary || !driverPath) throw new Error('no WebKitWebDriver and MiniBrowser (tools/setup.sh --web installs webkit2gtk-driver)');
  const { Builder, Origin, Key } = await import('selenium-webdriver');
  const keysOf = await webdriverKeys(Key);
  const screen = await ownDisplay();
  const port = await freePort();
  // Compositing off: without it the fading scrollbar costs a burst of
  // software GL.
  const driverProcess = startProcess(driverPath, [`--port=${port}`], {
    stdio: 'ignore', env: { ...process.env, DISPLAY: screen.display, WEBKIT_DISABLE_COMPOSITING_MODE: '1' },
  });
  let driver = null;
  try {
    await waitForPort(port, 10000);
    driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { binary, args: ['--automation'] },
    }).build();
    const version = (await driver.getCapabilities()).get('browserVersion');
    console.log(`webkit: ${binary} (WebKitGTK ${version})`);
    const session = {
      name: 'webkit',
      evaluate: (fn, arg) => driver.executeScript(`return (${fn.toString()})(arguments[0]);`, arg),
      goto: url => driver.get(url),
      reload: () => driver.navigate().refresh(),
      // WebDriver moves by whole CSS pixels.
      click: (x, y) => driver.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }).click().perform(),
      press: async combo => {
        const keys = keysOf(combo);
        let actions = driver.actions();
        for (const key of keys.slice(0, -1)) actions = actions.keyDown(key);
        actions = actions.keyDown(keys.at(-1)).keyUp(keys.at(-1));
        for (const key of keys.slice(0, -1).reverse()) actions = actions.keyUp(key);
        await actions.perform();
      },
      // The window's outer size, set so that the viewport is the size asked.
      // The window manager may take a moment: wait until the page has it.
      resize: async (width, height) => {
        const inner = () => driver.executeScript('return [window.innerWidth, window.innerHeight];');
        // The page's size once the window manager has done with a resize:
        // on a busy machine the first answers are still the old size.
        const settled = async () => {
          let last = await inner();
          for (let i = 0; i < 40; i += 1) {
            await new Promise(resolve => setTimeout(resolve, 50));
            const now = await inner();
            if (now[0] === last[0] && now[1] === last[1]) return now;
            last = now;
          }
          return last;
        };
        await driver.manage().window().setRect({ width, height });
        const first = await settled();
        // The frame's share added, never less than the size asked.
        await driver.manage().window().setRect({
          width: Math.max(width, 2 * width - first[0]), height: Math.max(height, 2 * height - first[1]),
        });
        for (let i = 0; i < 40; i += 1) {
          const now = await inner();
          if (now[0] === width && now[1] === height) return;
          await new Promise(resolve => setTimeout(resolve, 50));
        }
      },
      // A screenshot waits for the page's next rendering update, which an
      // idle page without a scrollbar never has: a few invisible changes
      // bring it.
      screenshot: async file => {
        await driver.executeScript(`let n = 0;
          const poke = () => { document.body.style.outline = n % 2 ? '' : '1px solid transparent'; if (++n < 20) setTimeout(poke, 50); };
          setTimeout(poke, 50);`);
        fs.writeFileSync(file, Buffer.from(await driver.takeScreenshot(), 'base64'));
      },
      tap: null,
      noTouch: 'WebKitGTK\'s WebDriver has no touch input',
    };
    // MiniBrowser is never narrower than 447 CSS pixels.
    await mainChecks(session, served, { width: 447, height: 844 }, desktop);
    await touchChecks(session, served);
    skip('installed as an app', 'WebKitGTK\'s MiniBrowser does not install web apps');
  } finally {
    if (driver) await driver.quit().catch(() => {});
    endGroup(driverProcess);
    screen.stop();
  }
}

// ---- the run ----------------------------------------------------------------
const kEngines = { chromium: chromiumRun, firefox: firefoxRun, webkit: webkitRun };

async function main() {
  if (!kEngines[engine]) {
    console.log(`engines: say which engine: ${Object.keys(kEngines).join(', ')}`);
    process.exit(2);
  }
  namePrefix(`${engine}: `);
  const started = Date.now();
  const served = await serveSite();
  try {
    await kEngines[engine](served);
  } finally {
    served.close();
  }
  console.log(`${engine}: ran for ${((Date.now() - started) / 1000).toFixed(1)} s`);
  finish(engine);
}

main().catch(error => {
  console.log(`${engine}: the test could not run: ${error && error.stack ? error.stack : error}`);
  finish(engine, 1);
});
