// A plain static server for the browser test and the benchmark: build-web/site/
// under a subfolder (the root answers 404, as on a shared host), gzip for
// the files a host compresses, and a log of what was asked for.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { extname, join } from 'node:path';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.bin': 'application/octet-stream' };
const COMPRESSED = new Set(['.html', '.js', '.wasm', '.json', '.webmanifest', '.bin']);

// options.damage(path, body) may change a file's body; options.gzip = false sends
// every file as it is, as the simplest static servers do.
export async function serveSite(root, options = {}) {
  const prefix = options.prefix || '/wordshoot/';
  const log = [];
  const cache = new Map();
  let sent = 0;
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const path = decodeURIComponent(url.pathname);
    const entry = { method: req.method, path, at: Date.now(), bytes: 0 };
    log.push(entry);
    if (!path.startsWith(prefix) || path.includes('..')) { res.writeHead(404); res.end(); return; }
    const rel = path.slice(prefix.length) || 'index.html';
    try {
      let body = await readFile(join(root, rel));
      if (options.damage) body = options.damage(rel, body);
      const ext = extname(rel);
      const headers = { 'Content-Type': TYPES[ext] || 'application/octet-stream',
        'Cache-Control': rel === 'index.html' || rel === 'sw.js' || rel === 'manifest.webmanifest'
          ? 'no-cache' : 'public, max-age=31536000, immutable' };
      if (options.gzip !== false && COMPRESSED.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        const key = rel + ':' + body.length;
        if (!cache.has(key)) cache.set(key, gzipSync(body, { level: 6 }));
        body = cache.get(key);
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') { res.end(); return; }
      sent += body.length;
      entry.bytes = body.length;
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return {
    base: `http://127.0.0.1:${server.address().port}${prefix}`,
    log,
    sentBytes: () => sent,
    resetBytes: () => { sent = 0; },
    // Cuts the network: the server stops and drops every open connection.
    close: () => new Promise((ok) => { server.close(ok); server.closeAllConnections(); }),
  };
}
