import { Phone, launch, startServer } from './harness.mjs';
const { server, url } = await startServer();
const browser = await launch();
const p = await Phone.open(browser, url, { contextOptions: { deviceScaleFactor: 1 } });
await p.waitFor(/^frame 1 /);
await p.startGame('practice', 'x301', 'practiceGame');
await p.waitFor('*** Practice ***');
await p.page.evaluate(() => {
  const c = document.getElementById('canvas');
  for (const t of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
    c.addEventListener(t, (e) => console.log('EV ' + t + ' ' + Array.from(e.changedTouches).map((x) => x.identifier + '@' + x.clientX + ',' + x.clientY).join(' ') + ' t=' + performance.now().toFixed(0)));
});
const s = await p.cdp();
const T = async (type, pts) => s.send('Input.dispatchTouchEvent', { type, touchPoints: pts.map(([x, y, id]) => ({ x, y, id })) });
const W = (ms) => p.page.waitForTimeout(ms);
for (const dy of [4.3, 14.3]) {
const [x, y] = [198.3, 493.9];
const m = p.mark();
await T('touchStart', [[x, y, 0]]); await W(300);
for (let i = 1; i <= 4; ++i) { await T('touchMove', [[x, y - dy * i / 4, 0]]); await W(16); }
await T('touchEnd', [[x, y - dy, 0]]); await W(1500);
console.log(p.since(m).map(l => l.text).join('\n'));
}
await browser.close(); server.close();
