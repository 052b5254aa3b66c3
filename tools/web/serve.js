#!/usr/bin/env node
// Serves the built page (build/web/site) on 127.0.0.1.
//   node tools/web/serve.js [--port N] [--isolated] [DIR]
// --isolated adds the COOP and COEP headers that make the page cross-origin
// isolated, which the threaded variant (-DRUK_GAME_THREAD=ON) needs for
// shared memory. Also used by the browser tests (module.exports.serve).
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

function serve(root, { port = 8030, isolated = false } = {}) {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    // Nothing outside the folder.
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, stat) => {
      if (err || !stat.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      };
      if (isolated) {
        headers['Cross-Origin-Opener-Policy'] = 'same-origin';
        headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
      }
      res.writeHead(200, headers);
      if (req.method === 'HEAD') res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  let port = 8030, isolated = false, root = path.join(__dirname, '../../build/web/site');
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port') port = Number(args[++i]);
    else if (args[i] === '--isolated') isolated = true;
    else root = args[i];
  }
  serve(root, { port, isolated }).then((server) => {
    const { port } = server.address();
    console.log(`serving ${root} on http://127.0.0.1:${port}/` +
                (isolated ? ' (cross-origin isolated)' : '') + '; Ctrl-C ends');
  }, (err) => {
    console.error(`cannot serve on 127.0.0.1:${port}: ${err.message}` +
                  (err.code === 'EADDRINUSE' ? ' (--port N serves on another port)' : ''));
    process.exit(1);
  });
}
