// The page in Firefox and WebKit (../browsers.mjs), a subset of what the
// chromium tests check: the canvas against lumiroka-render after a deep
// link and after typed keys, the keys kept from the browser, the single
// file from file://, the tones started on a running audio context, and no
// page scroll at three window sizes.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { ENGINES, open, press, readScreen, sleep, until, waitTicks } from '../browsers.mjs';
import { startServer } from '../server.mjs';
import { SINGLE_FILE, SITE, compareWithCanvas, renderAnimations, renderPicture, scriptFor } from '../support.mjs';

// The engines besides chromium, whose own tests are the chromium tests.
const OTHERS = { firefox: ENGINES.firefox, webkit: ENGINES.webkit };

let server;
before(async () => { server = await startServer(SITE); });
after(async () => { await server?.close(); });

// The program's picture as the page shows it (640 x 480, before the page
// scales it to its area), the tick of that picture and the keys typed.
async function expectSameAsRender(browser, what, link = '') {
  const state = await readScreen(browser);
  const script = scriptFor(state.keys.filter((k) => k.tick <= state.tick), state.tick, link);
  const diff = compareWithCanvas(state.rgba, renderPicture(script));
  assert.equal(diff.differing, 0, `${browser.name}, ${what}: ${diff.differing} pixels differ from ` +
    `lumiroka-render --keys '${script}', first ${JSON.stringify(diff.first)}`);
}

for (const [name, engine] of Object.entries(OTHERS)) {
  describe(name, { skip: !engine.installed() && `${name} is not installed (scripts/setup-debian.sh --tests)` }, () => {
    let browser;
    before(async () => { browser = await engine.open(); });
    after(async () => { await browser?.close(); });

    test('a deep link and typed keys draw what lumiroka-render draws; F1, Backspace and cursor keys stay the page\'s',
      async () => {
        const link = 'wait 5 8 wait 20 5 0 RET wait 5 1 0 0 RET wait 20';
        await open(browser, `${server.url}#keys=${encodeURIComponent(link)}`);
        await until(browser, 'window.lumiroka.clock.ticks() >= 60', 'tick 60');
        await expectSameAsRender(browser, 'scene 8 from a link', link);

        await open(browser, server.url);
        await browser.run(`window.seen = [];
          window.addEventListener('keydown', (e) => window.seen.push([e.key, e.defaultPrevented])); return 0;`);
        await press(browser, '2', 30);
        await expectSameAsRender(browser, 'scene 2 typed');
        const keys = ['F1', 'Backspace', 'ArrowDown', 'ArrowLeft', 'ArrowUp'];
        for (const key of keys) await press(browser, key, 2);
        await waitTicks(browser, 5);
        assert.deepEqual(await browser.run('window.seen'), [['2', true], ...keys.map((k) => [k, true])]);
        assert.equal(await browser.run('window.location.href'), server.url, 'Backspace did not go back');
        await expectSameAsRender(browser, 'scene 2 after F1 and the keys that closed its help page');
      });

    test('the single file works from file://', async () => {
      await open(browser, pathToFileURL(SINGLE_FILE).href);
      await waitTicks(browser, 6);
      await expectSameAsRender(browser, 'menu of the single file');
      assert.equal(await browser.run('document.querySelector(\'link[rel="manifest"]\')'), null);
    });

    // WebKitGTK's sound goes out through GStreamer, which loses its first
    // 1.5 to 2 s of sound on the idle sink here (an engine matter): what is
    // checked is what the page does, that each tone was handed to a running
    // audio context and that the audio clock played it to its end.
    test('the tones of the first round after the first key are started on a running audio context', async () => {
      await open(browser, server.url);
      await waitTicks(browser, 5);
      await press(browser, 'Enter', 20);
      await press(browser, 'n', 10);
      await press(browser, 'Enter', 20);
      await until(browser, 'window.lumiroka.tones.length >= 6', 'six tones');
      await until(browser, 'window.lumiroka.played >= 6', 'the six tones played', 8000).catch(() => {});
      const sound = await browser.run(`({ tones: window.lumiroka.tones.length, sounded: window.lumiroka.sounded,
        played: window.lumiroka.played, skipped: window.lumiroka.skipped, state: window.lumiroka.sound.context.state })`);
      if (name === 'firefox' && !browser.sound) {
        assert.fail('firefox: no PulseAudio for a sound server: its audio contexts never run without one');
      }
      assert.equal(sound.state, 'running');
      assert.deepEqual({ sounded: sound.sounded, played: sound.played, skipped: sound.skipped },
        { sounded: 6, played: 6, skipped: 0 }, `${name}: ${JSON.stringify(sound)}`);
    });

    test('the page does not scroll at 1280 x 800, 1000 x 760 and 1600 x 1200', async () => {
      await open(browser, server.url);
      for (const [width, height] of [[1280, 800], [1000, 760], [1600, 1200]]) {
        await browser.viewport(width, height);
        await sleep(200);
        const page = await browser.run(`
          const root = document.scrollingElement;
          document.getElementById('device-input').focus();
          window.scrollBy(0, 100);
          root.scrollTop = 100;
          const moved = window.scrollY;
          document.getElementById('screen').focus();
          return { size: [innerWidth, innerHeight], over: root.scrollHeight - root.clientHeight,
                   wide: root.scrollWidth - root.clientWidth, moved };`);
        assert.deepEqual(page, { size: [width, height], over: 0, wide: 0, moved: 0 }, `${name} at ${width} x ${height}`);
      }
      await browser.viewport(1000, 760);
    });
  });
}

// Where the focus is: the control's id (an on-screen key's token), or the
// picture, the page itself.
const FOCUS = `const f = document.activeElement;
  return !f || f === document.body ? 'body' : f.dataset.key ? 'key ' + f.dataset.key : f.id || f.tagName;`;

// The controls that show, in the order the eye reads them: the column left
// of the picture top to bottom, then the one right of it, then the rows
// below it, each row left to right.
const READING_ORDER = `
  const picture = document.getElementById('screen').getBoundingClientRect();
  const region = (r) => (r.right <= picture.left + 1 ? 0 : r.left >= picture.right - 1 ? 1 : 2);
  return [...document.querySelectorAll('button')].filter((b) => b.offsetParent !== null && b.id !== 'restart' &&
      !b.closest('#accessibility'))
    .map((b) => ({ b, r: b.getBoundingClientRect() }))
    .sort((p, q) => region(p.r) - region(q.r) || (Math.abs(p.r.top - q.r.top) > p.r.height / 2 ? p.r.top - q.r.top :
      p.r.left - q.r.left))
    .map(({ b }) => (b.dataset.key ? 'key ' + b.dataset.key : b.id));`;

// In every engine: F6 leads from the picture to the first control, Tab
// goes through every control as the eye reads them and Shift+Tab back, the
// program gets none of these keys; Shift+Tab from the first control is the
// picture, which takes Tab as the program's key.
for (const [name, engine] of Object.entries(ENGINES)) {
  describe(`${name}: the keyboard`, { skip: !engine.installed() && `${name} is not installed` }, () => {
    let browser;
    before(async () => { browser = await engine.open(); });
    after(async () => { await browser?.close(); });

    const arrangements = [
      { width: 1024, height: 561 },
      { width: 1280, height: 800 },
      { width: 1920, height: 1080, screenKeys: true },
      { width: 390, height: 844 },
    ];
    for (const a of arrangements) {
      test(`Tab and Shift+Tab reach every control at ${a.width} x ${a.height}${a.screenKeys ? ' with the on-screen keys' : ''}`,
        async () => {
          await open(browser, server.url);
          await browser.viewport(a.width, a.height);
          if (a.screenKeys) await browser.run(`document.getElementById('screen-keys').click(); return 0;`);
          await sleep(200);
          await browser.run(`document.getElementById('screen').focus(); return 0;`);
          const expected = await browser.run(READING_ORDER);
          assert.ok(expected.length >= (a.screenKeys ? 35 : 11), `${expected.length} controls show`);
          await browser.press('F6');
          // (A window without the system's focus matches no :focus in WebKit:
          // a resized window under Xvfb, which has no window manager to give it back.)
          const ring = await browser.run(`({ focused: document.hasFocus(),
            outline: getComputedStyle(document.activeElement).outlineStyle })`);
          if (ring.focused) assert.notEqual(ring.outline, 'none', 'the focused control shows it');
          const forward = [await browser.run(FOCUS)];
          for (let i = 1; i < expected.length; ++i) {
            await browser.press('Tab');
            forward.push(await browser.run(FOCUS));
          }
          assert.deepEqual(forward, expected, `${name}: Tab order at ${a.width} x ${a.height}`);
          const backward = [forward.at(-1)];
          for (let i = 1; i < expected.length; ++i) {
            await browser.press('Shift+Tab');
            backward.push(await browser.run(FOCUS));
          }
          assert.deepEqual(backward, [...expected].reverse(), `${name}: Shift+Tab order`);
          await browser.press('Shift+Tab');
          assert.equal(await browser.run(FOCUS), 'screen', 'before the first control: the picture');
          assert.deepEqual(await browser.run('window.lumiroka.keys.map((k) => k.token)'), [],
            'the program got no key of the walk');
          await browser.press('Tab');
          await waitTicks(browser, 1);
          assert.deepEqual(await browser.run('window.lumiroka.keys.map((k) => k.token)'), ['TAB'],
            'the picture takes Tab');
          assert.equal(await browser.run(FOCUS), 'screen');
        });
    }

    test('the accessibility statement opens from the keyboard; Escape closes it and gives the focus back', async () => {
      await open(browser, server.url);
      await browser.run(`document.getElementById('accessibility-button').focus(); return 0;`);
      await browser.press('Enter');
      const open_ = await browser.run(`({ shown: !document.getElementById('accessibility').hidden,
        expanded: document.getElementById('accessibility-button').getAttribute('aria-expanded') })`);
      assert.deepEqual(open_, { shown: true, expanded: 'true' });
      // Keys in the statement are the page's: Tab stays in the page, 2 is no program key.
      await browser.press('2');
      await browser.press('Escape');
      assert.equal(await browser.run(`document.getElementById('accessibility').hidden`), true);
      assert.equal(await browser.run(FOCUS), 'accessibility-button');
      await waitTicks(browser, 2);
      assert.deepEqual(await browser.run('window.lumiroka.keys.map((k) => k.token)'), []);
    });

    // Last: the focus may leave for the browser's own controls here.
    test('past the last control Tab leaves the page\'s controls, not into the device keyboard\'s field', async () => {
      await open(browser, server.url);
      await browser.run(`const b = document.querySelectorAll('#below button, #right button');
        b[b.length - 1].focus(); return 0;`);
      assert.equal(await browser.run(FOCUS), 'accessibility-button');
      await browser.press('Tab');
      assert.notEqual(await browser.run(FOCUS), 'device-input', 'the closed device keyboard\'s field is no Tab stop');
      await waitTicks(browser, 2);
      assert.deepEqual(await browser.run('window.lumiroka.keys.map((k) => k.token)'), []);
    });
  });
}

// After one visit, with the server stopped: the page starts from what its
// service worker kept, and a recording (its recorder fetched from there
// too) is the very GIF lumiroka-render makes for the same keys.
const OFFLINE_ENGINES = { chromium: ENGINES.chromium, firefox: ENGINES.firefox };
for (const [name, engine] of Object.entries(OFFLINE_ENGINES)) {
  describe(`${name}: without a network`, { skip: !engine.installed() && `${name} is not installed` }, () => {
    test('after one visit, with the server stopped, a recording equals lumiroka-render --gif byte for byte', async () => {
      const own = await startServer(SITE);
      const browser = await engine.open();
      try {
        await open(browser, own.url);
        await browser.run('navigator.serviceWorker.ready.then(() => true)');
        await until(browser, `caches.keys().then((names) => Promise.all(names.map((n) => caches.open(n)
          .then((c) => c.keys())))).then((lists) => lists.flat().some((r) => r.url.endsWith('/recorder.wasm')))`,
        'the recorder kept');
        await own.close();

        await open(browser, own.url);
        // The page hands its downloads over as object URLs: the GIF is read from there.
        await browser.run(`window.madeBlobs = [];
          const make = URL.createObjectURL;
          URL.createObjectURL = (blob) => { window.madeBlobs.push(blob); return make.call(URL, blob); }; return 0;`);
        await press(browser, '2', 30);
        await browser.run(`document.getElementById('record').click(); return 0;`);
        await press(browser, 's', 40);
        await browser.run(`document.getElementById('record').click(); return 0;`);
        await until(browser, 'window.lumiroka.recordings.length === 1', 'the recording written', 20000);
        const made = await browser.run(`const r = window.lumiroka.recordings[0];
          const gif = window.madeBlobs.find((b) => b.type === 'image/gif');
          return (gif ? gif.arrayBuffer() : Promise.resolve(new ArrayBuffer(0))).then((bytes) => {
            let binary = '';
            const data = new Uint8Array(bytes);
            for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
            return { recording: r, keys: window.lumiroka.keys.slice(), gif: btoa(binary) };
          });`);
        assert.equal(made.recording.errors, '', `${name}: the recording's errors`);
        const script = scriptFor(made.keys.filter((k) => k.tick <= made.recording.endTick), made.recording.endTick);
        // At the page's initial size: twice the picture's.
        const rendered = renderAnimations(script, made.recording.fromTick, 2);
        const gif = Buffer.from(made.gif, 'base64');
        assert.ok(gif.equals(rendered.gif), `${name}: the GIF (${gif.length} bytes) differs from lumiroka-render ` +
          `--keys '${script}' --from ${made.recording.fromTick} --gif (${rendered.gif.length} bytes)`);
      } finally {
        await browser.close();
        await own.close();
      }
    });
  });
}

// The tones in what a sink played: each {onMs, ms, hz} (epoch ms of its
// start, its length, its pitch), from 10 ms windows above the noise floor,
// each window's pitch by the signal's sign changes. A tone's pitch is the
// median of its windows; a new tone starts where two windows in a row are a
// quarter or more off it (the first of them, across the change of pitch, is
// the new tone's onset), so that one odd window (a click, a resampled edge)
// stays within its tone. A quiet window ends a tone.
function tonesHeard({ samples, rate, lastMs }) {
  const window = Math.round(rate / 100);
  const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
  const heard = [];
  let current = null;
  let odd = null;
  for (let w = 0; (w + 1) * window <= samples.length; ++w) {
    let sum = 0;
    let changes = 0;
    for (let i = w * window; i < (w + 1) * window; ++i) {
      sum += Math.abs(samples[i]);
      if (i > w * window && (samples[i] >= 0) !== (samples[i - 1] >= 0)) ++changes;
    }
    const atMs = lastMs - ((samples.length - w * window) * 1000) / rate;
    const hz = (changes / 2) * 100;
    if (sum / window < 300) {
      current = null;
      odd = null;
    } else if (current && Math.abs(hz - median(current.hzs)) < median(current.hzs) / 4) {
      current.hzs.push(hz);
      current.ms = atMs + 10 - current.onMs;
      odd = null;
    } else if (current && !odd) {
      odd = { atMs, hz };
    } else {
      current = { onMs: odd ? odd.atMs : atMs, ms: 0, hzs: [hz] };
      current.ms = atMs + 10 - current.onMs;
      heard.push(current);
      odd = null;
    }
  }
  return heard.filter((t) => t.ms >= 30).map(({ onMs, ms, hzs }) => ({ onMs, ms, hz: median(hzs) }));
}

// The quit question's tune after the first key, heard on the sound
// server's sink, whether the sink plays already (another program keeps it
// busy) or is idle until the key: every tone heard, whole, at its pitch and
// in the tune's rhythm, however late the engine's sound starts (the tune
// waits for it whole). On a sink that plays, in a browser that has been
// running for a few seconds as a user's has, each tone is heard within
// 100 ms of its tick, by the page's own figure (its place on the audio
// clock and the output's latency) and by the sink's recording (which comes
// in blocks of about 10 ms: a little later than heard). On an idle sink
// the browser is fresh too: Firefox starts no audio stream in its first two
// seconds or so, and the idle null sink takes up to 2 s before it mixes a
// new stream in; the tune waits for both. (WebKitGTK's sound goes out
// through GStreamer, whose first 1.5 to 2 s of sound on an idle sink are
// lost here, with a page that only plays an oscillator too: an engine
// matter, reported, not asserted.)
for (const [name, engine] of Object.entries(ENGINES)) {
  describe(`${name}: the first tune on a sound sink`, { skip: !engine.installed() && `${name} is not installed` }, () => {
    for (const sink of ['playing', 'idle']) {
      test(`a sink that is ${sink}: the three tones after the first key`, async () => {
        // The sink's recording is real time: on a machine short of cores a
        // tone can come out of it garbled once, so a failed hearing is tried
        // again in a fresh browser, and the test fails only when both fail.
        const first = await hearTune(engine, name, sink);
        if (first.faults.length === 0) return;
        console.log(`# ${name}, ${sink} sink, heard again after: ${first.faults.join('; ')}`);
        const second = await hearTune(engine, name, sink);
        assert.deepEqual(second.faults, [], second.report);
      });
    }
  });
}

// How long a browser has been running when the key comes, on a sink that
// plays: a Firefox that started less than about two seconds before starts
// its first audio stream only then, whatever the page does.
const SETTLED_MS = 3500;

// One hearing of the quit question's tune: what the sink played against
// what the page says it played, as {report, faults}.
async function hearTune(engine, name, sink) {
  const faults = [];
  const check = (ok, what) => { if (!ok) faults.push(what); };
  const browser = await engine.open();
  const openedMs = Date.now();
  try {
    if (!browser.sound) assert.fail(`${name}: no PulseAudio for a sound server`);
    browser.sound.busy(sink === 'playing');
    await open(browser, server.url);
    await waitTicks(browser, 5);
    if (sink === 'playing') await sleep(SETTLED_MS - (Date.now() - openedMs));
    const listening = browser.sound.listen();
    await browser.press('Enter');
    await until(browser, 'window.lumiroka.tones.length >= 3', 'three tones');
    await sleep(2500);
    const heard = tonesHeard(listening.stop());
    const due = await browser.run(`const c = window.lumiroka.clock;
      return window.lumiroka.tones.map((t) => ({ atMs: performance.timeOrigin + c.originMs + t.startTick / c.ticksPerMs,
        ms: t.ticks / c.ticksPerMs, hz: t.hz }));`);
    const pageLate = (await browser.run('window.lumiroka.toneLateMs')).map(Math.round);
    // How long the engine's audio took to run after the tune was due: the tune waits for it whole.
    const waited = Math.round(await browser.run('window.lumiroka.lateTicks / window.lumiroka.clock.ticksPerMs'));
    const recorded = heard.map((h, i) => (due[i] ? Math.round(h.onMs - due[i].atMs) : null));
    const report = `${name}, ${sink} sink: heard ${JSON.stringify(heard.map((h) => [Math.round(h.hz),
      Math.round(h.ms)]))} (Hz, ms), by the page ${JSON.stringify(pageLate)} ms after their ticks (by the sink's ` +
      `recording ${JSON.stringify(recorded)}), of which waiting for the engine's audio to run ${waited} ms`;
    console.log(`# ${report}`);
    if (name === 'webkit' && sink === 'idle') return { report, faults };
    check(heard.length === 3, `${heard.length} tones heard, not 3`);
    heard.slice(0, 3).forEach((h, i) => {
      check(Math.abs(h.hz - due[i].hz) < due[i].hz / 4, `tone ${i}'s pitch`);
      check(Math.abs(h.ms - due[i].ms) <= 25, `tone ${i}'s length`);
    });
    if (sink === 'playing') {
      pageLate.forEach((ms, i) => check(ms <= 100, `tone ${i} late by the page`));
      recorded.slice(0, 3).forEach((ms, i) => check(ms <= 100, `tone ${i} late by the recording`));
    }
    // In the tune's rhythm: each tone starts as long after the first as its tick says.
    for (let i = 1; i < Math.min(3, heard.length); ++i) {
      const gap = heard[i].onMs - heard[0].onMs;
      check(Math.abs(gap - (due[i].atMs - due[0].atMs)) <= 25, `tone ${i}'s place in the rhythm`);
    }
    return { report, faults: faults.map((f) => `${f}: ${report}`) };
  } finally {
    await browser.close();
  }
}
