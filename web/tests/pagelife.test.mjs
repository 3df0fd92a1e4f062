// The game's life on a phone's page: the screen kept awake in a game, a hidden page silent and
// its game paused, the layout clear of a cut-out, a lost WebGL context that comes back, and the
// way back after Exit.
//
//   node --test web/tests/pagelife.test.mjs      (after tools/web-build.sh; `npm ci` in web/ once)
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { HIT, Phone, REF, launch, startServer } from './harness.mjs';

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
    // The picture is drawn again: the practice scene is more than its clear colour.
    const colours = await p.page.evaluate(() => {
      const gl = document.getElementById('canvas').getContext('webgl2', { preserveDrawingBuffer: true });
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
    assert.deepEqual(page.pixels, [Math.floor(412 * 2.625), Math.floor(833 * 2.625)], 'the game draws at the padded size');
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
  await p.waitFor('scene: welcome', { from: mark, timeout: 20000 });
  await p.waitFor(/^frame 1 /, { from: mark });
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
