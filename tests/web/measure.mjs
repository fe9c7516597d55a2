// Figures of the browser build in headless Chromium on a phone's screen
// (390 x 844 CSS pixels, ratio 2): the time from navigation to the first
// shown frame (median of cold loads in fresh contexts) and the frame rate
// over a few seconds, at the full ratio and with ?dpr=1, each with the
// renderer's multisampling and without it (?samples=0). Not a test: the
// numbers depend on the machine (software WebGL here), not on a phone's GPU.
//   node tests/web/measure.mjs [site-folder] [loads]
import { chromium } from 'playwright-core';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.argv[2] || path.join(root, 'out/web'));
const loads = Number(process.argv[3] || 4);
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

const server = http.createServer((req, res) => {
  let file = new URL(req.url, 'http://x').pathname;
  if (file.endsWith('/')) file += 'index.html';
  const full = path.join(site, path.normalize(file));
  if (!full.startsWith(site) || !fs.existsSync(full)) return res.writeHead(404).end();
  res.writeHead(200, { 'Content-Type': TYPES[path.extname(full)] || 'application/octet-stream' });
  fs.createReadStream(full).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium' });
const call = (page, name) => page.evaluate((n) => (window.Module && Module.ccall ? Module.ccall(n, 'number', [], []) : 0), name);

for (const query of ['', '?samples=0', '?dpr=1', '?dpr=1&samples=0']) {
  const firsts = [];
  let fps = 0;
  for (let i = 0; i < loads; ++i) {
    // A fresh context each time: no service worker, no cache.
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true, serviceWorkers: 'block' });
    const page = await context.newPage();
    await page.goto(base + query);
    while ((await call(page, 'ew_web_first_frame_ms').catch(() => 0)) === 0) await page.waitForTimeout(20);
    firsts.push(await call(page, 'ew_web_first_frame_ms'));
    if (i === 0) {
      await page.waitForTimeout(1000);
      const f0 = await call(page, 'ew_web_frame_count');
      const t0 = Date.now();
      await page.waitForTimeout(4000);
      fps = ((await call(page, 'ew_web_frame_count')) - f0) / ((Date.now() - t0) / 1000);
    }
    await context.close();
  }
  firsts.sort((a, b) => a - b);
  const median = firsts[Math.floor(firsts.length / 2)];
  console.log(`${query || '(full ratio)'}: first frame ${median.toFixed(0)} ms (median of ${loads}: ${firsts.map((v) => v.toFixed(0)).join(', ')}), ${fps.toFixed(1)} fps`);
}
await browser.close();
server.close();
