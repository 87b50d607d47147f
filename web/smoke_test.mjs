// The browser build's smoke test: serves the built page on 127.0.0.1, drives headless Chromium
// through its debugging port (node's own WebSocket, no package) and checks that the page draws a
// non-blank 9:16 frame, that a tap on the menu's battle button loads the battle and starts the
// sound, that a hidden page pauses, and that the save outlives a reload. It plays whole matches
// natively and in the page and compares every state hash, measures the demo, checks what goes
// over the wire, and last cuts the network and reloads: the service worker starts the game.
// Needs node 20 with --experimental-websocket (or node 22).
//
//   node --experimental-websocket web/smoke_test.mjs BUILD_DIR [--native GAME] [--shots DIR]
//
// --native names the desktop build of the game for the hash comparison (default:
// build/release/pantry-siege beside BUILD_DIR's parent, skipped with a FAIL when missing).
// Chromium is found as $PS_CHROMIUM, else chromium, chromium-browser or google-chrome on PATH.
import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {serve} from './serve.mjs';

const kTimeoutMs = 420000;       // the whole test
const kStepTimeoutMs = 60000;    // one wait
const kWindow = {width: 720, height: 1000};
// The menu's battle button on the 1080x1920 canvas, y down (scenes/menu_layout.h).
const kBattleButton = {x: 540, y: 1920 - 360};
const kMenuScene = 'Menu';
const kBattleScene = 'TestGameplay';
const kTutorialKey = 'GameplayTutorial';  // match/enter_point.h
// Past the menu's tutorial too, so its shade does not stand over the battle button.
const kMenuTutorialKey = 'MenuTutorial';  // tutorial/tutorial_keys.h

const argv = process.argv.slice(2);
const buildDir = argv[0];
const shotsDir = argv.includes('--shots') ? argv[argv.indexOf('--shots') + 1] : null;
const nativeGame = argv.includes('--native') ? argv[argv.indexOf('--native') + 1]
                                             : path.join(buildDir || '.', '..', 'release', 'pantry-siege');
// Whole matches compared natively and in the page: levels 1, 10 and 20 (level 20 seed 5 once
// parted at tick 840 on the last bit of atan2), and one windowed run that --ticks ends.
const kHashMatches = [{level: 1, seed: 5}, {level: 10, seed: 5}, {level: 20, seed: 5}, {level: 20, seed: 11}];
const kWindowedRun = {level: 1, seed: 5, ticks: 900};
const kMaxWasmGzipped = 1.5e6;
if (!buildDir || !fs.existsSync(path.join(buildDir, 'pantry-siege.html'))) {
  console.error(`smoke: no pantry-siege.html in '${buildDir}' (build the web preset first)`);
  process.exit(2);
}
if (typeof WebSocket !== 'function') {
  console.error('smoke: this node has no WebSocket; run it with --experimental-websocket');
  process.exit(2);
}

const cleanups = [];
let failed = 0;
const passed = [];
function check(ok, what) {
  if (ok) {
    passed.push(what);
    console.log(`smoke: ok   ${what}`);
  } else {
    failed++;
    console.log(`smoke: FAIL ${what}`);
  }
  return ok;
}
async function cleanup() {
  while (cleanups.length) {
    try {
      await cleanups.pop()();
    } catch (e) {
      // cleaning up after a failure: the failure is what matters
    }
  }
}
const overall = setTimeout(async () => {
  console.error(`smoke: gave up after ${kTimeoutMs / 1000} s`);
  await cleanup();
  process.exit(1);
}, kTimeoutMs);

// --- Chromium ----------------------------------------------------------------------------
function findChromium() {
  if (process.env.PS_CHROMIUM) return process.env.PS_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch (e) {
      // not this one
    }
  }
  return null;
}

function startChromium(exe, profile) {
  const flags = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1',
    `--user-data-dir=${profile}`, '--no-first-run', '--no-default-browser-check',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic', '--disable-extensions', '--mute-audio',
    // As on a phone: sound waits for a gesture.
    '--autoplay-policy=document-user-activation-required',
    `--window-size=${kWindow.width},${kWindow.height}`, 'about:blank',
  ];
  // Chromium will not start as root without it; users are not root, so only then.
  if (process.getuid?.() === 0) flags.unshift('--no-sandbox');
  const child = spawn(exe, flags, {stdio: ['ignore', 'ignore', 'pipe']});
  return new Promise((resolve, reject) => {
    let err = '';
    const timer = setTimeout(() => reject(new Error(`chromium did not open its debugging port:\n${err}`)),
                             kStepTimeoutMs);
    child.on('exit', (code) => reject(new Error(`chromium exited with ${code}:\n${err}`)));
    child.stderr.on('data', (d) => {
      err += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(err);
      if (m) {
        clearTimeout(timer);
        resolve({child, browserUrl: m[1]});
      }
    });
  });
}

// A small client of the debugging protocol.
class Cdp {
  constructor(url) {
    this.ws = new WebSocket(url);
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    this.ws.onmessage = (e) => {
      const msg = JSON.parse(e.data);
      if (msg.id && this.pending.has(msg.id)) {
        const {resolve, reject} = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(`${msg.error.message}`));
        else resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg);
      }
    };
  }
  open() {
    return new Promise((resolve, reject) => {
      this.ws.onopen = resolve;
      this.ws.onerror = () => reject(new Error('cannot reach chromium\'s debugging port'));
    });
  }
  send(method, params = {}) {
    const id = this.next++;
    this.ws.send(JSON.stringify({id, method, params}));
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`${method}: no answer`)), kStepTimeoutMs);
      this.pending.set(id, {
        resolve: (v) => (clearTimeout(timer), resolve(v)),
        reject: (e) => (clearTimeout(timer), reject(e)),
      });
    });
  }
  on(listener) {
    this.listeners.push(listener);
  }
  close() {
    this.ws.close();
  }
}

// --- PNG: just enough to read Chromium's screenshots --------------------------------------
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const kind = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      type = data[9];
      if (data[8] !== 8 || data[12] !== 0 || (type !== 2 && type !== 6))
        throw new Error('screenshot PNG is not 8-bit RGB(A), non-interlaced');
    } else if (kind === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp;
  const out = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let p = src[i];
      if (f === 1) p += a;
      else if (f === 2) p += b;
      else if (f === 3) p += (a + b) >> 1;
      else if (f === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = p & 255;
    }
    for (let x = 0; x < width; x++) line.copy(out, (y * width + x) * 3, x * bpp, x * bpp + 3);
    [prev, line] = [line, prev];
  }
  return {width, height, rgb: out};
}

// The drawn part of a frame: the box of pixels that differ from the letterbox bars (the corner
// pixel's colour), and how many colours it holds.
function measureFrame(img) {
  const at = (x, y) => {
    const i = (y * img.width + x) * 3;
    return (img.rgb[i] << 16) | (img.rgb[i + 1] << 8) | img.rgb[i + 2];
  };
  const bar = at(0, 0);
  let x0 = img.width, x1 = -1, y0 = img.height, y1 = -1;
  const colours = new Set();
  for (let y = 0; y < img.height; y++) {
    for (let x = 0; x < img.width; x++) {
      const c = at(x, y);
      if (c === bar) continue;
      if (x < x0) x0 = x;
      if (x > x1) x1 = x;
      if (y < y0) y0 = y;
      if (y > y1) y1 = y;
      if (colours.size < 5000) colours.add(c);
    }
  }
  const w = x1 - x0 + 1, h = y1 - y0 + 1;
  return {w: Math.max(w, 0), h: Math.max(h, 0), colours: colours.size};
}

// --- the test ----------------------------------------------------------------------------
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let compareMatch, compareWindowedRun, checkPause;  // set in main, where the page's helpers live

async function main() {
  const server = await serve(buildDir);
  cleanups.push(() => new Promise((r) => server.close(r)));
  const base = `http://127.0.0.1:${server.address().port}/pantry-siege.html`;

  const exe = findChromium();
  if (!exe) throw new Error('no chromium found (set PS_CHROMIUM or install Debian\'s chromium)');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pantry-siege-chromium-'));
  cleanups.push(() => fs.rmSync(profile, {recursive: true, force: true}));
  const {child, browserUrl} = await startChromium(exe, profile);
  cleanups.push(() => new Promise((r) => {
    if (child.exitCode !== null) return r();
    child.once('exit', r);
    child.kill('SIGTERM');
    setTimeout(() => child.kill('SIGKILL'), 5000).unref();
  }));

  const port = new URL(browserUrl).port;
  const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
  const page = targets.find((t) => t.type === 'page');
  if (!page) throw new Error('chromium opened no page');
  const cdp = new Cdp(page.webSocketDebuggerUrl);
  await cdp.open();
  cleanups.push(() => cdp.close());

  const consoleLines = [];
  cdp.on((msg) => {
    if (msg.method === 'Runtime.consoleAPICalled') {
      consoleLines.push(msg.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
    } else if (msg.method === 'Runtime.exceptionThrown') {
      consoleLines.push('exception: ' + (msg.params.exceptionDetails.exception?.description ??
                                         msg.params.exceptionDetails.text));
    }
  });
  cleanups.push(() => {
    if (failed) console.log('smoke: the page said:\n  ' + consoleLines.slice(-40).join('\n  '));
  });
  await cdp.send('Page.enable');
  await cdp.send('Runtime.enable');

  const evaluate = async (expr) => {
    const r = await cdp.send('Runtime.evaluate', {expression: expr, returnByValue: true, awaitPromise: true});
    if (r.exceptionDetails) throw new Error(`${expr}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  };
  // An evaluation that meets a page being replaced fails without saying anything about the game;
  // while waiting, that only means "not yet".
  const kPageChanging = /Inspected target navigated or closed|Execution context was destroyed|Cannot find context/;
  const evaluateWhileChanging = async (expr, fallback) => {
    try {
      return await evaluate(expr);
    } catch (e) {
      if (kPageChanging.test(e.message)) return fallback;
      throw e;
    }
  };
  const waitFor = async (expr, what, ms = kStepTimeoutMs) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      const v = await evaluateWhileChanging(`(() => { try { return ${expr}; } catch (e) { return false; } })()`, false);
      if (v) return v;
      const exit = await evaluateWhileChanging('window.psPage ? window.psPage.exitCode : null', null);
      if (exit !== null && exit !== undefined) throw new Error(`the game exited with ${exit} waiting for ${what}`);
      await sleep(200);
    }
    throw new Error(`timed out waiting for ${what}`);
  };
  const screenshot = async (name) => {
    const {data} = await cdp.send('Page.captureScreenshot', {format: 'png'});
    const png = Buffer.from(data, 'base64');
    if (shotsDir) {
      fs.mkdirSync(shotsDir, {recursive: true});
      fs.writeFileSync(path.join(shotsDir, name), png);
    }
    return decodePng(png);
  };
  // Waits for the new page's first frames, never the old page's last ones.
  const arrive = async (go) => {
    await evaluate('window.psLeaving = true');
    await go();
    await waitFor('!window.psLeaving && window.psPage && window.psPage.frames > 2', 'the first frames');
  };
  const open = (url) => arrive(() => cdp.send('Page.navigate', {url}));
  // Opens a page whose run ends (a headless match, or --ticks) and waits for its exit code.
  const runToExit = async (url, ms) => {
    await evaluate('window.psLeaving = true');
    await cdp.send('Page.navigate', {url});
    const end = Date.now() + ms;
    while (Date.now() < end) {
      const code = await evaluateWhileChanging(
          '!window.psLeaving && window.psPage ? window.psPage.exitCode : null', null);
      if (code !== null && code !== undefined) return code;
      await sleep(250);
    }
    throw new Error(`${url}: the run did not end within ${ms / 1000} s`);
  };
  const match = (level, seed, extra) =>
    `${base}?scene=${kBattleScene}&autoplay=mirror&level=${level}&seed=${seed}&data-dir=/run&${extra}`;

  compareMatch = async ({level, seed}) => {
    if (!fs.existsSync(nativeGame)) {
      check(false, `the desktop build ${nativeGame} is there to compare with (build the release preset)`);
      return;
    }
    const native = playNatively(['--autoplay', 'mirror', '--scene', kBattleScene, '--seed', `${seed}`,
                                 '--level', `${level}`, '--quit-after-match']);
    const code = await runToExit(match(level, seed, 'headless&quit-after-match'), kStepTimeoutMs);
    const page = await evaluate('window.psPage.trace()');
    const a = hashLines(native), b = hashLines(page);
    const ended = (t) => t.includes('"event":"result"') && t.includes('"event":"level_stored"');
    const parted = firstDifference(a, b);
    // A match where a base falls early can end within a minute: ten hash lines are ten seconds.
    check(code === 0 && ended(native) && ended(page) && a.length >= 10 && !parted,
          `level ${level} seed ${seed}: ${a.length} hash lines to the match's end, the same natively and in the page` +
          (parted ? ` (they part at ${parted})` : '') + (code !== 0 ? ` (exit code ${code})` : ''));
  };
  compareWindowedRun = async ({level, seed, ticks}) => {
    if (!fs.existsSync(nativeGame)) return;
    const native = playNatively(['--autoplay', 'mirror', '--scene', kBattleScene, '--seed', `${seed}`,
                                 '--level', `${level}`, '--ticks', `${ticks}`]);
    const code = await runToExit(match(level, seed, `ticks=${ticks}`), 4 * kStepTimeoutMs);
    const page = await evaluate('window.psPage.trace()');
    const lines = page.trim().split('\n');
    const last = JSON.parse(lines[lines.length - 1]);
    const parted = firstDifference(hashLines(native), hashLines(page));
    check(code === 0 && last.event === 'level_stored' && last.tick === ticks && !parted,
          `a windowed run of ${ticks} ticks ends in the page with exit code ${code}, the quit's ` +
          `${last.event} last at tick ${last.tick}` + (parted ? `; its hashes part at ${parted}` : ', its hashes native\'s'));
  };
  // A hidden page pauses (no tick) and flushes the save; shown again, it plays on.
  checkPause = async () => {
    const hashes = `window.psPage.trace().split('\\n').filter((l) => l.includes('"event":"hash"')).length`;
    await waitFor(`${hashes} > 0`, 'the battle\'s first hash line');
    const setVisibility = (state) => evaluate(`(() => {
      Object.defineProperty(document, 'visibilityState', {value: '${state}', configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    })()`);
    const syncs = await evaluate('window.psPage.syncs');
    await evaluate(`window.psPage.storePutInt('WebSmokeHidden', 7)`);
    await setVisibility('hidden');
    const before = await evaluate(hashes);
    await sleep(2000);
    const during = await evaluate(hashes);
    check(await evaluate('window.psPage.paused') && during === before, `a hidden page runs no tick (${before} hash lines, then ${during})`);
    const flushed = await waitFor(`window.psPage.syncs > ${syncs} && !window.psPage.syncing`, 'the hidden page\'s save', 10000)
        .then(() => true, () => false);
    check(flushed, 'a hidden page flushes its save to IndexedDB');
    await setVisibility('visible');
    const resumed = await waitFor(`${hashes} > ${during}`, 'a tick after the page is shown', 10000).then(() => true, () => false);
    check(resumed, 'shown again, the game plays on');
  };

  cleanups.push(async () => {
    if (!failed) return;
    try {
      const trace = await evaluate('window.psPage ? window.psPage.trace() : ""');
      console.log('smoke: the trace so far:\n  ' + trace.trim().split('\n').slice(-10).join('\n  '));
      await screenshot('web-failure.png');
    } catch (e) {
      // the page is gone
    }
  });

  // 1. A first visit (a fresh profile) starts in the battle, the first-time player's tutorial:
  // it draws a non-blank 9:16 frame.
  await cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 1});
  await open(`${base}?seed=7`);
  await waitFor(`window.psPage.scenes().includes('${kBattleScene}')`, 'the first battle');
  await sleep(3000);  // the battle's entrance
  const battleFirstMs = await evaluate('window.psPage.firstFrameMs');
  const first = measureFrame(await screenshot('web-battle.png'));
  check(first.colours > 20, `the battle frame is not blank (${first.colours} colours)`);
  check(Math.abs(first.w / first.h - 9 / 16) < 0.02,
        `the drawn frame is 9:16 (${first.w}x${first.h} in the page's ${kWindow.width}-wide window)`);

  // 2. The save outlives a reload: the game's own LEVEL_KEY, and what the test writes. The
  // tutorial's key sends the reloaded game to the menu, which only a save read back can do.
  check(await evaluate(`window.psPage.storeHasKey('LEVEL_KEY')`), 'the game stored LEVEL_KEY');
  const level = await evaluate(`window.psPage.storeGetInt('LEVEL_KEY', -1)`);
  const mark = 1000 + Math.floor(Math.random() * 100000);
  const syncs = await evaluate('window.psPage.syncs');
  check(await evaluate(`window.psPage.storeSetInt('${kTutorialKey}', 1) &&
                        window.psPage.storeSetInt('${kMenuTutorialKey}', 1) &&
                        window.psPage.storeSetInt('WebSmokeMark', ${mark})`), 'values are written');
  await waitFor(`window.psPage.syncs > ${syncs} && !window.psPage.syncing`, 'the save to reach IndexedDB', 20000);
  check(await evaluate('window.psPage.syncErrors') === 0, 'no sync failed');
  await arrive(() => cdp.send('Page.reload', {ignoreCache: true}));
  check(await evaluate('window.psPage.saveReadError') === null, 'the save was read back from IndexedDB');
  check(await evaluate(`window.psPage.storeGetInt('LEVEL_KEY', -1)`) === level,
        `LEVEL_KEY is still ${level} after a reload`);
  check(await evaluate(`window.psPage.storeGetInt('WebSmokeMark', -1)`) === mark,
        `the value written before the reload reads back (${mark})`);
  // A sync that fails says so in one error line, however often it fails, and one line again
  // when a sync succeeds; the store's values stay.
  await evaluate(`(() => {
    window.psRealSyncfs = Module.FS.syncfs;
    Module.FS.syncfs = (populate, done) => setTimeout(() => done(new Error('quota exceeded (test)')), 0);
  })()`);
  const linesBefore = consoleLines.length;
  for (const v of [1, 2]) {
    const n = await evaluate('window.psPage.syncs');
    await evaluate(`window.psPage.storeSetInt('WebSmokeFailing', ${v})`);
    await waitFor(`window.psPage.syncs > ${n} && !window.psPage.syncing`, 'a failing sync', 20000);
  }
  await evaluate('Module.FS.syncfs = window.psRealSyncfs');
  const n = await evaluate('window.psPage.syncs');
  await evaluate(`window.psPage.storeSetInt('WebSmokeFailing', 3)`);
  await waitFor(`window.psPage.syncs > ${n} && !window.psPage.syncing`, 'a sync after the failures', 20000);
  await sleep(200);
  const said = consoleLines.slice(linesBefore);
  const failedLines = said.filter((l) => l.includes("to the browser's storage failed: quota exceeded (test)"));
  check(failedLines.length === 1 && failedLines[0].includes('[error]') && failedLines[0].includes('/save/save.db'),
        `two failed syncs make one error line naming the file (${failedLines.length})`);
  check(said.some((l) => l.includes("/save/save.db is saved to the browser's storage again")),
        'the next good sync says the save is written again');
  check(await evaluate(`window.psPage.storeGetInt('WebSmokeFailing', -1)`) === 3,
        'the store kept its value through the failed syncs');

  const toMenu = await waitFor(`window.psPage.scenes().includes('${kMenuScene}')`, 'the menu')
      .catch(() => false);
  check(toMenu, 'the reloaded game, its tutorial stored as done, opens the menu');

  // 3. A tap on the menu's battle button loads the battle (after the opponent search).
  if (toMenu) {
    await sleep(1500);  // the menu's entrance
    const menu = measureFrame(await screenshot('web-menu.png'));
    check(menu.colours > 20, `the menu frame is not blank (${menu.colours} colours)`);
    const size = await evaluate('({w: innerWidth, h: innerHeight})');
    let h = size.h, w = Math.floor(h * 9 / 16);
    if (w > size.w) (w = size.w), (h = Math.floor(w * 16 / 9));
    const tap = {x: (size.w - w) / 2 + kBattleButton.x / 1080 * w,
                 y: (size.h - h) / 2 + kBattleButton.y / 1920 * h};
    const silent = await evaluate('window.psPage.audioState()');
    check(silent === 'suspended', `before the first touch the sound waits (${silent})`);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [tap]});
    await sleep(80);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    const loaded = await waitFor(
        `window.psPage.scenes().filter((s) => s === '${kBattleScene}').length > 0`, 'the battle')
        .catch(() => false);
    check(loaded, `a tap at (${tap.x.toFixed(0)}, ${tap.y.toFixed(0)}) on the battle button loads ${kBattleScene}`);
    const sound = await evaluate('window.psPage.audioState()');
    check(sound === 'running', `the first touch starts the sound (${sound})`);
    if (loaded) await checkPause();
  }

  // 4. Whole matches played natively and in the page, compared hash line by hash line.
  for (const match of kHashMatches) await compareMatch(match);
  // 5. --ticks ends a windowed run in the page as natively: the quit's lines close the trace,
  // the page gets exit code 0, and the hashes are native's.
  await compareWindowedRun(kWindowedRun);

  // 6. The demo: frames per second and the time to the first frame, from a fresh page.
  await open(`${base}?scene=Demo&seed=1`);
  const firstMs = await evaluate('window.psPage.firstFrameMs');
  await sleep(1000);
  const f0 = await evaluate('window.psPage.frames');
  const t0 = Date.now();
  await sleep(5000);
  const fps = ((await evaluate('window.psPage.frames')) - f0) / ((Date.now() - t0) / 1000);
  const demo = measureFrame(await screenshot('web-demo.png'));
  check(demo.colours > 20, `the demo frame is not blank (${demo.colours} colours)`);
  // 7. The view follows a resize and the device pixel ratio: a wide window at twice the pixels
  // still shows a 9:16 view, its full height in device pixels.
  await cdp.send('Emulation.setDeviceMetricsOverride', {width: 900, height: 600, deviceScaleFactor: 2, mobile: false});
  await sleep(1500);
  const wide = await screenshot('web-demo-wide.png');
  const wideView = measureFrame(wide);
  check(wide.height === 1200 && Math.abs(wideView.h - 1200) <= 2 && Math.abs(wideView.w / wideView.h - 9 / 16) < 0.02,
        `after a resize to 900x600 at pixel ratio 2 the view is ${wideView.w}x${wideView.h} of ${wide.width}x${wide.height}`);
  await cdp.send('Emulation.clearDeviceMetricsOverride');

  console.log(`smoke: demo ${fps.toFixed(1)} frames/s in headless chromium (SwiftShader); ` +
              `first frame ${firstMs.toFixed(0)} ms after the page began to load ` +
              `(the first visit's battle: ${battleFirstMs.toFixed(0)} ms)`);

  // 8. What goes over the wire: the wasm compressed, under its budget.
  const wire = await fetchRaw(`http://127.0.0.1:${server.address().port}/pantry-siege.wasm`);
  const raw = fs.statSync(path.join(buildDir, 'pantry-siege.wasm')).size;
  check(wire.encoding === 'gzip' && wire.bytes < kMaxWasmGzipped,
        `the wasm goes over the wire ${wire.encoding || 'uncompressed'}: ${(wire.bytes / 1e6).toFixed(2)} MB ` +
        `of ${(raw / 1e6).toFixed(2)} MB (budget ${kMaxWasmGzipped / 1e6} MB)`);

  // 9. On a phone, offline: the page as installed (its start address, a phone's screen with a
  // notch), then the server is gone and a reload still starts the game from the service worker.
  await cdp.send('Emulation.setDeviceMetricsOverride', {width: 390, height: 844, deviceScaleFactor: 2, mobile: true});
  await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {top: 47, bottom: 34}}).catch(() => {});
  await open(base);
  const kept = await waitFor('navigator.serviceWorker.controller !== null', 'the service worker to take the page', 30000)
      .catch(() => false);
  check(kept, 'the service worker keeps the page');
  check(await evaluate(`fetch('pantry-siege.webmanifest').then((r) => r.json()).then((m) => m.orientation === 'portrait' && m.display !== 'browser' && m.icons.some((i) => i.sizes === '512x512'))`),
        'the manifest asks for portrait, its own window and a 512-pixel icon');
  server.closeAllConnections();
  await new Promise((r) => server.close(r));
  const offline = await arrive(() => cdp.send('Page.reload', {})).then(() => true, () => false);
  check(offline && (await evaluate('window.psPage.exitCode')) === null,
        'with the server gone, a reload starts the game from the service worker');
  if (offline) {
    await sleep(2500);  // the entrance
    const phone = measureFrame(await screenshot('web-installed.png'));
    check(phone.colours > 20, `the offline start draws (${phone.colours} colours)`);
    check(await evaluate(`window.psPage.storeGetInt('WebSmokeHidden', -1)`) === 7,
          'what the hidden page flushed reads back after the reload');
  }
}

// The raw bytes of one answer, as a browser that takes gzip gets them.
function fetchRaw(url) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers: {'Accept-Encoding': 'gzip'}}, (res) => {
      let bytes = 0;
      res.on('data', (d) => (bytes += d.length));
      res.on('end', () => resolve({bytes, encoding: res.headers['content-encoding']}));
    }).on('error', reject);
  });
}

// "tick hash" of every hash line of a trace.
function hashLines(trace) {
  return trace.split('\n').filter((l) => l.includes('"event":"hash"')).map((l) => {
    const e = JSON.parse(l);
    return `${e.tick} ${e.hash}`;
  });
}

// The game's desktop build, on a data dir of its own; its trace.
function playNatively(args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pantry-siege-native-'));
  try {
    const trace = path.join(dir, 'trace.jsonl');
    execFileSync(nativeGame, ['--headless', '--data-dir', dir, '--trace', trace, ...args],
                 {stdio: ['ignore', 'ignore', 'pipe'], timeout: kStepTimeoutMs});
    return fs.readFileSync(trace, 'utf8');
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// Where two lists of hash lines part, or null.
function firstDifference(a, b) {
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    if (a[i] !== b[i]) return `line ${i + 1}: native ${a[i] ?? '(none)'}, page ${b[i] ?? '(none)'}`;
  }
  return null;
}


let code = 0;
try {
  await main();
} catch (e) {
  check(false, e.message);
}
code = failed ? 1 : 0;
await cleanup();
clearTimeout(overall);
console.log(`smoke: ${passed.length} passed, ${failed} failed`);
process.exit(code);
