// A small static file server for the browser build: GET and HEAD of the files under one folder,
// with the MIME types the page needs (application/wasm for streaming compilation), nothing
// listed. Used by tools/serve-web.sh and by the browser tests. What a static host should do
// the same way (the README says so too):
//   - a file with a .br or .gz twin beside it (web/site/build.mjs writes them) is sent as that
//     twin with Content-Encoding, when the browser accepts it (Vary: Accept-Encoding);
//   - every answer has a validator (ETag, Last-Modified), and a repeated request that still
//     matches gets 304 Not Modified without the file;
//   - an address with the build's version (?v=...) never changes: browsers keep it a year;
//     everything else (index.html, sw.js, the manifest and icons) is asked about each time;
//   - nothing outside the folder is served, through a symbolic link either (real paths are
//     compared); a file or twin that vanishes while it is looked up is a 404 or the next
//     encoding, never the end of the server; If-Modified-Since is honoured where no
//     If-None-Match is given; a 405 names the methods allowed.
//
//   node web/serve.mjs [--root DIR] [--host ADDR] [--port N]     (default 127.0.0.1:8080)
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { constants as fsConstants, promises as fs, realpathSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.ttf': 'font/ttf',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
};

// Resolves a request path to a file under root, or null (outside root, hidden, malformed).
export function resolveUnder(root, urlPath) {
  let p;
  try {
    p = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
  } catch {
    return null;
  }
  if (p.includes('\0')) return null;
  if (p.endsWith('/')) p += 'index.html';
  const full = path.resolve(root, '.' + path.posix.normalize('/' + p));
  const rel = path.relative(root, full);
  if (rel.startsWith('..') || path.isAbsolute(rel)) return null;
  if (rel.split(path.sep).some((part) => part.startsWith('.'))) return null;
  return full;
}

// The encodings an Accept-Encoding header takes, in the order we prefer them, then none.
function encodings(accept = '') {
  const taken = new Set();
  for (const part of accept.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';').map((x) => x.trim());
    const q = params.find((x) => x.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) taken.add(name);
  }
  return [...[['br', '.br'], ['gzip', '.gz']].filter(([name]) => taken.has(name)), [null, '']];
}

// The file `file` names, opened, if it lies under realRoot once every link is followed;
// null otherwise (missing, not a regular file, outside the root). The real path is opened, so
// a link swapped in meanwhile takes it nowhere else.
async function openUnder(realRoot, file) {
  let real;
  try {
    real = await fs.realpath(file);
  } catch {
    return null;
  }
  const rel = path.relative(realRoot, real);
  if (rel.startsWith('..') || path.isAbsolute(rel)) return null;
  let handle;
  try {
    handle = await fs.open(real, fsConstants.O_RDONLY | fsConstants.O_NOFOLLOW);
    const stat = await handle.stat();
    if (stat.isFile()) return { handle, stat, path: real };
  } catch { /* gone meanwhile, or not a file */ }
  await handle?.close().catch(() => {});
  return null;
}

// Whether an If-None-Match header names this ETag (or is *).
function matches(header, etag) {
  if (!header) return false;
  return header.split(',').some((t) => { t = t.trim(); return t === '*' || t === etag || t === `W/${etag}`; });
}

// Whether a file last modified at mtimeMs is no newer than an If-Modified-Since date (which has
// whole seconds).
function notModifiedSince(header, mtimeMs) {
  const since = header ? Date.parse(header) : NaN;
  return Number.isFinite(since) && Math.floor(mtimeMs / 1000) * 1000 <= since;
}

// Starts serving root; resolves to { server, url } once it listens (port 0: any free port).
export function serve({ root, host = '127.0.0.1', port = 8080, log = () => {} }) {
  const absRoot = path.resolve(root);
  realpathSync(absRoot);  // a root that is not there is refused at once
  const answer = async (req, res) => {
    const reply = (code, text, extra = {}) => {
      res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store', ...extra });
      res.end(req.method === 'HEAD' ? undefined : text + '\n');
      log(`${req.method} ${req.url} ${code}`);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return reply(405, 'method not allowed', { 'Allow': 'GET, HEAD' });
    const file = resolveUnder(absRoot, req.url || '/');
    if (!file) return reply(404, 'not found');
    // The root's real path now: a new build puts a new folder in its place.
    const realRoot = await fs.realpath(absRoot).catch(() => null);
    if (!realRoot) return reply(404, 'not found');
    // The first encoding the browser takes whose file is there (a twin that vanishes, as in a
    // rebuild while serving, gives way to the next, down to the file itself).
    const itself = await openUnder(realRoot, file);
    if (!itself) return reply(404, 'not found');
    let found = null, encoding = null;
    for (const [name, ext] of encodings(req.headers['accept-encoding'])) {
      found = ext ? await openUnder(realRoot, file + ext) : itself;
      if (found) { encoding = name; break; }
    }
    if (found !== itself) await itself.handle.close().catch(() => {});
    const { handle, stat: sentStat, path: sent } = found;
    // The validator names the bytes sent: each encoding has its own.
    const etag = '"' + createHash('sha1').update(`${sent}:${sentStat.size}:${sentStat.mtimeMs}`).digest('base64url').slice(0, 20) + '"';
    const versioned = /[?&]v=[0-9a-f]+(&|$)/.test(req.url || '');
    const headers = {
      'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
      'Cache-Control': versioned ? 'public, max-age=31536000, immutable' : 'no-cache',
      'ETag': etag,
      'Last-Modified': new Date(sentStat.mtimeMs).toUTCString(),
      'Vary': 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    // If-None-Match decides where it is given; If-Modified-Since only without it.
    const inm = req.headers['if-none-match'];
    if (inm ? matches(inm, etag) : notModifiedSince(req.headers['if-modified-since'], sentStat.mtimeMs)) {
      await handle.close().catch(() => {});
      res.writeHead(304, headers);
      log(`${req.method} ${req.url} 304`);
      return res.end();
    }
    headers['Content-Length'] = sentStat.size;
    res.writeHead(200, headers);
    log(`${req.method} ${req.url} 200${encoding ? ' ' + encoding : ''}`);
    if (req.method === 'HEAD' || sentStat.size === 0) {
      await handle.close().catch(() => {});
      return res.end();
    }
    // The bytes of the file opened: one that is replaced meanwhile is still sent whole.
    handle.createReadStream({ end: sentStat.size - 1 }).on('error', () => res.destroy()).pipe(res);
  };
  // Nothing a request meets ends the server: what was not foreseen is a 500 (or a cut answer).
  const server = createServer((req, res) => answer(req, res).catch((e) => {
    log(`${req.method} ${req.url} 500 ${e && e.message}`);
    if (!res.headersSent) {
      res.writeHead(500, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
      res.end('server error\n');
    } else {
      res.destroy();
    }
  }));
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const a = server.address();
      const shown = a.family === 'IPv6' ? `[${a.address}]` : a.address;
      resolve({ server, url: `http://${shown}:${a.port}/` });
    });
  });
}

function parseArgs(argv) {
  const o = { root: 'build/web', host: '127.0.0.1', port: 8080 };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i], v = argv[i + 1];
    if (a === '--root' && v) o.root = v, ++i;
    else if (a === '--host' && v) o.host = v, ++i;
    else if (a === '--port' && v && /^\d+$/.test(v) && Number(v) < 65536) o.port = Number(v), ++i;
    else throw new Error(`unknown or incomplete option ${a}\nusage: serve.mjs [--root DIR] [--host ADDR] [--port N]`);
  }
  return o;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  let o;
  try {
    o = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(e.message);
    process.exit(2);
  }
  serve({ ...o, log: (l) => console.log(l) }).then(({ url }) => {
    console.log(`serving ${path.resolve(o.root)} at ${url}`);
    if (!/^(127\.|::1$|localhost$)/.test(o.host))
      console.log(`note: ${o.host} is not a loopback address; every device that reaches it can load the game`);
  }, (e) => {
    console.error(`cannot serve on ${o.host}:${o.port}: ${e.message}`);
    process.exit(1);
  });
}
