// Starts the program on the page's canvas and fits the canvas to the
// window; gives the program the keys a phone lacks, full screen, a picture
// to save and its own icon; shows how the program ended, with a way to
// start it again.
'use strict';

(() => {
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
    const gap = 8;
    let width = stage.clientWidth - 2 * gap;
    let height = window.innerHeight - bar.offsetHeight - gap;
    let keysWidth = 0;
    if (!keys.hidden) {
      // Under the screen, or beside it on a phone on its side.
      if (getComputedStyle(stage).flexDirection === 'row') keysWidth = keys.offsetWidth + gap;
      else height -= keys.offsetHeight + gap;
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
  });

  // ---- the keys a phone lacks ---------------------------------------------
  // Shown by default where the main pointer is a finger without hover (a
  // phone or a tablet, most likely without a keyboard); the choice is kept.
  showKeys.addEventListener('change', () => {
    keys.hidden = !showKeys.checked;
    store('showKeys', showKeys.checked);
    fitCanvas();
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
  fullscreen.addEventListener('click', () => {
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
    canvas.focus();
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

  // ---- the program ---------------------------------------------------------
  let program = null;  // the running instance, for "Save picture"

  // The screen without the arrow, as the desktop writes it: 640 x 480 PNG.
  save.addEventListener('click', () => {
    if (!program || !program.vovorevPicture) return;
    const picture = document.createElement('canvas');
    picture.width = kWidth;
    picture.height = kHeight;
    picture.getContext('2d').putImageData(program.vovorevPicture(), 0, 0);
    picture.toBlob(blob => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `vovorev-${new Date().toLocaleString('sv-SE').replace(/\D/g, '').replace(/^(\d{8})/, '$1-')}.png`;  // as Print Screen names it
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, 'image/png');
  });

  function setState(state, status) {
    document.body.dataset.state = state;
    if (status === undefined) delete document.body.dataset.status;
    else document.body.dataset.status = String(status);
    save.disabled = state !== 'running';
  }

  function showEnd(text) {
    endedText.textContent = text;
    output.hidden = output.textContent === '';
    ended.hidden = false;
    restart.focus();
  }

  let run = 0;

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
    canvas.focus();
    // What the program writes, byte by byte, so that a prompt without a line
    // break after it ("Press any key to halt:") shows as well.
    const written = [];
    const decoder = new TextDecoder();
    let late = null;  // the limit on the program's arrival
    const onEnded = status => {
      if (!current()) return;
      setState('ended', status);
      showEnd(`The program ended with status ${status}.`);
    };
    const onFailed = what => {
      if (!current()) return;
      clearTimeout(late);
      setState('failed');
      showEnd(`The program stopped on an error: ${what}`);
    };
    // The program's script did not come (a 404, a blocked or broken file).
    if (typeof window.createVovorev !== 'function') {
      onFailed('the program could not be loaded (vovorev.js is missing or broken).');
      return;
    }
    late = setTimeout(() => {
      onFailed(`the program did not arrive within ${kArrivalLimitMs / 1000} seconds (vovorev.wasm).`);
      run += 1;  // should it come after all, it is not started
    }, kArrivalLimitMs);
    window.createVovorev({
      stdout: byte => {
        if (!current() || byte === null) return;
        written.push(byte);
        output.textContent = decoder.decode(new Uint8Array(written));
      },
      printErr: text => console.warn(text),
      // There is no terminal: a key read from it is the end of input.
      stdin: () => null,
      onAbort: onFailed,
      onFirstFrame: () => {
        document.body.dataset.firstFrame = String(performance.now());
        performance.mark('vovorev-first-frame');
      },
      onFrame: makeIcon,
    })
      // main sleeps inside its loops, so it runs as an asynchronous call: the
      // promise settles when main returns, or when exit() ends the run.
      .then(instance => {
        clearTimeout(late);
        if (!current()) return new Promise(() => {});  // given up on, or started anew meanwhile
        program = instance;
        return instance.ccall('main', 'number', [], [], { async: true });
      })
      .then(onEnded, error => {
        if (error && error.name === 'ExitStatus') onEnded(error.status);
        else onFailed(error);
      });
  }

  // The choices of the last visit. Read once the program is on its way:
  // the first read of the page's storage waits on the browser (some 5 to
  // 10 ms on a fresh page), and this way the program's .wasm compiles
  // meanwhile. All of it runs before the page is first drawn, so the screen
  // never shows at a size it then leaves.
  function restoreChoices() {
    wholePixels.checked = stored('wholePixels') === '1';
    const touchOnly = window.matchMedia('(hover: none) and (pointer: coarse)').matches;
    const keysChoice = stored('showKeys');
    showKeys.checked = keysChoice === null ? touchOnly : keysChoice === '1';
    keys.hidden = !showKeys.checked;
  }

  restart.addEventListener('click', start);
  start();
  restoreChoices();
  fitCanvas();
})();
