// A static file server on the loopback for the browser tests: a free port, the types a web
// build needs, and a switch that refuses every request (a network that is gone).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
};

/// Serves `root` on 127.0.0.1; resolves to {url, stats, close(), setDown(bool), setRoot(dir),
/// block(path), unblock(path)}.
function serve(root) {
  root = path.resolve(root);
  const stats = { served: 0, refused: 0, byPath: {} };
  let down = false;
  const blocked = new Set();
  const server = http.createServer((req, res) => {
    if (down) {
      stats.refused++;
      req.socket.destroy(); // as if the network were gone
      return;
    }
    let rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root) || blocked.has(rel) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    stats.served++;
    stats.byPath[rel] = (stats.byPath[rel] || 0) + 1;
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': fs.statSync(file).size,
      'Cache-Control': 'no-cache',
    });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        stats,
        setDown: (v) => (down = v),
        setRoot: (dir) => (root = path.resolve(dir)),
        block: (p) => blocked.add(p),
        unblock: (p) => blocked.delete(p),
        close: () => new Promise((r) => { server.closeAllConnections?.(); server.close(r); }),
      });
    });
  });
}

module.exports = { serve };
