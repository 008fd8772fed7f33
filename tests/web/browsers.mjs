// The browsers of the page's tests and measurements, set up in one place:
//   chromium: Debian's chromium through puppeteer-core (CDP)
//   firefox:  Debian's firefox-esr through puppeteer-core (WebDriver BiDi)
//   webkit:   WebKitGTK's MiniBrowser through WebKitWebDriver (selenium-webdriver),
//             under a virtual X display (Xvfb) of its own
// launchChromium() gives chromium with its pages for the tests that look
// into chromium alone (CDP, downloads, touch, device pixels); ENGINES gives
// each engine behind one small interface, for the tests every engine runs:
//   goto(url), run(source or function, ...args): the value of a JS
//   expression or function body (`return ...`) in the page, press(key): a
//   key-down and key-up of a KeyboardEvent.key name ('Shift+Tab': with
//   Shift held), viewport(width, height), sound (the sound server, or
//   null), close().
// The helpers below (open, until, waitTicks, press, readScreen, ...) take
// either: a chromium page or an engine's browser.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, openSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

import puppeteer from 'puppeteer-core';

export const FIREFOX = process.env.LUMIROKA_FIREFOX || '/usr/bin/firefox-esr';
export const WEBKIT_DRIVER = process.env.LUMIROKA_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
export const MINIBROWSER = process.env.LUMIROKA_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A port on 127.0.0.1 that nothing listens on now.
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// LUMIROKA_CHROMIUM names the browser; else the first chromium on PATH.
export function findChromium() {
  if (process.env.LUMIROKA_CHROMIUM) return process.env.LUMIROKA_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(dir, name);
      if (existsSync(path)) return path;
    }
  }
  return null;
}

// As root (CI) chromium runs only without its sandbox.
const asRoot = () => process.getuid && process.getuid() === 0;

// --- the sound server -----------------------------------------------------------------

// A sound server of its own with a null sink, as a desktop has one: without
// any, Firefox's audio contexts never run. Null when PulseAudio is missing.
// busy(true) keeps the sink playing (silence from another program, as a
// desktop that plays something), busy(false) leaves it idle; listen()
// records what the sink plays until its stop(), which gives the samples
// (16 kHz mono, 16 bit) and the time (epoch ms) the last of them was heard.
export async function startSoundServer() {
  const dir = mkdtempSync(join(tmpdir(), 'lumiroka-pulse-'));
  const socket = join(dir, 'native');
  const env = { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: dir };
  let server;
  try {
    server = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit',
      `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`, '--load=module-null-sink'],
    { env, stdio: 'ignore' });
  } catch {
    rmSync(dir, { recursive: true, force: true });
    return null;
  }
  const failed = new Promise((resolve) => server.on('error', () => resolve(true)));
  for (let i = 0; i < 100; ++i) {
    if (existsSync(socket)) {
      const pulseEnv = { ...env, PULSE_SERVER: `unix:${socket}` };
      let filler = null;
      return {
        env: { PULSE_SERVER: `unix:${socket}` },
        busy(on) {
          if (on && !filler) {
            // With a short buffer, as a player that plays along: a null sink
            // mixes a new stream in only after what it has mixed ahead (it
            // takes back about 5 ms of it), and PulseAudio's default buffer
            // for the filler makes that up to 2 s (a new stream was heard
            // about 0.9 s late then, 5-10 ms late with this one).
            filler = spawn('pacat', ['--playback', '--raw', '--format=s16le', '--rate=16000', '--channels=1',
              '--latency-msec=20'],
              { env: pulseEnv, stdio: [openSync('/dev/zero', 'r'), 'ignore', 'ignore'] });
          } else if (!on && filler) {
            filler.kill();
            filler = null;
          }
        },
        listen() {
          const chunks = [];
          let lastMs = 0;
          const rec = spawn('parec', ['--device=null.monitor', '--raw', '--format=s16le', '--rate=16000', '--channels=1',
            '--latency-msec=10'], { env: pulseEnv, stdio: ['ignore', 'pipe', 'ignore'] });
          rec.stdout.on('data', (chunk) => {
            chunks.push(chunk);
            lastMs = performance.timeOrigin + performance.now();
          });
          return {
            stop() {
              rec.kill();
              const bytes = Buffer.concat(chunks);
              const samples = new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length >> 1);
              return { samples, rate: 16000, lastMs };
            },
          };
        },
        stop() {
          filler?.kill();
          server.kill();
          rmSync(dir, { recursive: true, force: true });
        },
      };
    }
    if (await Promise.race([failed, sleep(50).then(() => false)])) break;
  }
  server.kill();
  rmSync(dir, { recursive: true, force: true });
  return null;
}

// --- chromium ------------------------------------------------------------------------

const CHROMIUM_FLAGS = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

// Chromium, headless, with a fresh profile each time, removed again by
// close(). Every page it opens has `viewport` (null: none set, the
// browser's own, as Lighthouse wants it to emulate its own); `hasTouch`
// makes it a touch screen (a coarse pointer) as tablets have;
// `deviceScaleFactor` gives it that many device pixels per CSS pixel, as
// phones have. `locale` is the browser's language (navigator.languages),
// German unless a test asks for another. With `sound` the browser plays
// its sound on a sound server of its own (its `sound`) instead of muting
// it. `port` is its DevTools port; newPage() opens a page; nextDownload()
// waits for the next file the browser saves and gives its suggested name
// and its bytes.
export async function launchChromium({ viewport = { width: 1000, height: 760 }, hasTouch = false,
  deviceScaleFactor = 1, locale = 'de-DE', sound = false } = {}) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium found: install it or set LUMIROKA_CHROMIUM');
  const profile = mkdtempSync(join(tmpdir(), 'lumiroka-chromium-'));
  const downloads = join(profile, 'downloads');
  const server = sound ? await startSoundServer() : null;
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath, headless: true, userDataDir: profile,
      args: [...CHROMIUM_FLAGS, `--lang=${locale}`, `--accept-lang=${locale}`, ...(asRoot() ? ['--no-sandbox'] : [])],
      defaultViewport: viewport && { ...viewport, hasTouch, deviceScaleFactor },
      ...(server ? { env: { ...process.env, ...server.env }, ignoreDefaultArgs: ['--mute-audio'] } : {}),
    });
  } catch (e) {
    server?.stop();
    rmSync(profile, { recursive: true, force: true });
    throw e;
  }
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true });
  const names = new Map();
  cdp.on('Browser.downloadWillBegin', (e) => names.set(e.guid, e.suggestedFilename));
  return {
    browser,
    profile,
    sound: server,
    port: Number(new URL(browser.wsEndpoint()).port),
    newPage: () => browser.newPage(),
    nextDownload() {
      return new Promise((resolve) => {
        const done = (e) => {
          if (e.state !== 'completed') return;
          cdp.off('Browser.downloadProgress', done);
          resolve({ name: names.get(e.guid), bytes: readFileSync(join(downloads, e.guid)) });
        };
        cdp.on('Browser.downloadProgress', done);
      });
    },
    async close() {
      try {
        await browser.close();
      } finally {
        server?.stop();
        rmSync(profile, { recursive: true, force: true });
      }
    },
  };
}

// --- the engines ---------------------------------------------------------------------

// A function body or an expression, as both drivers take a function body.
const body = (source) => (/^\s*return\b/.test(source) || /;\s*return\b/.test(source) ? source : `return (${source});`);
const script = (source) => (typeof source === 'function' ? source : new Function(body(source)));

// A page of puppeteer's (chromium's or Firefox's) behind the engines' interface.
function puppeteerEngine(name, page, sound, quit) {
  return {
    name,
    page,
    sound,
    async goto(url) { await page.goto(url); },
    run: (source, ...args) => page.evaluate(script(source), ...args),
    press: (key) => press(page, key),
    viewport: (width, height) => resize(page, { width, height }),
    close: quit,
  };
}

async function openChromium() {
  const launched = await launchChromium({ sound: true });
  try {
    return puppeteerEngine('chromium', await launched.newPage(), launched.sound, () => launched.close());
  } catch (e) {
    await launched.close();
    throw e;
  }
}

async function openFirefox() {
  const profile = mkdtempSync(join(tmpdir(), 'lumiroka-firefox-'));
  const sound = await startSoundServer();
  const stop = () => {
    sound?.stop();
    rmSync(profile, { recursive: true, force: true });
  };
  let browser;
  try {
    browser = await puppeteer.launch({
      env: { ...process.env, ...(sound ? sound.env : {}) },
      browser: 'firefox',
      executablePath: FIREFOX,
      headless: true,
      userDataDir: profile,
      defaultViewport: { width: 1000, height: 760 },
      // Puppeteer's profile turns this off; users have it on, and file://
      // must work with it.
      // And the browser's language is German, as in the chromium tests.
      extraPrefsFirefox: { 'security.fileuri.strict_origin_policy': true, 'intl.accept_languages': 'de-DE, de' },
    });
  } catch (e) {
    stop();
    throw e;
  }
  const quit = async () => {
    try {
      await browser.close();
    } finally {
      stop();
    }
  };
  try {
    return puppeteerEngine('firefox', await browser.newPage(), sound, quit);
  } catch (e) {
    await quit();
    throw e;
  }
}

// A display of its own: the first free number from 90 on.
async function startXvfb() {
  for (let n = 90; n < 140; ++n) {
    if (existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`)) continue;
    const xvfb = spawn('Xvfb', [`:${n}`, '-screen', '0', '1920x1400x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
    for (let i = 0; i < 100 && xvfb.exitCode === null; ++i) {
      if (existsSync(`/tmp/.X11-unix/X${n}`)) return { display: `:${n}`, process: xvfb };
      await sleep(50);
    }
    xvfb.kill();
  }
  throw new Error('no display for Xvfb');
}

async function openWebKit() {
  const { Builder, Key } = await import('selenium-webdriver');
  const xvfb = await startXvfb();
  const port = await freePort();
  // The browser's language (navigator.languages) comes from the locale: C,
  // which the page speaks German to (a German locale need not be installed).
  const sound = await startSoundServer();
  const env = { ...process.env, DISPLAY: xvfb.display, WEBKIT_DISABLE_COMPOSITING_MODE: '1', LC_ALL: 'C.UTF-8',
    ...(sound ? sound.env : {}) };
  const driverProcess = spawn(WEBKIT_DRIVER, [`--port=${port}`], { env, stdio: 'ignore' });
  const stop = () => {
    driverProcess.kill();
    xvfb.process.kill();
    sound?.stop();
  };
  try {
    let driver = null;
    for (let i = 0; i < 50 && !driver; ++i) {
      try {
        driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
        }).build();
      } catch (e) {
        if (i === 49) throw e;
        await sleep(100);
      }
    }
    const KEYS = { F1: Key.F1, Backspace: Key.BACK_SPACE, ArrowDown: Key.ARROW_DOWN, ArrowLeft: Key.ARROW_LEFT,
      ArrowUp: Key.ARROW_UP, ArrowRight: Key.ARROW_RIGHT, Enter: Key.ENTER, Tab: Key.TAB, F6: Key.F6, Shift: Key.SHIFT,
      Escape: Key.ESCAPE };
    const browser = {
      name: 'webkit',
      sound,
      async goto(url) { await driver.get(url); },
      run: (source, ...args) => driver.executeScript(typeof source === 'function' ? source : body(source), ...args),
      async press(key) {
        const { modifiers, plain } = split(key);
        const k = KEYS[plain] || plain;
        let actions = driver.actions();
        for (const m of modifiers) actions = actions.keyDown(KEYS[m]);
        actions = actions.keyDown(k).keyUp(k);
        for (const m of [...modifiers].reverse()) actions = actions.keyUp(KEYS[m]);
        await actions.perform();
      },
      // The window is made so large that the page's own area has the size
      // asked (the browser's frame around it is measured first).
      async viewport(width, height) {
        const rect = await driver.manage().window().getRect();
        const inner = await driver.executeScript('return [window.innerWidth, window.innerHeight];');
        await driver.manage().window().setRect({
          x: 0, y: 0, width: width + rect.width - inner[0], height: height + rect.height - inner[1],
        });
        for (let i = 0; i < 40; ++i) {
          const now = await driver.executeScript('return [window.innerWidth, window.innerHeight];');
          if (now[0] === width && now[1] === height) return;
          await sleep(50);
        }
      },
      async close() {
        try {
          await driver.quit();
        } finally {
          stop();
        }
      },
    };
    await browser.viewport(1000, 760);
    return browser;
  } catch (e) {
    stop();
    throw e;
  }
}

// Chromium is required (its tests fail without it); the other two run where installed.
export const ENGINES = {
  chromium: { open: openChromium, installed: () => true },
  firefox: { open: openFirefox, installed: () => existsSync(FIREFOX) },
  webkit: { open: openWebKit, installed: () => existsSync(WEBKIT_DRIVER) && existsSync(MINIBROWSER) },
};

// --- what the tests do in a page ------------------------------------------------------
// `target` is a chromium page (launchChromium().newPage(), openPage()) or an
// engine's browser.

const isEngine = (target) => typeof target.run === 'function';

// The value of `source` (an expression, a function body or a function given `args`) in the page.
export function run(target, source, ...args) {
  return isEngine(target) ? target.run(source, ...args) : target.evaluate(script(source), ...args);
}

// Waits until `source` is true in the page: a chromium page looks every 10
// ms itself, an engine's browser is asked every 20 ms.
export async function until(target, source, what, timeout = 10000) {
  if (!isEngine(target)) {
    await target.waitForFunction(script(source), { polling: 10, timeout });
    return;
  }
  const start = Date.now();
  for (;;) {
    if (await target.run(source)) return;
    if (Date.now() - start > timeout) throw new Error(`${target.name}: timed out waiting for ${what}`);
    await sleep(20);
  }
}

// 'Shift+Control+ArrowRight': the keys held and the key pressed.
function split(key) {
  const parts = key.length > 1 ? key.split('+') : [key];
  return { modifiers: parts.slice(0, -1), plain: parts.at(-1) };
}

// A key-down and key-up of a KeyboardEvent.key name (or puppeteer's name
// of a key: 'Space'), with the modifiers before it held; with `ticksAfter`,
// then a wait of that many ticks of the program's time.
export async function press(target, key, ticksAfter = null) {
  if (isEngine(target)) {
    await target.press(key);
  } else {
    const { modifiers, plain } = split(key);
    for (const m of modifiers) await target.keyboard.down(m);
    await target.keyboard.press(plain);
    for (const m of [...modifiers].reverse()) await target.keyboard.up(m);
  }
  if (ticksAfter !== null) await waitTicks(target, ticksAfter);
}

// A click on the element of `selector` with `modifiers` held.
export async function clickWith(page, selector, modifiers = []) {
  for (const m of modifiers) await page.keyboard.down(m);
  await page.click(selector);
  for (const m of [...modifiers].reverse()) await page.keyboard.up(m);
}

// Types a character the way a keyboard layout does (a driver's keyboard
// knows no key such as ä): a key-down with its text.
export async function typeCharacter(page, ch) {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch, unmodifiedText: ch });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
  await cdp.detach();
}

// Whether the element of `selector` shows: it is there, takes room and is
// not made invisible.
export function visible(page, selector) {
  return page.evaluate((s) => {
    const e = document.querySelector(s);
    if (!e) return false;
    const r = e.getBoundingClientRect();
    return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden';
  }, selector);
}

export const hidden = async (page, selector) => !(await visible(page, selector));

// The text and an attribute of the element of `selector`.
export const text = (page, selector) => page.$eval(selector, (e) => e.textContent);
export const attribute = (page, selector, name) => page.$eval(selector, (e, n) => e.getAttribute(n), name);

// The page's area made `size` ({width, height}, CSS pixels), its touch and device pixels as they were.
export const resize = (page, { width, height }) => page.setViewport({ ...page.viewport(), width, height });

// Opens `url` in a new page of a launchChromium() browser and waits until
// the program has shown its first picture. The page's `errors` collects
// its uncaught errors.
export async function openPage(launched, url) {
  const page = await launched.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.goto(url);
  await firstPicture(page);
  return page;
}

// Waits until the program in the page has shown its first picture.
export const firstPicture = (target) => until(target, 'window.lumiroka && window.lumiroka.presents > 0', 'the first picture');

// An engine's browser at `url`, once the program has shown its first picture.
export async function open(browser, url) {
  await browser.goto(url);
  await firstPicture(browser);
}

// The program's time now, in ticks.
export const ticks = (target) => run(target, 'window.lumiroka.clock.ticks()');

// Waits until the program's clock has reached `tick`.
export const waitForTick = (target, tick) => until(target, `window.lumiroka.clock.ticks() >= ${tick}`, `tick ${tick}`);

// Waits `n` more ticks of the program's time.
export async function waitTicks(target, n) {
  await waitForTick(target, (await ticks(target)) + n);
}

// The program's 640 x 480 picture as the page last showed it (through the
// page's test interface, whatever the page's scale), the tick of that
// picture (its last present, on the program's time line) and the keys
// typed so far.
export async function readScreen(target) {
  const state = await run(target, () => {
    const data = window.lumiroka.picture().data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    const frames = window.lumiroka.frames;
    return { rgba: btoa(binary), tick: frames[frames.length - 1].tick, keys: window.lumiroka.keys.slice() };
  });
  return { ...state, rgba: Buffer.from(state.rgba, 'base64') };
}

// The canvas element's own pixels (the picture as shown), with its size,
// where the page put it (window.lumiroka.view), the device pixel ratio, the
// tick of its picture and the keys typed so far.
export async function readCanvas(target) {
  const state = await run(target, () => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    const frames = window.lumiroka.frames;
    const box = canvas.getBoundingClientRect();
    return {
      rgba: btoa(binary), width: canvas.width, height: canvas.height, view: window.lumiroka.view,
      box: { left: box.left, top: box.top, width: box.width, height: box.height }, ratio: window.devicePixelRatio,
      tick: frames[frames.length - 1].tick, keys: window.lumiroka.keys.slice(),
    };
  });
  return { ...state, rgba: Buffer.from(state.rgba, 'base64') };
}
