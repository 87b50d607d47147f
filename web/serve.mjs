// Serves the built page on 127.0.0.1 only, with the types the browser wants for it, gzipped for
// a browser that takes it (the wasm goes over the wire at about a third of its size).
//   node web/serve.mjs BUILD_DIR [PORT]      (./play --web runs it; PORT 0 picks a free one)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import zlib from 'node:zlib';

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
const kCompressed = new Set(['.html', '.js', '.wasm', '.data', '.webmanifest']);

// Each file is compressed once per version of it.
const gzipped = new Map();
function gzipOf(file, stat) {
  const stamp = `${stat.size}:${stat.mtimeMs}`;
  const kept = gzipped.get(file);
  if (kept && kept.stamp === stamp) return kept.body;
  const body = zlib.gzipSync(fs.readFileSync(file), {level: 9});
  gzipped.set(file, {stamp, body});
  return body;
}

export function serve(dir, port = 0) {
  return new Promise((resolve, reject) => {
    const root = path.resolve(dir);
    const server = http.createServer((req, res) => {
      const url = new URL(req.url, 'http://127.0.0.1');
      const file = path.resolve(root, '.' + decodeURIComponent(url.pathname));
      if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        res.writeHead(404).end('not found');
        return;
      }
      const ext = path.extname(file);
      const headers = {'Content-Type': kTypes[ext] || 'application/octet-stream',
                       'Cache-Control': 'no-store', 'Vary': 'Accept-Encoding'};
      if (kCompressed.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        const body = gzipOf(file, fs.statSync(file));
        res.writeHead(200, {...headers, 'Content-Encoding': 'gzip', 'Content-Length': body.length});
        res.end(body);
        return;
      }
      res.writeHead(200, headers);
      fs.createReadStream(file).pipe(res);
    });
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir, port] = process.argv.slice(2);
  if (!dir || !fs.existsSync(path.join(dir, 'pantry-siege.html'))) {
    console.error(`serve: no pantry-siege.html in '${dir}'`);
    process.exit(2);
  }
  try {
    const server = await serve(dir, Number(port || 0));
    console.log(`Pantry Siege: http://127.0.0.1:${server.address().port}/pantry-siege.html` +
                ' (Ctrl-C stops the server)');
  } catch (e) {
    console.error(`serve: cannot listen on 127.0.0.1:${port || 0}: ${e.message}`);
    process.exit(1);
  }
}
