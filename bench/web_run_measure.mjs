// Measures what a fast run costs the web page at a given canvas size, in
// headless chromium from a local server: how long each frame takes from the
// page waking to its picture being on the canvas (drawMs: the program's
// drawing, the scaler and putImageData), and the CPU the page's renderer
// uses while the runs go on (% of a core). Füllen, or Pixelgenau with
// --whole. Each as min / median / max over the frames (and runs).
// Usage (after scripts/build-web.sh):
//   node bench/web_run_measure.mjs [--canvas 2880x2160] [--runs N] [--whole] [--site DIR]
import { readdirSync, readFileSync } from 'node:fs';

import { launchChromium } from '../tests/web/browsers.mjs';
import { startServer } from '../tests/web/server.mjs';
import { SITE } from '../tests/web/support.mjs';
import { runFrames, summary } from './web_figures.mjs';

const value = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const [WIDTH, HEIGHT] = value('--canvas', '2880x2160').split('x').map(Number);
const RUNS = Number(value('--runs', 5));
const WHOLE = process.argv.includes('--whole');
const SITE_DIR = value('--site', SITE);
const DEVICE_SCALE = 2;
const TICK_MS = 1000 / 18.2064819;
const CLOCK_TICKS_PER_S = 100;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The CPU seconds of every renderer process of the browser with `profile`.
function rendererCpu(profile) {
  const cpu = new Map();
  for (const d of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const args = readFileSync(`/proc/${d}/cmdline`, 'utf8').split(/[\0 ]/);
      if (!args.includes('--type=renderer') || !args.some((a) => a.includes(profile))) continue;
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      cpu.set(d, (Number(fields[11]) + Number(fields[12])) / CLOCK_TICKS_PER_S);
    } catch {
      // the process ended meanwhile
    }
  }
  return cpu;
}

const canvasSize = (page) => page.evaluate(() => {
  const c = document.getElementById('screen');
  return [c.width, c.height];
});

const server = await startServer(SITE_DIR);
// The picture area is the window less the row of buttons: the window grows
// until the canvas is the size asked for.
let browser = null;
let page = null;
try {
  let height = Math.ceil(HEIGHT / DEVICE_SCALE);
  for (;;) {
    browser = await launchChromium({ viewport: { width: WIDTH / DEVICE_SCALE, height }, deviceScaleFactor: DEVICE_SCALE });
    page = await browser.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.lumiroka && window.lumiroka.presents > 0);
    if (WHOLE) await page.click('#scale');
    await sleep(300);
    const [w, h] = await canvasSize(page);
    if (WHOLE || (w >= WIDTH && h >= HEIGHT) || height > 4 * HEIGHT) break;
    await browser.close();
    height += Math.max(4, Math.ceil((HEIGHT - h) / DEVICE_SCALE));
  }
  const [w, h] = await canvasSize(page);
  console.log(`canvas ${w} x ${h}${WHOLE ? ' (Pixelgenau)' : ''}, ${RUNS} fast runs of scene 2`);
  await page.keyboard.press('2');
  await sleep(30 * TICK_MS);
  const draw = [];
  const cpu = [];
  for (let i = 0; i < RUNS; ++i) {
    const from = await page.evaluate(() => window.lumiroka.presents);
    const before = rendererCpu(browser.profile);
    const t0 = performance.now();
    await page.keyboard.press('s');
    // A run starts at the control prompt's next cycle and lasts 24 ticks.
    await sleep(30 * TICK_MS);
    const after = rendererCpu(browser.profile);
    const seconds = (performance.now() - t0) / 1000;
    let busiest = 0;
    for (const [pid, s] of after) busiest = Math.max(busiest, s - (before.get(pid) || 0));
    cpu.push((100 * busiest) / seconds);
    await sleep(20 * TICK_MS);
    const frames = await page.evaluate((n) => {
      const r = window.lumiroka;
      return r.frames.slice(r.frames.length - (r.presents - n));
    }, from);
    const run = runFrames(frames);
    if (run.length < 24) throw new Error(`a run of ${run.length} frames`);
    for (const f of run.slice(1)) draw.push(f.drawMs);
  }
  console.log(`frame from waking to the picture on the canvas, ms: ${summary(draw)}`);
  console.log(`renderer CPU during a run, % of a core:            ${summary(cpu)}`);
} finally {
  if (browser) await browser.close();
  await server.close();
}
