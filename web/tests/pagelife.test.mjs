// The game's life on a phone's page: the screen kept awake in a game, a hidden page silent and
// its game paused, the layout clear of a cut-out, a lost WebGL context that comes back, the
// way back after Exit, and a drawing buffer with fewer pixels than the canvas.
//
//   node --test web/tests/pagelife.test.mjs      (after tools/web-build.sh; `npm ci` in web/ once)
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { inflateSync } from 'node:zlib';
import { HIT, Phone, REF, launch, shots, startServer } from './harness.mjs';

const LIMIT = { timeout: 120_000 };

let server, url, browser;

before(async () => {
  ({ server, url } = await startServer());
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function withGame(options, body) {
  const p = await Phone.open(browser, url, options);
  try {
    await p.waitFor(/^frame 1 /);
    await body(p);
    assert.deepEqual(p.errors, [], 'no uncaught errors in the page');
  } finally {
    await p.close();
  }
}

// The page hidden or shown, as a phone does on an app switch (headless Chromium never hides a
// page by itself): the document's visibility and its event.
function setHidden(p, hidden) {
  return p.page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

const lockHeld = 'darts: wake lock held', lockReleased = 'darts: wake lock released';

// A small page drawn at one device pixel each, so that a busy machine answers touches quickly.
const SMALL = { contextOptions: { viewport: { width: 400, height: 640 }, deviceScaleFactor: 1 } };

// A dart thrown at the board's middle from the lower half of the screen; the hit line.
async function throwDart(p) {
  const mark = p.mark();
  const [x, y] = p.css(400, 1000);
  await p.touchDown(x, y);
  await p.flickUp(x, y);
  return (await p.waitFor(HIT, { from: mark, timeout: 5000 })).text;
}

test('the screen stays awake in a game, not on the menus; a hidden page is silent and pauses the game', LIMIT, () =>
  withGame(SMALL, async (p) => {
    await p.tapRef(REF.welcome.empty);
    await p.waitFor('audio: running', { timeout: 5000 });
    assert.equal(p.count(lockHeld), 0, 'no wake lock on the welcome screen');

    let mark = p.mark();
    await p.startGame('practice', 'x301', 'practiceGame', { from: mark });
    await p.waitFor(lockHeld, { from: mark });

    // Hidden: sound suspended, the game paused as by its pause button, the lock let go.
    mark = p.mark();
    await setHidden(p, true);
    await p.waitFor('audio: suspended', { from: mark });
    await p.waitFor(lockReleased, { from: mark });
    await setHidden(p, false);
    await p.waitFor('*** Game Paused ***', { from: mark });
    await p.waitFor(lockHeld, { from: mark });
    await p.page.waitForTimeout(300);
    assert.equal(p.since(mark).filter((l) => l.text === 'audio: running').length, 0, 'no sound again before a touch');
    assert.equal(await p.page.evaluate(() => Module.SDL2.audioContext.state), 'suspended');
    await p.screenshot('hidden-then-shown.png');

    // The first touch brings the sound back; the overlay's resume lets the game go on.
    mark = p.mark();
    await p.tapRef(REF.pause.resume);
    await p.waitFor('audio: running', { from: mark, timeout: 5000 });
    await p.page.waitForTimeout(300);
    await throwDart(p);

    // The pause overlay's menu: back on the welcome screen the lock is let go.
    mark = p.mark();
    await p.page.keyboard.press('Escape');
    await p.page.waitForTimeout(300);
    await p.tapRef(REF.pause.menu);
    await p.waitFor('scene: welcome', { from: mark });
    await p.waitFor(lockReleased, { from: mark });
  }));

test('a lost WebGL context comes back by itself, and the game scores the next throw', LIMIT, () =>
  withGame(SMALL, async (p) => {
    await p.tapRef(REF.welcome.empty);
    await p.startGame('practice', 'x301', 'practiceGame');
    await throwDart(p);

    const mark = p.mark();
    await p.page.evaluate(() => {
      const lose = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      lose.loseContext();
      setTimeout(() => lose.restoreContext(), 500);
    });
    await p.waitFor('darts: the picture was lost; waiting for it to come back', { from: mark });
    await p.waitFor('darts: the picture came back', { from: mark });
    await p.waitFor('the picture is back', { from: mark });
    await p.frames(20);
    const page = await p.page.evaluate(() => ({
      message: !document.getElementById('message').hidden,
      lost: document.getElementById('canvas').getContext('webgl2').isContextLost(),
    }));
    assert.deepEqual(page, { message: false, lost: false }, 'no message; the context is back');
    await p.screenshot('context-restored.png');
    // The picture is drawn again: the practice scene is more than its clear colour. (The screen
    // is still by now: a frame drawn for the reading, before it in the same animation frame.)
    const colours = await p.page.evaluate(() => {
      const gl = document.getElementById('canvas').getContext('webgl2', { preserveDrawingBuffer: true });
      Module.darts.redraw();
      return new Promise((resolve) => requestAnimationFrame(() => {
        const px = new Uint8Array(4 * 64);
        const seen = new Set();
        for (let i = 0; i < 64; ++i) {
          gl.readPixels(Math.floor((i % 8) * gl.drawingBufferWidth / 8), Math.floor(Math.floor(i / 8) * gl.drawingBufferHeight / 8),
                        1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px.subarray(i * 4, i * 4 + 4));
          seen.add(px.slice(i * 4, i * 4 + 3).join(','));
        }
        resolve(seen.size);
      }));
    });
    assert.ok(colours > 3, `the scene is drawn again (${colours} colours in 64 samples)`);
    assert.match(await throwDart(p), HIT, 'a throw is scored after the restore');
  }));

test('the canvas keeps clear of a cut-out: the safe-area insets pad it, and taps land where it draws', LIMIT, () =>
  withGame({}, async (p) => {
    const s = await p.cdp();
    await s.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 48, bottom: 34, left: 0, right: 0 } });
    await p.page.waitForTimeout(500);
    await p.frames(5);
    const page = await p.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { top: r.top, left: r.left, width: r.width, height: r.height, pixels: [c.width, c.height],
               background: getComputedStyle(document.body).backgroundColor };
    });
    assert.deepEqual([page.top, page.left, page.width, page.height], [48, 0, 412, 915 - 48 - 34]);
    assert.deepEqual(page.pixels, [412 * 2, 833 * 2], 'the game draws at the padded size (two pixels a CSS pixel)');
    assert.equal(page.background, 'rgb(10, 20, 38)', 'the page\'s colour fills the insets');
    await p.screenshot('safe-area.png');
    // The play button, in the padded canvas's reference layout.
    const [x, y, w, h] = REF.welcome.play;
    await p.settle();
    await p.page.touchscreen.tap((x + w / 2) * 412 / 800, 48 + (y + h / 2) * 833 / 1280);
    await p.waitFor('*** Play ***');
  }));

test('after Exit and Yes, a touch brings the welcome screen back', LIMIT, () => withGame({}, async (p) => {
  await p.tapRef(REF.welcome.empty);
  await p.page.waitForTimeout(200);
  await p.page.keyboard.press('Escape');
  await p.page.waitForTimeout(300);
  await p.tapRef(REF.exitPrompt.yes);
  await p.waitFor('darts: closed');
  const message = await p.page.evaluate(() => document.getElementById('message').innerText);
  assert.match(message, /Touch the screen to play again/);
  const mark = p.mark();
  await p.page.touchscreen.tap(200, 450);
  await p.waitFor('darts: starting again', { from: mark });
  await p.frames(10);
  assert.equal(await p.page.evaluate(() => document.getElementById('message').hidden), true);
  assert.equal(p.since(mark).filter((l) => /^frame 1 /.test(l.text)).length, 0, 'nothing reloaded');
  await p.screenshot('started-again.png');
  // The welcome screen takes taps again, and its music plays.
  await p.page.waitForTimeout(400);
  await p.tapRef(REF.welcome.play);
  await p.waitFor('*** Play ***', { from: mark });
  assert.ok(await p.soundPeak() > 0.02, 'sound after the touch');
}));

// The points of a hit line of practice x01.
function points(line) {
  let m;
  if ((m = /^you got (\d+)pts$/.exec(line))) return Number(m[1]);
  if ((m = /^Double (\d+)$/.exec(line))) return 2 * Number(m[1]);
  if ((m = /^Triple (\d+)$/.exec(line))) return 3 * Number(m[1]);
  if ((m = /-> (\d+)pts$/.exec(line))) return Number(m[1]);
  return 0;
}

test('a match survives a reload: it opens paused at its score and turn, and goes on', LIMIT, () =>
  withGame(SMALL, async (p) => {
    await p.tapRef(REF.welcome.empty);
    await p.startGame('practice', 'x301', 'practiceGame');
    let scored = points(await throwDart(p)) + points(await throwDart(p));
    await p.page.waitForTimeout(300);  // the record's write reaches IndexedDB

    const mark = p.mark();
    await p.page.reload();
    await p.waitFor(/^match: the match kept \d+ s ago opens, paused$/, { from: mark });
    await p.waitFor('scene: practiceGame', { from: mark });
    assert.equal(p.since(mark).filter((l) => l.text === 'scene: welcome').length, 0, 'straight into the match');
    await p.waitFor(/^frame 1 /, { from: mark });
    await p.screenshot('match-after-reload.png');
    await p.tapRef(REF.pause.resume);
    await p.page.waitForTimeout(300);
    await p.frames(2);
    // The third dart ends the turn: the practice game logs the score the turn leaves.
    scored += points(await throwDart(p));
    await p.waitFor(`***NextTurn***   ${301 - scored}`, { from: mark });

    // Left for the menus, the match is forgotten: the next reload opens the welcome screen.
    await p.page.keyboard.press('Escape');
    await p.page.waitForTimeout(300);
    await p.tapRef(REF.pause.menu);
    await p.waitFor('scene: welcome', { from: mark });
    await p.page.waitForTimeout(300);
    const again = p.mark();
    await p.page.reload();
    await p.waitFor('scene: welcome', { from: again });
    assert.equal(p.since(again).filter((l) => /^match:/.test(l.text)).length, 0);
  }));

// The pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced): { width, height, at(x, y) }.
function decodePng(buffer) {
  let at = 8, width = 0, height = 0, channels = 4;
  const parts = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at), type = buffer.toString('latin1', at + 4, at + 8);
    const data = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') width = data.readUInt32BE(0), height = data.readUInt32BE(4), channels = data[9] === 6 ? 4 : 3;
    if (type === 'IDAT') parts.push(data);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(parts));
  const stride = width * channels, px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? px[y * stride + i - channels] : 0, b = y ? px[(y - 1) * stride + i] : 0;
      const c = i >= channels && y ? px[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      px[y * stride + i] = (line[i] + pred) & 255;
    }
  }
  return { width, height, at: (x, y) => [...px.subarray(y * stride + x * channels, y * stride + x * channels + 3)] };
}

// The box (reference units) of the bright pixels in a reference rectangle of the screenshot.
function inkBox(png, [rx, ry, rw, rh]) {
  const sx = png.width / 800, sy = png.height / 1280;
  let box = null;
  for (let y = Math.floor(ry * sy); y < Math.min(png.height, (ry + rh) * sy); ++y)
    for (let x = Math.floor(rx * sx); x < Math.min(png.width, (rx + rw) * sx); ++x) {
      const [r, g, b] = png.at(x, y);
      if (0.2126 * r + 0.7152 * g + 0.0722 * b < 110) continue;
      const u = x / sx, v = y / sy;
      box = box ? [Math.min(box[0], u), Math.min(box[1], v), Math.max(box[2], u), Math.max(box[3], v)] : [u, v, u, v];
    }
  return box;
}

test('names in four scripts: the browser draws the letters the game\'s font lacks, inside their boxes', LIMIT, () =>
  withGame(SMALL, async (p) => {
    await p.toNameEntry();
    await p.settle();
    await p.tapRef(REF.getNames.p1);
    await p.page.waitForTimeout(200);
    await p.page.keyboard.insertText('山田太郎さ');
    await p.tapRef(REF.getNames.p2);
    await p.page.waitForTimeout(200);
    await p.page.keyboard.insertText('Zoë😀W');
    await p.page.keyboard.press('Enter');
    await p.waitFor('glyph: 山');
    await p.waitFor('glyph: 😀');
    await p.frames(5);
    await p.screenshot('names-entry.png');
    await p.tapRef(REF.getNames.submit);
    await p.waitFor('Player 1 -> 山田太郎さ');
    await p.waitFor('Player 2 -> Zoë😀W');
    await p.waitFor('scene: selectGame');
    await p.tapRef(REF.selectGame.x501);
    await p.waitFor('scene: pVp');
    await p.frames(20);
    const png = decodePng(await p.page.screenshot({ path: `${shots}/names-pvp.png` }));
    // Over the cards (which start at y 41), each within its rectangle's 100 units.
    for (const [what, x] of [['player 1', 65], ['player 2', 645]]) {
      const box = inkBox(png, [x - 60, 0, 220, 41]);
      assert.ok(box, `${what}'s name is drawn`);
      assert.ok(box[0] >= x - 3 && box[2] <= x + 103, `${what}'s name within x ${x} to ${x + 100}: ${box.map(Math.round)}`);
      assert.ok(box[2] - box[0] > 40, `${what}'s name has its width: ${box.map(Math.round)}`);
    }
  }));

test('a drawing buffer held at three quarters draws the same screen in fewer pixels, and touches land as before', LIMIT, () =>
  withGame({}, async (p) => {
    await p.tapRef(REF.welcome.empty);
    await p.startGame('practice', 'x301', 'practiceGame');
    await p.settle();
    const buffer = () => p.page.evaluate(() => {
      const c = document.getElementById('canvas'), gl = c.getContext('webgl2');
      return { canvas: [c.width, c.height], buffer: [gl.drawingBufferWidth, gl.drawingBufferHeight],
               scale: window.dartsStats().bufferScale };
    });
    // The score over the board, the board's numbers and the hint under it, in reference units.
    const boxes = (png) => [[250, 60, 300, 150], [0, 380, 800, 60], [0, 1120, 800, 120]].map((r) => inkBox(png, r));
    const before = await buffer();
    const full = boxes(decodePng(await p.page.screenshot({ path: `${shots}/buffer-full.png` })));

    await p.page.evaluate(() => Module.darts.holdScale(0.75));
    await p.frames(5);
    const held = await buffer();
    assert.deepEqual(held, { canvas: before.canvas, scale: 0.75,
                             buffer: [Math.floor(before.canvas[0] * 0.75), Math.floor(before.canvas[1] * 0.75)] },
                     'the game and SDL see the canvas\'s size; the buffer has three quarters of it');
    const fewer = boxes(decodePng(await p.page.screenshot({ path: `${shots}/buffer-three-quarters.png` })));
    full.forEach((box, i) => {
      assert.ok(box && fewer[i], `drawn at both sizes: ${box} / ${fewer[i]}`);
      assert.ok(box.every((v, k) => Math.abs(v - fewer[i][k]) <= 3), `in the same place: ${box.map(Math.round)} / ${fewer[i].map(Math.round)}`);
    });
    assert.match(await throwDart(p), /^(you got \d+pts|(Double|Triple) \d+|(Inner|Outer) Bull +-> \d+pts)$/, 'a throw at the board scores');

    // Let go, the frames decide again: on time here, all of the canvas's pixels (or the share
    // a busy machine's frames earned).
    await p.page.evaluate(() => Module.darts.holdScale(null));
    await p.frames(5);
    const after = await buffer();
    assert.deepEqual(after.buffer, [Math.floor(after.canvas[0] * after.scale), Math.floor(after.canvas[1] * after.scale)]);
  }));
