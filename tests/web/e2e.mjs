// The browser build end to end, in headless Chromium (Debian's) on a phone's
// screen: 390 x 844 CSS pixels, device pixel ratio 2, touch. It serves the
// site from out/web (tools/web-build.sh makes it) on 127.0.0.1 (with
// ?no-training: no training card pauses the levels it taps) and checks that
//   - the page loads and draws the board (the picture is not one colour),
//     with the canvas at CSS size x devicePixelRatio, and ?dpr=1 caps it;
//   - the page opens on the opening film, one tap only arms the skip and a
//     second one skips it to the main menu, a tap on its new game button
//     starts the game in the hub; on ?level=test-ghost-bridge
//     a tap on the cell in line with the raccoon walks it there, and a pinch
//     either way changes the field of view, which springs back into the
//     game's range (30.1..69.9) once the fingers are up; then, walked onto
//     the green firefly's cell, a tap on the display's firefly button takes
//     it and a tap on the amulet changes the lantern's colour;
//   - a tap, two fingers at once and a key reach the game's Input at the
//     right pixels (the game logs what Input holds with ?echo-input);
//   - an unknown ?level is logged and the first test level opens instead;
//   - a preference set in C++ is in localStorage and survives a reload, and a
//     refused setItem is logged while the value stays in memory;
//   - a phone set to Ukrainian starts the game in Russian (navigator.language);
//   - the audio context waits for the first tap, then runs, and what the page
//     plays is not silent (the level's music); the music and voices are
//     fetched after the first frame, not with the first download;
//   - a lost WebGL context comes back and the board is drawn again;
//   - the service worker is registered and the game starts offline after it.
//   - an interface panel (?panel=SamplePanel) shows over a level, its texts inked;
// It prints the time to the first frame and the frame rate (DPR 2 and ?dpr=1)
// and leaves pictures of the level on the phone in out/web-test/: at its
// start (phone-level.png), after the walk (phone-level-walked.png) and with
// the sample panel over it (phone-panel.png).
//   node tests/web/e2e.mjs [site-folder]      (CHROMIUM=/path overrides the browser)
// Exit status: 0 all passed, 1 a check failed.
import { chromium } from 'playwright-core';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.argv[2] || path.join(root, 'out/web'));
const shots = path.join(root, 'out/web-test');
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok' : 'FAILED'} - ${what}${detail ? ` (${detail})` : ''}`);
  if (!ok) failures++;
}

// A small static server: .wasm must come as application/wasm for streaming compilation.
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png' };
function serve() {
  const server = http.createServer((req, res) => {
    let file = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (file.endsWith('/')) file += 'index.html';
    const full = path.join(site, path.normalize(file));
    if (!full.startsWith(site) || !fs.existsSync(full) || !fs.statSync(full).isFile()) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(full)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    fs.createReadStream(full).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Every console line of a page, with a way to wait for one.
function recordConsole(page) {
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  return {
    lines,
    async waitFor(pattern, timeout = 5000) {
      const end = Date.now() + timeout;
      while (Date.now() < end) {
        const hit = lines.find((l) => pattern.test(l));
        if (hit) return hit;
        await new Promise((r) => setTimeout(r, 25));
      }
      return null;
    },
  };
}

// Waits for frames to be drawn: a bound for a page that stopped, not a
// measure of speed (a busy machine draws a frame a second or less).
const frames = (page) => page.evaluate(() => (window.Module && Module.ccall ? Module.ccall('ew_web_frame_count', 'number', [], []) : 0));
async function waitFrames(page, count, timeout = 60000) {
  const start = await frames(page).catch(() => 0);
  const end = Date.now() + timeout;
  for (;;) {
    const now = await frames(page).catch(() => 0);
    if (now >= start + count) return true;
    if (Date.now() > end) return false;
    await page.waitForTimeout(50);
  }
}

// Read-outs of the game (engine/platform/web/WebHooks.h).
const heroCell = (page) => page.evaluate(() => {
  const text = Module.ccall('ew_web_query', 'string', ['string'], ['hero-cell']);
  return text ? text.split(' ').map(Number) : null;
});
// "state page-level mixer-level voices" (engine/platform/web/WebGame.cpp).
const audio = (page) => page.evaluate(() => {
  const [state, page, mixer, voices] = Module.ccall('ew_web_query', 'string', ['string'], ['audio']).split(' ');
  return { state, page: Number(page), mixer: Number(mixer), voices: Number(voices) };
});
// "state world-level scene panel finished" (main/Main.cpp): the state is
// GameManager's number (game/States.h); the scene is the one loaded, which
// is "MainMenu" already while the opening film plays over it.
const STATE = { MainMenu: 0, Game: 4, GameStart: 5, PrologVideo: 10 };
async function flowOf(page) {
  const text = await page.evaluate(() => Module.ccall('ew_web_query', 'string', ['string'], ['flow'])).catch(() => '');
  if (!text) return null;
  const [state, place, scene, panel, finished] = text.split(' ');
  return { state: Number(state), place, scene, panel, finished: Number(finished) };
}
// The lantern's colour and the carried firefly's, each "r g b" (main/Main.cpp).
const lantern = (page) => page.evaluate(() => {
  const text = Module.ccall('ew_web_query', 'string', ['string'], ['lantern']);
  if (!text) return null;
  const v = text.split(' ');
  return { lantern: v.slice(0, 3).join(' '), firefly: v.slice(3, 6).join(' ') };
});
// The middle of a display control that shows ("parent/name"), in CSS pixels.
const controlCss = (page, name) => page.evaluate((wanted) => {
  const entry = Module.ccall('ew_web_query', 'string', ['string'], ['controls']).split(';')
    .map((c) => c.split(' ')).find((c) => c[0] === wanted);
  if (!entry) return null;
  const [x0, y0, x1, y1] = entry.slice(1).map(Number);
  const scale = canvas.width / canvas.clientWidth;
  return { x: (x0 + x1) / 2 / scale, y: (canvas.height - (y0 + y1) / 2) / scale };
}, name);
const cameraFov = (page) => page.evaluate(() => Module.ccall('ew_web_camera_fov', 'number', [], []));
// Where the camera shows a world point, in CSS pixels from the canvas's
// top-left (the game answers in canvas pixels from the bottom-left).
const worldToCss = (page, x, y, z) => page.evaluate(([wx, wy, wz]) => {
  const text = Module.ccall('ew_web_world_to_screen', 'string', ['number', 'number', 'number'], [wx, wy, wz]);
  if (!text) return null;
  const [px, py, depth] = text.split(' ').map(Number);
  const scale = canvas.width / canvas.clientWidth;
  return { x: px / scale, y: (canvas.height - py) / scale, depth };
}, [x, y, z]);
async function poll(read, ok, timeout = 5000) {
  const end = Date.now() + timeout;
  let value = await read();
  while (!ok(value) && Date.now() < end) {
    await new Promise((r) => setTimeout(r, 50));
    value = await read();
  }
  return value;
}
async function measureFps(page, seconds = 3) {
  const before = await frames(page);
  const t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  return ((await frames(page)) - before) / ((Date.now() - t0) / 1000);
}

// How many different colours a screenshot has (on a grid of samples): the
// board has stone, shadow, sky, the lantern's red and the orb's blue.
async function colours(page, file) {
  const png = await page.screenshot({ path: file });
  return page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const { data } = g.getImageData(0, 0, bitmap.width, bitmap.height);
    const seen = new Set();
    for (let y = 0; y < bitmap.height; y += 16)
      for (let x = 0; x < bitmap.width; x += 16) {
        const i = (y * bitmap.width + x) * 4;
        seen.add((data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | (data[i + 2] >> 3));
      }
    return seen.size;
  }, png.toString('base64'));
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) {
    console.log(`FAILED - no site in ${site} (run tools/web-build.sh)`);
    process.exit(1);
  }
  fs.mkdirSync(shots, { recursive: true });
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  try {
    // --- Load, draw, canvas size, time to the first frame, frame rate.
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    const log = recordConsole(page);
    await page.goto(`${base}?echo-input&no-training`);
    // The opening film is the heaviest picture of the game: a software
    // renderer on a busy machine draws it at well under a frame a second.
    check(await waitFrames(page, 5, 60000), 'the page loads and shows frames');
    const size = await page.evaluate(() => [canvas.width, canvas.height, devicePixelRatio]);
    check(size[0] === 780 && size[1] === 1688, 'the canvas is CSS size x devicePixelRatio', size.join(' x '));
    const firstFrame = await page.evaluate(() => Module.ccall('ew_web_first_frame_ms', 'number', [], []));
    const fps = await measureFps(page);
    console.log(`# first frame at ${firstFrame.toFixed(0)} ms after navigation; ${fps.toFixed(1)} frames per second (DPR 2, 780 x 1688)`);
    // The sounds the build made, if it made any (a build without them plays nothing).
    const late = path.join(site, 'emberwick-late.json');
    const lateFiles = fs.existsSync(late) ? JSON.parse(fs.readFileSync(late, 'utf8')).files.length : 0;
    const sizes = ['emberwick.data', 'emberwick-late.data'].map((f) => `${f} ${fs.statSync(path.join(site, f)).size} bytes`);
    console.log(`# first download ${sizes[0]}; fetched after the first frame: ${sizes[1]} (${lateFiles} music and voice files)`);
    if (lateFiles > 0) {
      const fetched = await page.evaluate(() => {
        const entry = performance.getEntriesByType('resource').find((e) => e.name.endsWith('emberwick-late.data'));
        return entry ? entry.startTime : -1;
      });
      check(fetched > firstFrame, 'the music and voices are fetched after the first frame',
        `fetch at ${fetched.toFixed(0)} ms, first frame at ${firstFrame.toFixed(0)} ms`);
    }
    const shown = await colours(page, path.join(shots, 'phone.png'));
    check(shown >= 8, 'the picture shows the board, not one colour', `${shown} colours`);
    // The game's own start: the opening film, which a pair of taps skips
    // (one tap only arms the skip), then the main menu over its room; a tap
    // on its new game button starts the game in the hub.
    const filmFlow = await poll(() => flowOf(page), (f) => f && f.state === STATE.PrologVideo, 10000);
    check(filmFlow && filmFlow.state === STATE.PrologVideo && filmFlow.scene === 'MainMenu',
      'the page opens on the opening film, over the main menu\'s scene', JSON.stringify(filmFlow));
    await page.touchscreen.tap(195, 420);
    check(!!(await log.waitFor(/input: touch ended/, 20000)), 'the first tap reaches the game');
    await waitFrames(page, 3);
    const armed = await flowOf(page);
    check(armed && armed.state === STATE.PrologVideo, 'one tap does not skip the film', JSON.stringify(armed));
    await page.touchscreen.tap(195, 420);
    const menuFlow = await poll(() => flowOf(page), (f) => f && f.state === STATE.MainMenu, 20000);
    check(menuFlow && menuFlow.state === STATE.MainMenu, 'a second tap skips it to the main menu', JSON.stringify(menuFlow));
    const newGame = await poll(() => page.evaluate(() => {
      const entry = Module.ccall('ew_web_query', 'string', ['string'], ['buttons']).split(';')
        .map((b) => b.split(' ')).find((b) => b[0] === 'NewGame');
      if (!entry) return null;
      const [x0, y0, x1, y1] = entry.slice(1).map(Number);
      const scale = canvas.width / canvas.clientWidth;
      return { x: (x0 + x1) / 2 / scale, y: (canvas.height - (y0 + y1) / 2) / scale };
    }), (b) => !!b, 10000);
    check(!!newGame, 'the main menu shows its new game button');
    await colours(page, path.join(shots, 'phone-main-menu.png'));
    if (newGame) await page.touchscreen.tap(newGame.x, newGame.y);
    const cell = await poll(() => heroCell(page), (c) => !!c, 15000);
    check(!!cell, 'a tap on new game starts the game with the hero', String(cell));
    const started = await poll(() => flowOf(page), (f) => f && f.scene === 'AllWorlds' && f.place.startsWith('0-'), 10000);
    check(started && started.scene === 'AllWorlds' && started.place.startsWith('0-'), 'in the hub', JSON.stringify(started));

    // --- Sound: the context waits for the first tap, then plays the level's
    // music. Nothing here asks the page anything before the tap: a call from
    // the test counts as a gesture and would let the context start by itself.
    {
      const listen = await context.newPage();
      const listenLog = recordConsole(listen);
      await listen.goto(`${base}?level=test-walk&no-training`);
      await listenLog.waitFor(/first frame shown/, 20000);
      if (lateFiles > 0) await listenLog.waitFor(/the music and voices are here/, 20000);
      const before = await audio(listen);
      check(before.state === 'suspended', 'the audio context waits for a gesture', before.state);
      await listen.touchscreen.tap(195, 200);
      const heard = await poll(() => audio(listen), (a) => a.state === 'running' && (lateFiles === 0 || a.page > 1e-3), 5000);
      check(heard.state === 'running', 'after the first tap the audio context runs', heard.state);
      if (lateFiles > 0) {
        check(heard.page > 1e-3 && heard.voices > 0, 'and what the page plays is not silent (the music)',
          `level ${heard.page.toFixed(4)}, mixer ${heard.mixer.toFixed(4)}, ${heard.voices} sounds`);
      } else {
        console.log('# no sound content in this build: the output level is not checked');
      }
      await listen.close();
    }

    // --- The interface over a level on the phone (?panel=SamplePanel): the
    // panel's parchment fills the middle of the screen and its texts are inked.
    {
      const ui = await context.newPage();
      await ui.goto(`${base}?level=test-walk&panel=SamplePanel&no-training`);
      check(await waitFrames(ui, 10), 'a level with an interface panel shows frames');
      const png = await ui.screenshot({ path: path.join(shots, 'phone-panel.png') });
      const [parchment, ink, total] = await ui.evaluate(async (b64) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const c = new OffscreenCanvas(bitmap.width, bitmap.height);
        const g = c.getContext('2d');
        g.drawImage(bitmap, 0, 0);
        const { data } = g.getImageData(0, 0, bitmap.width, bitmap.height);
        // The middle of the screen, where the panel lies on every phone.
        let paper = 0, dark = 0, n = 0;
        for (let y = Math.floor(bitmap.height * 0.33); y < bitmap.height * 0.67; y += 4)
          for (let x = Math.floor(bitmap.width * 0.15); x < bitmap.width * 0.85; x += 4) {
            const i = (y * bitmap.width + x) * 4;
            const [r, gr, b] = [data[i], data[i + 1], data[i + 2]];
            if (r > 225 && gr > 205 && b > 170 && r > b + 25) paper++;
            if (r < 130 && gr < 90 && b < 70 && r > b) dark++;
            n++;
          }
        return [paper, dark, n];
      }, png.toString('base64'));
      check(parchment > total * 0.4, 'the panel shows over the level on the phone', `${parchment} of ${total} samples parchment`);
      check(ink > total * 0.01, 'the panel shows its texts', `${ink} of ${total} samples ink`);
      await ui.close();
    }

    // --- Play on the phone: a tap walks the raccoon, a pinch zooms and springs back.
    // test-ghost-bridge: the hero's entry step ends on the first cell of the
    // bridge row (x 0, z 0); the cell it came from (z 1) is in line with it.
    {
      const play = await context.newPage();
      const playLog = recordConsole(play);
      await play.goto(`${base}?level=test-ghost-bridge&no-training`);
      // The hero's entry step ends before play (and taps) begin.
      await waitFrames(play, 60);
      const start = await heroCell(play);
      check(!!start && start[0] === 0 && start[2] === 0, 'the level asked for opens with the hero on its first cell', String(start));
      const wide = await cameraFov(play);
      check(wide > 30.1 && wide <= 69.9 + 1e-3, 'the tall screen widens the view within the pinch range', `${wide.toFixed(1)} degrees`);
      await colours(play, path.join(shots, 'phone-level.png'));
      if (start) {
        const [hx, hy, hz] = start;
        const target = [hx, hz + 1];
        const at = await worldToCss(play, target[0], hy, target[1]);
        const inView = at && at.depth > 0 && at.x > 0 && at.x < 390 && at.y > 0 && at.y < 844;
        check(inView, 'the cell in line with the raccoon is on the screen', at ? `${at.x.toFixed(0)}, ${at.y.toFixed(0)} CSS px` : 'no camera');
        // A tap that comes before play has begun is ignored, so try twice.
        let cell = start;
        for (let attempt = 0; attempt < 2 && inView && !(cell[0] === target[0] && cell[2] === target[1]); ++attempt) {
          await play.touchscreen.tap(at.x, at.y);
          cell = await poll(() => heroCell(play), (c) => c && c[0] === target[0] && c[2] === target[1]);
        }
        check(cell && cell[0] === target[0] && cell[2] === target[1], 'a tap on that cell walks the raccoon there', String(cell));
        // A sideways swipe is not a tap, even when it ends on a cell in line
        // (it turns the lantern instead, as the display shows the amulet).
        const back = await worldToCss(play, hx, hy, hz);
        const cdpSwipe = await context.newCDPSession(play);
        await cdpSwipe.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: back.x - 200, y: back.y, id: 5 }] });
        for (let i = 1; i <= 8; ++i) {
          await cdpSwipe.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: back.x - 200 + 25 * i, y: back.y, id: 5 }] });
          await waitFrames(play, 1);
        }
        await cdpSwipe.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await waitFrames(play, 30);
        const still = await heroCell(play);
        check(still && cell && still[0] === cell[0] && still[2] === cell[2], 'a sideways swipe does not walk the raccoon', String(still));
        await cdpSwipe.detach();
      }
      await waitFrames(play, 20);
      await colours(play, path.join(shots, 'phone-level-walked.png'));

      // Two fingers: spreading them narrows the view (zoom in), closing them
      // widens it; after the lift the view springs back into 30.1..69.9 in
      // whole degrees, so it ends within a degree of the bound it crossed.
      const cdp = await context.newCDPSession(play);
      const pinches = [
        { what: 'spreading the fingers zooms in', from: 40, to: 170, sign: -1, settle: (f) => f - 30.1 < 1 },
        { what: 'closing the fingers zooms out', from: 170, to: 20, sign: 1, settle: (f) => 69.9 - f < 1 },
      ];
      for (const pinch of pinches) {
        const before = await cameraFov(play);
        const fingers = (d) => [{ x: 195 - d, y: 500, id: 1 }, { x: 195 + d, y: 500, id: 2 }];
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(pinch.from) });
        await waitFrames(play, 2);
        for (let i = 1; i <= 8; ++i) {
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(pinch.from + ((pinch.to - pinch.from) * i) / 8) });
          await waitFrames(play, 1);
        }
        await waitFrames(play, 2);
        const during = await cameraFov(play);
        check(Math.sign(during - before) === pinch.sign && Math.abs(during - before) > 5, `a pinch: ${pinch.what}`,
          `${before.toFixed(1)} -> ${during.toFixed(1)} degrees`);
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        const after = await poll(() => cameraFov(play), (f) => f >= 30.1 - 1e-3 && f <= 69.9 + 1e-3, 8000);
        check(after >= 30.1 - 1e-3 && after <= 69.9 + 1e-3 && pinch.settle(after), 'after the lift the view springs back into 30.1..69.9',
          `${during.toFixed(1)} -> ${after.toFixed(1)} degrees`);
      }
      await cdp.detach();

      // The display's own buttons: back to the first cell and onto the
      // green firefly's, whose action button then shows; a tap on it takes
      // the firefly, a tap on the amulet turns the lantern to its next colour.
      for (const target of [[0, 0], [1, 0]]) {
        let now = await heroCell(play);
        for (let attempt = 0; attempt < 3 && !(now && now[0] === target[0] && now[2] === target[1]); ++attempt) {
          const at = await worldToCss(play, target[0], now ? now[1] : 0.5, target[1]);
          if (!at || at.depth <= 0) break;
          await play.touchscreen.tap(at.x, at.y);
          now = await poll(() => heroCell(play), (c) => c && c[0] === target[0] && c[2] === target[1], 8000);
        }
        check(now && now[0] === target[0] && now[2] === target[1], `a tap walks the raccoon to ${target.join(', ')}`, String(now));
      }
      const fireflyButton = await poll(() => controlCss(play, 'HintFirefly/Button'), (b) => !!b, 10000);
      check(!!fireflyButton, 'on the firefly\'s cell the firefly button shows');
      if (fireflyButton) await play.touchscreen.tap(fireflyButton.x, fireflyButton.y);
      const taken = await poll(() => lantern(play), (l) => l && l.firefly === '0 1 0', 10000);
      check(taken && taken.firefly === '0 1 0', 'a tap on it takes the green firefly', JSON.stringify(taken));
      const amulet = await controlCss(play, 'Safe/Amulet');
      check(!!amulet, 'the amulet shows');
      if (amulet && taken) {
        await play.touchscreen.tap(amulet.x, amulet.y);
        const turned = await poll(() => lantern(play), (l) => l && l.lantern !== taken.lantern, 10000);
        check(turned && turned.lantern !== taken.lantern && turned.firefly === '0 1 0',
          'a tap on the amulet changes the lantern\'s colour and keeps the firefly', `${JSON.stringify(taken)} -> ${JSON.stringify(turned)}`);
      }

      // A build without sound content reports each missing sound file; that is all right here.
      const errors = playLog.lines.filter((l) => /pageerror|error/i.test(l) && !/favicon/.test(l) &&
        !(lateFiles === 0 && /audio: no sound file/.test(l)));
      check(errors.length === 0, 'the level plays without errors in the log', errors[0] || '');
      await play.close();
    }

    // --- Input: one tap, two fingers, a key. CSS (100, 200) at ratio 2 is
    // pixel (200, 1688 - 400) with the origin at the bottom-left.
    await page.touchscreen.tap(100, 200);
    check(!!(await log.waitFor(/input: touch began finger \d+ at 200 1288/)), 'a tap arrives as a touch at its pixel');
    check(!!(await log.waitFor(/input: touch ended finger \d+ at 200 1288/)), 'the tap ends where it began');
    const cdp = await context.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 50, y: 100, id: 1 }, { x: 300, y: 700, id: 2 }] });
    await waitFrames(page, 2);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const first = await log.waitFor(/input: touch began finger \d+ at 100 1488/);
    const second = await log.waitFor(/input: touch began finger \d+ at 600 288/);
    const finger = (line) => line && line.match(/finger (\d+)/)[1];
    check(first && second && finger(first) !== finger(second), 'two fingers are two touches, each at its pixel');
    await page.keyboard.press('ArrowLeft');
    check(!!(await log.waitFor(/input: key down Left/)), 'a key press arrives as our key');

    // --- Preferences: set in C++, read back after a reload.
    const stamp = Date.now() % 100000;
    await page.evaluate((v) => Module.ccall('ew_web_set_pref_int', null, ['string', 'number'], ['WebTestStamp', v]), stamp);
    const stored = await page.evaluate(() => localStorage.getItem('emberwick.preferences') || '');
    check(stored.includes('WebTestStamp') && stored.includes(String(stamp)), 'the preference document is in localStorage');
    await page.reload();
    await waitFrames(page, 3);
    const reread = await page.evaluate(() => Module.ccall('ew_web_get_pref_int', 'number', ['string', 'number'], ['WebTestStamp', -1]));
    check(reread === stamp, 'a preference keeps its value across a reload', `${reread} vs ${stamp}`);

    // --- Language: on the first run the phone's language chooses the game's,
    // and is kept among the preferences.
    {
      const ukrainian = await browser.newContext({ ...PHONE, locale: 'uk-UA' });
      const uk = await ukrainian.newPage();
      await uk.goto(`${base}?level=test-walk&no-training`);
      await waitFrames(uk, 3);
      const language = await uk.evaluate(() => {
        const m = (localStorage.getItem('emberwick.preferences') || '').match(/"Language"\s*:\s*"([^"]*)"/);
        return [navigator.language, m ? m[1] : ''];
      });
      check(language[1] === 'ru_RU', 'a phone set to Ukrainian starts the game in Russian', language.join(' -> '));
      await ukrainian.close();
    }

    // --- A lost context: the game goes on, and draws again when it is back.
    await page.evaluate(() => { window.loseExt = canvas.getContext('webgl2').getExtension('WEBGL_lose_context'); loseExt.loseContext(); });
    check(!!(await log.waitFor(/WebGL context was lost/)), 'the game notices a lost context');
    check(await waitFrames(page, 5), 'frames go on without a context');
    await page.evaluate(() => loseExt.restoreContext());
    check(!!(await log.waitFor(/WebGL context is back/)), 'the game notices the context is back');
    await waitFrames(page, 5);
    const again = await colours(page, path.join(shots, 'phone-restored.png'));
    check(again >= 8, 'the board is drawn again after the context came back', `${again} colours`);
    const glErrors = log.lines.filter((l) => /does not belong to this context|INVALID_OPERATION/.test(l));
    check(glErrors.length === 0, 'no GL object of the old context is used', glErrors[0] || '');

    // --- Offline: the service worker caches the site, which then starts without a network.
    const registered = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      return (await navigator.serviceWorker.getRegistrations()).length;
    });
    check(registered >= 1, 'the service worker is registered');
    const cached = await page.evaluate(async () => {
      for (let i = 0; i < 100; ++i) {
        const names = await caches.keys();
        const cache = names.length ? await caches.open(names[0]) : null;
        if (cache && (await cache.match('emberwick.data')) && (await cache.match('emberwick.wasm'))) return true;
        await new Promise((r) => setTimeout(r, 100));
      }
      return false;
    });
    check(cached, 'the site is in the offline cache');
    await context.setOffline(true);
    await page.goto(`${base}?dpr=1&no-training`);
    check(await waitFrames(page, 5), 'the game starts offline after the first visit');
    const capped = await page.evaluate(() => [canvas.width, canvas.height]);
    check(capped[0] === 390 && capped[1] === 844, '?dpr=1 caps the canvas at CSS size', capped.join(' x '));
    const firstCapped = await page.evaluate(() => Module.ccall('ew_web_first_frame_ms', 'number', [], []));
    const fpsCapped = await measureFps(page);
    console.log(`# first frame at ${firstCapped.toFixed(0)} ms after navigation (offline); ${fpsCapped.toFixed(1)} frames per second (?dpr=1, 390 x 844)`);
    await context.close();

    // --- A refused setItem (storage full, or turned off): logged, and the value stays in memory.
    const full = await browser.newContext(PHONE);
    await full.addInitScript(() => {
      Storage.prototype.setItem = function () { throw new DOMException('quota exceeded', 'QuotaExceededError'); };
    });
    const fullPage = await full.newPage();
    const fullLog = recordConsole(fullPage);
    await fullPage.goto(`${base}?level=NoSuchLevel`);
    await waitFrames(fullPage, 3);
    check(!!(await fullLog.waitFor(/NoSuchLevel/)), 'an unknown ?level is reported');
    check(!!(await poll(() => heroCell(fullPage), (c) => !!c)), 'and the first test level opens instead', String(await heroCell(fullPage)));
    await fullPage.evaluate(() => Module.ccall('ew_web_set_pref_int', null, ['string', 'number'], ['Music', 7]));
    check(!!(await fullLog.waitFor(/could not save preferences to localStorage.*quota exceeded/)), 'a refused setItem is logged');
    const kept = await fullPage.evaluate(() => Module.ccall('ew_web_get_pref_int', 'number', ['string', 'number'], ['Music', -1]));
    check(kept === 7, 'the value stays in memory when it cannot be stored', String(kept));
    await full.close();
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.log(`FAILED - ${e.stack || e}`);
  process.exit(1);
});
