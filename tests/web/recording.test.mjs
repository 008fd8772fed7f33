// The page's Aufnahme in headless chromium: a recording equals, frame for
// frame and delay for delay, what lumiroka-render --gif / --webp make for
// the keys typed, from the recording's start tick (--from) to its end; the
// recorder is loaded only when the first recording starts (in the site and
// in the single file); the page's first load stays small.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { attribute, launchChromium, openPage, press, text, waitTicks } from './browsers.mjs';
import { startServer } from './server.mjs';
import { SINGLE_FILE, SITE, renderAnimations, scriptFor } from './support.mjs';

// What the page may transfer before the program shows its first picture.
const FIRST_LOAD_LIMIT = 150000;

let browser;
let server;

before(async () => {
  server = await startServer(SITE);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The frames of an animation file as the browser decodes them: each whole
// picture (its size and a digest of its RGBA) with its duration in ms.
async function decodeFrames(page, bytes, type) {
  return page.evaluate(async ({ base64, type }) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const decoder = new ImageDecoder({ data, type });
    await decoder.tracks.ready;
    await decoder.completed;
    const count = decoder.tracks.selectedTrack.frameCount;
    const frames = [];
    for (let i = 0; i < count; ++i) {
      const { image } = await decoder.decode({ frameIndex: i });
      const { width, height } = { width: image.displayWidth, height: image.displayHeight };
      const canvas = new OffscreenCanvas(width, height);
      const context = canvas.getContext('2d', { willReadFrequently: true });
      context.drawImage(image, 0, 0);
      const rgba = context.getImageData(0, 0, width, height).data;
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', rgba));
      frames.push({ width, height, ms: image.duration / 1000, digest: Array.from(digest, (b) => b.toString(16)).join('') });
      image.close();
    }
    decoder.close();
    return frames;
  }, { base64: bytes.toString('base64'), type });
}

function expectSameFrames(actual, expected, what) {
  assert.ok(expected.length > 1, `${what}: lumiroka-render made ${expected.length} frames`);
  const first = expected.findIndex((f, i) => JSON.stringify(f) !== JSON.stringify(actual[i]));
  assert.equal(actual.length, expected.length, `${what}: ${actual.length} frames, lumiroka-render ${expected.length}`);
  assert.equal(first, -1, `${what}: frame ${first} differs: ${JSON.stringify(actual[first])} ` +
    `against lumiroka-render's ${JSON.stringify(expected[first])}`);
}

// Presses Aufnahme and waits for the files it offers: the GIF as a download,
// the WebP behind the link beside the button.
async function stopRecording(page) {
  const gifDownload = browser.nextDownload();
  await page.click('#record');
  const gif = await gifDownload;
  await page.waitForSelector('#recording-webp', { visible: true });
  const webpDownload = browser.nextDownload();
  await page.click('#recording-webp');
  const webp = await webpDownload;
  const recordings = await page.evaluate(() => window.lumiroka.recordings);
  return { gifName: gif.name, webpName: webp.name, gif: gif.bytes, webp: webp.bytes, ...recordings[recordings.length - 1] };
}

describe('Aufnahme', () => {
  // The site at the page's initial size (2), the single file at a size
  // chosen before (the control pressed `presses` times).
  const forms = [
    { name: 'site', url: () => server.url, presses: 0, scale: 2 },
    { name: 'single file from file://', url: () => pathToFileURL(SINGLE_FILE).href, presses: 3, scale: 5 },
  ];
  for (const form of forms) {
    test(`${form.name}: scene 2's fast run equals lumiroka-render --gif and --webp --scale ${form.scale} for the same keys`, async () => {
      const requests = [];
      const page = await openPage(browser, form.url());
      page.on('request', (r) => requests.push(r.url()));
      await press(page, '2');
      await waitTicks(page, 30);
      assert.equal(await page.evaluate(() => window.lumiroka.recorderLoaded), false);
      assert.deepEqual(page.workers(), [], 'no recorder before the first recording');
      for (let i = 0; i < form.presses; ++i) await page.click('#capture-scale');

      await page.click('#record');
      assert.equal(await attribute(page, '#record', 'aria-pressed'), 'true');
      await press(page, 's');
      await waitTicks(page, 40);
      const recording = await stopRecording(page);
      assert.equal(await attribute(page, '#record', 'aria-pressed'), 'false');
      assert.equal(recording.errors, '');
      assert.match(recording.gifName, /^lumiroka-\d{8}-\d{6}\.gif$/);
      assert.equal(recording.webpName, recording.gifName.replace(/gif$/, 'webp'));
      assert.equal(await text(page, '#recording-status'),
        `gespeichert: ${recording.gifName} auch als WebP (${Math.ceil(recording.webp.length / 1024)} kB)`);
      if (form.name === 'site') {
        assert.deepEqual(requests.map((u) => new URL(u).pathname).filter((p) => p.startsWith('/recorder')),
          ['/recorder.js', '/recorder.wasm'], 'the recorder is fetched at the first recording');
      }

      const keys = await page.evaluate(() => window.lumiroka.keys);
      assert.deepEqual(keys.map((k) => k.token), ['2', 's']);
      const script = scriptFor(keys.filter((k) => k.tick <= recording.endTick), recording.endTick);
      const rendered = renderAnimations(script, recording.fromTick, form.scale);
      const what = `--keys '${script}' --from ${recording.fromTick} --scale ${form.scale}`;
      const gifFrames = await decodeFrames(page, rendered.gif, 'image/gif');
      // The run's 24 pictures, the prompt before and the picture after it.
      assert.ok(gifFrames.length >= 24, `${what}: ${gifFrames.length} frames`);
      assert.deepEqual([gifFrames[0].width, gifFrames[0].height], [640 * form.scale, 480 * form.scale]);
      expectSameFrames(await decodeFrames(page, recording.gif, 'image/gif'), gifFrames, `GIF, ${what}`);
      expectSameFrames(await decodeFrames(page, recording.webp, 'image/webp'),
        await decodeFrames(page, rendered.webp, 'image/webp'), `WebP, ${what}`);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('a recording can start again, and the end of the program ends it', async () => {
    const page = await openPage(browser, server.url);
    await page.click('#record');
    await waitTicks(page, 10);
    const first = await stopRecording(page);
    assert.equal(first.errors, '');
    // The second one runs into the quit question, answered "j": the program
    // ends (after its tune) and the recording with it.
    await page.click('#record');
    const download = browser.nextDownload();
    await press(page, 'Enter');
    await waitTicks(page, 10);
    await press(page, 'j');
    await page.waitForFunction(() => window.lumiroka.ended);
    const gif = (await download).bytes;
    const recordings = await page.evaluate(() => window.lumiroka.recordings);
    assert.equal(recordings.length, 2);
    const last = recordings[1];
    assert.equal(last.errors, '');
    const keys = await page.evaluate(() => window.lumiroka.keys);
    const script = scriptFor(keys, last.endTick);
    const rendered = renderAnimations(script, last.fromTick, 2);
    expectSameFrames(await decodeFrames(page, gif, 'image/gif'), await decodeFrames(page, rendered.gif, 'image/gif'),
      `the quit question and its tune, --keys '${script}' --from ${last.fromTick}`);
    await page.close();
  });
});

describe('first load', () => {
  test(`a first visit gets at most ${FIRST_LOAD_LIMIT} bytes (gzip) before the first picture, and not the recorder; ` +
       'in another language than German that language\'s file too', async () => {
    for (const { locale, language } of [{ locale: 'de-DE', language: [] }, { locale: 'en-US', language: ['/lumiroka-en.txt'] }]) {
      // A fresh profile: nothing cached, no worker yet (as bench/web_measure.mjs counts it).
      const fresh = await launchChromium({ locale });
      const before = server.stats.sentBytes;
      const requests = [];
      const page = await fresh.newPage();
      page.on('request', (r) => requests.push(new URL(r.url()).pathname));
      await page.goto(server.url);
      await page.waitForFunction(() => window.lumiroka && window.lumiroka.presents > 0);
      const sent = server.stats.sentBytes - before;
      await waitTicks(page, 10);
      // The page, its program, and what makes it an app (manifest, icon, service
      // worker); never the recorder, nor another language.
      const app = new Set(['/lumiroka.webmanifest', '/lumiroka-192.png', '/lumiroka-512.png', '/service_worker.js']);
      assert.deepEqual(requests.filter((r) => !app.has(r)).sort(), ['/', ...language, '/lumiroka.js', '/lumiroka.wasm'],
        locale);
      assert.ok(sent <= FIRST_LOAD_LIMIT, `${locale}: ${sent} bytes`);
      await fresh.close();
    }
  });
});
