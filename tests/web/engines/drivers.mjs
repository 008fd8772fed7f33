// The page in the three browser engines Debian has, behind one small
// interface, for the engine tests (engines.test.mjs):
//   chromium: Debian's chromium through playwright-core (browser.mjs), for
//            the tests that every engine runs
//   firefox: Debian's firefox-esr through WebDriver BiDi (puppeteer-core)
//   webkit:  WebKitGTK's MiniBrowser through WebKitWebDriver (selenium-webdriver),
//            under a virtual X display (Xvfb) of its own
// An engine's `open()` gives a browser with
//   goto(url), run(source): the value of a JS expression or function body
//   (`return ...`) in the page, press(key): a key-down and key-up of a
//   KeyboardEvent.key name ('Shift+Tab': with Shift held), viewport(width,
//   height), close().
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, openSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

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

// A function body or an expression, as both drivers take a function body.
const body = (source) => (/^\s*return\b/.test(source) || /;\s*return\b/.test(source) ? source : `return (${source});`);

// A sound server of its own with a null sink, as a desktop has one: without
// any, Firefox's audio contexts never run. Null when PulseAudio is missing.
// busy(true) keeps the sink playing (silence from another program, as a
// desktop that plays something), busy(false) leaves it idle; listen()
// records what the sink plays until its stop(), which gives the samples
// (16 kHz mono, 16 bit) and the time (epoch ms) the last of them was heard.
async function startSoundServer() {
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

// --- Firefox ---------------------------------------------------------------------
async function openFirefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  const profile = mkdtempSync(join(tmpdir(), 'lumiroka-firefox-'));
  const sound = await startSoundServer();
  const browser = await puppeteer.launch({
    env: { ...process.env, ...(sound ? sound.env : {}) },
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    userDataDir: profile,
    // Puppeteer's profile turns this off; users have it on, and file://
    // must work with it.
    // And the browser's language is German, as in the chromium tests.
    extraPrefsFirefox: { 'security.fileuri.strict_origin_policy': true, 'intl.accept_languages': 'de-DE, de' },
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 760 });
  return {
    name: 'firefox',
    sound,
    async goto(url) { await page.goto(url); },
    run: (source) => page.evaluate(new Function(body(source))),
    async press(key) {
      const [modifier, plain] = key.includes('+') && key.length > 1 ? key.split('+') : [null, key];
      if (modifier) await page.keyboard.down(modifier);
      await page.keyboard.press(plain);
      if (modifier) await page.keyboard.up(modifier);
    },
    async viewport(width, height) { await page.setViewport({ width, height }); },
    async close() {
      try {
        await browser.close();
      } finally {
        sound?.stop();
        rmSync(profile, { recursive: true, force: true });
      }
    },
  };
}

// --- WebKit ------------------------------------------------------------------------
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
      run: (source) => driver.executeScript(body(source)),
      async press(key) {
        const [modifier, plain] = key.includes('+') && key.length > 1 ? key.split('+') : [null, key];
        const k = KEYS[plain] || plain;
        let actions = driver.actions();
        if (modifier) actions = actions.keyDown(KEYS[modifier]);
        actions = actions.keyDown(k).keyUp(k);
        if (modifier) actions = actions.keyUp(KEYS[modifier]);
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

// --- chromium ----------------------------------------------------------------------
async function openChromium() {
  const { launchBrowser } = await import('../browser.mjs');
  const sound = await startSoundServer();
  const launched = await launchBrowser({ env: sound ? sound.env : null });
  const page = await launched.context.newPage();
  return {
    name: 'chromium',
    sound,
    async goto(url) { await page.goto(url); },
    run: (source) => page.evaluate(new Function(body(source))),
    async press(key) { await page.keyboard.press(key); },
    async viewport(width, height) { await page.setViewportSize({ width, height }); },
    async close() {
      try {
        await launched.close();
      } finally {
        sound?.stop();
      }
    },
  };
}

export const CHROMIUM = { open: openChromium, installed: () => true };

export const ENGINES = {
  firefox: { open: openFirefox, installed: () => existsSync(FIREFOX) },
  webkit: { open: openWebKit, installed: () => existsSync(WEBKIT_DRIVER) && existsSync(MINIBROWSER) },
};
