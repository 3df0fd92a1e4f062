// What the browser tests share: the static server on 127.0.0.1, Debian's Chromium through
// playwright-core, a phone-shaped page whose console is recorded, and touches in the game's
// reference layout (800 x 1280 units, converted to the viewport's CSS pixels).
//
// Page state is read from the console only, up to the first tap: in Chromium, evaluating script
// in the page counts as a user gesture and would hide a sound that fails to start. So does a
// screenshot (Playwright runs script in the page for it).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');
export const site = process.env.DARTS_WEB_SITE || path.join(repo, 'build/web');
export const shots = path.join(repo, 'build/web-shots');

export const PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const REF_W = 800, REF_H = 1280;

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (tools/setup.sh --test installs Debian\'s)');
}

// Chromium with its own GPU defaults (WebGL 2 runs on SwiftShader without a GPU) and nothing
// that talks to the network by itself.
export async function launch(extraArgs = []) {
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--disable-quic', '--no-default-browser-check', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: findChromium(), headless: true, args });
}

export async function startServer() {
  if (!existsSync(path.join(site, 'index.html')) || !existsSync(path.join(site, 'darts.wasm')))
    throw new Error(`no browser build in ${site}: run tools/web-build.sh`);
  return serve({ root: site, host: '127.0.0.1', port: 0 });
}

// One phone page with its console recorded as { type, text, at } lines.
export class Phone {
  static async open(browser, url, { contextOptions = {}, initScript } = {}) {
    const context = await browser.newContext({ ...PHONE, ...contextOptions });
    const phone = new Phone(context, await context.newPage());
    // Nothing leaves this machine: a request elsewhere (a link the game opens) is recorded and
    // refused.
    await context.route('**/*', (route) => {
      const u = new URL(route.request().url());
      if (u.hostname === '127.0.0.1') return route.continue();
      phone.refused.push(route.request().url());
      return route.abort('blockedbyclient');
    });
    if (initScript) await phone.page.addInitScript(initScript);
    await phone.page.goto(url);
    return phone;
  }

  // A second page of the same browser (the same site's storage), as a second tab.
  static async beside(other, url = other.page.url()) {
    const phone = new Phone(other.context, await other.context.newPage());
    await phone.page.goto(url);
    return phone;
  }

  constructor(context, page) {
    this.context = context;
    this.page = page;
    this.lines = [];
    this.errors = [];
    this.refused = [];
    this.waiters = [];
    page.on('console', (m) => this.#add({ type: m.type(), text: m.text(), at: Date.now() }));
    page.on('pageerror', (e) => this.errors.push(e.message));
  }

  #add(line) {
    this.lines.push(line);
    this.waiters = this.waiters.filter((w) => !w(line));
  }

  // The game's own log: its standard output, one console.log line each.
  get log() { return this.lines.filter((l) => l.type === 'log').map((l) => l.text); }
  texts() { return this.lines.map((l) => l.text); }
  count(match) { return this.lines.filter((l) => matches(l.text, match)).length; }
  mark() { return this.lines.length; }
  since(mark) { return this.lines.slice(mark); }

  // Resolves with the first console line from `from` on that matches (text, RegExp or predicate).
  waitFor(match, { from = 0, timeout = 15000 } = {}) {
    const found = this.lines.slice(from).find((l) => matches(l.text, match));
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`no console line ${match} within ${timeout} ms; the last lines:\n  ` +
                         this.texts().slice(-15).join('\n  ')));
      }, timeout);
      const waiter = (l) => {
        if (!matches(l.text, match)) return false;
        clearTimeout(timer);
        resolve(l);
        return true;
      };
      this.waiters.push(waiter);
    });
  }

  // Reference units to CSS pixels of the viewport (the canvas covers it).
  css(x, y) {
    const v = this.page.viewportSize();
    return [x * v.width / REF_W, y * v.height / REF_H];
  }

  // Waits until the screen shown last (its console line "scene: ...") has been up long enough
  // for its buttons to take taps: the game refuses taps in a screen's first 0.2 s of its own
  // time, which a slow page runs behind the clock.
  // At start-up the scene's line comes before the game's first frame ("frame 1 at ..."): the
  // time counts from whichever came last.
  async settle(ms = 400) {
    const shown = this.lines.findLast((l) => l.text.startsWith('scene: ') || l.text.startsWith('frame 1 at '));
    const left = shown ? shown.at + ms - Date.now() : 0;
    if (left > 0) await this.page.waitForTimeout(left);
  }

  // A tap at the middle of a reference rectangle [x, y, w, h], once the screen takes taps.
  async tapRef([x, y, w, h]) {
    await this.settle();
    const [cx, cy] = this.css(x + w / 2, y + h / 2);
    await this.page.touchscreen.tap(cx, cy);
  }

  // From the welcome screen through a mode (a key of REF.mainMenu) and a game (of
  // REF.selectGame) into the game's scene, for the modes without names; the log is read from
  // line `from` on.
  async startGame(mode, game, scene, { from = 0 } = {}) {
    await this.tapRef(REF.welcome.play);
    await this.waitFor('*** Play ***', { from });
    await this.waitFor('scene: mainMenu', { from });
    await this.tapRef(REF.mainMenu[mode]);
    await this.waitFor('scene: selectGame', { from });
    await this.tapRef(REF.selectGame[game]);
    await this.waitFor(`scene: ${scene}`, { from });
    await this.frames(10);
  }

  // From the welcome screen through the mode menu's 2 PLAYERS to the name entry.
  async toNameEntry() {
    await this.tapRef(REF.welcome.play);
    await this.waitFor('scene: mainMenu');
    await this.tapRef(REF.mainMenu.pvp);
    await this.waitFor('scene: getNames');
  }

  // Waits until the game has run n more frames, or at least one and then come to rest (its
  // screen still: nothing more would change without input). Evaluates script: not before the
  // first tap.
  async frames(n) {
    await this.page.evaluate((n) => new Promise((resolve) => {
      const start = window.dartsStats().frames, until = start + n;
      const tick = () => {
        const s = window.dartsStats();
        if (s.frames >= until || (s.resting && s.frames > start)) resolve();
        else setTimeout(tick, 4);
      };
      tick();
    }), n);
  }

  async cdp() {
    this.session ??= await this.context.newCDPSession(this.page);
    return this.session;
  }

  // A finger put down at CSS (x, y), left there `holdMs`.
  async touchDown(x, y, holdMs = 120) {
    const s = await this.cdp();
    await s.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 0 }] });
    await this.page.waitForTimeout(holdMs);
  }

  // The finger moves up by `dy` CSS pixels in `steps` moves 40 ms apart and leaves the glass
  // `liftMs` after the last move, the lift an event of its own, as phones report it. The lift's
  // clock starts when the last move is sent, not when the page has taken it (a slow page takes
  // a frame or two to answer).
  async flickUp(x, y, dy = 120, steps = 3, liftMs = 16) {
    const s = await this.cdp();
    let last;
    for (let i = 1; i <= steps; ++i) {
      if (i > 1) {
        await last;
        await this.page.waitForTimeout(40);
      }
      last = s.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y - (dy * i) / steps, id: 0 }] });
    }
    await new Promise((resolve) => setTimeout(resolve, liftMs));
    await Promise.all([last, s.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] })]);
  }

  // The loudest sample the game's sound output sends over `ms` (0 is silence). Only after the
  // first tap: it evaluates script in the page.
  async soundPeak(ms = 400) {
    return this.page.evaluate(async (ms) => {
      const node = Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
      if (!node) return -1;
      const feed = node.onaudioprocess;
      let peak = 0;
      node.onaudioprocess = (e) => {
        feed(e);
        for (let c = 0; c < e.outputBuffer.numberOfChannels; ++c)
          for (const v of e.outputBuffer.getChannelData(c)) peak = Math.max(peak, Math.abs(v));
      };
      await new Promise((r) => setTimeout(r, ms));
      node.onaudioprocess = feed;
      return peak;
    }, ms);
  }

  async screenshot(name) {
    mkdirSync(shots, { recursive: true });
    const file = path.join(shots, name);
    await this.page.screenshot({ path: file });
    return file;
  }

  async close() { await this.context.close(); }
}

function matches(text, m) {
  if (typeof m === 'string') return text === m;
  if (m instanceof RegExp) return m.test(text);
  return m(text);
}

// The reference rectangles of the screens the tests tap (the scripts' own values).
export const REF = {
  welcome: { play: [0, 870, 512, 136], sound: [645, 870, 125, 125], empty: [40, 400, 100, 100] },
  exitPrompt: { yes: [130, 700, 250, 120], no: [420, 700, 250, 120] },
  mainMenu: { practice: [270, 300, 513, 136], pvp: [330, 595, 455, 136], pvb: [290, 874, 495, 136] },
  selectGame: { x501: [270, 300, 515, 136], x301: [330, 595, 455, 136], cricket: [290, 874, 495, 136] },
  getNames: { p1: [410, 445, 300, 75], p2: [410, 730, 300, 75], submit: [400, 1000, 356, 111] },
  practice: { pause: [685, 270, 60, 60] },
  pause: { resume: [175, 430, 450, 120], restart: [175, 590, 450, 120], menu: [175, 750, 450, 120] },
};

// A hit message of the game's dart, as it logs one.
export const HIT = /^(you got \d+pts|(Double|Triple) \d+|(Inner|Outer) Bull +-> \d+pts|Boundary \|\| No score|Miss)$/;
