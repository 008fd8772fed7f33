// Measures the web page's figures in headless chromium from a local server:
//   - first complete frame after navigation (ms),
//   - transferred size of the site (gzip bytes of html + js + wasm), and what a
//     first visit gets sent, with the service worker's copies,
//   - renderer CPU while the menu prompt blinks for 20 s (% of a core),
//   - frame interval and lateness after its tick during a fast run (ms),
//     also while the page records it (Aufnahme), and the recorder's size.
//   - with --engines, the first frame in Firefox and WebKit too (tests/web/browsers.mjs).
// Each is given as min / median / max of several rounds.
// Usage (after scripts/build-web.sh): node bench/web_measure.mjs [--rounds N] [--idle-seconds S] [--engines]
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { ENGINES, launchChromium } from '../tests/web/browsers.mjs';
import { startServer } from '../tests/web/server.mjs';
import { SITE } from '../tests/web/support.mjs';
import { runFrames, summary } from './web_figures.mjs';

const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const ROUNDS = option('--rounds', 5);
const IDLE_SECONDS = option('--idle-seconds', 20);
const CLOCK_TICKS_PER_S = 100;  // the unit of /proc/PID/stat's CPU times on Linux
const TICK_MS = 1000 / 18.2064819;

// Waits in node, not in the page: a test's polling in the page (every 10 ms)
// would itself hold the program's timers back by up to that much.
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Opens the page and lets it run `ms` without looking into it.
async function openQuietly(browser, url, ms) {
  const page = await browser.newPage();
  await page.goto(url);
  await sleep(ms);
  return page;
}

// --- processes of the browser ------------------------------------------------------
function readStat(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return { ppid: Number(fields[1]), cpu: Number(fields[11]) + Number(fields[12]) };
  } catch {
    return null;
  }
}

// Chromium rewrites its processes' titles: the arguments may come
// separated by blanks instead of NULs.
function cmdline(pid) {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
  } catch {
    return [];
  }
}

// The processes started by the browser whose profile is `profile`, by type.
function browserProcesses(profile) {
  const pids = readdirSync('/proc').filter((d) => /^\d+$/.test(d)).map(Number);
  const root = pids.find((pid) => cmdline(pid).includes(`--user-data-dir=${profile}`) &&
    !cmdline(pid).some((a) => a.startsWith('--type=')));
  const children = new Map();
  for (const pid of pids) {
    const s = readStat(pid);
    if (s) children.set(s.ppid, [...(children.get(s.ppid) || []), pid]);
  }
  const found = [];
  const walk = (pid) => {
    for (const child of children.get(pid) || []) {
      const type = (cmdline(child).find((a) => a.startsWith('--type=')) || '--type=?').slice(7);
      found.push({ pid: child, type });
      walk(child);
    }
  };
  if (root) walk(root);
  return found;
}

function cpuSeconds(processes) {
  return new Map(processes.map((p) => [p.pid, (readStat(p.pid)?.cpu || 0) / CLOCK_TICKS_PER_S]));
}

// --- the figures --------------------------------------------------------------------
function siteSizes() {
  const files = ['index.html', 'lumiroka.js', 'lumiroka.wasm'];
  const sizes = files.map((f) => {
    const raw = readFileSync(join(SITE, f));
    return { f, raw: raw.length, gzip: gzipSync(raw, { level: 9 }).length };
  });
  for (const s of sizes) console.log(`  ${s.f.padEnd(14)} ${String(s.raw).padStart(8)} bytes, gzip -9 ${s.gzip}`);
  console.log(`  site total: gzip -9 ${sizes.reduce((a, s) => a + s.gzip, 0)} bytes`);
  const recorder = ['recorder.js', 'recorder.wasm'].map((f) => {
    const raw = readFileSync(join(SITE, f));
    return { f, raw: raw.length, gzip: gzipSync(raw, { level: 9 }).length };
  });
  for (const s of recorder) console.log(`  ${s.f.padEnd(14)} ${String(s.raw).padStart(8)} bytes, gzip -9 ${s.gzip}`);
  console.log(`  recorder (loaded at the first recording): gzip -9 ${recorder.reduce((a, s) => a + s.gzip, 0)} bytes`);
  for (const f of readdirSync(SITE).filter((name) => /^lumiroka-.*\.txt$/.test(name)).sort()) {
    const raw = readFileSync(join(SITE, f));
    console.log(`  ${f.padEnd(14)} ${String(raw.length).padStart(8)} bytes, gzip -9 ${gzipSync(raw, { level: 9 }).length}` +
      ' (fetched when its language is chosen)');
  }
}

async function firstFrames(browser, server) {
  const values = [];
  const sent = [];
  for (let i = 0; i < ROUNDS + 1; ++i) {
    const before = server.stats.sentBytes;
    const page = await openQuietly(browser, server.url, 1000);
    const ms = await page.evaluate(() => window.lumiroka.firstFrameMs);
    // The first navigation warms the browser up (its own start, the wasm
    // compiler); it is not counted.
    if (i > 0) {
      values.push(ms);
      sent.push(server.stats.sentBytes - before);
    }
    await page.close();
  }
  console.log(`first complete frame after navigation, ms: ${summary(values, 1)}`);
  console.log(`bytes sent by the server per page load (gzip): ${summary(sent, 0)}`);
}

// The first visit in a fresh profile: what the server sends until the
// first picture, and in all, with what the service worker keeps for use
// without a network (revalidated: the browser's cache has it already).
// In German, and for a browser that asks for English.
async function firstVisit(server) {
  for (const locale of ['de-DE', 'en-US']) {
    const fresh = await launchChromium({ locale });
    try {
      const before = server.stats.sentBytes;
      const page = await fresh.newPage();
      await page.goto(server.url);
      await page.waitForFunction(() => window.lumiroka && window.lumiroka.presents > 0);
      const toFirstFrame = server.stats.sentBytes - before;
      await page.evaluate(() => navigator.serviceWorker.ready);
      await sleep(500);
      console.log(`first visit (${locale}), bytes sent (gzip): ${toFirstFrame} up to the first picture, ` +
        `${server.stats.sentBytes - before} with the service worker's files`);
    } finally {
      await fresh.close();
    }
  }
}

async function idleCpu(browser, server, profile) {
  const values = [];
  const rounds = Math.max(1, Math.min(ROUNDS, 3));
  for (let i = 0; i < rounds; ++i) {
    const page = await openQuietly(browser, server.url, 1000);
    const processes = browserProcesses(profile);
    const start = cpuSeconds(processes);
    const t0 = performance.now();
    await new Promise((resolve) => setTimeout(resolve, IDLE_SECONDS * 1000));
    const seconds = (performance.now() - t0) / 1000;
    const end = cpuSeconds(processes);
    // Per process type, and the busiest renderer: the page's own.
    const share = {};
    let renderer = 0;
    for (const p of processes) {
      const percent = (100 * (end.get(p.pid) - start.get(p.pid))) / seconds;
      share[p.type] = (share[p.type] || 0) + percent;
      if (p.type === 'renderer') renderer = Math.max(renderer, percent);
    }
    const shown = Object.entries(share).map(([t, v]) => `${t} ${v.toFixed(2)}`).join(', ');
    console.log(`  round ${i + 1}: % of a core: page's renderer ${renderer.toFixed(2)}; by type: ${shown}`);
    values.push(renderer);
    await page.close();
  }
  console.log(`renderer CPU at the blinking menu prompt, % of a core over ${IDLE_SECONDS} s: ${summary(values)}`);
}

async function fastRunFrames(browser, server, recording = false) {
  const intervals = [];
  const late = [];
  const draw = [];
  const wake = [];
  const means = [];
  const page = await openQuietly(browser, server.url, 500);
  await page.keyboard.press('2');
  await sleep(30 * TICK_MS);
  // The recorder is loaded before the rounds, its start counted in none.
  if (recording) {
    await page.click('#record');
    await sleep(30 * TICK_MS);
  }
  for (let i = 0; i < ROUNDS; ++i) {
    const from = await page.evaluate(() => window.lumiroka.presents);
    await page.keyboard.press('s');
    // A run starts at the control prompt's next cycle and lasts 24 ticks.
    await sleep(50 * TICK_MS);
    const { frames, ticksPerMs } = await page.evaluate((n) => {
      const r = window.lumiroka;
      return { frames: r.frames.slice(r.frames.length - (r.presents - n)), ticksPerMs: window.lumiroka.clock.ticksPerMs };
    }, from);
    const run = runFrames(frames);
    if (run.length < 24) throw new Error(`a run of ${run.length} frames`);
    for (let k = 1; k < run.length; ++k) {
      intervals.push(run[k].ms - run[k - 1].ms);
      // A frame belongs to its tick on the program's time line; the page's
      // clock says when it was shown.
      late.push((run[k].real - run[k].tick) / ticksPerMs);
      draw.push(run[k].drawMs);
      wake.push(late[late.length - 1] - run[k].drawMs);
    }
    means.push((run[run.length - 1].ms - run[0].ms) / (run.length - 1));
  }
  if (recording) {
    const pictures = await page.evaluate(() => window.lumiroka.recording.pictures);
    const done = page.evaluate(() => new Promise((resolve) => {
      const n = window.lumiroka.recordings.length;
      const look = () => (window.lumiroka.recordings.length > n ? resolve() : setTimeout(look, 20));
      look();
    }));
    await page.click('#record');
    await done;
    console.log(`while recording (${pictures} pictures handed to the recorder):`);
  }
  // A frame shown a whole tick or more after its tick has missed its turn.
  const missed = late.filter((ms) => ms >= TICK_MS).length;
  await page.close();
  console.log(`fast run frames shown a tick or more late: ${missed} of ${late.length}`);
  console.log(`fast run frame interval, ms:        ${summary(intervals)}`);
  console.log(`fast run mean interval per run, ms: ${summary(means, 3)}`);
  console.log(`frame shown after its tick, ms:     ${summary(late)}`);
  console.log(`  of which drawing the frame, ms:   ${summary(draw)}`);
  console.log(`  and waking up after the tick, ms: ${summary(wake)}`);
}

// The first frame after navigation in the other engines, as firstFrames
// counts it (the first navigation, which warms the engine up, not counted).
async function firstFramesInEngines(server) {
  for (const [name, engine] of Object.entries(ENGINES)) {
    if (name === 'chromium' || !engine.installed()) continue;
    const browser = await engine.open();
    try {
      const values = [];
      for (let i = 0; i < ROUNDS + 1; ++i) {
        await browser.goto(`${server.url}?round=${i}`);
        let ms = null;
        for (let k = 0; k < 500 && ms === null; ++k) {
          ms = await browser.run('window.lumiroka ? window.lumiroka.firstFrameMs : null');
          if (ms === null) await sleep(10);
        }
        if (i > 0) values.push(ms);
        await sleep(300);
      }
      console.log(`${name}: first complete frame after navigation, ms: ${summary(values, 1)}`);
    } finally {
      await browser.close();
    }
  }
}

const server = await startServer(SITE);
const browser = await launchChromium();
try {
  console.log('site sizes:');
  siteSizes();
  await firstVisit(server);
  await firstFrames(browser, server);
  if (process.argv.includes('--engines')) await firstFramesInEngines(server);
  await fastRunFrames(browser, server);
  await fastRunFrames(browser, server, true);
  await idleCpu(browser, server, browser.profile);
} finally {
  await browser.close();
  await server.close();
}
