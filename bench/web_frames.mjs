// What a player and a battery see of the browser build's frames, beside an anchor in the same
// run, written into bench/web-results.md (its section "Frames a player sees"):
//
//   tools/web-build.sh && (cd web && npm ci) && node bench/web_frames.mjs [rounds] [OTHER_SITE ...]
//
// The anchor is a bare page that clears a WebGL 2 canvas of the same size (multisampled, as
// the game's) every animation frame and listens for touches. The builds and the anchor take
// turns, `rounds` times (other work on the machine moves every figure; the turns spread it):
//
//   - still screens (the welcome screen, the practice game waiting for a touch) at 1x CPU: the
//     page's main thread busy share (CDP Performance.getMetrics TaskDuration over wall time),
//     all of the browser's processes' CPU share (from /proc, the browser and every process under
//     it), and animation frames a second;
//   - a touch's time stamp to the end of the next animation frame's callbacks (the frame that
//     shows it), at 1x CPU;
//   - frame-to-frame intervals from the animation frames' own time stamps, and long tasks
//     (PerformanceObserver), while a dart is held and dragged (4x CPU), and through whole
//     matches (1x and 4x CPU), at 1081 x 2401 and 412 x 915: a two-player 301 down to the
//     result screen (the 1 s hand-overs, the pause overlay on the way), and a turn against the
//     bot (the bot's turn, the hand-overs); the anchor's column for the matches is the anchor
//     through 20 s of a tap a second.
//
// The drag and each match also give the drawing buffer's share of the canvas at their end, and
// how often it changed (frames late for the drawing draw into fewer pixels).
//
// OTHER_SITE: more builds (folders like build/web) measured beside this one, e.g. a copy of
// main before a change.
import { mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from '../web/serve.mjs';
import { HIT, REF, findChromium, launch, repo, site } from '../web/tests/harness.mjs';
import { Phone } from '../web/tests/harness.mjs';

const rounds = Number(process.argv[2]) || 2;
const others = process.argv.slice(3);
const sites = [['this build', site], ...others.map((o, i) => [others.length > 1 ? `other build ${i + 1}` : 'other build', o])];

// In every page before its scripts: the animation frames' time stamps and the end of each
// frame's callbacks, touches' time stamps, and long tasks.
const probe = () => {
  // stamps: the time stamps of the frames that drew; drawn: their numbers among all frames.
  const f = window.__frames = { stamps: [], drawn: [], frames: 0, touches: [], latency: [], longTasks: [] };
  const raf = window.requestAnimationFrame.bind(window);
  // A frame counts when it draws (clears its WebGL canvas): a still screen's game asks for a
  // frame now and then and draws nothing in it, which no player sees.
  let drew = false;
  const clear = WebGL2RenderingContext.prototype.clear;
  WebGL2RenderingContext.prototype.clear = function (...a) { drew = true; return clear.apply(this, a); };
  window.requestAnimationFrame = (cb) => raf((ts) => {
    drew = false;
    cb(ts);
    if (drew && f.stamps[f.stamps.length - 1] !== ts) f.stamps.push(ts), f.drawn.push(f.frames);
    ++f.frames;
    const now = performance.now();  // the end of the frame's callback
    for (const t of f.touches.splice(0)) f.latency.push(now - t);
  });
  for (const type of ['touchstart', 'touchmove']) window.addEventListener(type, (e) => f.touches.push(e.timeStamp), { capture: true, passive: true });
  try {
    new PerformanceObserver((list) => { for (const e of list.getEntries()) f.longTasks.push(e.duration); })
      .observe({ type: 'longtask', buffered: true });
  } catch { /* no long task timing here */ }
};

const ANCHOR = `<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%;overflow:hidden;background:#0a1426}canvas{position:fixed;inset:0;width:100%;height:100%;touch-action:none}</style>
<canvas id="c"></canvas><script>
const c = document.getElementById('c');
c.width = Math.floor(c.clientWidth * devicePixelRatio); c.height = Math.floor(c.clientHeight * devicePixelRatio);
const gl = c.getContext('webgl2', { alpha: false, antialias: true });
let k = 0;
addEventListener('touchstart', (e) => { e.preventDefault(); k = 1 - k; }, { passive: false });
(function frame() { gl.clearColor(0.04, 0.08 + 0.1 * k, 0.15, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(frame); })();
console.info('frame 1 at 0 ms');
</script>`;

// All of the browser's processes: the browser and everything under it, CPU seconds so far.
function browserCpu(rootPid) {
  const tick = 100;  // USER_HZ on Linux
  const stats = [];
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const s = readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
      stats.push({ pid: Number(d), ppid: Number(f[1]), cpu: (Number(f[11]) + Number(f[12])) / tick });
    } catch { /* gone */ }
  }
  const mine = new Set([rootPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of stats) if (!mine.has(p.pid) && mine.has(p.ppid)) { mine.add(p.pid); grew = true; }
  }
  return stats.filter((p) => mine.has(p.pid) && p.pid !== rootPid).reduce((a, p) => a + p.cpu, 0);
}

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const pct = (xs, q) => { const s = sorted(xs); return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * q))] : NaN; };
// From one drawn frame to the next, where no frame came between them that drew nothing (a
// still screen's pause is no late frame).
const intervals = ({ stamps, drawn }) => stamps.slice(1).map((t, i) => (drawn[i + 1] === drawn[i] + 1 ? t - stamps[i] : null)).filter((v) => v !== null);

async function open(browser, url, { cpu, dsf }) {
  const p = await Phone.open(browser, url, { contextOptions: { deviceScaleFactor: dsf }, initScript: probe });
  await p.waitFor(/^frame 1 /, { timeout: 30000 });
  const cdp = await p.cdp();
  await cdp.send('Performance.enable');
  if (cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  return p;
}

// Main thread busy and all processes' CPU over `ms` of a page left alone.
async function still(p, pid, ms = 5000) {
  const cdp = await p.cdp();
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const frames0 = await p.page.evaluate(() => window.__frames.frames);
  const [b0, c0, t0] = [await busy(), browserCpu(pid), Date.now()];
  await new Promise((r) => setTimeout(r, ms));
  const [b1, c1, t1] = [await busy(), browserCpu(pid), Date.now()];
  const frames1 = await p.page.evaluate(() => window.__frames.frames);
  const wall = (t1 - t0) / 1000;
  return { busy: (b1 - b0) / wall, cpu: (c1 - c0) / wall, fps: (frames1 - frames0) / wall };
}

// A finger on the glass moved about for `ms`, a move every 16 ms, then taken off after moving
// down (the dart is put back). The moves are sent without waiting for the page's answer to
// each, as a phone's come: a page slowed down 4 times answers one every 25-35 ms, and a drag
// that waited for it had nothing to draw in half of its frames.
async function drag(p, ms = 3000) {
  const s = await p.cdp();
  const [x, y] = p.css(400, 1000);
  await s.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 0 }] });
  const t0 = Date.now();
  const sent = [];
  for (let i = 0; Date.now() - t0 < ms; ++i) {
    sent.push(s.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: x + 40 * Math.sin(i / 10), y: y - 30 * Math.cos(i / 13), id: 0 }] }));
    await new Promise((r) => setTimeout(r, 16));
  }
  await Promise.all(sent);
  await s.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y + 40, id: 0 }] });
  await new Promise((r) => setTimeout(r, 300));
  await s.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Touches put down and lifted: the latency of each touch start to the frame that shows it.
async function touches(p, n = 10) {
  const s = await p.cdp();
  const [x, y] = p.css(400, 1100);
  await p.page.evaluate(() => { window.__frames.latency = []; });
  for (let i = 0; i < n; ++i) {
    await s.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 0 }] });
    await new Promise((r) => setTimeout(r, 250));
    await s.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await new Promise((r) => setTimeout(r, 400 + 37 * i));  // not in step with the frames
  }
  return p.page.evaluate(() => window.__frames.latency.slice());
}

const mark = (p) => p.page.evaluate(() => [window.__frames.stamps.length, window.__frames.longTasks.length]);
// ... and the drawing buffer's share of the canvas's width at the end, with how often it
// changed (the game's pages only).
const since = (p, [s, l]) => p.page.evaluate(([s, l]) => ({
  stamps: window.__frames.stamps.slice(s), drawn: window.__frames.drawn.slice(s), longTasks: window.__frames.longTasks.slice(l),
  scale: window.dartsStats && window.dartsStats().bufferScale !== undefined ? [window.dartsStats().bufferScale, window.dartsStats().scaleChanges] : null,
}), [s, l]);
const scaleCell = (runs) => (runs.some((x) => x.scale) ? runs.map((x) => (x.scale ? `${x.scale[0]} (${x.scale[1]})` : '–')).join(', ') : '–');

// A dart thrown from a finger at CSS (x, y): a rest there, a flick 5 pixels up, the lift 17 ms
// later; the hit line, or null when none came (a slow page may miss the board).
async function throwAt(p, [x, y]) {
  const m = p.mark();
  await p.touchDown(x, y);
  await p.flickUp(x, y, 5, 1, 17);
  const hit = await p.waitFor(HIT, { from: m, timeout: 8000 }).catch(() => null);
  await p.page.waitForTimeout(300);
  return hit && hit.text;
}

// The treble 20's and the 1's fingers on a 412 x 915 page's match screens (CSS pixels: the
// practice screen's treble 20, tools/aim-search; the third dart of a two-player turn has an
// impulse of its own and leaves from a little lower; the 1 beside the treble by the board's
// scale).
const T20 = [198.3, 493.9], T20_THIRD = [198.3, 498.0], ONE = [232.8, 473.3];

// Whole matches, each on a page of its own: the time stamps and long tasks from the match
// screen's first frame to its end, and what was reached.
//   - two players, 301: the first player's three treble 20s, the 1 s hand-over, the second
//     player's three darts, the hand-over back, the first player's two treble 20s and a 1 down
//     to zero, the result screen shown 3 s; on the way, the pause overlay and back;
//   - against the bot, 301: the player's three darts, the bot's turn, the hand-over back.
async function match(browser, url, config, kind) {
  const p = await open(browser, url, config);
  try {
    await p.page.waitForTimeout(3000);
    if (kind === 'pvp') {
      await p.toNameEntry();
      await p.page.waitForTimeout(300);
      await p.tapRef(REF.getNames.p1);
      await p.page.waitForTimeout(300);
      await p.page.keyboard.type('Ann');
      await p.tapRef(REF.getNames.p2);
      await p.page.waitForTimeout(300);
      await p.page.keyboard.type('Bob');
      await p.page.keyboard.press('Enter');
      await p.page.waitForTimeout(300);
      await p.tapRef(REF.getNames.submit);
      await p.waitFor('scene: selectGame');
      await p.tapRef(REF.selectGame.x301);
      await p.waitFor('scene: pVp');
    } else {
      await p.startGame('pvb', 'x301', 'pVb');
    }
    await p.page.waitForTimeout(1000);
    const m = await mark(p);
    const reached = [];
    const hits = [];
    const turn = async (aims) => { for (const a of aims) hits.push(await throwAt(p, a)); };
    await turn([T20, T20, kind === 'pvp' ? T20_THIRD : T20]);
    const handed = p.mark();
    if (kind === 'pvp') {
      if (await p.waitFor('***NextTurn***', { from: handed, timeout: 10000 }).then(() => true, () => false)) reached.push('hand-over');
      await p.page.waitForTimeout(1500);
      await p.tapRef(REF.practice.pause);
      if (await p.waitFor('*** Game Paused ***', { timeout: 10000 }).then(() => true, () => false)) reached.push('pause');
      await p.page.waitForTimeout(1000);
      await p.tapRef(REF.pause.resume);
      await p.page.waitForTimeout(1000);
      await turn([[150, 700], [260, 700], [200, 720]]);  // the second player's: low scores
      await p.page.waitForTimeout(2500);
      await turn([T20, T20, ONE]);
      if (await p.waitFor('scene: win', { from: handed, timeout: 10000 }).then(() => true, () => false)) reached.push('result');
      await p.page.waitForTimeout(3000);
    } else {
      if (await p.waitFor('Ready to hit', { from: handed, timeout: 15000 }).then(() => true, () => false)) reached.push('bot');
      if (await p.waitFor('2 false 1 true', { from: handed, timeout: 30000 }).then(() => true, () => false)) reached.push('back');
      await p.page.waitForTimeout(1500);
    }
    return { ...(await since(p, m)), reached, hits };
  } finally {
    await p.close();
  }
}

// The anchor through the same length of time with a tap a second (its matches' column).
async function anchorMatch(browser, url, config, ms = 20000) {
  const p = await open(browser, url, config);
  try {
    await p.page.waitForTimeout(1000);
    const m = await mark(p);
    const [x, y] = p.css(400, 1000);
    for (const t0 = Date.now(); Date.now() - t0 < ms;) {
      await p.touchDown(x, y);
      await p.flickUp(x, y, 5, 1, 17);
      await p.page.waitForTimeout(900);
    }
    return { ...(await since(p, m)), reached: [], hits: [] };
  } finally {
    await p.close();
  }
}

// One build (or the anchor) through it all at one CPU rate and pixel ratio.
async function run(browser, pid, url, anchor, { cpu, dsf }) {
  const p = await open(browser, url, { cpu, dsf });
  const out = {};
  try {
    await p.page.waitForTimeout(3000);  // the start's work spread over frames
    if (cpu === 1) {
      out.stillWelcome = await still(p, pid);
      if (!anchor) {
        await p.startGame('practice', 'x301', 'practiceGame');
        await p.waitFor('*** Practice ***');
        await p.page.waitForTimeout(3000);
        out.stillPractice = await still(p, pid);
      }
      out.latency = await touches(p);
      return out;
    }
    if (!anchor) {
      await p.startGame('practice', 'x301', 'practiceGame');
      await p.waitFor('*** Practice ***');
      await p.page.waitForTimeout(2000);
    }
    let m = await mark(p);
    await drag(p);
    out.aim = await since(p, m);
    return out;
  } finally {
    await p.close();
  }
}

const browser = await launch();
const pid = process.pid;  // the browser's processes are this one's descendants
const servers = [];
const targets = [];
for (const [name, root] of sites) {
  const { server, url } = await serve({ root, host: '127.0.0.1', port: 0 });
  servers.push(server);
  targets.push({ name, url, anchor: false });
}
const anchorRoot = mkdtempSync(path.join(os.tmpdir(), 'darts-anchor-'));
writeFileSync(path.join(anchorRoot, 'index.html'), ANCHOR);
const anchorServed = await serve({ root: anchorRoot, host: '127.0.0.1', port: 0 });
servers.push(anchorServed.server);
const anchorUrl = anchorServed.url;
const configs = [{ cpu: 1, dsf: 2.625 }, { cpu: 4, dsf: 2.625 }, { cpu: 4, dsf: 1 }, { cpu: 1, dsf: 1 }];
const results = {};
const matches = {};
const short = (got) => JSON.stringify(got, (k, v) => (Array.isArray(v) && v.length > 8 ? `[${v.length}]` : typeof v === 'number' ? Math.round(v * 1000) / 1000 : v));
const failed = (e) => ({ error: String(e.message || e).split('\n')[0] });
for (let r = 0; r < rounds; ++r) {
  for (const config of configs) {
    for (const t of [{ name: 'anchor', url: anchorUrl, anchor: true }, ...targets]) {
      const key = `${t.name}|${config.cpu}|${config.dsf}`;
      if (!(config.cpu === 1 && config.dsf === 1)) {
        const got = await run(browser, pid, t.url, t.anchor, config).catch(failed);
        (results[key] ??= []).push(got);
        console.error(`round ${r + 1} ${key}: ${short(got)}`);
      }
      for (const kind of ['pvp', 'pvb']) {
        const got = await (t.anchor ? anchorMatch(browser, t.url, config) : match(browser, t.url, config, kind)).catch(failed);
        (matches[`${key}|${kind}`] ??= []).push(got);
        console.error(`round ${r + 1} ${key} ${kind}: ${short(got)}`);
        if (t.anchor) break;
      }
    }
  }
}
await browser.close();
for (const s of servers) s.close();

// --- the table ------------------------------------------------------------------------------

const names = ['anchor', ...targets.map((t) => t.name)];
const all = (key, f) => (results[key] || []).filter((x) => !x.error).map(f).filter((x) => x !== undefined);
const med = (xs) => (xs.length ? pct(xs, 0.5) : NaN);
const fmt = (v, d = 1) => (Number.isFinite(v) ? v.toFixed(d) : '–');
const row = (label, cell) => `| ${label} | ${names.map(cell).join(' | ')} |`;
const pool = (key, part) => all(key, (x) => x[part]).reduce((a, x) => ({ iv: a.iv.concat(intervals(x)), lt: a.lt.concat(x.longTasks) }), { iv: [], lt: [] });
const lines = [];
lines.push(`| figure | ${names.join(' | ')} |`, `| --- | ${names.map(() => '---:').join(' | ')} |`);
for (const [label, part] of [['still welcome screen', 'stillWelcome'], ['practice game waiting for a touch', 'stillPractice']]) {
  const k = (n) => `${n}|1|2.625`;
  lines.push(row(`${label}, 1x, 1081 x 2401: main thread busy %`, (n) => fmt(100 * med(all(k(n), (x) => x[part]?.busy)))));
  lines.push(row(`${label}: all browser processes, % of a core`, (n) => fmt(100 * med(all(k(n), (x) => x[part]?.cpu)))));
  lines.push(row(`${label}: animation frames a second`, (n) => fmt(med(all(k(n), (x) => x[part]?.fps)))));
}
lines.push(row('touch to the end of the next frame, 1x, median / p95 ms', (n) => {
  const l = all(`${n}|1|2.625`, (x) => x.latency).flat();
  return `${fmt(pct(l, 0.5))} / ${fmt(pct(l, 0.95))}`;
}));
for (const dsf of [2.625, 1]) {
  const size = dsf === 1 ? '412 x 915' : '1081 x 2401';
  lines.push(row(`a dart held and dragged, 4x, ${size}: interval median / p95 / max ms`, (n) => {
    const { iv } = pool(`${n}|4|${dsf}`, 'aim');
    return iv.length ? `${fmt(pct(iv, 0.5))} / ${fmt(pct(iv, 0.95))} / ${fmt(Math.max(...iv))}` : '–';
  }));
  lines.push(row(`a dart held and dragged, 4x, ${size}: long tasks (count, longest ms)`, (n) => {
    const { lt, iv } = pool(`${n}|4|${dsf}`, 'aim');
    return iv.length ? `${lt.length}, ${fmt(lt.length ? Math.max(...lt) : 0, 0)}` : '–';
  }));
  lines.push(row(`a dart held and dragged, 4x, ${size}: drawing buffer's share of the canvas at the end (changes so far), each round`,
                 (n) => scaleCell(all(`${n}|4|${dsf}`, (x) => x.aim))));
}
// The matches: the anchor's column is its page through 20 s of a tap a second.
const mall = (key) => (matches[key] || []).filter((x) => !x.error);
const mpool = (key) => mall(key).reduce((a, x) => ({ iv: a.iv.concat(intervals(x)), lt: a.lt.concat(x.longTasks) }), { iv: [], lt: [] });
for (const [cpu, dsf] of [[4, 2.625], [4, 1], [1, 2.625], [1, 1]]) {
  const size = dsf === 1 ? '412 x 915' : '1081 x 2401';
  for (const [kind, label] of [['pvp', 'two-player 301 (hand-overs, pause, result screen)'], ['pvb', 'against the bot, 301 (a turn each, the hand-overs)']]) {
    const key = (n) => (n === 'anchor' ? `anchor|${cpu}|${dsf}|pvp` : `${n}|${cpu}|${dsf}|${kind}`);
    lines.push(row(`${label}, ${cpu}x, ${size}: interval median / p95 / max ms; share > 50 ms`, (n) => {
      const { iv } = mpool(key(n));
      return iv.length ? `${fmt(pct(iv, 0.5))} / ${fmt(pct(iv, 0.95))} / ${fmt(Math.max(...iv))}; ${fmt(100 * iv.filter((v) => v > 50).length / iv.length, 0)} %` : '–';
    }));
    lines.push(row(`${label}, ${cpu}x, ${size}: long tasks (count, longest ms); reached`, (n) => {
      const runs = mall(key(n));
      const { lt, iv } = mpool(key(n));
      if (!iv.length) return '–';
      const reached = n === 'anchor' ? '' : `; ${runs.map((x) => x.reached.join('+') || 'nothing').join(', ')}`;
      return `${lt.length}, ${fmt(lt.length ? Math.max(...lt) : 0, 0)}${reached}`;
    }));
    lines.push(row(`${label}, ${cpu}x, ${size}: drawing buffer's share at the end (changes), each round`, (n) => scaleCell(mall(key(n)))));
  }
}
const errors = [...Object.entries(results), ...Object.entries(matches)].flatMap(([k, xs]) => xs.filter((x) => x.error).map((x) => `${k}: ${x.error}`));
const section = `## Frames a player sees

Made by \`node bench/web_frames.mjs ${rounds}${others.map(() => ' OTHER_SITE').join('')}\` on ${new Date().toISOString().slice(0, 16)}Z, ${os.cpus().length} cores,
headless Chromium (${path.basename(findChromium())}) with WebGL 2 on SwiftShader, other work on the machine at load
${os.loadavg()[0].toFixed(1)}. The anchor: a bare page clearing a multisampled WebGL 2 canvas of the same size every
frame. ${sites.map(([n, s]) => `${n}: ${path.relative(repo, s) || s}`).join('; ')}. ${rounds} rounds, the pages taking turns;
medians over the rounds, intervals pooled.

${lines.join('\n')}
${errors.length ? `\nRuns that failed: ${errors.join('; ')}\n` : ''}`;
const file = path.join(repo, 'bench/web-results.md');
let md = '';
try { md = readFileSync(file, 'utf8'); } catch { /* a first run */ }
const at = md.indexOf('## Frames a player sees');
md = at >= 0 ? md.slice(0, at) + section : md + (md.endsWith('\n') ? '\n' : '\n\n') + section;
writeFileSync(file, md);
console.log(section);
