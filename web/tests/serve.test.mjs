// The site's server (web/serve.mjs) on a folder of its own: it keeps to its root, links
// included; it lives through files that vanish while it serves them (a rebuild); it answers
// validators of both kinds and names the methods it allows.
//
//   node --test web/tests/serve.test.mjs
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, unlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { brotliCompressSync } from 'node:zlib';
import { serve } from '../serve.mjs';

// A server that stops answering fails its test instead of holding up the run.
const LIMIT = { timeout: 60_000 };

let dir, root, server, url;

before(async () => {
  dir = mkdtempSync(path.join(tmpdir(), 'darts-serve-'));
  root = path.join(dir, 'site');
  mkdirSync(path.join(root, 'inner'), { recursive: true });
  mkdirSync(path.join(dir, 'outside'));
  writeFileSync(path.join(dir, 'outside', 'secret.txt'), 'secret');
  writeFileSync(path.join(root, 'index.html'), '<p>page</p>');
  writeFileSync(path.join(root, 'inner', 'a.js'), 'inner');
  symlinkSync('/etc/passwd', path.join(root, 'passwd'));
  symlinkSync(path.join(dir, 'outside'), path.join(root, 'out'));
  symlinkSync('../outside/secret.txt', path.join(root, 'secret.txt'));
  symlinkSync('inner/a.js', path.join(root, 'link.js'));  // inside the root: served
  writeFileSync(path.join(root, 'page.js'), 'plain');
  symlinkSync(path.join(dir, 'outside', 'secret.txt'), path.join(root, 'page.js.br'));  // a twin outside
  ({ server, url } = await serve({ root, port: 0 }));
});

after(() => {
  server?.close();
  rmSync(dir, { recursive: true, force: true });
});

const get = (p, headers = {}, method = 'GET') => fetch(new URL(p, url), { method, headers });

test('nothing outside the root is served, through a symbolic link either', LIMIT, async () => {
  for (const p of ['/passwd', '/out/secret.txt', '/secret.txt', '/..%2foutside/secret.txt', '/%2e%2e/outside/secret.txt']) {
    const r = await get(p);
    assert.equal(r.status, 404, p);
    assert.doesNotMatch(await r.text(), /secret|root:/, p);
  }
  const inside = await get('/link.js');
  assert.equal(inside.status, 200);
  assert.equal(await inside.text(), 'inner');
  // A twin that leads outside is passed over for the file itself.
  const twin = await get('/page.js', { 'accept-encoding': 'br' });
  assert.equal(twin.headers.get('content-encoding'), null);
  assert.equal(await twin.text(), 'plain');
});

test('a compressed twin that comes and goes while it is served: every answer whole, the server alive', LIMIT, async () => {
  const file = path.join(root, 'game.js'), twin = `${file}.br`;
  const text = 'x'.repeat(50_000);
  writeFileSync(file, text);
  const brotli = brotliCompressSync(Buffer.from(text));
  let flipping = true, flips = 0;
  const flipper = (async () => {
    while (flipping) {
      writeFileSync(twin, brotli);
      await new Promise((r) => setImmediate(r));
      unlinkSync(twin);
      ++flips;
      await new Promise((r) => setImmediate(r));
    }
  })();
  const answers = { br: 0, plain: 0 };
  for (let round = 0; round < 20; ++round) {
    const got = await Promise.all(Array.from({ length: 20 }, () => get('/game.js', { 'accept-encoding': 'br' })));
    for (const r of got) {
      assert.equal(r.status, 200);
      assert.equal(await r.text(), text, 'decoded whole, in the encoding it names');
      ++answers[r.headers.get('content-encoding') === 'br' ? 'br' : 'plain'];
    }
  }
  flipping = false;
  await flipper;
  assert.ok(flips > 10, `the twin came and went ${flips} times`);
  assert.equal((await get('/index.html')).status, 200, 'still serving');
});

test('If-Modified-Since and If-None-Match: 304 for an unchanged file, 200 once it changed', LIMIT, async () => {
  const file = path.join(root, 'inner', 'a.js');
  utimesSync(file, new Date('2026-06-01T10:00:00.700Z'), new Date('2026-06-01T10:00:00.700Z'));
  const first = await get('/inner/a.js');
  const lastModified = first.headers.get('last-modified');
  assert.equal(lastModified, 'Mon, 01 Jun 2026 10:00:00 GMT');
  const cases = [
    [{ 'if-modified-since': lastModified }, 304],
    [{ 'if-modified-since': 'Tue, 01 Jun 2027 00:00:00 GMT' }, 304],
    [{ 'if-modified-since': 'Sun, 31 May 2026 10:00:00 GMT' }, 200],
    [{ 'if-modified-since': 'not a date' }, 200],
    [{ 'if-none-match': first.headers.get('etag') }, 304],
    // If-None-Match decides when both are given.
    [{ 'if-none-match': '"other"', 'if-modified-since': lastModified }, 200],
  ];
  for (const [headers, status] of cases) {
    const r = await get('/inner/a.js', headers);
    assert.equal(r.status, status, JSON.stringify(headers));
    assert.equal(await r.text(), status === 200 ? 'inner' : '');
  }
  utimesSync(file, new Date('2026-06-02T10:00:00Z'), new Date('2026-06-02T10:00:00Z'));
  assert.equal((await get('/inner/a.js', { 'if-modified-since': lastModified })).status, 200);
});

test('a method other than GET and HEAD gets 405 with the methods allowed', LIMIT, async () => {
  for (const method of ['POST', 'PUT', 'DELETE']) {
    const r = await get('/index.html', {}, method);
    assert.equal(r.status, 405, method);
    assert.equal(r.headers.get('allow'), 'GET, HEAD');
  }
  const head = await get('/index.html', {}, 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.headers.get('content-length'), '11');
});
