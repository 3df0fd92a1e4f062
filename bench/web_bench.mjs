// Figures of the browser build in headless Chromium, written to bench/web-results.md (run on
// demand, not in CI):
//
//   tools/web-build.sh && (cd web && npm ci) && node bench/web_bench.mjs [runs]
//
//   - the bytes the page loads: raw, and Brotli (quality 11) as the build's .br twins have them;
//   - milliseconds from navigation to the first frame and to the first tap the game takes (taps
//     on PLAY every 20 ms from the page's commit on, until the game logs "*** Play ***"), on
//     127.0.0.1 and under the mobile profile: the CPU 4x slower, 1.6 Mbit/s down, 0.75 up,
//     150 ms round trip, the HTTP cache off; and a repeat visit under that profile, from the
//     service worker's cache;
//   - a walk through the screens under the 4x CPU profile (welcome, mode menu, game selection,
//     the practice game with darts thrown, the pause overlay, back to the menus): every frame
//     after the first whose work took over 50 ms, and the game's memory at its end, at the
//     phone's 1081 x 2401 canvas and at 412 x 915;
//   - frame times over 10 s of the practice game with a dart thrown every 2 s: the game's work
//     in a frame (step) and the time from one frame to the next (interval).
// DARTS_WEB_SITE=DIR measures another build (web/tests/harness.mjs).
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { Phone, REF, findChromium, launch, repo, site, startServer } from '../web/tests/harness.mjs';

const runs = Number(process.argv[2]) || 5;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const kb = (n) => (n / 1024).toFixed(1);

const { server, url } = await startServer();
const browser = await launch();

// Bytes: every file of one load (and of the first tap), raw and in Brotli.
async function bytes() {
  const p = await Phone.open(browser, url);
  const files = new Set();
  p.page.on('response', (r) => { const u = new URL(r.url()); if (u.hostname === '127.0.0.1') files.add(u.pathname); });
  const mark = p.mark();
  await p.page.reload();
  await p.waitFor(/^frame 1 /, { from: mark });
  await p.tapRef(REF.welcome.empty);
  await p.page.waitForTimeout(500);
  await p.close();
  const brotli = (data) => brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  return [...files].filter((f) => f !== '/sw.js').sort().map((f) => {
    const file = path.join(site, f === '/' ? 'index.html' : f.slice(1));
    const data = readFileSync(file);
    return { file: f === '/' ? 'index.html' : f.slice(1), raw: data.length, br: /\.png$/.test(f) ? data.length : brotli(data) };
  });
}

// The mobile profile on a page: CPU, network and no HTTP cache (`cpu` alone: just the CPU).
async function profile(context, page, { cpu = 4, network = true } = {}) {
  const cdp = await context.newCDPSession(page);
  if (network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  }
  if (cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  return cdp;
}

// Navigation to the first frame, and to the first tap taken. `mobile`: under the mobile
// profile; `repeat`: a visit after one that let the service worker keep the files.
async function startTimes({ mobile = false, repeat = false } = {}) {
  const first = [], tap = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    if (repeat) {
      const kept = new Promise((resolve) => page.on('console', (m) => { if (m.text() === 'darts: kept for offline play') resolve(); }));
      await page.goto(url);
      await Promise.race([kept, new Promise((r) => setTimeout(r, 20000))]);
    }
    if (mobile) await profile(context, page);
    let frameAt = null, playAt = null;
    let t0 = 0;
    page.on('console', (m) => {
      const f = /^frame 1 at (\d+) ms$/.exec(m.text());
      if (f) frameAt = Number(f[1]);
      if (m.text() === '*** Play ***' && playAt === null) playAt = performance.now() - t0;
    });
    const [x, y] = [256 * 412 / 800, 938 * 915 / 1280];
    t0 = performance.now();
    // Taps start once the page is committed: a touch sent while the navigation is still on its
    // way can hang in Chromium.
    await page.goto(url, { waitUntil: 'commit' });
    while (playAt === null && performance.now() - t0 < 60000) {
      await page.touchscreen.tap(x, y);
      await new Promise((r) => setTimeout(r, 20));
    }
    first.push(frameAt);
    tap.push(playAt);
    console.error(`${mobile ? 'mobile' : 'local'}${repeat ? ' repeat' : ''} load ${i + 1}: first frame ${frameAt} ms, first tap taken ${Math.round(playAt)} ms`);
    await context.close();
  }
  return { first, tap };
}

// Through the screens under the 4x CPU profile: the frames over 50 ms after the first touch,
// and the game's memory at the end.
async function walk(deviceScaleFactor) {
  const p = await Phone.open(browser, url, { contextOptions: { deviceScaleFactor } });
  await p.waitFor(/^frame 1 /);
  await profile(p.context, p.page, { network: false });
  const step = async (ref, line) => { const mark = p.mark(); await p.tapRef(ref); await p.waitFor(line, { from: mark, timeout: 30000 }); await p.page.waitForTimeout(1500); };
  await step(REF.welcome.play, 'scene: mainMenu');
  await step(REF.mainMenu.practice, 'scene: selectGame');
  await step(REF.selectGame.x301, 'scene: practiceGame');
  const [x, y] = p.css(400, 1000);
  for (let i = 0; i < 4; ++i) {
    await p.touchDown(x + (i % 3 - 1) * 30, y);
    await p.flickUp(x + (i % 3 - 1) * 30, y);
    await p.page.waitForTimeout(1500);
  }
  await step(REF.practice.pause, '*** Game Paused ***');
  await step(REF.pause.menu, 'scene: welcome');
  await step(REF.welcome.play, 'scene: mainMenu');
  await step(REF.mainMenu.pvp, 'scene: getNames');
  const stats = await p.page.evaluate(() => window.dartsStats());
  await p.close();
  return stats;
}

// The welcome screen's first 2 s: its longest frame is the one that paints its pictures.
async function welcomeFrames() {
  const p = await Phone.open(browser, url);
  await p.waitFor(/^frame 1 /);
  await p.page.waitForTimeout(2000);
  const stats = await p.page.evaluate(() => window.dartsStats());
  await p.close();
  return stats;
}

// Frame times in the practice game.
async function frameTimes(deviceScaleFactor) {
  const p = await Phone.open(browser, url, { contextOptions: { deviceScaleFactor } });
  await p.waitFor(/^frame 1 /);
  await p.startGame('practice', 'x301', 'practiceGame');
  await p.page.waitForTimeout(1000);
  await p.page.evaluate(() => window.dartsStatsReset());
  const [x, y] = p.css(400, 1000);
  const start = Date.now();
  let throws = 0;
  while (Date.now() - start < 10000) {
    await p.touchDown(x + (throws % 3 - 1) * 30, y);
    await p.flickUp(x + (throws % 3 - 1) * 30, y);
    ++throws;
    await p.page.waitForTimeout(Math.max(0, 2000 * throws - (Date.now() - start)));
  }
  const stats = await p.page.evaluate(() => window.dartsStats());
  const hits = p.log.filter((l) => /pts$|^Double|^Triple|^Miss$|^Boundary/.test(l)).length;
  await p.close();
  return { ...stats, throws, hits };
}

const files = await bytes();
const times = await startTimes();
const mobile = await startTimes({ mobile: true });
const repeat = await startTimes({ mobile: true, repeat: true });
const welcome = await welcomeFrames();
const walked = await walk(2.625);
const walked1 = await walk(1);
const frames = await frameTimes(2.625);
const frames1 = await frameTimes(1);
await browser.close();
server.close();

const version = (cmd, args) => { try { return execFileSync(cmd, args, { encoding: 'utf8' }).split('\n')[0].trim(); } catch { return '?'; } };
const total = files.reduce((a, f) => ({ raw: a.raw + f.raw, br: a.br + f.br }), { raw: 0, br: 0 });
const f2 = (x) => x.toFixed(2);
const md = `# Browser build figures

Made by \`node bench/web_bench.mjs ${runs}\` on ${new Date().toISOString().slice(0, 10)}: headless ${version(findChromium(), ['--version'])},
${version('emcc', ['--version'])}, ${os.cpus().length} cores (${os.cpus()[0]?.model ?? '?'}), no GPU (WebGL 2 on SwiftShader),
page served from 127.0.0.1. Phone page: 412 x 915 CSS pixels at 2.625 (a 1081 x 2401 canvas).

## What the page loads

| file | bytes | Brotli |
| --- | ---: | ---: |
${files.map((f) => `| ${f.file} | ${f.raw} | ${f.br} |`).join('\n')}
| **total** | **${total.raw}** (${kb(total.raw)} KiB) | **${total.br}** (${kb(total.br)} KiB) |

Aim: at most 400 KB in Brotli in all.

## Start

Milliseconds from navigation, ${runs} loads each (median, then every run):

| | median | runs |
| --- | ---: | --- |
| first frame drawn, 127.0.0.1 | ${median(times.first)} | ${times.first.join(', ')} |
| first tap the game takes, 127.0.0.1 (PLAY tapped every 20 ms from the page's commit on) | ${Math.round(median(times.tap))} | ${times.tap.map(Math.round).join(', ')} |
| first frame drawn, mobile profile | ${median(mobile.first)} | ${mobile.first.join(', ')} |
| first tap taken, mobile profile | ${Math.round(median(mobile.tap))} | ${mobile.tap.map(Math.round).join(', ')} |
| first tap taken, mobile profile, a repeat visit (files from the service worker) | ${Math.round(median(repeat.tap))} | ${repeat.tap.map(Math.round).join(', ')} |

Aims: the first tap taken at most 0.5 s on 127.0.0.1, 2.5 s under the mobile profile, 1 s on a
repeat visit under it. The longest frame of the welcome screen's first 2 s: ${f2(welcome.step.max)} ms of work
(${welcome.frames} frames in those 2 s).

## Through the screens, CPU 4x slower

Welcome, mode menu, game selection, the practice game (four darts), the pause overlay, back to
the welcome screen and on to the name entry. Frames after the first whose work took over 50 ms,
and the game's memory (wasm heap) at the end:

| canvas | frames over 50 ms (ms, screen) | wasm heap |
| --- | --- | ---: |
${[['1081 x 2401 (2.625)', walked], ['412 x 915 (1)', walked1]].map(([c, w]) =>
  `| ${c} | ${w.slow.length ? w.slow.map((f) => `${Math.round(f.ms)} ${f.scene}`).join(', ') : 'none'} | ${(w.heap / 1048576).toFixed(0)} MiB |`).join('\n')}

Aims: no frame over 50 ms; the heap at most 32 MiB at 412 x 915 and 48 MiB at 1081 x 2401.

## Frames in the practice game

10 s of the practice game of 301, one dart thrown every 2 s. Milliseconds:

| canvas | | frames | mean | p95 | max |
| --- | --- | ---: | ---: | ---: | ---: |
${[['1081 x 2401 (2.625)', frames], ['412 x 915 (1)', frames1]].map(([c, f]) =>
  `| ${c} | the game's work in a frame (engine frames, drawing calls, swap) | ${f.step.n} | ${f2(f.step.mean)} | ${f2(f.step.p95)} | ${f2(f.step.max)} |\n` +
  `| ${c} | from one frame to the next | ${f.interval.n} | ${f2(f.interval.mean)} | ${f2(f.interval.p95)} | ${f2(f.interval.max)} |\n` +
  `| ${c} | darts thrown, resolved | ${f.throws}, ${f.hits} | | | |`).join('\n')}

The work is measured inside the page (performance counter around one display frame); WebGL's
own drawing runs in Chromium's GPU process and shows only in the frame interval.
`;
// The section bench/web_frames.mjs keeps in the same file stays as it is.
const resultsFile = path.join(repo, 'bench/web-results.md');
let kept = '';
try { const old = readFileSync(resultsFile, 'utf8'); const at = old.indexOf('## Frames a player sees'); if (at >= 0) kept = '\n' + old.slice(at); } catch { /* a first run */ }
writeFileSync(resultsFile, md + kept);
console.log(md);
