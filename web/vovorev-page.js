// Starts the program on the page's canvas and fits the canvas to the
// window; gives the program the keys a phone lacks, full screen, a picture
// to save and its own icon; helps a finger onto the small controls of the
// title bar; shows how the program ended, with a way to start it again; and
// says what changes on the screen in its live region and gives the window's
// controls and its system menu as the page's own controls (docs/web.md,
// "Accessibility"); and keeps the site for offline use (service-worker.js).
// With ?embed in its address the page is only the screen, for an <iframe>.
'use strict';

(() => {
  document.getElementById('no-script').remove();
  const kWidth = 640;
  const kHeight = 480;
  const $ = id => document.getElementById(id);
  const canvas = $('screen');
  const bar = $('bar');
  const stage = $('stage');
  const keys = $('keys');
  const ended = $('ended');
  const endedText = $('ended-text');
  const output = $('output');
  const restart = $('restart');
  const wholePixels = $('whole-pixels');
  const showKeys = $('show-keys');
  const fullscreen = $('fullscreen');
  const save = $('save');
  const record = $('record');
  const saveSession = $('save-session');
  const said = $('said');
  const screenWords = $('screen-words');
  const windowUi = $('window-ui');
  const windowControls = Array.from($('window-controls').querySelectorAll('button'));
  const systemMenu = $('system-menu');
  const menuItems = Array.from(systemMenu.querySelectorAll('[role="menuitem"]'));
  // The canvas's context, made while the program's script is on its way,
  // as the program asks for it (opaque, page_canvas.js), which then finds it.
  canvas.getContext('2d', { alpha: false });
  const query = new URLSearchParams(window.location.search);
  const embedded = query.has('embed');
  if (embedded) document.body.dataset.embed = '';
  // Keys go to the program whenever the page is not asking for them itself.
  const toProgram = () => canvas.focus({ preventScroll: true });

  // ---- where the focus goes after a control --------------------------------
  // A control used with the mouse or a finger hands the keys back to the
  // program; one used from the keyboard (or by a screen reader, which sends
  // no pointer) keeps the focus, so that the user stays where they were.
  let pressedOn = null;  // what the last pointer press was on, until a key
  document.addEventListener('pointerdown', event => { pressedOn = event.target; }, true);
  // (The keys the page itself sends the program are not the user's.)
  document.addEventListener('keydown', event => { if (event.isTrusted) pressedOn = null; }, true);
  function afterUse(control) {
    const area = control.closest('label') || control;
    if (pressedOn !== null && area.contains(pressedOn)) toProgram();
  }

  // ---- what the screen says ------------------------------------------------
  // The live region is written only when something changed, once a change.
  // The same words twice (the notice again) differ by a trailing no-break
  // space, so that they are said again.
  function say(words) {
    if (!words) return;
    said.textContent = said.textContent.trim() === words && !said.textContent.endsWith('\u00a0') ? `${words}\u00a0` : words;
  }

  // ---- choices kept for the next visit ------------------------------------
  const stored = name => {
    try {
      return window.localStorage.getItem(`vovorev.${name}`);
    } catch {
      return null;  // storage refused (private mode, a sandbox)
    }
  };
  const store = (name, value) => {
    try {
      window.localStorage.setItem(`vovorev.${name}`, value ? '1' : '0');
    } catch {
      // not kept; the choice still holds for this visit
    }
  };

  // ---- fitting the screen to the window -------------------------------------
  // The whole 640 x 480 inside the viewport, as large as fits beside the bar
  // and the keys, at any scale (pixels stay sharp); "whole pixels" keeps to
  // whole scales of at least 1 instead.
  function fitCanvas() {
    const gap = embedded ? 6 : 8;
    let width = stage.clientWidth - 2 * gap;
    // Embedded, the ring of the focus keeps room round the screen.
    let height = embedded ? window.innerHeight - 2 * gap : window.innerHeight - bar.offsetHeight - gap - windowUi.offsetHeight;
    let keysWidth = 0;
    if (!keys.hidden) {
      // Under the screen, or beside it on a phone on its side (with the
      // stage's own gap between them).
      const between = 8;
      if (getComputedStyle(stage).flexDirection === 'row') keysWidth = keys.offsetWidth + between;
      else height -= keys.offsetHeight + between;
    }
    width -= keysWidth;
    let scale = Math.max(0.1, Math.min(width / kWidth, height / kHeight));
    if (wholePixels.checked) scale = Math.max(1, Math.floor(scale));
    canvas.style.width = `${kWidth * scale}px`;
    canvas.style.height = `${kHeight * scale}px`;
    document.body.dataset.scale = String(scale);
  }

  wholePixels.addEventListener('change', () => {
    store('wholePixels', wholePixels.checked);
    fitCanvas();
    afterUse(wholePixels);
  });

  // ---- the keys a phone lacks ---------------------------------------------
  // Shown by default where the main pointer is a finger without hover (a
  // phone or a tablet, most likely without a keyboard); the choice is kept.
  showKeys.addEventListener('change', () => {
    keys.hidden = !showKeys.checked;
    store('showKeys', showKeys.checked);
    fitCanvas();
    afterUse(showKeys);
  });

  // A key goes to the canvas as the keyboard's own keydown would, so that
  // the program gets the very keystroke the real key gives. Pressing one
  // never takes the focus from the canvas.
  function sendKey(button) {
    const init = {
      key: button.dataset.key, code: button.dataset.code, altKey: 'alt' in button.dataset,
      bubbles: true, cancelable: true,
    };
    canvas.dispatchEvent(new KeyboardEvent('keydown', init));
    canvas.dispatchEvent(new KeyboardEvent('keyup', init));
  }
  for (const button of keys.querySelectorAll('button')) {
    button.addEventListener('pointerdown', event => event.preventDefault());
    button.addEventListener('mousedown', event => event.preventDefault());
    button.addEventListener('click', () => sendKey(button));
  }
  keys.addEventListener('contextmenu', event => event.preventDefault());

  // ---- full screen -----------------------------------------------------------
  // The page fills the display, the screen as large as fits beside the bar
  // (which keeps the way back) and the keys. There, Esc goes to the program
  // where the browser allows it (Keyboard Lock); holding Esc still leaves.
  const page = document.documentElement;
  if (!page.requestFullscreen) fullscreen.hidden = true;
  let fullscreenByKeyboard = false;  // the focus stays on the button then
  fullscreen.addEventListener('click', () => {
    fullscreenByKeyboard = !(pressedOn !== null && fullscreen.contains(pressedOn));
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else page.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
  });
  document.addEventListener('fullscreenchange', () => {
    const full = document.fullscreenElement !== null;
    fullscreen.textContent = full ? 'Leave full screen' : 'Full screen';
    fullscreen.setAttribute('aria-pressed', String(full));
    if (navigator.keyboard && navigator.keyboard.lock) {
      if (full) navigator.keyboard.lock(['Escape']).catch(() => {});
      else navigator.keyboard.unlock();
    }
    fitCanvas();
    if (!fullscreenByKeyboard) toProgram();
    fullscreenByKeyboard = false;
  });

  window.addEventListener('resize', fitCanvas);
  window.addEventListener('orientationchange', fitCanvas);
  canvas.addEventListener('contextmenu', event => event.preventDefault());

  // ---- the program's icon, from its own screen ----------------------------
  // The system-menu box and the "V" beside it (17 x 17 from (138, 117) in
  // the window's normal state) on a tile of the title bar's blue, by whole
  // pixels: the same square the desktop's icons are made from.
  const kIcon = { x: 138, y: 117, size: 17, tileAt: [136, 125], scale: 3 };
  let iconDone = false;

  function makeIcon() {
    if (iconDone) return;
    const context = canvas.getContext('2d');
    const tile = context.getImageData(kIcon.tileAt[0], kIcon.tileAt[1], 1, 1).data;
    const corner = context.getImageData(kIcon.x, kIcon.y, 1, 1).data;
    // Not the normal window yet (still drawing): the next frame tries again.
    if (!(tile[0] === 85 && tile[1] === 85 && tile[2] === 255 && corner[0] === 255)) return;
    iconDone = true;
    const side = kIcon.size * kIcon.scale + 2 * kIcon.scale;
    const icon = document.createElement('canvas');
    icon.width = side;
    icon.height = side;
    const draw = icon.getContext('2d');
    draw.imageSmoothingEnabled = false;
    draw.fillStyle = `rgb(${tile[0]}, ${tile[1]}, ${tile[2]})`;
    draw.fillRect(0, 0, side, side);
    draw.drawImage(canvas, kIcon.x, kIcon.y, kIcon.size, kIcon.size,
                   kIcon.scale, kIcon.scale, kIcon.size * kIcon.scale, kIcon.size * kIcon.scale);
    const link = document.querySelector('link[rel="icon"]');
    link.type = 'image/png';
    link.href = icon.toDataURL('image/png');
  }

  // Made after the frame is painted, not in the task that puts it on the
  // canvas: reading the canvas back and encoding the icon would hold that
  // first paint up.
  let iconQueued = false;
  function iconAfterPaint() {
    if (iconDone || iconQueued) return;
    iconQueued = true;
    requestAnimationFrame(() => setTimeout(() => {
      iconQueued = false;
      makeIcon();
    }, 0));
  }

  // ---- a finger on the title bar's controls --------------------------------
  // At a phone's scale the system-menu icon and the caption buttons are some
  // 10 CSS pixels wide, a quarter of a fingertip. A touch that misses one by
  // less than the finger's reach (page_canvas.js: half of 44 CSS pixels, in
  // screen pixels at the scale shown) lands on the middle of the nearest;
  // any other touch lands where it falls, and a mouse is never moved.
  //
  // Where the program answers a press, in each of its three window states
  // (its window rectangle; the areas as the program's caption geometry has
  // them). A state counts only while its title bar shows at `title` and its
  // system menu is not open (`menu` has not the menu's grey): an open menu
  // has rows of its own right under the icon.
  const kWindowStates = [
    { left: 133, top: 115, right: 510, title: [300, 125], menu: [140, 240] },  // normal
    { left: 1, top: 1, right: 638, title: [300, 10], menu: [10, 100] },  // maximised
    { left: 215, top: 450, right: 365, title: [300, 455], menu: [225, 300] },  // minimised
  ];
  const kTitleBlue = [85, 85, 255];
  const kMenuGrey = [170, 170, 170];

  // The controls of a state: inclusive boxes [left, top, right, bottom].
  function controlsOf(w) {
    const rows = [w.top + 2, w.top + 18];
    return [
      [w.left + 5, rows[0], w.left + 15, rows[1]],  // the system-menu icon
      [w.right - 63, rows[0], w.right - 45, rows[1]],  // minimise (restore while minimised)
      [w.right - 42, rows[0], w.right - 25, rows[1]],  // maximise or restore
      [w.right - 19, rows[0], w.right - 2, rows[1]],  // close
    ];
  }

  function shownControls() {
    const context = canvas.getContext('2d');
    const colour = (x, y) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3));
    const is = (rgb, want) => rgb.every((v, i) => v === want[i]);
    const state = kWindowStates.find(w => is(colour(...w.title), kTitleBlue) && !is(colour(...w.menu), kMenuGrey));
    return state ? controlsOf(state) : [];
  }

  // How far screen pixel (x, y) is from a box (0 inside it).
  const distance = (box, x, y) =>
    Math.hypot(Math.max(box[0] - x, 0, x - box[2]), Math.max(box[1] - y, 0, y - box[3]));

  // Called by the host when a finger comes down at (x, y): says where each
  // point of this touch lands. Aimed at a control, the touch stays on it
  // while the finger is within reach of it (a finger always wanders a
  // little), and the arrow follows the finger once it goes further. A touch
  // on the control keeps where it is on it; a near miss lands on the
  // control's middle.
  function aim(x, y, reach) {
    let best = null;
    for (const box of shownControls()) {
      const d = distance(box, x, y);
      if (d <= reach && (best === null || d < best.d)) best = { box, d };
    }
    if (best === null) return null;
    const { box } = best;
    const middle = [Math.floor((box[0] + box[2]) / 2), Math.floor((box[1] + box[3]) / 2)];
    const onIt = (px, py) => [Math.min(Math.max(px, box[0]), box[2]), Math.min(Math.max(py, box[1]), box[3])];
    const land = best.d === 0 ? onIt : () => middle;
    return (px, py) => (distance(box, px, py) <= reach ? land(px, py) : [px, py]);
  }

  // ---- the window's controls as the page's ---------------------------------
  // "Window controls" (the system-menu icon and the three caption buttons)
  // click the middle of the control in the picture, as a user would; the
  // menu's six items, shown while the program's menu is open, type the
  // item's key. The program decides what happens, so the picture is the
  // same as after the click or the key itself.
  const kStateIndex = { normal: 0, maximised: 1, minimised: 2 };
  const kControlNames = {
    normal: ['System menu', 'Minimize', 'Maximize', 'Close'],
    maximised: ['System menu', 'Minimize', 'Restore', 'Close'],
    minimised: ['System menu', 'Restore', 'Maximize', 'Close'],
  };
  let shownWindow = 'none';
  let menuWasOpen = false;

  function clickControl(k) {
    if (!program || !(shownWindow in kStateIndex)) return;
    const box = controlsOf(kWindowStates[kStateIndex[shownWindow]])[k];
    const x = Math.floor((box[0] + box[2]) / 2), y = Math.floor((box[1] + box[3]) / 2);
    program._vovorev_pointer(x, y, 1);
    program._vovorev_pointer(x, y, 0);
  }

  windowControls.forEach((button, k) => button.addEventListener('click', () => {
    clickControl(k);
    afterUse(button);
  }));

  const focusItem = item => {
    for (const other of menuItems) other.tabIndex = other === item ? 0 : -1;
    item.focus({ preventScroll: true });
  };
  for (const item of menuItems) {
    item.addEventListener('click', () => {
      sendKey(item);
      afterUse(item);
    });
    // A menu's keys: arrows, Home and End move between the items, Esc closes
    // it (the program's Esc), an item's letter chooses it.
    item.addEventListener('keydown', event => {
      const at = menuItems.indexOf(item);
      const moves = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: menuItems.length - 1 };
      if (event.key in moves) {
        focusItem(menuItems[(moves[event.key] + menuItems.length) % menuItems.length]);
      } else if (event.key === 'Escape') {
        sendKey({ dataset: { key: 'Escape', code: 'Escape' } });
      } else {
        const chosen = menuItems.find(i => i.dataset.key === event.key.toLowerCase());
        if (!chosen || event.ctrlKey || event.metaKey) return;
        sendKey(chosen);
      }
      event.preventDefault();
    });
  }

  // The controls as the screen is: names of the state, the menu's items
  // while it is open (grey ones marked), all of them off while the program
  // does not run.
  function showScreen(change) {
    screenWords.textContent = change.description;
    const names = kControlNames[change.window];
    shownWindow = names ? change.window : 'none';
    windowControls.forEach((button, k) => {
      if (names) button.textContent = names[k];
      button.disabled = !names;
    });
    windowControls[0].setAttribute('aria-expanded', String(change.menuOpen));
    const inMenu = systemMenu.contains(document.activeElement);
    menuItems.forEach((item, k) => item.setAttribute('aria-disabled', String((change.available & (1 << k)) === 0)));
    systemMenu.hidden = !change.menuOpen;
    // Opened from the "System menu" control by the keyboard: into the menu;
    // closed from inside it: back to that control.
    if (change.menuOpen && !menuWasOpen && document.activeElement === windowControls[0]) {
      focusItem(menuItems.find(i => i.getAttribute('aria-disabled') === 'false') || menuItems[0]);
    } else if (!change.menuOpen && inMenu) {
      windowControls[0].focus({ preventScroll: true });
    }
    if (!change.menuOpen) for (const item of menuItems) item.tabIndex = -1;
    else if (!menuItems.some(i => i.tabIndex === 0)) menuItems[0].tabIndex = 0;
    menuWasOpen = change.menuOpen;
  }

  // ---- the program ---------------------------------------------------------
  let program = null;  // the running instance, for "Save picture"

  // The screen without the arrow, as the desktop writes it: 640 x 480 PNG.
  save.addEventListener('click', () => {
    afterUse(save);
    if (!program || !program.vovorevPicture) return;
    const picture = document.createElement('canvas');
    picture.width = kWidth;
    picture.height = kHeight;
    picture.getContext('2d').putImageData(program.vovorevPicture(), 0, 0);
    // Named as Print Screen names it.
    const name = `vovorev-${new Date().toLocaleString('sv-SE').replace(/\D/g, '').replace(/^(\d{8})/, '$1-')}.png`;
    picture.toBlob(blob => {
      download(name, blob);
      say(`Picture saved as ${name}.`);
    }, 'image/png');
  });

  function download(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // ---- recording the session -------------------------------------------------
  // "Record" starts the program again, recording from its start, so that the
  // saved session (an input script, docs/script-format.md) replays headless
  // to the same screens: vovorev --script vovorev-session.vsc. Switched off,
  // what was recorded is kept for "Save session" until the next recording.
  let recorded = '';
  // Called straight, not through ccall: while the program sleeps in its
  // loop, ccall would wait for main to return and take over its promise.
  const liveSession = () => (program ? program.UTF8ToString(program._vovorev_session()) : '');

  record.addEventListener('change', () => {
    if (record.checked) {
      recorded = '';
      start();
      say('Recording from a fresh start.');
    } else if (program) {
      recorded = liveSession();
      program._vovorev_record(0);
    }
    saveSession.hidden = !record.checked && recorded === '';
    afterUse(record);
  });
  saveSession.addEventListener('click', () => {
    const text = record.checked ? liveSession() : recorded;
    download('vovorev-session.vsc', new Blob([text], { type: 'text/plain' }));
    afterUse(saveSession);
  });

  function setState(state, status) {
    document.body.dataset.state = state;
    if (status === undefined) delete document.body.dataset.status;
    else document.body.dataset.status = String(status);
    save.disabled = state !== 'running';
    // Keys reach the program only while it runs: until then, and after its
    // end, the screen is a picture.
    canvas.setAttribute('role', state === 'running' ? 'application' : 'img');
    if (state !== 'running') showScreen({ window: 'none', menuOpen: false, available: 0, lit: 0, description: '' });
  }

  function showEnd(text) {
    firstFrameShown();
    endedText.textContent = text;
    output.hidden = output.textContent === '';
    ended.hidden = false;
    restart.focus({ preventScroll: true });
  }

  // The program's module, fetched and compiled once (index.html starts it
  // at once): "Start again" makes a new instance of it and fetches nothing
  // (the server may be gone). A fetch or compile that failed is tried again
  // by the next start.
  let compiled = null;
  const keepModule = promise => {
    compiled = promise;
    promise.catch(() => { if (compiled === promise) compiled = null; });
    return promise;
  };
  if (window.vovorevCompiled) keepModule(window.vovorevCompiled);

  function wasmModule() {
    return compiled || keepModule(window.vovorevWasm());
  }

  // The runtime's hook for making the instance: it waits for receive().
  function instantiateWasm(imports, receive) {
    wasmModule()
      .then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)))
      .catch(error => failRun(error));
    return {};
  }

  let run = 0;
  let failRun = () => {};

  // How long the program (vovorev.js, then its .wasm) may take to arrive and
  // start before the page says it did not: far beyond a slow line's time
  // for it, short of a visitor's patience with a black screen.
  const kArrivalLimitMs = 30000;

  function start() {
    const thisRun = ++run;
    const current = () => thisRun === run;
    program = null;
    output.textContent = '';
    ended.hidden = true;
    setState('running');
    if (laidOut) toProgram();  // the first run takes the focus with its first frame
    // What the program writes, byte by byte, so that a prompt without a line
    // break after it ("Press any key to halt:") shows as well.
    const written = [];
    const decoder = new TextDecoder();
    let late = null;  // the limit on the program's arrival
    const onEnded = status => {
      if (!current()) return;
      const words = program ? program.UTF8ToString(program._vovorev_ended_words(status)) : '';
      setState('ended', status);
      screenWords.textContent = words;
      showEnd(words);
      say(words);
    };
    const onFailed = what => {
      if (!current()) return;
      clearTimeout(late);
      setState('failed');
      // A policy that refused what the program needs is said first: the
      // error it caused only repeats it.
      const refusals = window.vovorevRefused || [];
      const refused = refusals.length
        ? ` (the page's Content-Security-Policy ${refusals.join('; ')}; docs/web.md gives the policy it needs)`
        : '';
      showEnd(`The program stopped on an error: ${what}${refused}`);
    };
    failRun = onFailed;
    late = setTimeout(() => {
      onFailed(`the program did not arrive within ${kArrivalLimitMs / 1000} seconds (vovorev.js, vovorev.wasm).`);
      run += 1;  // should it come after all, it is not started
    }, kArrivalLimitMs);
    whenProgramScriptCame(() => {
      if (!current()) return;
      // It did not come (a 404, a blocked file) or defines no program.
      if (typeof window.createVovorev !== 'function') {
        onFailed('the program could not be loaded (vovorev.js is missing or broken).');
        return;
      }
      const onByte = byte => {
        written.push(byte);
        output.textContent = decoder.decode(new Uint8Array(written));
      };
      runProgram({ current, onByte, arrived: () => clearTimeout(late), onEnded, onFailed });
    });
  }

  // Calls `then` once the program's script (loaded beside this one, see
  // index.html) has loaded or failed to.
  function whenProgramScriptCame(then) {
    const script = document.querySelector('script[src="vovorev.js"]');
    if (typeof window.createVovorev === 'function' || window.vovorevScript || !script) {
      then();
      return;
    }
    script.addEventListener('load', then, { once: true });
    script.addEventListener('error', then, { once: true });
  }

  // One run of the program: its instance made, then its main called.
  function runProgram({ current, onByte, arrived, onEnded, onFailed }) {
    window.createVovorev({
      stdout: byte => {
        if (current() && byte !== null) onByte(byte);
      },
      printErr: text => console.warn(text),
      // There is no terminal: a key read from it is the end of input.
      stdin: () => null,
      onAbort: onFailed,
      onFirstFrame: () => {
        document.body.dataset.firstFrame = String(performance.now());
        performance.mark('vovorev-first-frame');
        firstFrameShown();
      },
      onFrame: iconAfterPaint,
      onScreen: change => {
        if (!current()) return;
        showScreen(change);
        say(change.words);
      },
      aim,
      instantiateWasm,
    })
      // main sleeps inside its loops, so it runs as an asynchronous call: the
      // promise settles when main returns, or when exit() ends the run.
      .then(instance => {
        arrived();
        if (!current()) return new Promise(() => {});  // given up on, or started anew meanwhile
        program = instance;
        if (record.checked) instance._vovorev_record(1);
        return instance.ccall('main', 'number', [], [], { async: true });
      })
      .then(onEnded, error => {
        if (error && error.name === 'ExitStatus') onEnded(error.status);
        else onFailed(error);
      });
  }

  // The choices of the last visit, read with the first frame (see
  // layOutPage below): the first read of the page's storage waits on the
  // browser (some 5 to 10 ms on a fresh page).
  // Embedded, the page has no controls: the keys show on a touch screen, or
  // as the address says (?embed&keys=1 always, keys=0 never).
  function restoreChoices() {
    wholePixels.checked = stored('wholePixels') === '1';
    const touchOnly = window.matchMedia('(hover: none) and (pointer: coarse)').matches;
    const keysChoice = embedded ? query.get('keys') : stored('showKeys');
    showKeys.checked = keysChoice === null ? touchOnly : keysChoice === '1';
    keys.hidden = !showKeys.checked;
  }

  // ---- offline -------------------------------------------------------------
  // service-worker.js keeps the site's files for use without a network. It
  // is registered once the program's first frame is up and the page has
  // loaded, so that it never competes with the program's start. When a worker of a newer build takes
  // over, it has replaced the files: a page that has had no input yet loads
  // the new build at once (docs/web.md, "Offline and updates").
  let touched = false;
  for (const type of ['keydown', 'pointerdown']) window.addEventListener(type, () => { touched = true; }, true);

  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    const hadWorker = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (hadWorker && !touched) window.location.reload();
    });
    navigator.serviceWorker.register('service-worker.js').catch(error => console.warn(`offline use: ${error}`));
  }

  // ---- the page's first drawing ---------------------------------------------
  // Nothing the program's first frame does not need runs before it: the
  // stored choices, fitting the screen (which lays the page's text out) and
  // the focus come in the task that puts that frame, or at the page's first
  // drawing if that comes first. Either way the screen is fitted before it
  // is first drawn or read, so it never shows at a size it then leaves.
  let laidOut = false;
  function layOutPage() {
    if (laidOut) return;
    laidOut = true;
    restoreChoices();
    fitCanvas();
    toProgram();
  }

  // The offline copy is made once the page has loaded and the program has
  // shown its first frame (or failed to start).
  let firstShown = false;
  let loaded = document.readyState === 'complete';
  const offlineWhenDone = () => { if (firstShown && loaded) keepOffline(); };
  function firstFrameShown() {
    if (firstShown) return;
    firstShown = true;
    layOutPage();
    offlineWhenDone();
  }
  if (!loaded) window.addEventListener('load', () => { loaded = true; offlineWhenDone(); }, { once: true });

  restart.addEventListener('click', () => {
    start();
    say('The program started again.');
  });
  start();
  requestAnimationFrame(layOutPage);
})();
