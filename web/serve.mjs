// A small static file server for the browser build: GET and HEAD of the files under one folder,
// with the MIME types the page needs (application/wasm for streaming compilation), nothing
// listed. Used by tools/serve-web.sh and by the browser tests. What a static host should do
// the same way (the README says so too):
//   - a file with a .br or .gz twin beside it (web/site/build.mjs writes them) is sent as that
//     twin with Content-Encoding, when the browser accepts it (Vary: Accept-Encoding);
//   - every answer has a validator (ETag, Last-Modified), and a repeated request that still
//     matches gets 304 Not Modified without the file;
//   - an address with the build's version (?v=...) never changes: browsers keep it a year;
//     everything else (index.html, sw.js, the manifest and icons) is asked about each time.
//
//   node web/serve.mjs [--root DIR] [--host ADDR] [--port N]     (default 127.0.0.1:8080)
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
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

// The compressed twin of a file to send for an Accept-Encoding header: 'br', 'gzip' or null.
async function twin(file, accept = '') {
  const taken = new Set();
  for (const part of accept.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';').map((x) => x.trim());
    const q = params.find((x) => x.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) taken.add(name);
  }
  for (const [name, ext] of [['br', 'br'], ['gzip', 'gz']]) {
    if (!taken.has(name)) continue;
    try {
      if ((await fs.stat(`${file}.${ext}`)).isFile()) return name;
    } catch { /* no twin */ }
  }
  return null;
}

// Whether an If-None-Match header names this ETag (or is *).
function matches(header, etag) {
  if (!header) return false;
  return header.split(',').some((t) => { t = t.trim(); return t === '*' || t === etag || t === `W/${etag}`; });
}

// Starts serving root; resolves to { server, url } once it listens (port 0: any free port).
export function serve({ root, host = '127.0.0.1', port = 8080, log = () => {} }) {
  const absRoot = path.resolve(root);
  const server = createServer(async (req, res) => {
    const reply = (code, text) => {
      res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
      res.end(req.method === 'HEAD' ? undefined : text + '\n');
      log(`${req.method} ${req.url} ${code}`);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return reply(405, 'method not allowed');
    const file = resolveUnder(absRoot, req.url || '/');
    if (!file) return reply(404, 'not found');
    let stat;
    try {
      stat = await fs.stat(file);
    } catch {
      return reply(404, 'not found');
    }
    if (!stat.isFile()) return reply(404, 'not found');
    const encoding = await twin(file, req.headers['accept-encoding']);
    const sent = encoding ? `${file}.${encoding === 'br' ? 'br' : 'gz'}` : file;
    const sentStat = encoding ? await fs.stat(sent) : stat;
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
    if (matches(req.headers['if-none-match'], etag)) {
      res.writeHead(304, headers);
      log(`${req.method} ${req.url} 304`);
      return res.end();
    }
    headers['Content-Length'] = sentStat.size;
    res.writeHead(200, headers);
    log(`${req.method} ${req.url} 200${encoding ? ' ' + encoding : ''}`);
    if (req.method === 'HEAD') return res.end();
    createReadStream(sent).on('error', () => res.destroy()).pipe(res);
  });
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
