// The browser build in Debian's Chromium, on a phone-shaped page (412 x 915 CSS pixels at
// 2.625 device pixels each, touch): loading, sound from the first touch, settings kept in
// IndexedDB, the practice game played by touch, the back gesture, the keyboard for name entry,
// links, and what the page says when it cannot go on.
//
//   node --test web/tests/            (after tools/web-build.sh; `npm ci` in web/ once)
//
// Screenshots go to build/web-shots/.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { HIT, Phone, REF, launch, shots as shotsDir, startServer } from './harness.mjs';

// A test that hangs (a browser that stops answering) fails instead of holding up the run.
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

async function openGame(options) {
  const p = await Phone.open(browser, url, options);
  await p.waitFor(/^frame 1 /);
  return p;
}

async function withGame(options, body) {
  const p = await openGame(options);
  try {
    await body(p);
    assert.deepEqual(p.errors, [], 'no uncaught errors in the page');
  } finally {
    await p.close();
  }
}

// From the welcome screen into the practice game of 301.
async function startPractice(p) {
  await p.startGame('practice', 'x301', 'practiceGame');
  await p.waitFor('*** Practice ***');
}

// Board-facing finger positions (CSS pixels) in the lower half of the screen: the dart hangs
// above the finger, over the board.
function boardSpot(p, dx = 0) {
  return p.css(400 + dx, 1000);
}

test('the game loads and its sound starts with the first touch', LIMIT, () => withGame({}, async (p) => {
  // Read from the console only, and no screenshot yet: both evaluate script in the page, which
  // would count as a gesture.
  await p.waitFor('settings: vol=0');
  await p.waitFor('audio: suspended', { timeout: 3000 });
  assert.equal(p.count('audio: running'), 0, 'no sound before a gesture');

  await p.tapRef(REF.welcome.empty);
  await p.waitFor('audio: running', { timeout: 5000 });
  assert.ok(await p.soundPeak() > 0.02, 'the welcome music, started before the sound ran, is heard');
  await p.screenshot('welcome.png');

  const page = await p.page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { loading: document.getElementById('loading').hidden, w: c.width, h: c.height, scrolled: scrollX + scrollY };
  });
  assert.equal(page.loading, true, 'the loading bar is gone');
  // The phone's 2.625 device pixels to a CSS pixel, drawn at 2 (the page's cap).
  assert.deepEqual([page.w, page.h], [412 * 2, 915 * 2], 'canvas at devicePixelRatio, at most 2');
  assert.equal(page.scrolled, 0);
}));

// A browser that refuses sound: the game plays silent, whatever its AudioContext does.
describe('a page that cannot make sound still plays', () => {
  const browsers = {
    'no AudioContext': () => {
      delete window.AudioContext;
      delete window.webkitAudioContext;
    },
    'a constructor that throws': () => {
      window.AudioContext = window.webkitAudioContext = function () {
        throw new DOMException('no sound device', 'NotSupportedError');
      };
    },
  };
  for (const [name, initScript] of Object.entries(browsers)) {
    test(name, LIMIT, () => withGame({ initScript }, async (p) => {
      await p.waitFor('audio: none');
      await p.tapRef(REF.welcome.play);
      await p.waitFor('*** Play ***');
      await p.waitFor('scene: mainMenu');
      await p.frames(10);
      assert.ok(await p.page.evaluate(() => window.dartsStats().frames) > 10, 'frames go on');
    }));
  }
});

test('a slow connection shows the loading bar filling up', LIMIT, async () => {
  const context = await browser.newContext({ viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: false, latency: 20, downloadThroughput: 3e5, uploadThroughput: 1e5 });
    let started = false;
    page.on('console', (m) => { if (/^frame 1 /.test(m.text())) started = true; });
    await page.goto(url, { waitUntil: 'commit' });
    const seen = new Set();
    const partly = /^Loading… ([1-9]\d?)%$/;
    let shot = false;
    while (!started) {
      const text = await page.evaluate(() => document.getElementById('loading-text').textContent);
      seen.add(text);
      if (!shot && partly.test(text)) shot = !!(await page.screenshot({ path: `${shotsDir}/loading.png` }));
      await page.waitForTimeout(50);
    }
    const partial = [...seen].filter((t) => partly.test(t));
    assert.ok(partial.length >= 2, `the bar moved: ${[...seen].join(' / ')}`);
  } finally {
    await context.close();
  }
});

test('a new size reaches the game: taps land on the buttons where they are drawn now', LIMIT, () =>
  withGame({}, async (p) => {
    await p.page.setViewportSize({ width: 360, height: 740 });
    await p.page.waitForTimeout(300);
    const size = await p.page.evaluate(() => { const c = document.getElementById('canvas'); return [c.width, c.height]; });
    assert.deepEqual(size, [360 * 2, 740 * 2]);
    await p.tapRef(REF.welcome.play);
    await p.waitFor('*** Play ***');
  }));

test('the sound switch is kept in IndexedDB across reloads', LIMIT, () => withGame({}, async (p) => {
  await p.waitFor('settings: vol=0');
  await p.tapRef(REF.welcome.empty);
  await p.waitFor('audio: running');
  let mark = p.mark();
  await p.tapRef(REF.welcome.sound);
  await p.waitFor('*** Vol ***', { from: mark });
  await p.waitFor('settings: saved', { from: mark });
  assert.equal(await p.soundPeak(), 0, 'the music stopped');

  mark = p.mark();
  await p.page.reload();
  await p.waitFor('settings: vol=1', { from: mark });
  await p.waitFor(/^frame 1 /, { from: mark });
  await p.tapRef(REF.welcome.empty);
  await p.waitFor('audio: running', { from: mark });
  assert.equal(await p.soundPeak(), 0, 'no music with the sound switched off');

  mark = p.mark();
  await p.tapRef(REF.welcome.sound);
  await p.waitFor('*** Vol ***', { from: mark });
  await p.waitFor('settings: saved', { from: mark });
  assert.ok(await p.soundPeak() > 0.02, 'the music is back');
  mark = p.mark();
  await p.page.reload();
  await p.waitFor('settings: vol=0', { from: mark });
}));

test('settings saved by earlier builds (their IndexedDB file system records) are read', LIMIT, () =>
  withGame({}, async (p) => {
    await p.waitFor('settings: vol=0');
    // A record as the runtime's IndexedDB file system wrote it: database "/persist", store
    // "FILE_DATA", keyed by path, the file's bytes in `contents`.
    await p.page.evaluate(() => new Promise((resolve, reject) => {
      const req = indexedDB.open('/persist', 21);
      req.onerror = () => reject(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
        const contents = new TextEncoder().encode('darts-settings 1\ni vol 1\nt p1 Ann\n');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33188, contents }, '/persist/settings.txt');
        tx.oncomplete = () => { req.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }));
    const mark = p.mark();
    await p.page.reload();
    await p.waitFor('settings: vol=1', { from: mark });
    await p.waitFor(/^frame 1 /, { from: mark });
  }));

// The page's database as the test sets it up or reads it: `body(db)` runs in the page with the
// database open at `version` (none: as it is), `upgrade(db)` in its upgrade.
function inDatabase(p, body, { version, upgrade = '' } = {}) {
  return p.page.evaluate(([body, version, upgrade]) => new Promise((resolve, reject) => {
    const req = version ? indexedDB.open('/persist', version) : indexedDB.open('/persist');
    req.onupgradeneeded = () => new Function('db', upgrade)(req.result);
    req.onerror = () => reject(req.error);
    req.onsuccess = async () => {
      try {
        resolve(await new Function('db', `return (async () => { ${body} })();`)(req.result));
      } catch (e) {
        reject(e);
      } finally {
        req.result.close();
      }
    };
  }), [body, version, upgrade]);
}

// The record under `key` (a store request as a promise), in the body of inDatabase.
const GET = `const get = (key) => new Promise((ok, no) => {
  const r = db.transaction(['FILE_DATA']).objectStore('FILE_DATA').get(key);
  r.onsuccess = () => ok(r.result); r.onerror = () => no(r.error); });
const keys = () => new Promise((ok, no) => {
  const r = db.transaction(['FILE_DATA']).objectStore('FILE_DATA').getAllKeys();
  r.onsuccess = () => ok(r.result); r.onerror = () => no(r.error); });
const put = (value, key) => new Promise((ok, no) => {
  const tx = db.transaction(['FILE_DATA'], 'readwrite');
  tx.objectStore('FILE_DATA').put(value, key);
  tx.oncomplete = ok; tx.onerror = () => no(tx.error); });`;

const settingsText = `new TextDecoder().decode((await get('/persist/settings.txt')).contents)`;

test('two tabs keep each other\'s settings: names typed in one, the sound switched in the other', LIMIT, () =>
  withGame({}, async (a) => {
    const b = await Phone.beside(a);
    try {
      await b.waitFor(/^frame 1 /);
      // Both tabs read the same settings; then each writes a key of its own.
      await a.page.bringToFront();
      await typeNames(a, 'Ann', 'Bob');
      await a.tapRef(REF.getNames.submit);
      await a.waitFor('Player 2 -> Bob');
      await a.waitFor('scene: selectGame');
      await a.page.waitForTimeout(300);
      await b.page.bringToFront();
      await b.tapRef(REF.welcome.sound);
      await b.waitFor('*** Vol ***');
      await b.waitFor('settings: saved');
      assert.equal(await inDatabase(a, `${GET} return ${settingsText};`),
                   'darts-settings 1\nt p1 Ann\nt p2 Bob\ni vol 1\ni winOrLose 0\n');
      assert.deepEqual(b.errors, []);
    } finally {
      await b.page.close();
    }
  }));

describe('a damaged or foreign database is mended (said once), and saving goes on', () => {
  const file = `{ timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode('darts-settings 1\\nt p1 Ann\\n') }`;
  const states = {
    'a record that holds a number': { body: `await put(5, '/persist/settings.txt');`, aside: 'number' },
    'a record that holds a string': { body: `await put('darts-settings 1', '/persist/settings.txt');`, aside: 'string' },
    'a record that holds an object without bytes': { body: `await put({ p1: 'Ann' }, '/persist/settings.txt');`, aside: 'object' },
    'a record over 64 KiB': {
      body: `await put({ timestamp: new Date(), mode: 33188, contents: new Uint8Array(70000) }, '/persist/settings.txt');`,
      aside: 'object',
    },
    'a database without the store': {
      body: `await new Promise((ok) => { db.close(); const d = indexedDB.deleteDatabase('/persist'); d.onsuccess = d.onerror = ok; });
             await new Promise((ok, no) => { const r = indexedDB.open('/persist', 21); r.onsuccess = () => { r.result.close(); ok(); }; r.onerror = () => no(r.error); });`,
    },
    'a database of a later version, with the names in it': {
      body: `await put(${file}, '/persist/settings.txt');`, version: 40, p1: 'Ann', quiet: true,
    },
  };
  for (const [name, state] of Object.entries(states)) {
    test(name, LIMIT, () => withGame({}, async (p) => {
      await p.waitFor('settings: vol=0');
      await inDatabase(p, `${GET} ${state.body}`, { version: state.version });
      let mark = p.mark();
      await p.page.reload();
      await p.waitFor(/^frame 1 /, { from: mark });
      const mended = /^settings: IndexedDB mended: .*saving goes on$/;
      assert.equal(p.since(mark).filter((l) => mended.test(l.text)).length, state.quiet ? 0 : 1);
      await p.tapRef(REF.welcome.sound);
      await p.waitFor('settings: saved', { from: mark });
      assert.equal(p.count(/refused storage/), 0);
      // Saved for good: the next visit reads it, and says nothing more.
      mark = p.mark();
      await p.page.reload();
      await p.waitFor('settings: vol=1', { from: mark });
      await p.waitFor(/^frame 1 /, { from: mark });
      assert.equal(p.since(mark).filter((l) => mended.test(l.text)).length, 0);
      const { text, kept } = await inDatabase(p, `${GET}
        const aside = (await keys()).filter((k) => k.startsWith('/persist/settings.txt.damaged-'));
        return { text: ${settingsText}, kept: await Promise.all(aside.map(async (k) => typeof (await get(k)))) };`);
      assert.equal(text, `darts-settings 1\n${state.p1 ? 't p1 Ann\n' : ''}i vol 1\n`);
      assert.deepEqual(kept, state.aside ? [state.aside] : [], 'the bad record is kept aside, as it was');
    }));
  }
});

describe('where the browser refuses storage, the game goes on and says so once', () => {
  const refusals = {
    'no IndexedDB': () => Object.defineProperty(window, 'indexedDB', { get: () => undefined, configurable: true }),
    'opening throws': () => {
      IDBFactory.prototype.open = () => { throw new DOMException('storage is off', 'SecurityError'); };
    },
    'opening fails later': () => {
      IDBFactory.prototype.open = () => {
        const req = {};
        setTimeout(() => req.onerror && req.onerror({ preventDefault() {} }), 20);
        return req;
      };
    },
    'no answer': () => { IDBFactory.prototype.open = () => ({}); },
  };
  for (const [name, initScript] of Object.entries(refusals)) {
    test(name, LIMIT, () => withGame({ initScript }, async (p) => {
      const refused = /^settings: the browser refused storage .*kept in memory for this visit$/;
      await p.waitFor('settings: vol=0');
      await p.tapRef(REF.welcome.sound);
      await p.waitFor('*** Vol ***');
      await p.page.waitForTimeout(300);
      assert.equal(p.count(refused), 1);
      assert.equal(p.count(/cannot write|saved/), 0);
      // Kept for this visit only.
      const mark = p.mark();
      await p.page.reload();
      await p.waitFor(/^frame 1 /, { from: mark });
      assert.equal(p.since(mark).filter((l) => l.text === 'settings: vol=0').length, 1);
    }));
  }
});

test('practice 301 by touch: one dart a touch, a flick into the board, pause and resume', LIMIT, () =>
  withGame({}, async (p) => {
    await startPractice(p);
    const turnsSince = (mark) => p.since(mark).filter((l) => l.text === 'turn++').length;

    // A tap picks up one dart and puts it back: one press, never a touch and a mouse click.
    let mark = p.mark();
    const [x, y] = boardSpot(p);
    await p.page.touchscreen.tap(x, y);
    await p.page.waitForTimeout(500);
    assert.equal(turnsSince(mark), 1, 'a tap is exactly one press');

    // A second finger while the first holds the dart changes nothing: the first finger is the
    // pointer. Then the first finger flicks the dart into the board.
    mark = p.mark();
    await p.touchDown(x, y);
    const s = await p.cdp();
    const [x2, y2] = boardSpot(p, -250);
    await s.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 0 }, { x: x2, y: y2, id: 1 }] });
    await p.page.waitForTimeout(80);
    await s.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ x: x2, y: y2, id: 1 }] });  // the second one lifts
    await p.page.waitForTimeout(80);
    await p.flickUp(x, y);
    const hit = await p.waitFor(HIT, { from: mark, timeout: 5000 });
    assert.equal(turnsSince(mark), 1);
    await p.page.waitForTimeout(300);
    await p.screenshot('practice-dart.png');
    console.log(`# the dart: ${hit.text}`);

    // Paused, a touch picks up nothing; resumed, it does.
    mark = p.mark();
    await p.tapRef(REF.practice.pause);
    await p.waitFor('*** Game Paused ***', { from: mark });
    await p.page.waitForTimeout(200);
    await p.screenshot('practice-paused.png');
    await p.page.touchscreen.tap(...p.css(400, 1150));
    await p.page.waitForTimeout(300);
    assert.equal(turnsSince(mark), 0, 'no dart while paused');
    await p.tapRef(REF.pause.resume);
    await p.page.waitForTimeout(300);
    await p.page.touchscreen.tap(x, y);
    await p.waitFor('turn++', { from: mark });

    // Escape is the back key: it opens the overlay too.
    mark = p.mark();
    await p.page.keyboard.press('Escape');
    await p.page.waitForTimeout(300);
    await p.page.touchscreen.tap(x, y);
    await p.page.waitForTimeout(300);
    assert.equal(turnsSince(mark), 0, 'the back key paused the game');
    await p.tapRef(REF.pause.resume);
    await p.page.waitForTimeout(300);
    await p.page.touchscreen.tap(x, y);
    await p.waitFor('turn++', { from: mark });
  }));

// Touches through the DevTools protocol, at CSS pixels [x, y, id]: a start or a move lists every
// finger on the glass, an end the fingers that leave it; a cancel takes them all away.
async function touches(p, type, points) {
  const s = await p.cdp();
  await s.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y, id]) => ({ x, y, id })) });
}

test('touches as a phone sends them: a cancelled flick puts the dart back, a second finger changes nothing', LIMIT, () =>
  withGame(PHONE_1X, async (p) => {
    await startPractice(p);
    const since = (mark, match) => p.since(mark).filter((l) => (typeof match === 'string' ? l.text === match : match.test(l.text))).length;
    const [x, y] = boardSpot(p);
    const wait = (ms) => p.page.waitForTimeout(ms);

    // A touch cancelled mid-flick (the home gesture is a swipe up): the dart goes back, nothing
    // is thrown; the next touch picks up a dart and throws it.
    let mark = p.mark();
    await touches(p, 'touchStart', [[x, y, 0]]);
    await wait(150);
    await touches(p, 'touchMove', [[x, y - 10, 0]]);
    await wait(16);
    await touches(p, 'touchMove', [[x, y - 30, 0]]);
    await wait(16);
    await touches(p, 'touchCancel', []);
    await wait(1000);
    assert.equal(since(mark, HIT), 0, 'a cancelled touch throws nothing');
    await p.touchDown(x, y);
    await p.flickUp(x, y);
    await p.waitFor(HIT, { from: mark, timeout: 5000 });
    assert.equal(since(mark, 'turn++'), 2, 'the cancelled dart went back: the next touch picked up its own');

    // A second finger taps the pause button while the first holds a dart: no pause, the dart
    // stays held, and the first finger throws it.
    mark = p.mark();
    const [px, py] = p.css(715, 300);
    await touches(p, 'touchStart', [[x + 30, y, 0]]);
    await wait(150);
    await touches(p, 'touchStart', [[x + 30, y, 0], [px, py, 1]]);
    await wait(80);
    await touches(p, 'touchEnd', [[px, py, 1]]);
    await wait(150);
    await touches(p, 'touchMove', [[x + 30, y - 20, 0]]);
    await wait(16);
    await touches(p, 'touchEnd', [[x + 30, y - 20, 0]]);
    await p.waitFor(HIT, { from: mark, timeout: 5000 });
    assert.equal(since(mark, 'turn++'), 1);
    assert.equal(since(mark, '*** Game Paused ***'), 0, 'the second finger pressed no button');

    // A flick while a second finger rests on the glass throws, and that finger's lift does
    // nothing.
    mark = p.mark();
    const [x2, y2] = boardSpot(p, -250);
    await touches(p, 'touchStart', [[x - 30, y, 0]]);
    await wait(150);
    await touches(p, 'touchStart', [[x - 30, y, 0], [x2, y2, 1]]);
    await wait(150);
    await touches(p, 'touchMove', [[x - 30, y - 20, 0], [x2, y2, 1]]);
    await wait(16);
    await touches(p, 'touchEnd', [[x - 30, y - 20, 0]]);
    await p.waitFor(HIT, { from: mark, timeout: 5000 });
    await wait(200);
    await touches(p, 'touchEnd', [[x2, y2, 1]]);
    await wait(500);
    assert.equal(since(mark, 'turn++'), 1);
    assert.equal(since(mark, HIT), 1);

    // The pause button takes a tap 21 CSS pixels beside its middle (its picture is 31 wide).
    mark = p.mark();
    await p.page.touchscreen.tap(px - 21, py);
    await p.waitFor('*** Game Paused ***', { from: mark, timeout: 3000 });
    assert.equal(since(mark, 'turn++'), 0);
  }));

// From one rest, flicks of 6 to 120 reference pixels (four moves 16 ms apart, the lift 8 to 60 ms
// after the last) land in the region of the shortest flick from that rest, at the page's own
// frame rate and with the processor slowed four times. The rests are tools/aim-search's
// fingers (CSS pixels of this 412 x 915 page) for the treble 20, the bull and the single 3. A
// frame that stalls can make a short flick's last moment rise too little to throw (the dart is
// put back): those are counted apart.
test('where a flick lands depends only on the rest it left from, at any frame rate', { timeout: 300_000 }, () =>
  withGame(PHONE_1X, async (p) => {
    await startPractice(p);
    const rests = { T20: [198.3, 493.9], 'Inner Bull': [198.3, 579.0], 3: [198.3, 690.1] };
    const lengths = [6, 10, 20, 40, 80, 120], lifts = [8, 30, 60];
    const s = await p.cdp();
    const shortest = {}, rows = [];
    let same = 0, thrown = 0, all = 0, lift = 0;
    for (const rate of [1, 4]) {
      await s.send('Emulation.setCPUThrottlingRate', { rate });
      await p.page.evaluate(() => window.dartsStatsReset());
      for (const length of lengths) {
        const dy = (length * p.page.viewportSize().height) / 1280;
        for (const [region, [x, y]] of Object.entries(rests)) {
          const mark = p.mark();
          await touches(p, 'touchStart', [[x, y, 0]]);
          await p.page.waitForTimeout(300);
          // Sent on the finger's schedule, not each after the page has taken the last: a busy
          // page takes them a frame at a time, as a phone's browser hands them over.
          const at = (ms, type, points) => new Promise((r) => setTimeout(r, ms)).then(() => touches(p, type, points));
          const sent = [];
          for (let i = 1; i <= 4; ++i) sent.push(at(16 * i, 'touchMove', [[x, y - (dy * i) / 4, 0]]));
          sent.push(at(64 + lifts[lift++ % lifts.length], 'touchEnd', [[x, y - dy, 0]]));
          await Promise.all(sent);
          const hit = (await p.waitFor(HIT, { from: mark, timeout: 3000 }).catch(() => null))?.text;
          ++all;
          if (hit) {
            ++thrown;
            shortest[region] ??= hit;
            if (hit === shortest[region]) ++same;
          }
          if (!hit || hit !== shortest[region]) rows.push(`${region}, ${length} px, CPU / ${rate}: ${hit ?? 'put back'}`);
        }
        // A fresh game for each length: the pause overlay's restart.
        await p.tapRef(REF.practice.pause);
        await p.page.waitForTimeout(300);
        await p.tapRef(REF.pause.restart);
        await p.page.waitForTimeout(600);
        await p.frames(5);
      }
      const { interval } = await p.page.evaluate(() => window.dartsStats());
      console.log(`# CPU / ${rate}: ${(1000 / interval.mean).toFixed(0)} frames a second`);
    }
    await s.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    console.log(`# ${thrown} of ${all} flicks thrown, ${same} of them in the region of the shortest from their rest` +
                (rows.length ? `; ${rows.join('; ')}` : ''));
    assert.ok(same * 100 >= thrown * 95, `${same} of ${thrown} in the region of the shortest flick:\n  ${rows.join('\n  ')}`);
    assert.ok(thrown * 100 >= all * 90, `${thrown} of ${all} thrown:\n  ${rows.join('\n  ')}`);
  }));

// tools/aim-search prints the release points (reference pixels of the 800 x 1280 layout from
// the top left) that the native tests find in the same scenes; the held dart's offset scales
// with the screen, so they hold on a canvas of any size. This one is 400 x 640 pixels, a quarter
// of the pixels to draw, so that a busy machine still answers touches within a frame or two.
const CANVAS = { contextOptions: { viewport: { width: 400, height: 640 }, deviceScaleFactor: 1 } };

// Throws a dart from a finger at (x, y) of the reference layout; the game's hit line. The
// finger rests on the point, flicks up 6 reference pixels and lifts 8 to 50 ms later, the lift
// an event of its own, as phones send it: the dart leaves from the point, where the flick
// began. Every throw counts: none is tried again.
const LIFTS = [8, 17, 33, 50, 25, 12];
let throws = 0;
async function throwFrom(p, [x, y], what = HIT) {
  const mark = p.mark();
  await p.touchDown(x / 2, y / 2);
  await p.flickUp(x / 2, y / 2, 3, 1, LIFTS[throws++ % LIFTS.length]);
  return (await p.waitFor(what, { from: mark, timeout: 3000 })).text;
}

// A phone's page of 412 x 915 CSS pixels, drawn at one device pixel each so that a busy machine
// keeps up with a whole game's throws.
const PHONE_1X = { contextOptions: { deviceScaleFactor: 1 } };

test('a new player\'s first minute on a phone: the coach, a held dart clear of the finger, callouts', LIMIT, () =>
  withGame(PHONE_1X, async (p) => {
    await startPractice(p);
    await p.frames(10);
    await p.screenshot('first-coach.png');

    // A dart held: a fingertip drawn where the finger is, to its size on a phone 69 mm wide
    // (16 mm across, its top 8 mm above the touch).
    const [fx, fy] = p.css(400, 930);
    await p.touchDown(fx, fy);
    await p.frames(5);
    const mm = p.page.viewportSize().width / 69;
    await p.page.evaluate(({ fx, fy, mm }) => {
      const d = document.createElement('div');
      d.id = 'fingertip';
      Object.assign(d.style, { position: 'fixed', left: `${fx - 8 * mm}px`, top: `${fy - 8 * mm}px`, width: `${16 * mm}px`,
        height: `${60 * mm}px`, borderRadius: `${8 * mm}px ${8 * mm}px 0 0`, pointerEvents: 'none',
        background: 'linear-gradient(#e8b48f, #c98e6c)' });
      document.body.appendChild(d);
    }, { fx, fy, mm });
    await p.screenshot('first-held.png');
    await p.page.evaluate(() => document.getElementById('fingertip').remove());
    const s = await p.cdp();
    await s.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });  // put back
    await p.page.waitForTimeout(300);

    // The treble 20's finger on this screen (tools/aim-search practiceGame 412x915, CSS pixels):
    // a rest there, a flick 5 pixels up, the lift 17 ms later.
    const t20 = async () => {
      const mark = p.mark();
      await p.touchDown(198.3, 493.9);
      await p.flickUp(198.3, 493.9, 5, 1, 17);
      return (await p.waitFor(HIT, { from: mark, timeout: 3000 })).text;
    };
    assert.equal(await t20(), 'Triple 20');
    await p.page.waitForTimeout(250);
    await p.screenshot('first-triple.png');
    assert.equal(await t20(), 'Triple 20');
    assert.equal(await t20(), 'Triple 20');
    await p.waitFor('***NextTurn***   121');
    await p.page.waitForTimeout(1500);
    assert.equal(await t20(), 'Triple 20');
    assert.equal(await t20(), 'Triple 20');
    // 1 left: a sixth treble 20 busts, and the score goes back to the turn's 121.
    const bust = p.mark();
    assert.equal(await t20(), 'Triple 20');
    await p.page.waitForTimeout(250);
    await p.screenshot('first-bust.png');
    await p.waitFor('***NextTurn***   121', { from: bust });
    // The callouts and the coach are the screen's, never the log's.
    assert.ok(!p.texts().some((t) => /TRIPLE|BUST|FLICK UP|TOTAL \d|CHECKOUT/.test(t)));
  }));

// The phone's vibration as the page would ask for it, said on the console instead.
const VIBRATE = () => {
  Object.defineProperty(navigator, 'vibrate', { configurable: true, value: (ms) => { console.info(`vibrate ${ms}`); return true; } });
};

test('practice 301 played down to zero by touch reaches the result screen, pulsing at each dart and kept in the history', LIMIT, () =>
  withGame({ ...CANVAS, initScript: VIBRATE }, async (p) => {
    await startPractice(p);
    const aims = { T20: [385, 645], 1: [452, 605] };
    const throwAt = (region) => throwFrom(p, aims[region]);
    const hits = [];
    // The three darts of a turn from one point: each flies through the ones before it.
    for (let i = 0; i < 3; ++i) hits.push(await throwAt('T20'));
    await p.waitFor('***NextTurn***   121');
    await p.page.waitForTimeout(1500);  // the board clears a second later
    hits.push(await throwAt('T20'), await throwAt('T20'), await throwAt(1));
    assert.deepEqual(hits, ['Triple 20', 'Triple 20', 'Triple 20', 'Triple 20', 'Triple 20', 'you got 1pts']);
    await p.waitFor('scene: win');
    await p.frames(10);
    assert.equal(p.count(/^vibrate \d+$/), 6, 'a short pulse for each dart that landed');
    await p.screenshot('result.png');
    // The game is kept in the history's own IndexedDB record, beside the settings' record.
    const read = () => p.page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('/persist');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const get = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/persist/settings.history');
        get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
        get.onerror = () => reject(get.error);
      };
    }));
    let kept = null;
    for (let i = 0; i < 20 && !kept; ++i) {  // the page puts the record back a moment after the write
      kept = await read();
      if (!kept) await p.page.waitForTimeout(150);
    }
    assert.match(kept ?? '', /^darts-record 1 history /);
    assert.match(kept, /\ng001 x01 practice 3 1 6 301 180 121\n/);
  }));

// The x01 match scenes' release points (tools/aim-search pVp, 800 x 1280): the first two darts
// of a turn, and the third of a two-player turn, which has its own impulse.
const MATCH_T20 = [385, 645], MATCH_T20_THIRD = [385, 653];

// From the welcome screen to the two players' names, typed by touch and keyboard (`between`
// runs after the first); the field lets go of the keyboard at the end.
async function typeNames(p, first, second, between = async () => {}) {
  await p.toNameEntry();
  await p.page.waitForTimeout(200);
  await p.tapRef(REF.getNames.p1);
  await p.page.waitForTimeout(200);
  await p.page.keyboard.type(first);
  await between();
  await p.tapRef(REF.getNames.p2);
  await p.page.waitForTimeout(200);
  await p.page.keyboard.type(second);
  await p.page.keyboard.press('Enter');
  await p.page.waitForTimeout(200);
}

test('two players by touch: names typed, three darts each, the board handed over', LIMIT, () =>
  withGame(CANVAS, async (p) => {
    await typeNames(p, 'Ann', 'Bob');
    await p.tapRef(REF.getNames.submit);
    await p.waitFor('Player 2 -> Bob');
    await p.waitFor('scene: selectGame');
    await p.tapRef(REF.selectGame.x301);
    await p.waitFor('scene: pVp');
    await p.frames(10);

    const hits = [];
    for (const [x, y] of [[MATCH_T20[0] - 8, MATCH_T20[1]], MATCH_T20, [MATCH_T20_THIRD[0] + 8, MATCH_T20_THIRD[1]]])
      hits.push(await throwFrom(p, [x, y]));
    assert.deepEqual(hits, ['Triple 20', 'Triple 20', 'Triple 20']);
    const mark = p.mark();
    await p.waitFor('wait run', { from: mark });
    await p.waitFor('***NextTurn***', { from: mark });
    await p.frames(10);
    await p.screenshot('pvp-player2.png');
    // Bob's turn: his first dart counts against his own 301.
    assert.equal(await throwFrom(p, MATCH_T20), 'Triple 20');
    assert.ok(p.since(mark).some((l) => l.text === 'turn : 1'));
  }));

// The page carries the font of the game's own texts; the whole font (the names' other
// scripts) comes only when a name needs it, and its letters then appear where the name is.
// (The service worker refused, as it would keep the font from the first visit on.)
const NO_WORKER = () => {
  ServiceWorkerContainer.prototype.register = () => Promise.reject(new DOMException('refused', 'SecurityError'));
};

// Holds the page's requests for the whole font until release(), counting them.
async function holdFont(p) {
  const hold = { asked: 0 };
  const held = new Promise((r) => { hold.release = r; });
  await p.context.route(/darts-font\.ttf/, async (route) => { ++hold.asked; await held; await route.continue(); });
  return hold;
}

// A reference rectangle [x, y, w, h] of the screen stays as it is while the whole font is held,
// and is drawn otherwise once it has come.
async function drawnAgainWithFont(p, hold, [x, y, w, h]) {
  const [x0, y0] = p.css(x, y), [x1, y1] = p.css(x + w, y + h);
  const shot = () => p.page.screenshot({ clip: { x: x0, y: y0, width: x1 - x0, height: y1 - y0 } });
  const without = await shot();
  await p.frames(10);
  assert.ok((await shot()).equals(without), 'it stays as it is while the font is on its way');
  const mark = p.mark();
  hold.release();
  await p.waitFor('darts: the whole font is here', { from: mark });
  await p.frames(90);  // the atlas's letters come a few a frame, after the screen's own work
  assert.ok(!(await shot()).equals(without), 'the Cyrillic letters are drawn once the font is here');
}

test('a name in Cyrillic brings the whole font, and its letters appear in the name field', LIMIT, () =>
  withGame({ ...CANVAS, initScript: NO_WORKER }, async (p) => {
    const hold = await holdFont(p);
    await typeNames(p, 'Ann', 'Жора', async () => {
      await p.frames(10);
      assert.equal(hold.asked, 0, 'no font fetched for the letters the page has');
    });
    await p.frames(10);  // (the field has let go of the keyboard: no blinking caret)
    assert.equal(hold.asked, 1, 'the whole font asked for once');
    await drawnAgainWithFont(p, hold, REF.getNames.p2);
    await p.screenshot('names-cyrillic.png');
  }));

// The font parser trusts its bytes: a file cut short on the way is refused, and the game plays on.
test('a whole font cut short on the way is not handed to the game', LIMIT, () =>
  withGame({ ...CANVAS, initScript: NO_WORKER }, async (p) => {
    await p.context.route(/darts-font\.ttf/, async (route) => {
      const res = await route.fetch();
      await route.fulfill({ response: res, body: (await res.body()).subarray(0, 5000) });
    });
    await typeNames(p, 'Ann', 'Жора');
    await p.waitFor(/^darts: the whole font did not load \(5000 bytes, not \d+\); names keep placeholders$/);
    await p.tapRef(REF.getNames.submit);
    await p.waitFor('scene: selectGame');
  }));

// A picture the game paints with a name in it (Cricket's mark board labels its rows with the
// players' names) while the whole font is still on its way is painted again once it is here.
test('a Cyrillic name painted before the whole font came is painted again when it comes', LIMIT, () =>
  withGame({ ...CANVAS, initScript: NO_WORKER }, async (p) => {
    const hold = await holdFont(p);
    await typeNames(p, 'Ann', 'Жора');
    await p.tapRef(REF.getNames.submit);
    await p.waitFor('scene: selectGame');
    await p.tapRef(REF.selectGame.cricket);
    await p.waitFor('scene: cricket');
    await p.frames(30);
    await drawnAgainWithFont(p, hold, [60, 995, 280, 95]);  // the rows' labels: the names
    await p.screenshot('cricket-cyrillic.png');
  }));

test('against the bot on the page: the bot plays its first turn and hands the board back', LIMIT, () =>
  withGame(CANVAS, async (p) => {
    await p.startGame('pvb', 'x301', 'pVb');
    for (const dx of [-8, 0, 8]) await throwFrom(p, [MATCH_T20[0] + dx, MATCH_T20[1]]);
    const mark = p.mark();
    await p.waitFor('1 false 2 true', { from: mark });
    // A touch during the bot's turn picks up nothing.
    await p.page.waitForTimeout(1000);
    await p.touchDown(200, 500);
    await p.flickUp(200, 500, 20, 1);
    await p.waitFor('Ready to hit', { from: mark, timeout: 5000 });
    await p.page.waitForTimeout(300);
    await p.screenshot('pvb-bot.png');
    await p.waitFor('naaaa', { from: mark, timeout: 20000 });
    await p.waitFor('2 false 1 true', { from: mark, timeout: 5000 });
    const lines = p.since(mark).map((l) => l.text);
    assert.equal(lines.filter((t) => t === 'Ready to hit').length, 3);
    assert.equal(lines.filter((t) => /^turn : /.test(t)).length, 0, 'no dart of the player during the bot\'s turn');
    // The player's turn again.
    const back = p.mark();
    await throwFrom(p, MATCH_T20);
    assert.ok(p.since(back).some((l) => l.text === 'turn : 1'));
  }));

// A Cricket hit message of the game's dart (the region's name, or the bulls' and the boundary's).
const CRICKET_HIT = /^([DT] ?\d+|\d+|(Inner|Outer) Bull +-> \d+pts|Boundary \|\| No score|Miss)$/;

test('practice Cricket by touch: a dart on 20 and the mark board changing', LIMIT, () =>
  withGame(CANVAS, async (p) => {
    await p.startGame('practice', 'cricket', 'cricket');
    // Player 1's symbol for 20 on the mark board (reference (355, 1015), 35 x 35 at the most).
    const [cx, cy] = p.css(350, 1010);
    const [cw, ch] = p.css(45, 45);
    const cell = { x: cx, y: cy, width: cw, height: ch };
    const before = await p.page.screenshot({ clip: cell });
    assert.equal(await throwFrom(p, MATCH_T20, CRICKET_HIT), 'T20');
    await p.frames(10);
    assert.notDeepEqual(await p.page.screenshot({ clip: cell }), before, 'the mark board shows the marks');
    await p.screenshot('cricket-practice.png');
    // The second dart, a single 20 in its own sector, and the turn goes on.
    const mark = p.mark();
    assert.equal(await throwFrom(p, [MATCH_T20[0], 594], CRICKET_HIT), '20');
    assert.ok(p.since(mark).some((l) => l.text === 'turn : 2'));
  }));

test('with a mouse on a desktop window: one click is one press', LIMIT, () =>
  withGame({ contextOptions: { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false } },
    async (p) => {
      // A landscape window shows the game in a phone-shaped column in its middle.
      const colW = 800 * 0.5625, left = (1280 - colW) / 2;
      const at = ([x, y, w, h]) => [left + (x + w / 2) * colW / 800, (y + h / 2) * 800 / 1280];
      await p.settle();
      await p.page.mouse.click(...at(REF.welcome.play));
      await p.waitFor('scene: mainMenu');
      await p.settle();
      await p.page.mouse.click(...at(REF.mainMenu.practice));
      await p.waitFor('scene: selectGame');
      await p.settle();
      await p.page.mouse.click(...at(REF.selectGame.x301));
      await p.waitFor('scene: practiceGame');
      await p.frames(10);
      const mark = p.mark();
      await p.page.mouse.click(...at([400, 1000, 0, 0]));
      await p.page.waitForTimeout(400);
      assert.equal(p.since(mark).filter((l) => l.text === 'turn++').length, 1);
      assert.equal(p.count('*** Play ***'), 1);
    }));

test('the back gesture opens the exit prompt; Yes leaves a closing screen', LIMIT, () => withGame({}, async (p) => {
  await p.tapRef(REF.welcome.empty);  // the first gesture: now the page has a history entry
  await p.page.waitForTimeout(200);
  const before = p.page.url();
  await p.page.goBack();
  await p.page.waitForTimeout(300);
  assert.equal(p.page.url(), before, 'still on the game');
  await p.screenshot('exit-prompt.png');
  await p.tapRef(REF.exitPrompt.yes);
  await p.waitFor('Exit');
  await p.waitFor('darts: closed');
  await p.page.waitForTimeout(200);
  await p.screenshot('closed.png');
  const shown = await p.page.evaluate(() => ({
    message: document.getElementById('message').hidden ? '' : document.getElementById('message').innerText,
    canvas: !document.getElementById('canvas').hidden,
  }));
  assert.match(shown.message, /Thanks for playing/);
  assert.equal(shown.canvas, false);
}));

test('name entry: the hidden input takes the keyboard and its typing reaches the fields', LIMIT, () =>
  withGame({}, async (p) => {
    await p.toNameEntry();
    await p.page.waitForTimeout(200);
    const focused = () => p.page.evaluate(() => document.activeElement && document.activeElement.id);

    await p.tapRef(REF.getNames.p1);
    await p.page.waitForTimeout(200);
    assert.equal(await focused(), 'text', 'the field has the keyboard');
    await p.page.keyboard.type('Annabel');  // the field keeps 5 characters
    await p.page.keyboard.press('Backspace');
    await p.tapRef(REF.getNames.p2);
    await p.page.waitForTimeout(200);
    await p.page.keyboard.type('Bö');
    await p.page.keyboard.press('Enter');  // Return takes the keyboard away
    await p.page.waitForTimeout(200);
    assert.notEqual(await focused(), 'text');
    await p.tapRef(REF.getNames.submit);
    await p.waitFor('Player 1 -> Anna');
    await p.waitFor('Player 2 -> Bö');
  }));

test('a link opens a new tab that has no hold on the game', LIMIT, () => withGame({}, async (p) => {
  const tab = p.context.waitForEvent('page');
  await p.tapRef([645, 570, 125, 125]);  // more games: a web link
  const opened = await tab;
  await opened.waitForLoadState().catch(() => {});
  assert.equal(await opened.evaluate(() => window.opener), null);
  assert.equal(p.refused.length, 1, 'the link was asked for (and refused here: no network)');
  assert.match(p.refused[0], /^https:\/\//);
}));

test('a lost WebGL context gets a message, not a frozen picture', LIMIT, () => withGame({}, async (p) => {
  await p.tapRef(REF.welcome.empty);
  await p.page.evaluate(() =>
    document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context').loseContext());
  await p.waitFor('darts: the WebGL context was lost');
  const text = await p.page.evaluate(() => document.getElementById('message').innerText);
  assert.match(text, /Reload/);
}));

test('a game that cannot open its WebGL 2 context says so', LIMIT, async () => {
  // The page's own early request for the context is answered; the game's (the runtime's, the
  // one that names a WebGL version) is refused.
  const p = await Phone.open(browser, url, {
    initScript: () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, attrs, ...rest) {
        return this.id === 'canvas' && /webgl/.test(kind) && attrs && 'majorVersion' in attrs
          ? null : get.call(this, kind, attrs, ...rest);
      };
    },
  });
  try {
    const line = await p.waitFor(/^darts: the game could not start/);
    assert.match(line.text, /OpenGL ES 3/);
    const text = await p.page.evaluate(() => document.getElementById('message').innerText);
    assert.match(text, /could not start/);
  } finally {
    await p.close();
  }
});

test('without WebGL 2 the page says why instead of staying blank', LIMIT, async () => {
  const p = await Phone.open(browser, url, {
    initScript: () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    },
  });
  try {
    await p.waitFor('darts: WebGL 2 is not available');
    await p.screenshot('no-webgl2.png');
    const text = await p.page.evaluate(() => document.getElementById('message').innerText);
    assert.match(text, /WebGL 2/);
  } finally {
    await p.close();
  }
});
