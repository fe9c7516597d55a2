// The game's loop in a phone's browser, played with touch alone, in
// Chromium and in Firefox ESR (both Debian's, driven by puppeteer-core:
// Chromium over the DevTools protocol, Firefox over WebDriver BiDi). For each:
//   - test-mechanisms (level 1-2) opens with its training card, closed by a
//     tap on its button, and is solved by taps on cells only: through
//     the gate its switch opens, over the walkways, the teleport and the
//     three cookies to the finish; the level-end panel comes up, and the
//     finished level is saved in the page's storage;
//   - a tap on the panel's "Next level" goes on (to level 1 again: there is
//     no level 1-3 yet); after a reload the saved progress is still there
//     and the game has read it back;
//   - the page with no level opens on the opening film; one tap only arms
//     the skip, a second one skips it to the main menu and its new game
//     button;
//   - the page says what is wrong, in the player's language, when the game
//     cannot start: a browser without WebGL 2, and a game file that did not
//     arrive.
// Pictures: out/web-test/<browser>-level-end.png, <browser>-no-webgl2.png,
// <browser>-download-failed.png.
//   node tests/web/loop.mjs [site-folder]    (CHROMIUM=..., FIREFOX=... override the browsers;
//                                             Firefox needs an X server: DISPLAY)
// Exit status: 0 all passed, 1 a check failed, 77 no browser to run.
import puppeteer from 'puppeteer-core';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.argv[2] || path.join(root, 'out/web'));
const shots = path.join(root, 'out/web-test');
const PHONE = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok' : 'FAILED'} - ${what}${detail ? ` (${detail})` : ''}`);
  if (!ok) failures++;
}

// The site, and under /broken/ the same site whose data file is missing.
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png' };
const requested = [];
function serve() {
  const server = http.createServer((req, res) => {
    let file = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    requested.push(file);
    const broken = file.startsWith('/broken/');
    if (broken) file = file.slice('/broken'.length);
    if (file.endsWith('/')) file += 'index.html';
    const full = path.join(site, path.normalize(file));
    // No service worker under /broken/: each load must ask the server again.
    if ((broken && (file === '/emberwick.data' || file === '/sw.js')) || !full.startsWith(site) ||
        !fs.existsSync(full) || !fs.statSync(full).isFile()) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(full)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    fs.createReadStream(full).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function poll(read, ok, timeout = 8000) {
  const end = Date.now() + timeout;
  let value = await read().catch(() => null);
  while (!ok(value) && Date.now() < end) {
    await sleep(50);
    value = await read().catch(() => null);
  }
  return value;
}
const query = (page, name) => page.evaluate((n) => (window.Module && Module.ccall
  ? Module.ccall('ew_web_query', 'string', ['string'], [n]) : ''), name);
const frameCount = (page) => page.evaluate(() => (window.Module && Module.ccall
  ? Module.ccall('ew_web_frame_count', 'number', [], []) : 0)).catch(() => 0);
async function waitFrames(page, count) {
  const start = await frameCount(page);
  await poll(() => frameCount(page), (n) => n >= start + count, 20000);
}
// "state world-level scene panel finished" (main/Main.cpp): the state is
// GameManager's number (game/States.h: 0 main menu, 4 play, 10 the opening
// film, 13 a training card); the scene is the one loaded.
async function flow(page) {
  const [state, place, scene, panel, finished] = (await query(page, 'flow')).split(' ');
  return { state: Number(state), place, scene, panel, finished: Number(finished) };
}
async function heroCell(page) {
  const text = await query(page, 'hero-cell');
  return text ? text.split(' ').map(Number) : null;
}
// A world point, or a button, in CSS pixels from the canvas's top-left.
const worldToCss = (page, x, y, z) => page.evaluate(([wx, wy, wz]) => {
  const text = Module.ccall('ew_web_world_to_screen', 'string', ['number', 'number', 'number'], [wx, wy, wz]);
  if (!text) return null;
  const [px, py, depth] = text.split(' ').map(Number);
  const scale = canvas.width / canvas.clientWidth;
  return { x: px / scale, y: (canvas.height - py) / scale, depth };
}, [x, y, z]);
async function buttonCss(page, name) {
  const entry = (await query(page, 'buttons')).split(';').map((b) => b.split(' ')).find((b) => b[0] === name);
  if (!entry) return null;
  const [x0, y0, x1, y1] = entry.slice(1).map(Number);
  return page.evaluate(([cx, cy]) => {
    const scale = canvas.width / canvas.clientWidth;
    return { x: cx / scale, y: (canvas.height - cy) / scale };
  }, [(x0 + x1) / 2, (y0 + y1) / 2]);
}
const pref = (page, key) => page.evaluate((k) => Module.ccall('ew_web_get_pref_int', 'number', ['string', 'number'], [k, -1]), key);

// The way through test-mechanisms, one tap per walk: the cell tapped, and
// the cell the raccoon ends on (the walkways carry it on, the teleport
// sends it across).
const ROUTE = [
  { tap: [2, 0], end: [2, 0], what: 'to the closed gate, taking the key on the way' },
  { tap: [2, -1], end: [2, -1], what: 'onto the gate switch' },
  { tap: [2, 0], end: [2, 0], what: 'back' },
  { tap: [6, 0], end: [6, 0], what: 'through the open gate, over a cookie, onto the walkway switch' },
  { tap: [5, 0], end: [5, 0], what: 'back one cell' },
  { tap: [5, 1], end: [5, 3], what: 'onto the reversed walkways, carried to the second cookie' },
  { tap: [4, 3], end: [2, 3], what: 'onto the teleport, sent over the gap' },
  { tap: [1, 3], end: [1, 3], what: 'onto the last cookie: the exit grid opens' },
  { tap: [0, 3], end: [0, 3], what: 'through the exit grid' },
  { tap: [0, 4], end: [0, 4], what: 'onto the finish' },
];

// The level's training card pauses its first start (state 13) once the
// display has faded in; a tap on its button closes it.
async function closeCard(page, name) {
  const card = await poll(() => flow(page), (f) => f && f.state === 13, 6000);
  check(!!card && card.state === 13, `${name}: the level's training card comes up`, JSON.stringify(card));
  const button = await buttonCss(page, 'Return');
  if (!button) return false;
  await page.touchscreen.tap(button.x, button.y);
  const after = await poll(() => flow(page), (f) => f && f.state === 4, 4000);
  check(after && after.state === 4, `${name}: a tap on its button goes back to play`, JSON.stringify(after));
  return after && after.state === 4;
}

async function playByTouch(page, name) {
  await poll(() => flow(page), (f) => f && f.state === 4, 20000);
  if (!(await closeCard(page, name))) return false;
  for (const step of ROUTE) {
    let cell = await heroCell(page);
    // A tap while the raccoon is still moving is dropped by the game: retry.
    for (let attempt = 0; attempt < 3 && !(cell && cell[0] === step.end[0] && cell[2] === step.end[1]); ++attempt) {
      const at = await worldToCss(page, step.tap[0], cell ? cell[1] : 0.5, step.tap[1]);
      if (!at || at.depth <= 0) break;
      await page.touchscreen.tap(at.x, at.y);
      cell = await poll(() => heroCell(page), (c) => c && c[0] === step.end[0] && c[2] === step.end[1], 4000);
      await sleep(150);
    }
    const there = cell && cell[0] === step.end[0] && cell[2] === step.end[1];
    check(there, `${name}: a tap walks ${step.what}`, String(cell));
    if (!there) return false;
  }
  return true;
}

async function runBrowser(engine, base) {
  console.log(`# ${engine.name}`);
  let browser;
  try {
    browser = await puppeteer.launch(engine.launch);
  } catch (e) {
    check(false, `${engine.name} starts`, e.message.split('\n')[0]);
    return;
  }
  const tag = engine.name.toLowerCase().replace(/[^a-z]+/g, '-');
  try {
    const version = await browser.version();
    console.log(`# ${version}`);
    // --- The loop, by touch alone.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(PHONE);
    const errors = [];
    const lines = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(`${base}?level=test-mechanisms&echo-input`);
    const solved = await playByTouch(page, engine.name);
    // The game saw fingers (?echo-input logs what Input holds), never a mouse.
    check(lines.some((l) => /input: touch began/.test(l)) && !lines.some((l) => /input: mouse/.test(l)),
      `${engine.name}: the taps arrive as touches`);
    const end = await poll(() => flow(page), (f) => f && f.panel === 'end', 6000);
    check(solved && end && end.panel === 'end', `${engine.name}: the level-end panel comes up`, JSON.stringify(end));
    check((await pref(page, 'Map1_1')) === 1, `${engine.name}: the finished level is saved in the page's storage`);
    await page.screenshot({ path: path.join(shots, `${tag}-level-end.png`) });
    const next = await buttonCss(page, 'Next');
    check(!!next, `${engine.name}: the panel's next button shows`);
    if (next) {
      await page.touchscreen.tap(next.x, next.y);
      // test-mechanisms plays as level 1-2; world 1's own level 1-3 comes next
      // (play, or its training card).
      const after = await poll(() => flow(page), (f) => f && f.place === '1-3' && (f.state === 4 || f.state === 13), 10000);
      check(after && after.scene === 'Level-1-3', `${engine.name}: a tap on it goes on to the next level (level 3)`,
        JSON.stringify(after));
    }
    await page.reload();
    const back = await poll(() => flow(page), (f) => f && (f.state === 4 || f.state === 13), 20000);
    check(back && back.finished === 1 && (await pref(page, 'Map1_1')) === 1,
      `${engine.name}: after a reload the progress is kept and read back`, JSON.stringify(back));
    check(errors.length === 0, `${engine.name}: no page errors`, errors[0] || '');
    await context.close();

    // --- The game's own start: the opening film, two taps to skip it.
    {
      const ctx = await browser.createBrowserContext();
      const p = await ctx.newPage();
      await p.setViewport(PHONE);
      // At CSS pixels (?dpr=1): the film is the heaviest picture there is.
      await p.goto(`${base}?dpr=1`);
      const film = await poll(() => flow(p), (f) => f && f.state === 10, 20000);
      check(film && film.state === 10 && film.scene === 'MainMenu', `${engine.name}: the page opens on the opening film`,
        JSON.stringify(film));
      await p.touchscreen.tap(195, 420);
      await waitFrames(p, 3);
      const armed = await flow(p);
      check(armed && armed.state === 10, `${engine.name}: one tap does not skip the film`, JSON.stringify(armed));
      await p.touchscreen.tap(195, 420);
      const menu = await poll(() => flow(p), (f) => f && f.state === 0, 20000);
      const newGame = await poll(() => buttonCss(p, 'NewGame'), (b) => !!b, 10000);
      check(menu && menu.state === 0 && !!newGame, `${engine.name}: a second tap skips it to the main menu`,
        JSON.stringify(menu));
      // The offline cache fills in the background; once it is done no late
      // download of this page is taken for the next page's.
      await p.evaluate(() => navigator.serviceWorker.ready.then(() => true)).catch(() => false);
      await ctx.close();
    }

    // --- What keeps the game from starting, said in German.
    const german = async (page2) => {
      await page2.evaluateOnNewDocument(() => {
        localStorage.setItem('emberwick.preferences', JSON.stringify(
          { format: 'emberwick-preferences', version: 1, entries: { Language: 'de_DE' } }));
      });
    };
    const texts = JSON.parse(fs.readFileSync(path.join(site, 'page-texts.js'), 'utf8').replace(/^[^{]*/s, '').replace(/;\s*$/, ''));
    {
      const ctx = await browser.createBrowserContext();
      const p = await ctx.newPage();
      await p.setViewport(PHONE);
      await german(p);
      await p.evaluateOnNewDocument(() => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
        };
      });
      const before = requested.length;
      await p.goto(`${base}`);
      const said = await poll(() => p.evaluate(() => {
        const s = document.getElementById('status');
        return s.getAttribute('data-problem') ? [s.getAttribute('data-problem'), s.textContent] : null;
      }), (v) => !!v, 5000);
      check(said && said[0] === 'WEB_NO_WEBGL2' && said[1] === texts.WEB_NO_WEBGL2.de_DE,
        `${engine.name}: without WebGL 2 the page says so (in German)`, said ? said[1] : 'nothing');
      check(!requested.slice(before).some((f) => f.endsWith('emberwick.wasm')), `${engine.name}: and downloads no game`);
      await p.screenshot({ path: path.join(shots, `${tag}-no-webgl2.png`) });
      await ctx.close();
    }
    {
      const ctx = await browser.createBrowserContext();
      const p = await ctx.newPage();
      await p.setViewport(PHONE);
      await german(p);
      await p.goto(`${base}broken/`);
      const said = await poll(() => p.evaluate(() => {
        const s = document.getElementById('status');
        return s.getAttribute('data-problem') ? [s.getAttribute('data-problem'), s.textContent] : null;
      }), (v) => !!v, 15000);
      check(said && said[0] === 'WEB_DOWNLOAD_FAILED' && said[1] === texts.WEB_DOWNLOAD_FAILED.de_DE,
        `${engine.name}: a game file that does not arrive is named as such (in German)`, said ? said[1] : 'nothing');
      await p.screenshot({ path: path.join(shots, `${tag}-download-failed.png`) });
      await ctx.close();
    }
  } catch (e) {
    check(false, `${engine.name} runs the checks`, e.stack || e.message);
  } finally {
    await browser.close().catch(() => {});
  }
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) {
    console.log(`FAILED - no site in ${site} (run tools/web-build.sh)`);
    process.exit(1);
  }
  fs.mkdirSync(shots, { recursive: true });
  const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
  const firefox = process.env.FIREFOX || '/usr/bin/firefox-esr';
  const browsers = [];
  if (fs.existsSync(chromium)) {
    browsers.push({ name: 'Chromium', launch: { browser: 'chrome', executablePath: chromium, headless: true,
      args: ['--no-sandbox', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'] } });
  }
  if (fs.existsSync(firefox) && process.env.DISPLAY) {
    browsers.push({ name: 'Firefox ESR', launch: { browser: 'firefox', executablePath: firefox, headless: true,
      // Touch events as a phone has them; no first-run pages.
      extraPrefsFirefox: { 'dom.w3c_touch_events.enabled': 1, 'browser.shell.checkDefaultBrowser': false } } });
  } else if (fs.existsSync(firefox)) {
    console.log('# Firefox ESR skipped: no X server (DISPLAY) for its start-up GL probe');
  }
  if (browsers.length === 0) {
    console.log('loop test skipped: neither chromium nor firefox-esr is installed');
    process.exit(77);
  }
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/`;
  for (const engine of browsers) await runBrowser(engine, base);
  server.close();
  console.log(failures ? `${failures} check(s) FAILED` : 'all checks passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.log(`FAILED - ${e.stack || e}`);
  process.exit(1);
});
