// The page with a real screen reader: Orca over the accessibility bus
// (AT-SPI), reading Chromium in a display of its own, the keys typed as a
// user types them (xdotool, through the X server, so that Orca sees each
// key before the page and may keep it). Run inside a D-Bus session of its
// own (tools/web_test.sh: dbus-run-session -- node tests/web/orca_test.mjs SITE).
//
// Checked: the canvas, which has the focus from the page's load, puts Orca
// in focus mode by itself; then Alt+F1 opens the menu and X maximises the
// window (the letter reaches the program, not the reader's browse-mode
// navigation), Orca says the live region's words; Orca+A back to browse
// mode keeps the letters for Orca, as it should. Orca's own log is kept in
// ORCA_LOG_DIR when that is set (what a blind user hears: its SPEECH
// OUTPUT lines).
//
// Chromium runs with a window (in the private display): a headless Chromium
// has no bridge to the accessibility bus.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { serveDirectory } from './static_server.mjs';
import { endGroup, freePort, ownDisplay, startProcess, waitForPort } from './processes.mjs';
import { check, finish, findOnPath, namePrefix, skip, sleep } from './checks.mjs';

const site = process.argv[2] || 'build-web/site';

// Ends a process group this test started, and waits until its leader has gone.
async function stopped(child) {
  endGroup(child);
  await until('the end of a process', () => child.exitCode !== null || child.signalCode !== null, 10000);
}

// The names of the applications on the accessibility bus, asked with the
// Python that Orca runs on (its AT-SPI module is that Python's).
function onBus(env) {
  const python = fs.readFileSync(findOnPath(['orca']), 'utf8').split('\n')[0].replace(/^#!\s*/, '').split(' ')[0];
  try {
    return execFileSync(python, ['-c', 'import pyatspi\nfor a in pyatspi.Registry.getDesktop(0):\n  print(a.name)'],
                        { env, encoding: 'utf8', timeout: 5000, stdio: ['ignore', 'pipe', 'ignore'] });
  } catch {
    return '';
  }
}

async function until(what, test, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const result = await test();
    if (result) return result;
    if (Date.now() > end) throw new Error(`${what}: not within ${timeoutMs / 1000} s`);
    await sleep(100);
  }
}

async function main() {
  namePrefix('orca: ');
  const needed = ['orca', 'Xvfb', 'xdotool', 'chromium'];
  const missing = needed.filter(name => !findOnPath([name]));
  const launcher = ['/usr/libexec/at-spi-bus-launcher', '/usr/lib/at-spi2-core/at-spi-bus-launcher'].find(f => fs.existsSync(f));
  if (missing.length || !launcher || !process.env.DBUS_SESSION_BUS_ADDRESS) {
    skip('Orca reads the page and lets the program have its keys',
      missing.length ? `${missing.join(', ')} missing (tools/setup.sh --web)` : !launcher ? 'no at-spi-bus-launcher (at-spi2-core)' : 'no D-Bus session (run under dbus-run-session)');
    finish('orca');
  }
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vovorev-orca-'));
  const server = await serveDirectory(site);
  const screen = await ownDisplay();
  const home = path.join(folder, 'home');
  const runtime = path.join(folder, 'run');
  fs.mkdirSync(home);
  fs.mkdirSync(runtime, { mode: 0o700 });
  const env = { ...process.env, DISPLAY: screen.display, HOME: home, XDG_RUNTIME_DIR: runtime, XDG_CONFIG_HOME: path.join(home, '.config') };
  const log = path.join(folder, 'orca.log');
  let browser = null;
  let browserProcess = null;
  try {
    startProcess(launcher, ['--launch-immediately'], { env, stdio: ['ignore', 'ignore', fs.openSync(path.join(folder, 'bus.err'), 'w')] });
    await sleep(1000);
    // The toolkits' switch that tells applications a screen reader is on.
    execFileSync('gsettings', ['set', 'org.gnome.desktop.interface', 'toolkit-accessibility', 'true'], { env, stdio: 'ignore' });
    const orca = startProcess('orca', ['--replace', '--debug-file', log], { env, stdio: ['ignore', 'ignore', fs.openSync(path.join(folder, 'orca.err'), 'w')] });
    // Its log is written in blocks: whether it runs is asked of the bus.
    await until('Orca on the accessibility bus', () => onBus(env).includes('orca'), 20000);
    const port = await freePort();
    browserProcess = startProcess(findOnPath(['chromium']), [
      '--no-sandbox', `--user-data-dir=${path.join(folder, 'profile')}`, '--force-renderer-accessibility',
      '--no-first-run', '--window-position=0,0', '--window-size=1366,768',
      `--remote-debugging-port=${port}`, '--remote-debugging-address=127.0.0.1',
      `http://127.0.0.1:${server.address().port}/index.html`,
    ], { env, stdio: 'ignore' });
    await waitForPort(port, 20000);
    browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
    const page = await until('the page opens', () => browser.contexts()[0] && browser.contexts()[0].pages()[0]);
    // While the browser is still navigating to the page (a slow start),
    // there is no page to look at yet: nothing seen, look again.
    const look = () => page.evaluate(() => {
      const context = document.getElementById('screen').getContext('2d');
      const rgb = (x, y) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)).join(',');
      return { focus: document.activeElement.id, said: document.getElementById('said').textContent.trim(),
               title: rgb(300, 10), menu: rgb(140, 240) };
    }).catch(error => {
      if (/context was destroyed|navigat/i.test(String(error))) return {};
      throw error;
    });
    await until('the program runs', async () => (await look()).menu === '255,255,255', 20000);
    await until('Chromium on the accessibility bus', () => onBus(env).includes('Chromium'), 20000);
    await sleep(1000);  // Orca reads the page it was given
    const window = execFileSync('xdotool', ['search', '--onlyvisible', '--class', 'chromium'], { env, encoding: 'utf8' }).split('\n')[0];
    // No window manager: the X focus is given straight to the browser's window.
    execFileSync('xdotool', ['windowfocus', '--sync', window], { env });
    const key = keys => execFileSync('xdotool', ['key', '--clearmodifiers', keys], { env });

    await check('Shift+Tab leaves the screen and Tab comes back into it', async () => {
      key('shift+Tab');
      await until('off the screen', async () => (await look()).focus === 'show-keys');
      await sleep(500);
      key('Tab');
      await until('on the screen', async () => (await look()).focus === 'screen');
      await sleep(1000);  // Orca says where the focus is
      return true;
    });
    await check('with Orca on, Alt+F1 on the screen opens the menu', async () => {
      key('alt+F1');
      await until('the menu', async () => (await look()).menu === '170,170,170');
      return true;
    });
    await check('then X reaches the program, not Orca: the window is maximised, the focus stays', async () => {
      await sleep(1000);  // Orca says the menu's words meanwhile
      key('x');
      await until('maximised', async () => (await look()).title === '85,85,255');
      const now = await look();
      return now.focus === 'screen' || `the focus went to ${now.focus}`;
    });
    await sleep(1000);
    await check('in browse mode (Orca+A) the letters are Orca\'s: X moves to the next checkbox', async () => {
      key('Insert+a');
      await sleep(1000);
      key('x');
      await until('the checkbox', async () => (await look()).focus === 'record');
      const now = await look();
      return now.title === '85,85,255' || 'the window changed';
    });
    // Orca writes the rest of its log as it ends.
    await stopped(orca);
    const heard = fs.readFileSync(log, 'utf8');
    const said = words => heard.includes(`SPEECH OUTPUT: '${words}'`);
    await check('Orca took the screen for a focus-mode widget by itself', () =>
      heard.includes('Using focus mode because [embedded | Vovorev 1 - TALVERNIQUADORE]') || 'no focus mode for the screen');
    await check('Orca said the live region\'s words: the menu, then the maximised window, in order', () => {
      const open = heard.indexOf("SPEECH OUTPUT: 'System menu open. Available: Minimize N, Maximize X, Close C. Esc closes it.'");
      const maximised = heard.indexOf("SPEECH OUTPUT: 'Window maximised.'");
      return (open >= 0 && maximised > open) || `menu at ${open}, maximised at ${maximised}`;
    });
    await check('Orca said "Browse mode" for Orca+A', () => said('Browse mode') || 'not said');
  } finally {
    if (browser) await browser.close().catch(() => {});
    if (browserProcess) await stopped(browserProcess);
    if (process.env.ORCA_LOG_DIR && fs.existsSync(log)) {
      fs.mkdirSync(process.env.ORCA_LOG_DIR, { recursive: true });
      fs.copyFileSync(log, path.join(process.env.ORCA_LOG_DIR, 'orca.log'));
    }
    server.close();
    screen.stop();
    for (const name of ['orca.err', 'bus.err'])
      if (process.env.ORCA_LOG_DIR && fs.existsSync(path.join(folder, name))) fs.copyFileSync(path.join(folder, name), path.join(process.env.ORCA_LOG_DIR, name));
    fs.rmSync(folder, { recursive: true, force: true });
  }
  finish('orca');
}

main().catch(error => {
  console.log(`orca: the test could not run: ${error && error.stack ? error.stack : error}`);
  finish('orca', 1);
});
