// A small static file server for the built page, on 127.0.0.1 only.
//   node static_server.mjs SITE_DIR [PORT]    serves until stopped (Ctrl+C)
// The browser test imports serveDirectory() and lets the system pick a port.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',  // needed for streaming compilation
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The policy the build wrote for the page (docs/web.md, "Serving the
// page"), or null when the site has none.
export function sitePolicy(root) {
  try {
    return fs.readFileSync(path.join(root, 'content-security-policy.txt'), 'utf8').trim();
  } catch {
    return null;
  }
}

// Serves the files under `root`; `extra` maps a path to a page held in
// memory, and `override(pathname)` may answer any path with {type, body}
// instead of its file. The site's own files go out with `policy()` as their
// Content-Security-Policy when it gives one (make serve: the build's).
// Resolves to the listening server once it listens.
export function serveDirectory(root, { port = 0, extra = {}, override = () => null, policy = () => null } = {}) {
  const base = path.resolve(root);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const instead = override(url.pathname);
    if (instead) {
      response.writeHead(200, { 'Content-Type': instead.type, 'Cache-Control': 'no-store' });
      response.end(instead.body);
      return;
    }
    if (Object.hasOwn(extra, url.pathname)) {
      response.writeHead(200, { 'Content-Type': kTypes['.html'], 'Cache-Control': 'no-store' });
      response.end(extra[url.pathname]);
      return;
    }
    let relative;
    try {
      relative = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
    } catch {
      relative = '';
    }
    const file = path.join(base, path.normalize(relative));
    let ok = file.startsWith(base + path.sep);
    try {
      ok = ok && fs.statSync(file).isFile();
    } catch {
      ok = false;
    }
    if (!ok || request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
      response.end('not found\n');
      return;
    }
    const headers = { 'Content-Type': kTypes[path.extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' };
    const csp = policy();
    if (csp) headers['Content-Security-Policy'] = csp;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') response.end();
    else fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const site = process.argv[2];
  const port = Number(process.argv[3] ?? 8000);
  if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
    console.error(`serve: no page in ${site ?? '(no folder given)'}; build it with make web`);
    process.exit(1);
  }
  // Under the policy the build wrote for the page, as a server should serve it.
  const built = sitePolicy(site);
  serveDirectory(site, { port, policy: () => built }).then(
    server => console.log(`serve: open http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`),
    error => {
      console.error(`serve: cannot listen on 127.0.0.1:${port}: ${error.message} (choose another with WEB_PORT=...)`);
      process.exit(1);
    });
}
