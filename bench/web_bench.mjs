// Figures of the browser build in headless Chromium on 127.0.0.1, written to
// bench/web-results.md (run on demand, not in CI):
//
//   tools/web-build.sh && (cd web && npm ci) && node bench/web_bench.mjs [runs]
//
//   - the bytes the page loads, raw and gzipped (gzip -9, what a server would send);
//   - milliseconds from navigation to the first frame, and to the first tap the game takes
//     (taps on PLAY every 20 ms from the page's commit on, until the game logs "*** Play ***");
//   - frame times over 10 s of the practice game with a dart thrown every 2 s: the game's work
//     in a frame (step) and the time from one frame to the next (interval).
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { Phone, REF, findChromium, launch, repo, site, startServer } from '../web/tests/harness.mjs';

const runs = Number(process.argv[2]) || 5;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const kb = (n) => (n / 1024).toFixed(1);

const { server, url } = await startServer();
const browser = await launch();

// Bytes: every response of one load (and of the first tap), sized from the files served.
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
  return [...files].sort().map((f) => {
    const data = readFileSync(path.join(site, f === '/' ? 'index.html' : f.slice(1)));
    return { file: f === '/' ? 'index.html' : f.slice(1), raw: data.length, gz: gzipSync(data, { level: 9 }).length };
  });
}

// Navigation to the first frame, and to the first tap taken.
async function startTimes() {
  const first = [], tap = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
    const page = await context.newPage();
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
    while (playAt === null && performance.now() - t0 < 20000) {
      await page.touchscreen.tap(x, y);
      await new Promise((r) => setTimeout(r, 20));
    }
    first.push(frameAt);
    tap.push(playAt);
    console.error(`load ${i + 1}: first frame ${frameAt} ms, first tap taken ${Math.round(playAt)} ms`);
    await context.close();
  }
  return { first, tap };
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
  await p.tapRef(REF.welcome.play);
  await p.waitFor('scene: mainMenu');
  await p.tapRef(REF.mainMenu.practice);
  await p.waitFor('scene: selectGame');
  await p.tapRef(REF.selectGame.x301);
  await p.waitFor('scene: practiceGame');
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
const welcome = await welcomeFrames();
const frames = await frameTimes(2.625);
const frames1 = await frameTimes(1);
await browser.close();
server.close();

const version = (cmd, args) => { try { return execFileSync(cmd, args, { encoding: 'utf8' }).split('\n')[0].trim(); } catch { return '?'; } };
const total = files.reduce((a, f) => ({ raw: a.raw + f.raw, gz: a.gz + f.gz }), { raw: 0, gz: 0 });
const f2 = (x) => x.toFixed(2);
const md = `# Browser build figures

Made by \`node bench/web_bench.mjs ${runs}\` on ${new Date().toISOString().slice(0, 10)}: headless ${version(findChromium(), ['--version'])},
${version('emcc', ['--version'])}, ${os.cpus().length} cores (${os.cpus()[0]?.model ?? '?'}), no GPU (WebGL 2 on SwiftShader),
page served from 127.0.0.1. Phone page: 412 x 915 CSS pixels at 2.625 (a 1081 x 2401 canvas).

## What the page loads

| file | bytes | gzip -9 |
| --- | ---: | ---: |
${files.map((f) => `| ${f.file} | ${f.raw} | ${f.gz} |`).join('\n')}
| **total** | **${total.raw}** (${kb(total.raw)} KiB) | **${total.gz}** (${kb(total.gz)} KiB) |

Aim: at most 1.5 MB gzipped in all.

## Start

Milliseconds from navigation, ${runs} loads each (median, then every run):

| | median | runs |
| --- | ---: | --- |
| first frame drawn | ${median(times.first)} | ${times.first.join(', ')} |
| first tap the game takes (PLAY tapped every 20 ms from the page's commit on) | ${Math.round(median(times.tap))} | ${times.tap.map(Math.round).join(', ')} |

Aim: under 1 s. The longest frame of the welcome screen's first 2 s, the one that paints its
pictures at the canvas's size: ${f2(welcome.step.max)} ms of work (${welcome.frames} frames in those 2 s).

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
writeFileSync(path.join(repo, 'bench/web-results.md'), md);
console.log(md);
