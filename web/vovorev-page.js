// Starts the program on the page's canvas, keeps the canvas at a whole
// multiple of 640 x 480 that fits the window, and shows how the program
// ended, with a way to start it again.
'use strict';

(() => {
  const kWidth = 640;
  const kHeight = 480;
  const canvas = document.getElementById('screen');
  const ended = document.getElementById('ended');
  const endedText = document.getElementById('ended-text');
  const output = document.getElementById('output');
  const restart = document.getElementById('restart');
  const hint = document.getElementById('hint');

  // The largest whole scale that fits beside the hint line, at least 1.
  function fitCanvas() {
    const room = 16;  // the page's padding and gap
    const width = document.documentElement.clientWidth - room;
    const height = window.innerHeight - hint.offsetHeight - 2 * room;
    const scale = Math.max(1, Math.floor(Math.min(width / kWidth, height / kHeight)));
    canvas.style.width = `${kWidth * scale}px`;
    canvas.style.height = `${kHeight * scale}px`;
  }

  function setState(state, status) {
    document.body.dataset.state = state;
    if (status === undefined) delete document.body.dataset.status;
    else document.body.dataset.status = String(status);
  }

  function showEnd(text) {
    endedText.textContent = text;
    output.hidden = output.textContent === '';
    ended.hidden = false;
    restart.focus();
  }

  let run = 0;

  function start() {
    const thisRun = ++run;
    const current = () => thisRun === run;
    output.textContent = '';
    ended.hidden = true;
    setState('running');
    canvas.focus();
    const onEnded = status => {
      if (!current()) return;
      setState('ended', status);
      showEnd(`The program ended with status ${status}.`);
    };
    const onFailed = what => {
      if (!current()) return;
      setState('failed');
      showEnd(`The program stopped on an error: ${what}`);
    };
    window.createVovorev({
      // Text the program writes (its start-up failure message).
      print: text => { if (current()) output.textContent += `${text}\n`; },
      printErr: text => console.warn(text),
      // There is no terminal: a key read from it is the end of input.
      stdin: () => null,
      onAbort: onFailed,
    })
      // main sleeps inside its loops, so it runs as an asynchronous call: the
      // promise settles when main returns, or when exit() ends the run.
      .then(program => program.ccall('main', 'number', [], [], { async: true }))
      .then(onEnded, error => {
        if (error && error.name === 'ExitStatus') onEnded(error.status);
        else onFailed(error);
      });
  }

  canvas.addEventListener('contextmenu', event => event.preventDefault());
  restart.addEventListener('click', start);
  window.addEventListener('resize', fitCanvas);
  fitCanvas();
  start();
})();
