// The last step of the browser build: turns what emcc wrote (darts.js, darts.wasm, with the
// whole font subset darts-font.ttf beside them) and the page of web/ into the site that is served.
//
//   NODE_PATH=/usr/share/nodejs node web/site/build.mjs EMCC_DIR SITE_DIR
//
// - The scripts (emcc's darts.js, the page's darts-page.js) are minified with terser (Debian's
//   node-terser, found through NODE_PATH): names shortened (darts.js's top-level ones too), dead
//   code dropped; the names other scripts use (Module and what it holds) stay as they are.
// - Every file the page loads gets the build's version in its address (darts.js?v=...), so a
//   server may let browsers keep it for a year; index.html and sw.js, which name the version,
//   are the only files a browser must ask about again (see web/serve.mjs and the README).
// - index.html learns the version and the sizes of what it loads (for its loading bar), and
//   preloads darts.wasm and darts.js, so that both are on their way before any script runs.
// - sw.js, the service worker, lists the files of this version to keep for playing offline,
//   with the size and hash of each.
// - The icons are drawn (web/site/icons.mjs), once.
// - Each file that compresses is written beside itself as .br (Brotli, quality 11) and .gz
//   (gzip -9), for servers that send the compressed file as it is.
// - The site is made whole in a folder beside SITE_DIR and then put in its place with a rename,
//   so a server never sends a file of one build under a name of the other (the page of the new
//   build with the old build's twins); it is the old site or the new one, whole.
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { icon, png } from './icons.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.dirname(here);
const [emcc, site] = process.argv.slice(2);
if (!emcc || !site || !existsSync(path.join(emcc, 'darts.wasm'))) {
  console.error('usage: node web/site/build.mjs EMCC_DIR SITE_DIR   (EMCC_DIR: darts.js, darts.wasm and darts-font.ttf)');
  process.exit(2);
}
// The folder the site is made in, beside the one it replaces; what a build that was stopped
// left there goes first.
const final = path.resolve(site);
const parent = path.dirname(final), base = path.basename(final);
mkdirSync(parent, { recursive: true });
const alive = (pid) => { try { return process.kill(pid, 0), true; } catch (e) { return e.code === 'EPERM'; } };
for (const f of readdirSync(parent)) {
  const m = f.startsWith(`${base}.`) && /^\.(making|old)-(\d+)$/.exec(f.slice(base.length));
  if (m && !alive(Number(m[2]))) rmSync(path.join(parent, f), { recursive: true, force: true });
}
const making = path.join(parent, `${base}.making-${process.pid}`);
mkdirSync(making);
process.on('exit', () => rmSync(making, { recursive: true, force: true }));
const { minify } = createRequire(import.meta.url)('terser');
const out = (f) => path.join(making, f);
const write = (f, data) => writeFileSync(out(f), data);

// The icons depend only on their drawing code. The page itself names only the small one (the
// tab's icon); the others are for the home screen, through the manifest.
const ICONS = [['icon-48.png', 48, false], ['icon-192.png', 192, false], ['icon-512.png', 512, false], ['icon-maskable-512.png', 512, true]];
for (const [file, size, maskable] of ICONS) {
  const drawn = path.join(final, file);
  const stale = !existsSync(drawn) || statSync(drawn).mtimeMs < statSync(path.join(here, 'icons.mjs')).mtimeMs;
  if (stale) write(file, png(size, icon(size, { maskable })));
  else copyFileSync(drawn, out(file));
}

// The files every visit loads, copied or made first; the version is a hash over all of them.
// Two passes of compression. The page's top-level names stay; in darts.js they are shortened
// and unused ones dropped too, all but Module, the one name the page and darts.js share (what
// else they share hangs on it).
const minified = async (file, toplevel) => {
  const { code } = await minify(readFileSync(file, 'utf8'), toplevel
    ? { compress: { passes: 2, toplevel: true }, mangle: { toplevel: true, reserved: ['Module'] } }
    : { compress: { passes: 2 }, mangle: true });
  return code;
};
write('darts-page.js', await minified(path.join(web, 'darts-page.js'), false));
write('darts.js', await minified(path.join(emcc, 'darts.js'), true));
copyFileSync(path.join(emcc, 'darts.wasm'), out('darts.wasm'));
copyFileSync(path.join(emcc, 'darts-font.ttf'), out('darts-font.ttf'));  // the names' scripts, when needed
write('manifest.webmanifest', readFileSync(path.join(web, 'manifest.webmanifest')));
const versioned = ['darts-page.js', 'darts.js', 'darts.wasm', 'darts-font.ttf'];
const plain = ['manifest.webmanifest', ...ICONS.map(([f]) => f)];
const hash = createHash('sha256');
for (const f of [...versioned, ...plain]) hash.update(f).update(readFileSync(out(f)));
const version = hash.digest('hex').slice(0, 12);

// What the service worker keeps: each file's address, size and SHA-256, which it checks what
// it keeps against; the page itself (asked of the network first, each time) is not checked.
const sha256 = (f) => createHash('sha256').update(readFileSync(out(f))).digest('hex');
const files = [{ url: './' }, ...[...versioned.map((f) => [f, `${f}?v=${version}`]), ...plain.map((f) => [f, f])]
  .map(([f, url]) => ({ url, size: statSync(out(f)).size, sha256: sha256(f) }))];
const fill = (text) => text
  .replaceAll('__DARTS_VERSION__', version)
  .replaceAll('__DARTS_WASM_BYTES__', String(statSync(out('darts.wasm')).size))
  .replaceAll('__DARTS_FONT_BYTES__', String(statSync(out('darts-font.ttf')).size))
  .replaceAll('__DARTS_FILES__', JSON.stringify(files));
write('index.html', fill(readFileSync(path.join(web, 'index.html'), 'utf8')));
write('sw.js', fill(readFileSync(path.join(here, 'sw.js'), 'utf8')));

// Compressed twins of everything but the pictures (PNG is compressed already).
for (const f of ['index.html', 'sw.js', ...versioned, 'manifest.webmanifest']) {
  const data = readFileSync(out(f));
  write(`${f}.br`, brotliCompressSync(data, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: data.length },
  }));
  write(`${f}.gz`, gzipSync(data, { level: 9 }));
}
// In place, whole: the old site steps aside and the new one takes its name.
const old = path.join(parent, `${base}.old-${process.pid}`);
if (existsSync(final)) renameSync(final, old);
renameSync(making, final);
rmSync(old, { recursive: true, force: true });
console.log(`site: version ${version} in ${site}`);
