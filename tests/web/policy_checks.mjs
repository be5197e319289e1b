// The page under a strict Content-Security-Policy, and its offline cache
// when an entry is damaged, the same in every engine (main_checks.mjs).
// The page under the policy the build writes for it (what make serve sends),
// under one that names none of the page's inline parts, and with a cut
// .wasm in the service worker's cache.
import { tables } from './shared_tables.mjs';
import { check, skip, sleep, tableHolds } from './checks.mjs';

// The policy of a server that knows nothing of the page: only files of its
// own origin, WebAssembly allowed.
const kStrictest = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'";

async function until(session, fn, arg, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const got = await session.evaluate(fn, arg);
    if (got === true || Date.now() > end) return got;
    await sleep(100);
  }
}

export async function policyChecks(session, site) {
  const unregister = () => session.evaluate(() => navigator.serviceWorker.getRegistrations()
    .then(all => Promise.all(all.map(r => r.unregister()))));
  site.servePolicy(site.builtPolicy);
  try {
    await check('under the build\'s policy the page runs, takes keys and the policy refuses nothing', async () => {
      if (!site.builtPolicy) return 'the build wrote no policy (content-security-policy.txt)';
      // From the server, with its header, not from the service worker.
      await unregister();
      await session.goto(`${site.base}/index.html?built-policy`);
      const normal = await tableHolds(session, tables.normal, null, 15000);
      if (normal !== true) return normal;
      await session.press('Alt+F1');
      const menu = await tableHolds(session, tables.normalMenu);
      if (menu !== true) return menu;
      await session.press('Escape');
      const refused = await session.evaluate(() => window.vovorevRefused);
      return refused.length === 0 || `refused: ${refused.join('; ')}`;
    });
    site.servePolicy(kStrictest);
    await check('a policy that refuses the inline scripts leaves a line saying so, not a blank page', async () => {
      await unregister();
      await session.goto(`${site.base}/index.html?policy`);
      return until(session, () => {
        const line = document.getElementById('no-script');
        if (!line) return 'the page\'s scripts ran under the strictest policy';
        const box = line.getBoundingClientRect();
        return (box.height > 0 && /Content-Security-Policy/.test(line.textContent)) || 'the line is not shown';
      });
    });
  } finally {
    site.servePolicy(null);
  }

  const damaged = 'a damaged .wasm in the offline cache is fetched again, and the page runs';
  await session.goto(`${site.base}/index.html`);
  const ready = await until(session, async () => {
    const r = await navigator.serviceWorker.ready;
    return r.active !== null && navigator.serviceWorker.controller !== null || 'no worker in charge';
  }, undefined, 15000);
  // Cut to its first bytes, as an interrupted write would leave it.
  const cut = ready !== true ? ready : await session.evaluate(async () => {
    const names = await caches.keys();
    const cache = await caches.open(names[0]);
    const entry = await cache.match('vovorev.wasm');
    if (!entry) return 'unseen';
    const whole = await entry.arrayBuffer();
    await cache.put('vovorev.wasm', new Response(whole.slice(0, 100), { headers: { 'Content-Type': 'application/wasm' } }));
    return (await (await cache.match('vovorev.wasm')).arrayBuffer()).byteLength;
  });
  if (cut === 'unseen') {
    skip(damaged, 'the page does not see the entries its service worker keeps (WebKitGTK under WebDriver)');
    return;
  }
  await check(damaged, async () => {
    if (cut !== 100) return `the cache entry is not cut: ${cut}`;
    await session.reload();
    const normal = await tableHolds(session, tables.normal, null, 15000);
    if (normal !== true) return `after the reload: ${normal}`;
    const mended = await session.evaluate(async () => {
      const [name] = await caches.keys();
      return (await (await (await caches.open(name)).match('vovorev.wasm')).arrayBuffer()).byteLength;
    });
    return mended > 100 || `the cache still holds ${mended} bytes`;
  });
}
