// The site's build (web/site/build.mjs) while the site is served: a page of a new build never
// gets the old build's bytes under the new build's name, whatever moment it asks.
//
//   node --test web/tests/site.test.mjs
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { after, test } from 'node:test';
import { serve } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const buildScript = path.join(here, '..', 'site', 'build.mjs');
const dir = mkdtempSync(path.join(tmpdir(), 'darts-site-build-'));
after(() => rmSync(dir, { recursive: true, force: true }));

const hash = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

// What emcc would leave: a script, a module of its own bytes, the whole font.
function emccOutput(name, wasm) {
  const out = path.join(dir, name);
  mkdirSync(out);
  writeFileSync(path.join(out, 'darts.js'), `var Module = typeof Module != 'undefined' ? Module : {}; console.log('${name}');\n`);
  writeFileSync(path.join(out, 'darts.wasm'), wasm);
  writeFileSync(path.join(out, 'darts-font.ttf'), Buffer.from('font'));
  return out;
}

async function build(emcc, site) {
  const { stdout } = await promisify(execFile)(process.execPath, [buildScript, emcc, site], {
    env: { ...process.env, NODE_PATH: '/usr/share/nodejs' },
  });
  return stdout.match(/site: version ([0-9a-f]+)/)[1];
}

test('a rebuild while serving: each build\'s name brings that build\'s bytes or a later one\'s', { timeout: 300_000 }, async () => {
  const site = path.join(dir, 'web');
  const builds = [];  // in order: the bytes of each build's darts.wasm
  for (let k = 0; k < 4; ++k) builds.push(Buffer.concat([Buffer.alloc(40_000, k), randomBytes(20_000)]));
  const emccs = builds.map((w, k) => emccOutput(`emcc${k}`, w));
  const versions = [await build(emccs[0], site)];
  const { server, url } = await serve({ root: site, port: 0 });
  try {
    const seen = [];  // [version asked for, hash of the bytes got]
    let building = true;
    const poll = (async () => {
      while (building) {
        const page = await fetch(url).then((r) => (r.ok ? r.text() : ''), () => '');
        const v = /data-version="([0-9a-f]+)"/.exec(page)?.[1];
        if (!v) continue;
        // An answer cut short or that does not decode counts as wrong bytes.
        const got = await fetch(new URL(`darts.wasm?v=${v}`, url), { headers: { 'accept-encoding': 'br' } })
          .then(async (r) => (r.ok ? hash(Buffer.from(await r.arrayBuffer())) : null), () => 'damaged');
        if (got) seen.push([v, got]);
      }
    })();
    for (let k = 1; k < builds.length; ++k) versions.push(await build(emccs[k], site));
    building = false;
    await poll;

    const order = new Map(versions.map((v, k) => [v, k]));
    const late = seen.filter(([v, h]) => {
      const k = order.get(v);
      return !builds.slice(k).some((w) => hash(w) === h);
    });
    assert.ok(seen.length > 20, `${seen.length} requests during the builds`);
    assert.equal(late.length, 0, `${late.length} of ${seen.length} got an earlier build's bytes`);
    assert.ok(seen.some(([v]) => v === versions.at(-1)), 'the last build was seen');
    assert.deepEqual(readdirSync(dir).filter((f) => f.startsWith('web.')), [], 'nothing left beside the site');
  } finally {
    server.close();
  }
});
