// The page in Firefox and WebKit (drivers.mjs), a subset of what the
// chromium tests check: the canvas against lumiroka-render after a deep
// link and after typed keys, the keys kept from the browser, the single
// file from file://, the tones started on a running audio context, and no
// page scroll at three window sizes.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { startServer } from '../server.mjs';
import { SINGLE_FILE, SITE, compareWithCanvas, renderPicture, scriptFor } from '../support.mjs';
import { ENGINES } from './drivers.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let server;
before(async () => { server = await startServer(SITE); });
after(async () => { await server?.close(); });

async function until(browser, source, what, timeoutMs = 10000) {
  const start = Date.now();
  for (;;) {
    if (await browser.run(source)) return;
    if (Date.now() - start > timeoutMs) throw new Error(`${browser.name}: timed out waiting for ${what}`);
    await sleep(20);
  }
}

async function open(browser, url) {
  await browser.goto(url);
  await until(browser, 'window.lumiroka && window.lumiroka.presents > 0', 'the first picture');
}

async function waitTicks(browser, ticks) {
  const now = await browser.run('Web.clock.ticks()');
  await until(browser, `Web.clock.ticks() >= ${now + ticks}`, `tick ${now + ticks}`);
}

async function press(browser, key, ticksAfter) {
  await browser.press(key);
  await waitTicks(browser, ticksAfter);
}

// The program's picture as the page shows it (640 x 480, before the page
// scales it to its area), the tick of that picture and the keys typed.
async function expectSameAsRender(browser, what, link = '') {
  const state = await browser.run(`
    const data = window.lumiroka.picture().data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    const frames = window.lumiroka.frames;
    return { rgba: btoa(binary), tick: frames[frames.length - 1].tick, keys: window.lumiroka.keys.slice() };`);
  const script = scriptFor(state.keys.filter((k) => k.tick <= state.tick), state.tick, link);
  const diff = compareWithCanvas(Buffer.from(state.rgba, 'base64'), renderPicture(script));
  assert.equal(diff.differing, 0, `${browser.name}, ${what}: ${diff.differing} pixels differ from ` +
    `lumiroka-render --keys '${script}', first ${JSON.stringify(diff.first)}`);
}

for (const [name, engine] of Object.entries(ENGINES)) {
  describe(name, { skip: !engine.installed() && `${name} is not installed (scripts/setup-debian.sh --tests)` }, () => {
    let browser;
    before(async () => { browser = await engine.open(); });
    after(async () => { await browser?.close(); });

    test('a deep link and typed keys draw what lumiroka-render draws; F1, Backspace and cursor keys stay the page\'s',
      async () => {
        const link = 'wait 5 8 wait 20 5 0 RET wait 5 1 0 0 RET wait 20';
        await open(browser, `${server.url}#keys=${encodeURIComponent(link)}`);
        await until(browser, 'Web.clock.ticks() >= 60', 'tick 60');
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

    // WebKitGTK's sound goes out through GStreamer, which garbles its first
    // half second here (an engine matter): what is checked is what the page
    // does, that each tone was handed to a running audio context and that
    // the audio clock played it to its end.
    test('the tones of the first round after the first key are started on a running audio context', async () => {
      await open(browser, server.url);
      await waitTicks(browser, 5);
      await press(browser, 'Enter', 20);
      await press(browser, 'n', 10);
      await press(browser, 'Enter', 20);
      await until(browser, 'window.lumiroka.tones.length >= 6', 'six tones');
      await until(browser, 'window.lumiroka.played >= 6', 'the six tones played', 8000).catch(() => {});
      const sound = await browser.run(`({ tones: window.lumiroka.tones.length, sounded: window.lumiroka.sounded,
        played: window.lumiroka.played, skipped: window.lumiroka.skipped, state: Web.sound.context.state })`);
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
          document.getElementById('eingabe').focus();
          window.scrollBy(0, 100);
          root.scrollTop = 100;
          const moved = window.scrollY;
          document.getElementById('bildschirm').focus();
          return { size: [innerWidth, innerHeight], over: root.scrollHeight - root.clientHeight,
                   wide: root.scrollWidth - root.clientWidth, moved };`);
        assert.deepEqual(page, { size: [width, height], over: 0, wide: 0, moved: 0 }, `${name} at ${width} x ${height}`);
      }
      await browser.viewport(1000, 760);
    });
  });
}
