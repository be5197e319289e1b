// The page with a screen reader and the keyboard alone, the same in every
// engine (main_checks.mjs calls these): the live region's words after each
// step of a scripted run, one change a step; the window's controls and its
// menu, found by role and name, giving the same pixel tables as the clicks
// and keys; the focus kept by a control used from the keyboard; "Save
// session" while recording and after; and axe-core's rules on the page in
// each of its looks.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { tables } from './shared_tables.mjs';
import { check, sleep, tableHolds } from './checks.mjs';

const require = createRequire(import.meta.url);
const kAxe = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const kOpenNormal = 'System menu open. Available: Minimize N, Maximize X, Close C. Esc closes it.';
const kOpenMaximised = 'System menu open. Available: Restore R, Minimize N, Close C. Esc closes it.';

// Counts the live region's writes from now on.
function watchSaid(session) {
  return session.evaluate(() => {
    window.saidWrites = 0;
    if (window.saidObserver) window.saidObserver.disconnect();
    window.saidObserver = new MutationObserver(records => { window.saidWrites += records.length; });
    window.saidObserver.observe(document.getElementById('said'), { childList: true, characterData: true, subtree: true });
  });
}

// Waits for the live region to say `words`; then, a moment later, how many
// times it was written since watchSaid.
async function saidOnce(session, words) {
  const until = Date.now() + 5000;
  let now = '';
  for (;;) {
    now = await session.evaluate(() => document.getElementById('said').textContent.trim());
    if (now === words) break;
    if (Date.now() > until) return `the live region says "${now}", not "${words}"`;
    await sleep(50);
  }
  await sleep(300);
  const writes = await session.evaluate(() => window.saidWrites);
  return writes === 1 || `written ${writes} times`;
}

const toCanvas = session => session.evaluate(() => document.getElementById('screen').focus());

// Alt+F1, X, Alt+F1, R, Alt+F1, M, Esc, Alt+F4 and "Start again", each step
// said once, in the exact words.
async function scriptedRun(session, site) {
  await session.goto(`${site.base}/index.html`);
  const normal = await tableHolds(session, tables.normal, null, 15000);
  await check('the live region is there from the start, polite and empty', async () => {
    if (normal !== true) return normal;
    const region = await session.evaluate(() => {
      const r = document.getElementById('said');
      return { live: r.getAttribute('aria-live'), role: r.getAttribute('role'), text: r.textContent };
    });
    return (region.live === 'polite' && region.text === '') || JSON.stringify(region);
  });
  await toCanvas(session);
  const steps = [
    ['Alt+F1', kOpenNormal], ['x', 'Window maximised.'], ['Alt+F1', kOpenMaximised], ['r', 'Window restored.'],
    ['Alt+F1', kOpenNormal], ['m', 'Undefined Function.'], ['Escape', 'System menu closed.'],
    ['Alt+F4', 'The program ended with status 0.'],
  ];
  for (const [key, words] of steps) {
    await check(`${key} says "${words}", once`, async () => {
      await watchSaid(session);
      await session.press(key);
      return saidOnce(session, words);
    });
  }
  await check('"Start again" (Enter on it) says "The program started again.", once', async () => {
    const focused = await session.evaluate(() => document.activeElement && document.activeElement.id);
    if (focused !== 'restart') return `the focus is on ${focused}, not "Start again"`;
    await watchSaid(session);
    await session.press('Enter');
    const said = await saidOnce(session, 'The program started again.');
    if (said !== true) return said;
    return tableHolds(session, tables.normal, null, 10000);
  });
}

// The middle of the element found by `role` and accessible name (its text
// or aria-label), in client pixels, or null.
function byRole(session, role, name) {
  return session.evaluate(([r, n]) => {
    const implicit = { button: 'button:not([role])' };
    const all = Array.from(document.querySelectorAll(`[role="${r}"]${implicit[r] ? `, ${implicit[r]}` : ''}`));
    const found = all.find(e => (e.getAttribute('aria-label') || e.textContent).trim() === n && e.getClientRects().length);
    if (!found) return null;
    const box = found.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2, disabled: found.disabled || found.getAttribute('aria-disabled') === 'true' };
  }, [role, name]);
}

// Where the arrow stands after a window control's click: the middle of
// the control in the picture (the page's controlsOf).
const kControlMiddles = {
  normal: { 'System menu': { x: 143, y: 125 }, Minimize: { x: 456, y: 125 }, Maximize: { x: 477, y: 125 } },
  maximised: { 'System menu': { x: 11, y: 11 }, Minimize: { x: 584, y: 11 }, Restore: { x: 605, y: 11 } },
  minimised: { 'System menu': { x: 225, y: 460 }, Restore: { x: 311, y: 460 }, Maximize: { x: 332, y: 460 } },
};

// Each control used by role and name with the mouse, and the table that
// then holds: the same as after the click in the picture or the key.
const kControlSteps = [
  ['button', 'Maximize', 'normal', tables.maximised],
  ['button', 'System menu', 'maximised', tables.maximisedMenu],
  ['menuitem', 'Restore', 'maximised', tables.normal],
  ['button', 'Minimize', 'normal', tables.minimised],
  ['button', 'System menu', 'minimised', tables.minimisedMenu],
  ['menuitem', 'Maximize', 'minimised', tables.maximised],
  ['button', 'Restore', 'maximised', tables.normal],
  ['button', 'System menu', 'normal', tables.normalMenu],
  ['menuitem', 'Minimize', 'normal', tables.minimised],
  ['button', 'Restore', 'minimised', tables.normal],
];

async function windowControls(session, site) {
  await session.goto(`${site.base}/index.html`);
  await tableHolds(session, tables.normal, null, 15000);
  let pointer = null;
  for (const [role, name, state, table] of kControlSteps) {
    await check(`the ${role} "${name}" of the ${state} window gives its table`, async () => {
      const at = await byRole(session, role, name);
      if (!at) return `no ${role} named "${name}"`;
      await session.click(at.x, at.y);
      if (role === 'button') pointer = kControlMiddles[state][name];
      const seen = await tableHolds(session, table, pointer);
      if (seen !== true) return seen;
      const focused = await session.evaluate(() => document.activeElement && document.activeElement.id);
      return focused === 'screen' || `after the mouse the focus is on ${focused}, not the screen`;
    });
  }
  await check('the menu marks its grey items disabled and gives every key', async () => {
    await toCanvas(session);
    await session.press('Alt+F1');
    await tableHolds(session, tables.normalMenu, pointer);
    const items = await session.evaluate(() => Array.from(document.querySelectorAll('#system-menu [role="menuitem"]'),
      i => `${i.textContent} ${i.getAttribute('aria-keyshortcuts')} ${i.getAttribute('aria-disabled')}`));
    await session.press('Escape');
    const want = ['Restore R true', 'Move M true', 'Size S true', 'Minimize N false', 'Maximize X false', 'Close C Alt+F4 false'];
    return JSON.stringify(items) === JSON.stringify(want) || JSON.stringify(items);
  });
  await check('"Maximize" used from the keyboard maximises and keeps the focus', async () => {
    await tableHolds(session, tables.normal, pointer);
    await session.evaluate(() => Array.from(document.querySelectorAll('#window-controls button')).find(b => b.textContent === 'Maximize').focus());
    await session.press('Enter');
    const seen = await tableHolds(session, tables.maximised, pointer);
    if (seen !== true) return seen;
    const focused = await session.evaluate(() => document.activeElement.textContent);
    return focused === 'Restore' || `the focus is on "${focused}"`;
  });
  await check('"System menu" from the keyboard opens the menu on its first black item; Enter on it restores', async () => {
    await session.evaluate(() => document.querySelector('#window-controls [aria-haspopup]').focus());
    await session.press('Enter');
    pointer = kControlMiddles.maximised['System menu'];
    const open = await tableHolds(session, tables.maximisedMenu, pointer);
    if (open !== true) return open;
    await sleep(100);
    const item = await session.evaluate(() => document.activeElement.textContent);
    if (item !== 'Restore') return `the focus is on "${item}"`;
    await session.press('Enter');
    const seen = await tableHolds(session, tables.normal, pointer);
    if (seen !== true) return seen;
    const back = await session.evaluate(() => document.activeElement.textContent);
    return back === 'System menu' || `the focus went to "${back}"`;
  });
  await check('a checkbox used from the keyboard keeps the focus', async () => {
    await session.evaluate(() => document.getElementById('whole-pixels').focus());
    await session.press('Space');
    const after = await session.evaluate(() => [document.activeElement.id, document.getElementById('whole-pixels').checked]);
    await session.press('Space');
    return (after[0] === 'whole-pixels' && after[1]) || `the focus is on ${after[0]}, checked ${after[1]}`;
  });
}

// "Save session" while recording, and after Record is switched off, saves
// the script recorded so far, a click on it gives the keys back to the
// program, and the page still sees the program end.
async function sessionSaves(session, site) {
  await session.goto(`${site.base}/index.html`);
  await tableHolds(session, tables.normal, null, 15000);
  await session.evaluate(() => {
    window.savedTexts = [];
    HTMLAnchorElement.prototype.click = function () {
      window.savedTexts.push(fetch(this.href).then(r => r.text()));
    };
  });
  const saved = async () => {
    for (let i = 0; i < 50; i += 1) {
      const text = await session.evaluate(async () => (window.savedTexts.length ? window.savedTexts.shift() : null));
      if (text !== null) return text;
      await sleep(50);
    }
    return '(nothing saved)';
  };
  const isScript = text => /^wait \d+; screen [0-9a-f]{16}; after \d+; key alt\+f1$/m.test(text);
  await check('"Save session" while recording and after Record is off saves the script; the end is still seen', async () => {
    await session.evaluate(() => document.getElementById('record').click());
    const started = await tableHolds(session, tables.normal, null, 15000);
    if (started !== true) return started;
    await toCanvas(session);
    await session.press('Alt+F1');
    await tableHolds(session, tables.normalMenu);
    await session.press('Escape');
    await tableHolds(session, tables.normal);
    await session.evaluate(() => document.getElementById('save-session').click());
    const during = await saved();
    if (!isScript(during)) return `while recording it saved: ${during.slice(0, 80)}`;
    await session.evaluate(() => document.getElementById('record').click());
    // With the mouse this time: the keys go back to the program.
    const button = await byRole(session, 'button', 'Save session');
    if (!button) return 'no "Save session" after Record was off';
    await session.click(button.x, button.y);
    const after = await saved();
    if (after !== during) return `after Record was off it saved: ${after.slice(0, 80)}`;
    const focused = await session.evaluate(() => document.activeElement && document.activeElement.id);
    if (focused !== 'screen') return `after a click on "Save session" the focus is on ${focused}`;
    await session.press('Alt+F4');
    for (let i = 0; i < 100; i += 1) {
      if (await session.evaluate(() => document.body.dataset.state) === 'ended') return true;
      await sleep(50);
    }
    return 'the page did not see the program end';
  });
}

// axe-core's rules, every one: zero violations.
async function axeClean(session, what) {
  await check(`axe-core: no violations ${what}`, async () => {
    const found = await session.evaluate(async source => {
      if (!window.axe) {
        const script = document.createElement('script');
        script.textContent = source;
        document.head.append(script);
      }
      const result = await window.axe.run(document, { resultTypes: ['violations'] });
      return result.violations.map(v => `${v.id} (${v.impact}) at ${v.nodes.map(n => n.target.join(' ')).join(', ')}`);
    }, kAxe);
    return found.length === 0 || found.join('; ');
  });
}

async function axeLooks(session, site, phone) {
  for (const size of [{ width: 1366, height: 768 }, phone]) {
    const at = `at ${size.width} x ${size.height}`;
    await session.resize(size.width, size.height);
    await session.goto(`${site.base}/index.html`);
    await session.evaluate(() => localStorage.setItem('vovorev.showKeys', '1'));
    await session.goto(`${site.base}/index.html`);
    await tableHolds(session, tables.normal, null, 15000);
    await axeClean(session, `${at}, the keys shown`);
    await toCanvas(session);
    await session.press('Alt+F1');
    await tableHolds(session, tables.normalMenu);
    await axeClean(session, `${at}, the menu open`);
    await session.press('Escape');
    await session.evaluate(() => document.getElementById('record').click());
    await tableHolds(session, tables.normal, null, 15000);
    await axeClean(session, `${at}, recording`);
    await toCanvas(session);
    await session.press('Alt+F4');
    await sleep(300);
    await axeClean(session, `${at}, after the end`);
    await session.evaluate(() => localStorage.removeItem('vovorev.showKeys'));
    await session.goto(`${site.base}/index.html?embed&keys=1`);
    await tableHolds(session, tables.normal, null, 15000);
    await axeClean(session, `${at}, embedded with the keys`);
    await session.press('Alt+F4');
    await sleep(300);
    await axeClean(session, `${at}, embedded, after the end`);
  }
  await session.resize(1366, 768);
}

// ?embed&keys=1 in a 480 x 400 frame: nothing wider than the frame, no key
// label cut.
async function embeddedKeysFit(session, site) {
  await session.resize(480, 400);
  await session.goto(`${site.base}/index.html?embed&keys=1`);
  await check('?embed&keys=1 at 480 x 400: the page is no wider than its frame and no key is cut', async () => {
    const normal = await tableHolds(session, tables.normal, null, 15000);
    if (normal !== true) return normal;
    const fit = await session.evaluate(() => ({
      wide: document.documentElement.scrollWidth,
      cut: Array.from(document.querySelectorAll('#keys button'))
        .filter(b => b.scrollWidth > b.clientWidth || b.getBoundingClientRect().right > innerWidth).map(b => b.textContent),
    }));
    if (fit.wide > 480) return `the page is ${fit.wide} pixels wide`;
    return fit.cut.length === 0 || `cut: ${fit.cut.join(', ')}`;
  });
  await session.resize(1366, 768);
}

export async function accessChecks(session, site, phone) {
  await scriptedRun(session, site);
  await windowControls(session, site);
  await sessionSaves(session, site);
  await embeddedKeysFit(session, site);
  await axeLooks(session, site, phone);
}
