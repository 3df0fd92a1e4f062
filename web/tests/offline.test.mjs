// The page as a host serves it and as a phone keeps it: compressed files with validators, the
// build's files kept long, a service worker that keeps them for playing offline, a new build
// that replaces the old one on the next start, an installable manifest with its icons, and a
// game that still plays where service workers are refused.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { serve } from '../serve.mjs';
import { HIT, Phone, REF, launch, site } from './harness.mjs';

const LIMIT = { timeout: 120_000 };
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// A copy of the site served on its own port, so a test can put a new build in its place.
async function servedCopy() {
  const root = mkdtempSync(path.join(os.tmpdir(), 'darts-site-'));
  cpSync(site, root, { recursive: true });
  const { server, url } = await serve({ root, host: '127.0.0.1', port: 0 });
  return { root, url, close: () => { server.close(); rmSync(root, { recursive: true, force: true }); } };
}

// A phone on a fresh copy of the site: the body runs, the page must have thrown nothing, and
// the phone and the copy go whatever happens.
async function withServedCopy(body) {
  const copy = await servedCopy();
  const p = await Phone.open(browser, copy.url);
  try {
    await body(p, copy);
    assert.deepEqual(p.errors, []);
  } finally {
    await p.close();
    copy.close();
  }
}

async function throwDart(p, from) {
  const [x, y] = p.css(400, 1000);
  await p.touchDown(x, y);
  await p.flickUp(x, y);
  return p.waitFor(HIT, { from, timeout: 5000 });
}

test('the files come compressed with validators; the versioned ones are kept a year, the page is asked about each time', LIMIT, async () => {
  const copy = await servedCopy();
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    const seen = new Map();
    page.on('response', async (r) => seen.set(new URL(r.url()).pathname + new URL(r.url()).search, await r.allHeaders()));
    await page.goto(copy.url);
    await page.waitForFunction(() => window.dartsStats && window.dartsStats().frames > 0);
    const version = readFileSync(path.join(copy.root, 'index.html'), 'utf8').match(/data-version="([0-9a-f]+)"/)[1];
    for (const [file, long] of [['/', false], [`/darts-page.js?v=${version}`, true], [`/darts.js?v=${version}`, true],
                                [`/darts.wasm?v=${version}`, true]]) {
      const h = seen.get(file);
      assert.ok(h, `${file} was loaded`);
      assert.equal(h['content-encoding'], 'br', `${file} comes as Brotli`);
      assert.ok(h.etag && h['last-modified'], `${file} has validators`);
      assert.equal(h['cache-control'], long ? 'public, max-age=31536000, immutable' : 'no-cache', file);
    }
    assert.ok(!seen.has('/darts.data'), "the font of the game's own texts comes inside the .wasm, not as a file of its own");
    // Asked again, an unchanged file is not sent again.
    const again = await fetch(copy.url, { headers: { 'if-none-match': seen.get('/').etag, 'accept-encoding': 'br' } });
    assert.equal(again.status, 304);
  } finally {
    await context.close();
    copy.close();
  }
});

test('installable: the service worker controls the page, and the manifest has its icons', LIMIT, () => withServedCopy(async (p, copy) => {
  await p.waitFor('darts: kept for offline play');
  const mark = p.mark();
  await p.page.reload();
  await p.waitFor(/^frame 1 /, { from: mark });
  assert.ok(await p.page.evaluate(() => !!navigator.serviceWorker.controller), 'the worker serves the page');
  const manifest = await p.page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.start_url, './');
  const wanted = [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']];
  for (const [sizes, purpose] of wanted) {
    const icon = manifest.icons.find((i) => i.sizes === sizes && i.purpose === purpose);
    assert.ok(icon, `an icon of ${sizes} for ${purpose}`);
    const png = readFileSync(path.join(copy.root, icon.src));
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, sizes, icon.src);
  }
}));

test('a second visit with the network cut starts, reaches the practice game and throws a dart', LIMIT, () => withServedCopy(async (p) => {
  await p.waitFor('darts: kept for offline play');
  await p.context.setOffline(true);
  const mark = p.mark();
  await p.page.reload();
  await p.waitFor(/^frame 1 /, { from: mark });
  await p.startGame('practice', 'x301', 'practiceGame', { from: mark });
  const hit = await throwDart(p, mark);
  console.log(`# offline, the dart: ${hit.text}`);
  await p.screenshot('offline-practice.png');
  // The whole font too, which the page fetches only for a name in another script.
  const version = (p.lines.find((l) => l.text.startsWith('darts: build ')) || { text: '' }).text.split(' ')[2];
  const font = await p.page.evaluate(async (v) => (await fetch(`darts-font.ttf?v=${v}`)).status, version);
  assert.equal(font, 200, 'the whole font is kept for offline play');
}));

test('a new build is picked up on the next start, and then plays offline too', LIMIT, () => withServedCopy(async (p, copy) => {
  const old = (await p.waitFor(/^darts: build /)).text.split(' ')[2];
  await p.waitFor('darts: kept for offline play');
  await p.tapRef(REF.welcome.sound);  // a setting made under the old build
  await p.waitFor('*** Vol ***');
  await p.waitFor('settings: saved');

  // The new build: another version in the page and the worker (the files it names are the
  // same bytes here, which the worker cannot tell).
  const fresh = 'b' + old.slice(1).split('').reverse().join('');
  for (const f of ['index.html', 'sw.js']) {
    const file = path.join(copy.root, f);
    writeFileSync(file, readFileSync(file, 'utf8').replaceAll(old, fresh));
    rmSync(`${file}.br`), rmSync(`${file}.gz`);
  }
  let mark = p.mark();
  await p.page.reload();
  await p.waitFor(`darts: build ${fresh}`, { from: mark });
  await p.waitFor(/^frame 1 /, { from: mark });
  await p.waitFor('settings: vol=1', { from: mark });
  await p.waitFor('darts: kept for offline play', { from: mark });
  const caches = await p.page.evaluate(() => caches.keys());
  assert.deepEqual(caches, [`darts-${fresh}`], 'the old build\'s files are gone');

  await p.context.setOffline(true);
  mark = p.mark();
  await p.page.reload();
  await p.waitFor(`darts: build ${fresh}`, { from: mark });
  await p.waitFor(/^frame 1 /, { from: mark });
}));

test('a kept file that was damaged is fetched again, and the next start has it whole', LIMIT, () => withServedCopy(async (p) => {
  const version = (await p.waitFor(/^darts: build /)).text.split(' ')[2];
  await p.waitFor('darts: kept for offline play');
  const wasm = `darts.wasm?v=${version}`;
  const keptSize = (url) => p.page.evaluate(async (url) => {
    const hit = await (await caches.open((await caches.keys())[0])).match(url);
    return hit ? (await hit.arrayBuffer()).byteLength : -1;
  }, url);
  const size = await keptSize(wasm);
  // The kept darts.wasm cut short and spoilt, as a full disk or a dropped connection leaves it.
  await p.page.evaluate(async (url) => {
    const cache = await caches.open((await caches.keys())[0]);
    await cache.put(url, new Response(new Uint8Array(1000).fill(7), { headers: { 'Content-Type': 'application/wasm' } }));
  }, wasm);
  let mark = p.mark();
  await p.page.reload();
  // That start may fail on the damaged file; meanwhile the worker fetches it again.
  const deadline = Date.now() + 20_000;
  while ((await keptSize(wasm)) !== size && Date.now() < deadline) await p.page.waitForTimeout(100);
  assert.equal(await keptSize(wasm), size, 'the kept file is whole again');
  p.errors.length = 0;
  mark = p.mark();
  await p.page.reload();
  await p.waitFor(/^frame 1 /, { from: mark });
  await p.tapRef(REF.welcome.play);
  await p.waitFor('scene: mainMenu', { from: mark });
}));

test('where service workers are refused the game still starts and plays', LIMIT, async () => {
  const initScript = () => {
    ServiceWorkerContainer.prototype.register = () => Promise.reject(new DOMException('refused', 'SecurityError'));
  };
  const p = await Phone.open(browser, (await servedCopyOnce()).url, { initScript });
  try {
    await p.waitFor(/^frame 1 /);
    await p.waitFor(/^darts: offline play unavailable \(refused\)$/);
    await p.tapRef(REF.welcome.play);
    await p.waitFor('scene: mainMenu');
    assert.deepEqual(p.errors, []);
  } finally {
    await p.close();
  }
});

// One copy for the tests that only read it.
let shared;
async function servedCopyOnce() {
  shared ??= await servedCopy();
  return shared;
}
after(() => shared?.close());
