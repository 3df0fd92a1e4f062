// The page around the game (index.html): loads darts.js and darts.wasm with a progress bar,
// says clearly when the browser cannot run the game, and gives the game what SDL does not:
// sound that starts at the first touch, the phone's back gesture, the on-screen keyboard, the
// closing screen, a screen kept awake in a game, silence and a paused game while the page is
// hidden, a WebGL context that comes back. The game reaches this file through Module.darts
// (see darts-library.js).
//
// Console lines: the game's own log on console.log, exactly as the game writes it; the game's
// standard error on console.warn; the page's own lines start with "darts:", "audio:", "scene:",
// "glyph:" (a character drawn by the browser for the game) or "frame", on console.info,
// console.debug or console.error.
'use strict';

(function () {
  // The build's version (web/site/build.mjs) names every file the page loads.
  var pageScript = document.currentScript;
  var version = (pageScript && pageScript.dataset.version) || '';
  var versioned = function (file) { return version ? file + '?v=' + version : file; };
  var wasmBytes = Number(pageScript && pageScript.dataset.wasmBytes) || 0;
  var fontBytes = Number(pageScript && pageScript.dataset.fontBytes) || 0;

  // Whether darts.wasm is all here already (a repeat visit from the service worker's files, a
  // fast network): the game's first frame then follows within a few tasks.
  function codeHere() {
    if (navigator.serviceWorker && navigator.serviceWorker.controller) return true;
    var file = versioned('darts.wasm');
    return performance.getEntriesByType('resource').some(function (r) {
      return r.responseEnd > 0 && r.name.slice(-file.length) === file;
    });
  }

  var canvas = document.getElementById('canvas');
  var input = document.getElementById('text');
  var loading = document.getElementById('loading');
  var bar = document.getElementById('loading-bar');
  var loadingText = document.getElementById('loading-text');

  // --- messages instead of a blank page ------------------------------------------------------

  var finished = false;  // closed, failed or lost: the game no longer runs

  function showMessage(title, text, offerReload) {
    finished = true;
    keepAwake(false);
    loading.hidden = true;
    canvas.hidden = true;
    input.blur();
    document.getElementById('message-title').textContent = title;
    document.getElementById('message-text').textContent = text;
    document.getElementById('message-reload').hidden = !offerReload;
    document.getElementById('message').hidden = false;
    var ctx = audioContext();
    if (ctx && ctx.state === 'running') ctx.suspend();
  }
  document.getElementById('message-reload').addEventListener('click', function () {
    location.reload();
  });

  function failWith(title, text, consoleLine) {
    console.error('darts: ' + consoleLine);
    showMessage(title, text, true);
  }

  // --- WebGL 2 -------------------------------------------------------------------------------

  // The game's WebGL 2 context (or null), made here while darts.wasm is on its way: making one
  // takes a phone 100-200 ms, and SDL later asks the same canvas for a context with the same
  // attributes (no alpha, depth, no stencil, multisampled where affordable) and size (its CSS pixels times the
  // device pixel ratio, rounded down), which the browser answers with this one.
  var pictureEarly = true;  // whether the canvas shows a first picture while the code loads
  // The drawing buffer has at most two pixels to a CSS pixel: a phone's 2.625 (a 1081 x 2401
  // canvas) fills 1.7 times the pixels of 2 for text and a board that look the same at arm's
  // length, and a slow phone's frames kept up only at 2 (bench/web_frames.mjs: aiming at 4x
  // CPU, frames a median 33 ms apart at 2.625, 17 ms at 2, as the anchor's). SDL and this page
  // size the canvas by the ratio they read here.
  var MAX_PIXEL_RATIO = 2;
  var ratio = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
              Object.getOwnPropertyDescriptor(Object.getPrototypeOf(window), 'devicePixelRatio');
  if (ratio && ratio.get && ratio.configurable !== false) {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get: function () { return Math.min(ratio.get.call(window) || 1, MAX_PIXEL_RATIO); },
    });
  }
  // Multisampling only where a pixel is large enough for its stairs to show: at two device
  // pixels to a CSS pixel the edges are already fine, and four samples a pixel cost a phone
  // more than the frame has.
  var multisampled = (window.devicePixelRatio || 1) < 2;
  // The drawing buffer may have fewer pixels than the canvas while frames come late
  // (engine/platform/buffer_scale.h): SDL and the game see the canvas's full size, `full`,
  // and the buffer is `bufferScale` of it, never under 1.5 device pixels to a CSS pixel.
  var full = {};
  var bufferScale = 1, heldScale = null, scaleChanges = 0;
  var leastScale = Math.min(1, 1.5 / (window.devicePixelRatio || 1));
  var nativeSize = null;  // the canvas's own width and height properties, once the context is early
  function applyScale() {
    if (!nativeSize) return;
    ['width', 'height'].forEach(function (side) {
      if (!(side in full)) full[side] = nativeSize[side].get.call(canvas);
      var want = Math.max(1, Math.floor(full[side] * bufferScale));
      if (nativeSize[side].get.call(canvas) !== want) nativeSize[side].set.call(canvas, want);
    });
  }
  function startWebGL2() {
    try {
      pictureEarly = !codeHere();
      if (!pictureEarly) canvas.style.visibility = 'hidden';  // until the game's first frame
      canvas.width = Math.floor(canvas.clientWidth * (window.devicePixelRatio || 1)) || canvas.width;
      canvas.height = Math.floor(canvas.clientHeight * (window.devicePixelRatio || 1)) || canvas.height;
      // Each change of the canvas's size remakes the context's buffers (up to 100 ms on a
      // phone), and SDL makes its window by setting the size to 1 x 1 (to see whether CSS sizes
      // the canvas), then back: sizes set within one task take effect once, at its end, and
      // only if they differ from the size the canvas has.
      var sized = {}, native = nativeSize = {};
      ['width', 'height'].forEach(function (side) {
        var d = native[side] = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, side);
        Object.defineProperty(canvas, side, {
          configurable: true,
          get: function () { return side in sized ? sized[side] : side in full ? full[side] : d.get.call(canvas); },
          set: function (v) {
            if (!('width' in sized || 'height' in sized)) queueMicrotask(resize);
            sized[side] = v >>> 0;
          },
        });
      });
      function resize() {
        var want = sized;
        sized = {};
        Object.keys(want).forEach(function (side) { full[side] = want[side]; });
        applyScale();
      }
      return canvas.getContext('webgl2', { alpha: false, depth: true, stencil: false, antialias: multisampled });
    } catch (e) {
      return null;
    }
  }

  // The runtime turns on every extension the context offers but the debug ones; the first turn
  // of each is what costs, so it is done here too. Then, while the code is still on its way, a
  // first picture in the page's colour: the browser's first showing of a canvas costs more than
  // any later one (100 ms on a phone), and is better paid during the download. After it the
  // canvas is hidden until the game's first frame: a software compositor reads a shown canvas
  // back at every frame of the page (the loading bar's), 50 ms and more each on a phone. When
  // the code is all here as the context is made (a repeat visit, a fast network), the canvas is
  // hidden from the start: its read-backs (two as the context is made) would only come before
  // the game's first frame.
  function readyWebGL2(gl) {
    (gl.getSupportedExtensions() || []).forEach(function (name) {
      if (name.indexOf('lose_context') < 0 && name.indexOf('debug') < 0) gl.getExtension(name);
    });
    if (!pictureEarly) return;
    gl.clearColor(10 / 255, 20 / 255, 38 / 255, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    requestAnimationFrame(function () {
      setTimeout(function () { if (!frames) canvas.style.visibility = 'hidden'; }, 0);
    });
  }

  // A phone takes the graphics away under memory pressure or on some app switches, and gives
  // them back a moment later. The game holds still meanwhile (its clock's cap keeps the gap from
  // fast-forwarding it); once the context is back, extensions are turned on again and the game
  // makes every GL object anew before its next frame. A context that stays away gets the message.
  var LOST_FOR_MS = 10000;
  var lostTimer = null;
  canvas.addEventListener('webglcontextlost', function (e) {
    if (finished) return;
    e.preventDefault();  // the browser restores only a context whose loss was taken
    if (Module.pauseMainLoop) Module.pauseMainLoop();
    resting = false;  // no event nor timer of a still screen starts the frames again meanwhile
    clearTimeout(restTimer);
    console.info('darts: the picture was lost; waiting for it to come back');
    lostTimer = setTimeout(function () {
      failWith('The picture was lost',
               'The browser took the graphics away from the game (this happens when a phone runs ' +
               'short of memory) and did not give them back. Reload the page to play on.',
               'the WebGL context was lost');
    }, LOST_FOR_MS);
  });
  canvas.addEventListener('webglcontextrestored', function () {
    if (finished) return;
    clearTimeout(lostTimer);
    var gl = Module.ctx || canvas.getContext('webgl2');
    if (gl) {
      (gl.getSupportedExtensions() || []).forEach(function (name) {
        if (name.indexOf('lose_context') < 0 && name.indexOf('debug') < 0) gl.getExtension(name);
      });
    }
    console.info('darts: the picture came back');
    queue.push({ kind: 5 });
    if (Module.resumeMainLoop) Module.resumeMainLoop();
  });

  // The game follows the window's size; the canvas's own size also changes without one (the
  // safe-area insets of a phone turned over, a cut-out's emulation): it is then told as one.
  if (typeof ResizeObserver === 'function') {
    var cssSize = null;
    new ResizeObserver(function () {
      var now = canvas.clientWidth + 'x' + canvas.clientHeight;
      if (cssSize !== null && now !== cssSize) window.dispatchEvent(new Event('resize'));
      cssSize = now;
    }).observe(canvas);
  }

  // --- loading -------------------------------------------------------------------------------

  var progress = [0, wasmBytes];  // bytes of darts.wasm arrived, expected (uncompressed)

  function showProgress() {
    var got = progress[0], total = progress[1];
    var f = total > 0 ? Math.min(got / total, 1) : 0;
    bar.style.width = (f * 100).toFixed(1) + '%';
    loadingText.textContent = total > 0 ? 'Loading… ' + Math.round(f * 100) + '%' : 'Loading…';
  }

  // The .wasm file (with the first font inside) compiles while it streams in; the bytes are counted
  // on the way for the bar. Its size comes from the build: a compressed response's length
  // says nothing about the bytes it unpacks to.
  function instantiateWasm(imports, receive) {
    fetch(versioned('darts.wasm'), { credentials: 'same-origin' }).then(function (res) {
      if (!res.ok) throw new Error('darts.wasm: HTTP ' + res.status);
      if (!progress[1] && !res.headers.get('Content-Encoding')) progress[1] = Number(res.headers.get('Content-Length')) || 0;
      showProgress();
      var canStream = res.body && typeof WebAssembly.instantiateStreaming === 'function';
      if (!canStream) {
        return res.arrayBuffer().then(function (bytes) {
          progress[0] = progress[1] = bytes.byteLength;
          showProgress();
          return WebAssembly.instantiate(bytes, imports);
        });
      }
      // The bar counts a copy of the bytes: the code itself goes to the compiler as it comes,
      // off the page's thread, never waiting for the page's own work (on a repeat visit all of
      // it is there at once).
      var reader = res.clone().body.getReader();
      (function count() {
        reader.read().then(function (part) {
          if (part.done) return;
          progress[0] += part.value.byteLength;
          showProgress();
          count();
        }, function () { /* the bar stops; the compiler reports the failure */ });
      })();
      // A host that sends another type gets the one the compiler asks for.
      var typed = /^application\/wasm/.test(res.headers.get('Content-Type') || '') ? res
          : new Response(res.body, { headers: { 'Content-Type': 'application/wasm' } });
      return WebAssembly.instantiateStreaming(typed, imports);
    }).then(function (result) {
      // The game starts once the page has made its context (or said why it cannot).
      return warmedUp.then(function (ok) { if (ok) receive(result.instance, result.module); });
    }).catch(function (e) {
      failWith('The game did not load',
               'Its code could not be fetched or started (' + e.message + '). Check the connection and reload.',
               'loading darts.wasm failed: ' + e.message);
    });
    return {};  // the exports come later, through receive()
  }

  var lastError = '';

  var Module = window.Module = {
    canvas: canvas,
    print: function (line) { console.log(line); },
    printErr: function (line) { lastError = line; console.warn(line); },
    instantiateWasm: instantiateWasm,
    onAbort: function (what) {
      failWith('The game stopped',
               'It met an error it cannot go on from (' + String(what) + '). Reload the page to start again.',
               'the game aborted: ' + String(what));
    },
  };

  // --- the game's calls (darts-library.js) ---------------------------------------------------

  var queue = [];            // page events for the next frame: {kind: 1 back | 2 text | 3 key, text}
  var frames = 0;
  var lastFrameAt = 0;
  var stats = { step: [], interval: [], slow: [] };
  var sceneNow = '';
  var fields = [];           // the text fields of the last frame, as fractions of the canvas
  var wantText = false;
  var preFocus = 0;          // frames the input stays focused by a touch before the game asks
  var font = null;           // the whole font's bytes, until the game takes them
  var cancelledTouches = new Set();  // identifiers of touches cancelled, until the game asks

  Module.darts = {
    takeEvent: function () { return queue.shift(); },

    // SDL reports a cancelled touch as a lift; the game asks here which it was.
    touchCancelled: function (id) {
      var was = cancelledTouches.has(id);
      cancelledTouches.delete(id);
      return was;
    },

    // Whether there is an AudioContext for the game's sound device (made now if not yet tried).
    sound: function () {
      makeAudio();
      return !!audioContext();
    },

    frameDone: function (ms, wants, rects, idleMs) {
      var now = performance.now();
      if (++frames === 1) {
        loading.hidden = true;
        canvas.style.visibility = '';
        console.debug('frame 1 at ' + now.toFixed(0) + ' ms');
        if (audioAfterFirstFrame) setTimeout(makeAudio, 0);
        var icon = document.getElementById('icon');
        if (icon && icon.dataset.href) icon.href = icon.dataset.href;
        watchAudio();
        keepForOffline();
      } else {
        stats.interval.push(now - lastFrameAt);
      }
      stats.step.push(ms);
      if (stats.step.length > 2000) { stats.step.shift(); stats.interval.shift(); }
      if (frames > 1 && ms > 50 && stats.slow.length < 200) stats.slow.push({ frame: frames, ms: ms, scene: sceneNow });
      lastFrameAt = now;
      fields = rects;
      if (wants !== wantText) {
        wantText = wants;
        if (wants) focusInput(); else input.blur();
      } else if (!wants && document.activeElement === input && --preFocus <= 0) {
        input.blur();
      }
      if (idleMs > 0) rest(idleMs);
    },

    // The drawing buffer for a frame about to be drawn: `scale` of the canvas's w x h (or the
    // scale held by holdScale), as [width, height].
    sizeBuffer: function (scale, w, h) {
      var s = Math.max(leastScale, Math.min(1, heldScale !== null ? heldScale : scale));
      if (!nativeSize) return [w, h];
      if (s !== bufferScale) {
        bufferScale = s;
        ++scaleChanges;
        console.debug('darts: drawing ' + Math.round(s * 100) + ' % of the canvas\'s pixels');
      }
      full.width = w, full.height = h;
      applyScale();
      return [nativeSize.width.get.call(canvas), nativeSize.height.get.call(canvas)];
    },

    // Holds the drawing buffer at `scale` of the canvas whatever the frames do (null: the
    // frames decide again), from the next frame on.
    holdScale: function (scale) {
      heldScale = scale;
      this.redraw();
    },

    // The next frame drawn whatever it shows, at once: for a canvas whose picture the page
    // needs again (a still screen draws nothing, and the browser clears the drawing buffer
    // once it has shown it).
    redraw: function () {
      queue.push({ kind: 6 });
      wake();
    },

    scene: function (name) {
      sceneNow = name;
      console.debug('scene: ' + name);
      keepAwake(GAME_SCENES.indexOf(name.toLowerCase()) >= 0);
    },

    // The whole font subset, for names in scripts the first font lacks: fetched when the game
    // first asks, handed over once (takeFont) when it has come.
    wantFont: function () {
      fetch(versioned('darts-font.ttf'), { credentials: 'same-origin' }).then(function (res) {
        if (!res.ok) throw new Error('HTTP ' + res.status);
        return res.arrayBuffer();
      }).then(function (bytes) {
        // The font parser trusts its bytes: a file cut short on the way is not handed over.
        if (fontBytes && bytes.byteLength !== fontBytes) throw new Error(bytes.byteLength + ' bytes, not ' + fontBytes);
        font = new Uint8Array(bytes);
        console.info('darts: the whole font is here');
        wake();
      }).catch(function (e) {
        console.error('darts: the whole font did not load (' + e.message + '); names keep placeholders');
      });
    },
    takeFont: function () {
      var bytes = font;
      font = null;
      return bytes;
    },

    // After Exit -> Yes: a closing screen (a tab cannot close itself; the game waits behind
    // it); a touch on it starts the game again at its welcome screen, with nothing reloaded.
    closed: function () {
      console.info('darts: closed');
      keepAwake(false);
      showMessage('Thanks for playing', 'Touch the screen to play again.', false);
      var message = document.getElementById('message');
      function again(e) {
        if (!e.isTrusted) return;
        message.removeEventListener('pointerup', again);
        console.info('darts: starting again');
        finished = false;
        message.hidden = true;
        canvas.hidden = false;
        resumeAudio();
        armBack();
        queue.push({ kind: 7 });
        if (Module.resumeMainLoop) Module.resumeMainLoop();
      }
      message.addEventListener('pointerup', again);
    },

    failed: function (code) {
      failWith('The game could not start',
               (lastError || 'It stopped before its first frame') + '. Reload to try again.',
               'the game could not start (exit code ' + code + '): ' + lastError);
    },
  };

  // Frame figures for the benchmark: step is the game's work in a frame, interval the time
  // between two frames, both in milliseconds, over the last 2000 frames; slow lists the frames
  // after the first whose work took over 50 ms, heap is the size of the game's memory,
  // resting whether the game's screen is still (it asks for no frames), bufferScale the drawing
  // buffer's share of the canvas's width now and scaleChanges how often it changed.
  window.dartsStats = function () {
    function summary(xs) {
      var s = xs.slice().sort(function (a, b) { return a - b; });
      var sum = s.reduce(function (a, b) { return a + b; }, 0);
      return { n: s.length, mean: s.length ? sum / s.length : 0,
               p95: s.length ? s[Math.floor(s.length * 0.95)] : 0, max: s.length ? s[s.length - 1] : 0 };
    }
    return { frames: frames, step: summary(stats.step), interval: summary(stats.interval), slow: stats.slow.slice(),
             heap: Module.HEAP8 ? Module.HEAP8.length : 0, resting: resting,
             bufferScale: bufferScale, scaleChanges: scaleChanges };
  };
  window.dartsStatsReset = function () { stats.step = []; stats.interval = []; stats.slow = []; };

  // --- a still screen asks for no frames -----------------------------------------------------
  //
  // When the game's screen is still it says for how long it can wait (until its next timed
  // routine, a tenth of a second at most), and the page asks for no animation frame meanwhile:
  // the browser then draws and composites nothing. Any event that may change the screen (a
  // touch, a key, a resize, the page shown again) asks for the next frame at once; so does
  // the game's own time when it is up.
  var resting = false, restTimer = 0;
  function rest(ms) {
    if (finished || !Module.pauseMainLoop) return;
    Module.pauseMainLoop();
    resting = true;
    restTimer = setTimeout(wake, ms);
  }
  function wake() {
    if (!resting) return;
    resting = false;
    clearTimeout(restTimer);
    if (!finished) Module.resumeMainLoop();
  }
  ['touchstart', 'touchmove', 'touchend', 'touchcancel', 'pointerdown', 'pointermove', 'pointerup',
   'pointercancel', 'mousedown', 'mousemove', 'mouseup', 'keydown', 'keyup', 'resize', 'orientationchange',
   'focus', 'pageshow', 'popstate', 'input', 'compositionend'].forEach(function (t) {
    window.addEventListener(t, wake, { capture: true, passive: true });
  });
  document.addEventListener('visibilitychange', wake);

  // --- touch: no scrolling, zooming, selecting or long-press menu ----------------------------

  function stop(e) { if (e.cancelable) e.preventDefault(); }
  document.addEventListener('touchmove', stop, { passive: false });
  canvas.addEventListener('touchstart', stop, { passive: false });
  canvas.addEventListener('touchend', stop, { passive: false });  // no emulated mouse after a tap
  // A touch the browser takes away (a system gesture, an app switch) never throws: the game
  // hears of it as a cancel. SDL sees the same touches (those that began on the canvas) and
  // reports each as a lift, at which the game asks.
  canvas.addEventListener('touchcancel', function (e) {
    Array.from(e.changedTouches).forEach(function (t) { cancelledTouches.add(t.identifier); });
  });
  ['gesturestart', 'gesturechange', 'gestureend', 'dblclick', 'contextmenu', 'selectstart']
      .forEach(function (t) { document.addEventListener(t, stop, { passive: false }); });

  // --- sound and the back gesture wait for the first real gesture ----------------------------

  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }

  // A phone keeps an AudioContext suspended until a gesture, and a touchstart is not one yet:
  // each of these events tries again until the context runs.
  function resumeAudio() {
    var ctx = audioContext();
    if (!finished && ctx && ctx.state !== 'running' && ctx.state !== 'closed') ctx.resume().catch(function () {});
  }

  // Once the first frame is on screen and the page has tried to make the AudioContext.
  var watchingAudio = false, audioTried = false;
  function watchAudio() {
    var ctx = audioContext();
    if (watchingAudio || frames < 1 || !audioTried) return;
    watchingAudio = true;
    if (!ctx) { console.info('audio: none'); return; }
    console.info('audio: ' + ctx.state);
    ctx.addEventListener('statechange', function () { console.info('audio: ' + ctx.state); });
  }

  // The back gesture leaves the page unless there is an entry of ours to go back to; one pushed
  // before any gesture is skipped by the browser, so it waits for the first one.
  var backArmed = false;
  function armBack() {
    if (backArmed || finished) return;
    history.pushState({ darts: 'back' }, '');
    backArmed = true;
  }
  window.addEventListener('popstate', function () {
    if (finished) return;
    backArmed = false;
    queue.push({ kind: 1 });
    armBack();
  });

  function onGesture(e) {
    if (!e.isTrusted) return;
    resumeAudio();
    armBack();
  }
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (t) {
    window.addEventListener(t, onGesture, { capture: true, passive: true });
  });

  // --- the screen stays awake in a game; a hidden page is silent and pauses the game ---------
  //
  // While a game is on screen (practice or a match, the pause overlay included) the page holds
  // a screen wake lock, so the phone does not dim and lock mid-match; the menus and the result
  // screen let it go. The browser drops the lock when the page is hidden; it is asked for again
  // when the page is shown. A hidden page suspends its sound (it comes back at the first touch,
  // as at the start) and tells the game, which pauses a game in play as its pause button does.

  var GAME_SCENES = ['practicegame', 'pvp', 'pvb', 'cricket', 'cricvbot'];
  var wantAwake = false;
  var wakeLock = null;  // the held lock, or a promise while it is asked for
  function keepAwake(want) {
    wantAwake = want && !finished;
    if (!wantAwake) {
      if (wakeLock && wakeLock.release) {
        var lock = wakeLock;
        wakeLock = null;
        lock.release().catch(function () {});
      }
      return;
    }
    if (wakeLock || document.hidden) return;
    if (!navigator.wakeLock || !navigator.wakeLock.request) {
      console.info('darts: wake lock unavailable');
      return;
    }
    wakeLock = navigator.wakeLock.request('screen').then(function (lock) {
      wakeLock = lock;
      console.info('darts: wake lock held');
      lock.addEventListener('release', function () {
        console.info('darts: wake lock released');
        if (wakeLock === lock) wakeLock = null;
      });
      if (!wantAwake || document.hidden) keepAwake(wantAwake);
    }, function (e) {
      wakeLock = null;
      console.info('darts: wake lock refused (' + (e && e.message || e) + ')');
    });
  }

  function suspendAudio() {
    var ctx = audioContext();
    if (ctx && ctx.state === 'running') ctx.suspend().catch(function () {});
  }

  document.addEventListener('visibilitychange', function () {
    if (finished) return;
    if (document.hidden) {
      console.info('darts: hidden');
      suspendAudio();
      queue.push({ kind: 4 });
      var lock = wakeLock;
      if (lock && lock.release) { wakeLock = null; lock.release().catch(function () {}); }
    } else {
      console.info('darts: shown');
      if (wantAwake) keepAwake(true);
    }
  });

  // --- the on-screen keyboard ----------------------------------------------------------------
  //
  // A hidden input holds one placeholder character with the caret after it. What the keyboard
  // types after it is sent as text; deleting into it is a backspace. While a word is being
  // composed (suggestion keyboards) the changes are sent as they come, as backspaces and text.
  // Key events typed into it stay away from SDL, which would cancel them.

  var PLACEHOLDER = '\u00a0';
  var lastValue = PLACEHOLDER;
  var composing = false;

  function resetInput() {
    input.value = PLACEHOLDER;
    lastValue = PLACEHOLDER;
    try { input.setSelectionRange(1, 1); } catch (e) { /* not focused */ }
  }

  function focusInput() {
    if (finished) return;
    if (document.activeElement !== input) input.focus({ preventScroll: true });
    resetInput();
  }

  function sendChanges() {
    var now = Array.from(input.value), before = Array.from(lastValue);
    var same = 0;
    while (same < now.length && same < before.length && now[same] === before[same]) ++same;
    for (var i = same; i < before.length; ++i) queue.push({ kind: 3, text: 'backspace' });
    if (same < now.length) queue.push({ kind: 2, text: now.slice(same).join('') });
    lastValue = input.value;
    if (!composing) resetInput();
  }

  input.addEventListener('compositionstart', function () { composing = true; });
  input.addEventListener('compositionend', function () { composing = false; sendChanges(); });
  input.addEventListener('input', sendChanges);

  var editingKeys = { Enter: 'return', Delete: 'delete', ArrowLeft: 'left', ArrowRight: 'right',
                      Home: 'home', End: 'end' };
  input.addEventListener('keydown', function (e) {
    e.stopPropagation();
    if (e.isComposing) return;
    if (e.key === 'Escape') { e.preventDefault(); return; }  // the back key, on its release
    var name = editingKeys[e.key];
    if (name) { e.preventDefault(); queue.push({ kind: 3, text: name }); }
  });
  input.addEventListener('keyup', function (e) {
    e.stopPropagation();
    if (e.key === 'Escape') queue.push({ kind: 1 });
  });
  input.addEventListener('keypress', function (e) { e.stopPropagation(); });

  // A touch that ends on a text field focuses the input while it still counts as a gesture:
  // some phones show the keyboard only for a focus made inside one.
  canvas.addEventListener('touchend', function (e) {
    var t = e.changedTouches[0];
    if (!t || !fields.length) return;
    var r = canvas.getBoundingClientRect();
    var x = (t.clientX - r.left) / r.width, y = (t.clientY - r.top) / r.height;
    var onField = fields.some(function (f) { return x >= f[0] && x < f[0] + f[2] && y >= f[1] && y < f[1] + f[3]; });
    if (onField) { focusInput(); preFocus = 3; }
  });

  // --- playing offline -----------------------------------------------------------------------
  //
  // Once the game runs (so that nothing it needs first waits behind it), the service worker
  // (sw.js) keeps this build's files; the next visit starts from them, with or without a
  // network. Where the browser refuses service workers (not https, private modes) the game
  // plays on as it is and only needs the network next time.
  function keepForOffline() {
    if (!version) return;  // a page not made by the build has no worker
    if (!navigator.serviceWorker) { console.info('darts: offline play unavailable (no service workers)'); return; }
    // The worker's address names the build, so that a new build installs its own worker at
    // once. The files are kept once this build's worker is active with its cache filled (it
    // fills it as it installs, and deletes older builds' caches as it takes over).
    navigator.serviceWorker.register(versioned('sw.js'), { scope: './' }).then(function (reg) {
      var name = 'darts-' + version, tries = 0;
      (function check() {
        caches.has(name).then(function (has) {
          return has && caches.open(name).then(function (c) { return c.match(versioned('darts.wasm')); });
        }).then(function (kept) {
          var mine = reg.active && reg.active.state === 'activated' && reg.active.scriptURL.indexOf('v=' + version) >= 0;
          if (kept && mine) console.info('darts: kept for offline play');
          else if (++tries < 240) setTimeout(check, 250);
        }, function () { /* no cache storage here */ });
      })();
    }, function (e) {
      console.info('darts: offline play unavailable (' + (e && e.message || e) + ')');
    });
  }

  // --- start ---------------------------------------------------------------------------------

  function noWebGL2() {
    failWith('This browser cannot show the game',
             'The game draws with WebGL 2, which this browser does not offer (or has switched off). ' +
             'Try a current Chrome, Firefox or Safari.',
             'WebGL 2 is not available');
  }
  if (typeof WebGL2RenderingContext === 'undefined') {
    noWebGL2();
    return;
  }
  // The context is made once darts.js has run (and so asked for darts.wasm), in short tasks
  // that leave the page's thread free between them to hand the compiler the code as it comes:
  // their 100-200 ms on a phone then overlap the code's download and compiling (a repeat
  // visit has the code at once, from the service worker) instead of coming before them. The
  // game starts once they are done. The sound's AudioContext (making one takes a phone up to
  // 100 ms) is needed only after the game's first frame, when it opens its sound device (SDL
  // takes the one it finds here): it is made while the code is still on its way, or else just
  // after that first frame, out of the way of the start. It stays suspended until a gesture.
  var warm;
  var warmedUp = new Promise(function (resolve) { warm = resolve; });
  function warmUp() {
    var gl = startWebGL2();
    if (!gl) {
      noWebGL2();
      warm(false);
      return;
    }
    setTimeout(function () {
      readyWebGL2(gl);
      warm(true);
      setTimeout(function () {
        // During the download, or once the first frame is past (this task may come after it).
        if (progress[0] < progress[1] || frames) makeAudio();
        else audioAfterFirstFrame = true;
      }, 0);
    }, 0);
  }
  var audioAfterFirstFrame = false;
  function makeAudio() {
    if (audioTried) return;
    audioTried = true;
    try {
      var AudioContextType = window.AudioContext || window.webkitAudioContext;
      Module.SDL2 = Module.SDL2 || {};
      if (AudioContextType && !Module.SDL2.audioContext) Module.SDL2.audioContext = new AudioContextType();
    } catch (e) {
      // No sound here: the game opens no sound device (see sound()) and plays silent.
      console.warn('audio: the browser refused an AudioContext (' + (e && e.message || e) + ')');
    }
    watchAudio();
  }
  if (version) console.info('darts: build ' + version);
  showProgress();
  var script = document.createElement('script');
  script.src = versioned('darts.js');
  script.async = true;
  script.onload = warmUp;
  script.onerror = function () {
    failWith('The game did not load', 'Its code could not be fetched. Check the connection and reload.',
             'loading darts.js failed');
  };
  document.body.appendChild(script);
})();
