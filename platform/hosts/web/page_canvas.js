// The browser host's side on the page (platform/hosts/web/browser_host.cpp
// declares these): the canvas it draws on, the pointer events it listens
// to and the sleep that gives control back to the browser.
//
// The canvas is the element with id "screen"; its 2D context is kept on the
// module, which is one instance of the program on the page.
mergeInto(LibraryManager.library, {
  js_open_canvas: function(width, height) {
    const canvas = document.getElementById('screen');
    if (!canvas) return 0;
    // Sized only when it is not: sizing a canvas clears it and its context.
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    // Opaque: the page may have made it already, as this asks for it.
    const context = canvas.getContext('2d', {alpha: false});
    if (!context) return 0;
    context.imageSmoothingEnabled = false;
    Module.vovorevCanvas = canvas;
    Module.vovorevContext = context;
    Module.vovorevFramesShown = 0;
    // The screen without the arrow, as "Save picture" writes it.
    Module.vovorevPicture = () => {
      const at = Module['_vovorev_picture']();
      return new ImageData(new Uint8ClampedArray(HEAPU8.slice(at, at + width * height * 4).buffer), width, height);
    };
    return 1;
  },

  js_put_frame: function(rgba, width, height) {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module.vovorevContext.putImageData(new ImageData(pixels, width, height), 0, 0);
    // The page's hooks: the first frame shown (for the start-up figure), and
    // every frame (the page takes its icon from the screen).
    if (Module.vovorevFramesShown++ === 0 && Module['onFirstFrame']) Module['onFirstFrame']();
    if (Module['onFrame']) Module['onFrame']();
  },

  // A change of the screen, in words (platform/hosts/web/page_words.cpp),
  // for the page's live region, its canvas's description and its controls.
  js_screen_changed: function(words, description, window, menuOpen, available, lit) {
    if (!Module['onScreen']) return;
    const states = ['none', 'normal', 'maximised', 'minimised'];
    Module['onScreen']({
      words: UTF8ToString(words), description: UTF8ToString(description), window: states[window] || 'none',
      menuOpen: menuOpen !== 0, available, lit,
    });
  },

  // The pointer: every change of position or of the buttons held goes to
  // vovorev_pointer(x, y, buttons) with the screen pixel under it and the
  // DOM buttons mask (1 left, 2 right, 4 middle; a finger or a pen tip is 1).
  // Moves count over the canvas, and anywhere while a press that began on it
  // is held (pointer capture); the driver clamps them to the screen. The
  // first finger down owns the pointer until it lifts; other fingers are
  // ignored.
  //
  // A finger is not a mouse: where the page gives an `aim` hook, a touch is
  // handed to it with the reach of a fingertip in screen pixels, and goes
  // where it says (onto a small control the finger nearly hit). A mouse and
  // a pen go exactly where they point.
  js_listen_pointer__deps: ['$pagePointer'],
  js_listen_pointer: function() {
    if (Module.vovorevPointer) Module.vovorevPointer.remove();
    Module.vovorevPointer = pagePointer.listen(Module.vovorevCanvas);
  },

  js_forget_pointer: function() {
    if (Module.vovorevPointer) Module.vovorevPointer.remove();
  },

  $pagePointer: {
    // Half the 44 CSS pixels a finger's target needs: a fingertip that
    // misses a control by less than this meant it.
    kReachCss: 22,

    listen: function(canvas) {
      const state = {owner: null, aimed: null, buttons: 0, x: 0, y: 0};
      const send = (x, y, buttons) => {
        state.x = x;
        state.y = y;
        state.buttons = buttons;
        Module['_vovorev_pointer'](x, y, buttons);
      };
      const at = e => {
        const box = canvas.getBoundingClientRect();
        if (box.width <= 0 || box.height <= 0) return null;
        const p = [Math.floor((e.clientX - box.left) * canvas.width / box.width),
                   Math.floor((e.clientY - box.top) * canvas.height / box.height)];
        if (e.pointerType !== 'touch' || !Module['aim']) return p;
        // Asked when the finger comes down; what it gives maps every point
        // of the touch until the finger lifts.
        const reach = pagePointer.kReachCss * canvas.width / box.width;
        if (e.type === 'pointerdown') state.aimed = Module['aim'](p[0], p[1], reach);
        return state.aimed ? state.aimed(p[0], p[1]) : p;
      };
      const inside = p => p[0] >= 0 && p[1] >= 0 && p[0] < canvas.width && p[1] < canvas.height;
      const mine = e => state.owner === null || state.owner === e.pointerId;
      const buttonsOf = e => e.pointerType === 'mouse' ? (e.buttons & 7) : (e.buttons & 1);
      const down = e => {
        e.preventDefault();
        canvas.focus({preventScroll: true});
        if (!mine(e)) return;
        const p = at(e);
        if (!p || !inside(p)) return;
        state.owner = e.pointerId;
        try { canvas.setPointerCapture(e.pointerId); } catch (error) {}
        send(p[0], p[1], buttonsOf(e) || 1);
      };
      const up = e => {
        if (state.owner !== e.pointerId) return;
        const p = at(e) || [state.x, state.y];
        const buttons = e.type === 'pointerup' && e.pointerType === 'mouse' ? (e.buttons & 7) : 0;
        if (buttons === 0) state.owner = null;
        send(p[0], p[1], buttons);
      };
      const move = e => {
        if (state.owner !== null && state.owner !== e.pointerId) return;
        const p = at(e);
        if (!p) return;
        // A mouse pressing or letting go of a second button while one is
        // held reports it as a move with new buttons.
        const buttons = state.owner === null ? 0 : buttonsOf(e);
        if (state.owner === null && !inside(p)) return;
        if (e.pointerType === 'mouse' && state.owner !== null && buttons === 0) return up(e);
        send(p[0], p[1], buttons);
      };
      // The release can no longer reach us (focus left the page, capture
      // lost): count it where the pointer was last seen.
      const lost = () => {
        if (state.owner === null) return;
        state.owner = null;
        send(state.x, state.y, 0);
      };
      const lostCapture = e => { if (state.owner === e.pointerId) lost(); };
      const listeners = [
        [canvas, 'pointerdown', down], [canvas, 'pointermove', move], [canvas, 'pointerup', up],
        [canvas, 'pointercancel', up], [canvas, 'lostpointercapture', lostCapture], [window, 'blur', lost],
        // No text selection, no middle-button scrolling, no focus moving away.
        [canvas, 'mousedown', e => e.preventDefault()],
        [canvas, 'touchstart', e => e.preventDefault()],
      ];
      for (const l of listeners) l[0].addEventListener(l[1], l[2], {passive: false});
      return {
        remove: () => {
          for (const l of listeners) l[0].removeEventListener(l[1], l[2]);
          Module.vovorevPointer = null;
        },
      };
    },
  },

  // Sleeps until js_wake() or until `milliseconds` have passed. A timeout
  // that ends while the page is hidden does not wake the program: only the
  // page being shown again (which calls js_wake) does.
  js_sleep_until_woken: function(milliseconds) {
    // Woken from a promise's reaction, never inside the caller of js_wake
    // (an event callback of the program's, still on the stack).
    return Asyncify.handleAsync(() => new Promise(resolve => {
      const pacing = Module.vovorevPacing || (Module.vovorevPacing = {wake: null});
      let timer = 0;
      const finish = () => {
        if (timer) clearTimeout(timer);
        pacing.wake = null;
        resolve();
      };
      pacing.wake = finish;
      timer = setTimeout(() => {
        timer = 0;
        if (!document.hidden) finish();
      }, milliseconds);
    }));
  },

  js_wake: function() {
    const pacing = Module.vovorevPacing;
    if (pacing && pacing.wake) pacing.wake();
  },
});
