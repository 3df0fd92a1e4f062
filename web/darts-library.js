// The JavaScript that the game's C++ calls (engine/platform/web_runner.cpp), linked into darts.js
// with --js-library. Each function hands over to the page (darts-page.js, as Module.darts) or,
// for the settings, to the storage code of darts-pre.js (Module.dartsStorage).
mergeInto(LibraryManager.library, {
  // Bytes handed to the game: copied into its memory (the game frees them), their count in
  // `size`; 0 when there are none (or no memory for them). An empty file is still a pointer.
  $dartsGive__deps: ['malloc'],
  $dartsGive: function (bytes, size) {
    if (!bytes) return 0;
    var p = _malloc(bytes.length + 1);
    if (!p) return 0;
    HEAPU8.set(bytes, p);
    HEAP32[size >> 2] = bytes.length;
    return p;
  },

  // The settings file (dartsGive), or 0 when there is none.
  darts_web_settings_read__deps: ['$dartsGive'],
  darts_web_settings_read: function (path, size) {
    return dartsGive(Module.dartsStorage && Module.dartsStorage.read(UTF8ToString(path)), size);
  },

  darts_web_settings_write: function (path, data, size) {
    if (Module.dartsStorage) Module.dartsStorage.write(UTF8ToString(path), HEAPU8.slice(data, data + size));
  },

  // A short pulse of the phone's vibration, where the browser has it (not on every phone).
  darts_web_vibrate: function (ms) {
    try {
      if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate(ms);
    } catch (e) {
      // a browser that refuses it (no user gesture yet, a frame without permission): no pulse
    }
  },

  darts_web_open_url: function (url) {
    var u = UTF8ToString(url);
    // A new tab that gets no handle on the game's page (no window.opener, no referrer).
    var w = window.open(u, '_blank', 'noopener,noreferrer');
    if (w) w.opener = null;
  },

  // The next queued page event: 0 none, 1 back, 2 text, 3 key, 4 the page was hidden, 5 the
  // WebGL context was restored, 6 a redraw, 7 the closing screen touched; text and key names
  // are written to `text` as UTF-8 (at most size - 1 bytes, never a cut character).
  darts_web_take_event: function (text, size) {
    var page = Module.darts;
    var e = page && page.takeEvent();
    if (!e) return 0;
    if (e.kind !== 2 && e.kind !== 3) return e.kind;
    var s = e.text;
    while (lengthBytesUTF8(s) > size - 1) s = Array.from(s).slice(0, -1).join('');
    stringToUTF8(s, text, size);
    return e.kind;
  },

  darts_web_frame: function (ms, wantsText, fields, count, idleMs) {
    var page = Module.darts;
    if (!page) return;
    var rects = [];
    for (var i = 0; i < count; ++i) {
      var p = (fields >> 2) + i * 4;
      rects.push([HEAPF32[p], HEAPF32[p + 1], HEAPF32[p + 2], HEAPF32[p + 3]]);
    }
    page.frameDone(ms, wantsText !== 0, rects, idleMs);
  },

  // The canvas's drawing buffer at `scale` of width x height (darts-page.js), its size written
  // back; unchanged where the page has no say over it.
  darts_web_size_buffer: function (scale, width, height) {
    var page = Module.darts;
    if (!page) return;
    var got = page.sizeBuffer(scale, HEAP32[width >> 2], HEAP32[height >> 2]);
    HEAP32[width >> 2] = got[0];
    HEAP32[height >> 2] = got[1];
  },

  // The whole font subset (web/darts-page.js fetches it when first asked): 0 until it has come,
  // then once its bytes (dartsGive).
  darts_web_want_font: function () {
    if (Module.darts) Module.darts.wantFont();
  },

  darts_web_take_font__deps: ['$dartsGive'],
  darts_web_take_font: function (size) {
    return dartsGive(Module.darts && Module.darts.takeFont(), size);
  },

  // Whether the touch with this identifier was cancelled (asked once as it comes up).
  darts_web_touch_cancelled: function (id) {
    return Module.darts && Module.darts.touchCancelled(id) ? 1 : 0;
  },

  darts_web_sound: function () {
    return Module.darts && Module.darts.sound() ? 1 : 0;
  },

  // A character the game's font lacks (CJK, an emoji), drawn by the browser's own text with
  // the phone's system fonts into `out` (coverage, one byte a pixel, at most cell x cell); its
  // size, its bitmap's place from the pen and the baseline, and its advance go to `metrics` as
  // five floats. 0 when the page cannot draw text.
  $dartsGlyphCanvas: null,
  darts_web_glyph__deps: ['$dartsGlyphCanvas'],
  darts_web_glyph: function (text, pixelHeight, cell, out, metrics) {
    var c = dartsGlyphCanvas || (dartsGlyphCanvas = document.createElement('canvas'));
    if (c.width !== cell) c.width = c.height = cell;
    var g = c.getContext('2d', { willReadFrequently: true });
    if (!g) return 0;
    var s = UTF8ToString(text);
    // The em of a font whose ascent and descent together make pixelHeight, as the game's own.
    g.font = 'bold ' + (pixelHeight * 0.86).toFixed(1) + 'px system-ui, sans-serif';
    g.textBaseline = 'alphabetic';
    var m = g.measureText(s);
    var left = Math.ceil(m.actualBoundingBoxLeft || 0), up = Math.ceil(m.actualBoundingBoxAscent || 0);
    var w = Math.min(cell, left + Math.ceil(m.actualBoundingBoxRight || 0));
    var h = Math.min(cell, up + Math.ceil(m.actualBoundingBoxDescent || 0));
    w = Math.max(w, 0), h = Math.max(h, 0);
    var f = metrics >> 2;
    HEAPF32[f] = w, HEAPF32[f + 1] = h, HEAPF32[f + 2] = -left, HEAPF32[f + 3] = -up, HEAPF32[f + 4] = m.width;
    console.debug('glyph: ' + s);
    if (!w || !h) return 1;  // nothing to see (a joiner, a variation selector)
    g.clearRect(0, 0, cell, cell);
    g.fillStyle = '#fff';
    g.fillText(s, left, up);
    // Coverage from alpha; a colour emoji keeps its darker parts darker (eyes, mouth), drawn in
    // the text's colour.
    var px = g.getImageData(0, 0, w, h).data;
    for (var i = 0, n = w * h; i < n; ++i) {
      var lum = (0.2126 * px[4 * i] + 0.7152 * px[4 * i + 1] + 0.0722 * px[4 * i + 2]) / 255;
      HEAPU8[out + i] = Math.round(px[4 * i + 3] * (0.35 + 0.65 * lum));
    }
    return 1;
  },

  darts_web_scene: function (name) {
    if (Module.darts) Module.darts.scene(UTF8ToString(name));
  },

  darts_web_closed: function () {
    if (Module.darts) Module.darts.closed();
  },

  darts_web_failed: function (code) {
    if (Module.darts) Module.darts.failed(code);
  },
});
