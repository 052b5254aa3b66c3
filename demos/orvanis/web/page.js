// Starts the show: checks for WebGL 2, loads orvanis.js (with its wasm and
// data), and runs main once the viewer has clicked, since browsers start
// audio only after a gesture. "?fixed-step" in the address runs the show
// on a fixed 1/30 s clock (the browser tests); "?autostart" starts it
// without the click.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const start = document.getElementById('start');
  const label = document.getElementById('start-label');
  const message = document.getElementById('message');
  const fullscreen = document.getElementById('fullscreen');
  const params = new URLSearchParams(location.search);

  // What the tests read: frames drawn, when the first one was, and
  // whether the program failed.
  const state = window.orvanis = {
    frames: 0,
    loadStart: performance.now(),
    mainStart: 0,
    firstFrame: 0,
    failed: null,
  };

  function fail(text) {
    state.failed = text;
    message.textContent = text;
    message.hidden = false;
    start.hidden = true;
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    fail('Orvanis needs WebGL 2, which this browser does not offer or has ' +
         'switched off. Try a current Firefox, Chrome, Edge or Safari, ' +
         'with hardware acceleration allowed.');
    return;
  }

  // A WebGL 2 context as SDL's window; the page keeps drawing what the
  // last frame left, since nothing redraws between frames.
  const args = params.has('fixed-step') ? ['--fixed-step'] : [];
  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => {
      // The engine logs every line as "LEVEL: message".
      if (/^(ERROR|assertion)/.test(text)) console.error(text);
      else if (/^WARN/.test(text)) console.warn(text);
      else console.log(text);
    },
    setStatus: (text) => { if (text) label.textContent = text; },
    onAbort: (what) => fail('The show stopped: ' + what),
    onFrameDrawn: () => {
      if (state.frames++ === 0) state.firstFrame = performance.now();
      if (state.onFrame) state.onFrame(state.frames);
    },
    onRuntimeInitialized: () => {
      label.textContent = 'click to start';
      start.disabled = false;
      if (params.has('autostart')) run();
    },
  };

  function run() {
    if (start.hidden) return;
    start.hidden = true;
    fullscreen.hidden = false;
    canvas.focus();
    state.mainStart = performance.now();
    Module.callMain(args);
  }

  function toggleFullscreen() {
    const stage = document.getElementById('stage');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  start.addEventListener('click', run);
  fullscreen.addEventListener('click', toggleFullscreen);
  window.addEventListener('keydown', (event) => {
    if (event.key === 'f' || event.key === 'F') toggleFullscreen();
  });
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    fail('The graphics driver lost the show\'s WebGL context; reload the page to start again.');
  });

  const script = document.createElement('script');
  script.src = 'orvanis.js';
  script.onerror = () => fail('Could not load orvanis.js.');
  document.body.appendChild(script);
})();
