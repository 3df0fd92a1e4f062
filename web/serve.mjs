// A small static file server for the browser build: GET and HEAD of the files under one folder,
// with the MIME types the page needs (application/wasm for streaming compilation), nothing
// cached, nothing listed. Used by tools/serve-web.sh and by the browser tests.
//
//   node web/serve.mjs [--root DIR] [--host ADDR] [--port N]     (default 127.0.0.1:8080)
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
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
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
      'Content-Length': stat.size,
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    });
    log(`${req.method} ${req.url} 200`);
    if (req.method === 'HEAD') return res.end();
    createReadStream(file).on('error', () => res.destroy()).pipe(res);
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
