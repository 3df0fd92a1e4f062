// Where the time of a held dart's frames goes in the browser build: a dart held and dragged
// for 3 s on the practice screen at 4x CPU, 412 x 915 at a pixel ratio of 2.625, traced with
// CDP, and summed up by thread:
//
//   tools/web-build.sh && (cd web && npm ci) && node bench/web_trace.mjs [SETTLE_MS]
//
// Prints the frames more than 20 ms after the one before (interval / the frame callback's own
// ms), the callbacks' median / p95 / max, the main thread's frame tasks and their Commit and
// GLES2::ReadPixels (headless Chromium composites in software: the drawing buffer is read back
// in every frame's commit, which waits for the GPU process to have drawn it), the GPU
// process's WebGL work a frame, and the garbage collections. The whole trace is written to
// darts-trace.json in the system's temporary folder (chrome://tracing or Perfetto read it).
import { writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from '../web/serve.mjs';
import { Phone, launch, site } from '../web/tests/harness.mjs';

// The frame callbacks: their time stamps, start and end.
const probe = () => {
  const f = window.__t = { cb: [] };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((ts) => { const a = performance.now(); cb(ts); f.cb.push([ts, a, performance.now()]); });
};

const browser = await launch();
const { server, url } = await serve({ root: site, host: '127.0.0.1', port: 0 });
const p = await Phone.open(browser, url, { contextOptions: { deviceScaleFactor: 2.625 }, initScript: probe });
await p.waitFor(/^frame 1 /, { timeout: 30000 });
const cdp = await p.cdp();
await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
await p.page.waitForTimeout(3000);
await p.startGame('practice', 'x301', 'practiceGame');
await p.waitFor('*** Practice ***');
await p.page.waitForTimeout(Number(process.argv[2] || 2000));
const events = [];
cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
const done = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
await cdp.send('Tracing.start', { categories: 'devtools.timeline,disabled-by-default-devtools.timeline,disabled-by-default-devtools.timeline.frame,v8,blink,gpu,viz,toplevel', transferMode: 'ReportEvents' });
const n0 = await p.page.evaluate(() => window.__t.cb.length);
const [x, y] = p.css(400, 1000);
await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 0 }] });
for (let i = 0, t0 = Date.now(); Date.now() - t0 < 3000; ++i) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: x + 40 * Math.sin(i / 10), y: y - 30 * Math.cos(i / 13), id: 0 }] });
  await new Promise((r) => setTimeout(r, 16));
}
await cdp.send('Tracing.end');
await done;
await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
const cb = (await p.page.evaluate(() => window.__t.cb)).slice(n0);
await p.close();
await browser.close();
server.close();

const file = path.join(os.tmpdir(), 'darts-trace.json');
writeFileSync(file, JSON.stringify(events));
const q = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? [0.5, 0.95, 1].map((f) => s[Math.min(s.length - 1, Math.floor(s.length * f))].toFixed(1)).join(' / ') : '–'; };
const late = cb.slice(1).map((c, i) => [c[0] - cb[i][0], c[2] - c[1]]).filter(([iv]) => iv > 20);
console.log(`${cb.length} frames; more than 20 ms after the one before (interval / callback ms): ${late.map((l) => l.map((v) => v.toFixed(0)).join('/')).join(' ') || 'none'}`);
console.log(`frame callbacks, ms median / p95 / max: ${q(cb.map((c) => c[2] - c[1]))}`);
const names = {};
for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names[`${e.pid}:${e.tid}`] = e.args.name;
const on = (thread) => events.filter((e) => e.ph === 'X' && names[`${e.pid}:${e.tid}`] === thread);
const main = on('CrRendererMain'), gpu = on('CrGpuMain');
const ms = (es) => es.map((e) => e.dur / 1000);
console.log(`main thread, tasks with a frame (BeginMainFrame), ms: ${q(ms(main.filter((t) => t.name === 'RunTask' && main.some((e) => e.name === 'WebFrameWidgetImpl::BeginMainFrame' && e.ts >= t.ts && e.ts < t.ts + t.dur))))}`);
console.log(`  Commit: ${q(ms(main.filter((e) => e.name === 'Commit')))}; GLES2::ReadPixels: ${q(ms(main.filter((e) => e.name === 'GLES2::ReadPixels')))}; waiting for the GPU process in it: ${q(ms(main.filter((e) => e.name === 'CommandBufferHelper::Finish')))}`);
console.log(`GPU process, WebGL work a flush, ms: ${q(ms(gpu.filter((e) => e.name === 'WebGL')))}`);
console.log(`garbage collections on the main thread: ${main.filter((e) => e.name === 'MinorGC' || e.name === 'MajorGC').length}, ms: ${q(ms(main.filter((e) => e.name === 'MinorGC' || e.name === 'MajorGC')))}`);
console.log(`trace: ${file}`);
