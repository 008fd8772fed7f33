// The web page in headless chromium: its picture against lumiroka-render for
// the same keys at the same ticks (the program's 640 x 480 picture, and the
// canvas as shown, scaled sharp), the keys the page keeps from the browser,
// the single file from file://, deep links, the tones and the end, where the
// picture and the controls go at the sizes of laptops, touch screens and
// phones, full screen, what the page says, Pause and Schritt, Ton aus.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  attribute, clickWith, firstPicture, hidden, launchChromium, openPage, press, readCanvas, readScreen, resize, sleep, text,
  typeCharacter, visible, waitTicks,
} from './browsers.mjs';
import { startServer } from './server.mjs';
import {
  RENDER, SINGLE_FILE, SITE, compareWithCanvas, decodePng, renderPicture, renderTones, scriptFor, sharpDistance,
} from './support.mjs';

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

// The program's picture on the page is exactly what lumiroka-render shows
// for the keys typed so far (after the keys of `link`), at the tick of the
// picture shown: both on the program's time line; in `lang` where given.
async function expectSameAsRender(page, what, link = '', lang = null) {
  const screen = await readScreen(page);
  const script = scriptFor(screen.keys.filter((k) => k.tick <= screen.tick), screen.tick, link);
  const diff = compareWithCanvas(screen.rgba, renderPicture(script, 1, lang));
  assert.equal(diff.differing, 0, `${what}: ${diff.differing} pixels differ from lumiroka-render ` +
    `${lang ? `--lang ${lang} ` : ''}--keys '${script}', first ${JSON.stringify(diff.first)}`);
}

describe('the canvas equals lumiroka-render', () => {
  test('menu, scene 2 after a fast run, F1 during a run and back, the colour page', async () => {
    const page = await openPage(browser, server.url);
    await waitTicks(page, 6);
    await expectSameAsRender(page, 'menu');

    await press(page, '2', 30);
    await press(page, 's', 40);
    await expectSameAsRender(page, 'scene 2 after a fast run');

    await press(page, 's', 8);
    await press(page, 'F1', 10);
    await expectSameAsRender(page, 'help page over a run');
    await press(page, 'x', 40);
    await expectSameAsRender(page, 'the run finished after the help page');

    await press(page, 'Enter', 30);
    await press(page, 'x', 30);
    await press(page, 'f', 20);
    await press(page, 'c', 30);
    await expectSameAsRender(page, 'menu in the scheme chosen on the colour page');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('scene 8 typed through the on-screen keys, with a run', async () => {
    const page = await openPage(browser, server.url);
    await page.click('#screen-keys');
    const tap = async (key, ticksAfter) => {
      await page.click(`.keys [data-key="${key}"]`);
      await waitTicks(page, ticksAfter);
    };
    await tap('8', 25);
    for (const key of ['5', '0', 'RET']) await tap(key, 2);
    await waitTicks(page, 5);
    for (const key of ['1', '0', '0', 'RET']) await tap(key, 2);
    await waitTicks(page, 25);
    await tap('s', 45);
    const keys = await page.evaluate(() => window.lumiroka.keys.map((k) => k.token).join(' '));
    assert.equal(keys, '8 5 0 RET 1 0 0 RET s');
    await expectSameAsRender(page, 'scene 8 with Z = 50, Ra = 100 after a run');
    await page.close();
  });

  test('on a touch screen the on-screen keys show at once; elsewhere only behind their button', async () => {
    const desktopPage = await openPage(browser, server.url);
    assert.equal(await hidden(desktopPage, '.keys [data-key="RET"]'), true);
    assert.equal(await hidden(desktopPage, '#keyboard'), true, 'the device keyboard button only on touch screens');
    await desktopPage.close();
    const tablet = await launchChromium({ hasTouch: true });
    try {
      const page = await openPage(tablet, server.url);
      assert.equal(await visible(page, '.keys [data-key="RET"]'), true);
      await page.tap('.keys [data-key="2"]');
      await waitTicks(page, 30);
      await expectSameAsRender(page, 'scene 2 tapped on a touch screen');
    } finally {
      await tablet.close();
    }
  });

  test('a phone\'s own keyboard types through the hidden field: characters, a composed word, a deletion', async () => {
    const phone = await launchChromium({ hasTouch: true });
    try {
      const page = await openPage(phone, server.url);
      await page.tap('#keyboard');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'device-input');
      // What a phone's keyboard sends: no key-down with a key, only text
      // put into the field, a word while it is being composed, a deletion.
      const cdp = await page.createCDPSession();
      await cdp.send('Input.insertText', { text: '8' });
      await waitTicks(page, 25);
      for (const text of ['5', '50']) {
        await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
      }
      await cdp.send('Input.insertText', { text: '50' });
      await page.evaluate(() => document.execCommand('delete'));
      await cdp.send('Input.insertText', { text: '0€' });
      await cdp.detach();
      await press(page, 'Enter');
      await waitTicks(page, 5);
      const keys = await page.evaluate(() => window.lumiroka.keys.map((k) => k.token).join(' '));
      assert.equal(keys, '8 5 0 BS 0 RET');
      await expectSameAsRender(page, 'scene 8 with Z typed on a phone\'s keyboard');
    } finally {
      await phone.close();
    }
  });

  test('ä and a burst of keys typed into scene 8\'s line input, none lost or doubled', async () => {
    const page = await openPage(browser, server.url);
    await press(page, '8', 25);
    await typeCharacter(page, 'ä');
    // Back to back, faster than the program echoes them.
    await page.keyboard.type('12345.678E9');
    await waitTicks(page, 3);
    const keys = await page.evaluate(() => window.lumiroka.keys.map((k) => k.token).join(''));
    assert.equal(keys, '8ä12345.678E9');
    await expectSameAsRender(page, 'the typed line echoed in the input of Z');
    await page.close();
  });
});

describe('keys the page keeps from the browser', () => {
  test('the program\'s keys have their default prevented, the browser\'s keep theirs', async () => {
    const page = await openPage(browser, server.url);
    // Listens after the page's own handler.
    await page.evaluate(() => {
      window.seen = [];
      window.addEventListener('keydown', (e) => window.seen.push({ key: e.key, prevented: e.defaultPrevented }));
    });
    const cases = [
      { key: 'F1', prevented: true },
      { key: 'Backspace', prevented: true },
      { key: ' ', press: 'Space', prevented: true },
      { key: 'Tab', prevented: true },
      { key: 'ArrowDown', prevented: true },
      { key: 'F5', prevented: false },
      { key: 'F11', prevented: false },
      { key: 'F12', prevented: false },
      { key: 'a', press: 'Control+a', prevented: false },
      { key: 'c', press: 'Control+c', prevented: false },
    ];
    for (const c of cases) await press(page, c.press || c.key, 1);
    const seen = await page.evaluate(() => window.seen);
    assert.deepEqual(seen.filter((s) => s.key !== 'Control'), cases.map(({ key, prevented }) => ({ key, prevented })));
    // The page stayed, and the program saw exactly these keys: F1 opened its
    // help page, the next key closed it.
    assert.equal(page.url(), server.url);
    await waitTicks(page, 5);
    await expectSameAsRender(page, 'help page after F1 at the menu');
    await page.close();
  });
});

describe('deep links and the single file', () => {
  const scene8 = 'wait 5 8 wait 20 5 0 RET wait 5 1 0 0 RET wait 20';

  test('a deep link reaches scene 8 with Z = 50 and Ra = 100, URL-encoded or typed by hand with "+" for blanks',
    async () => {
      for (const keys of [encodeURIComponent(scene8), scene8.replace(/ /g, '+')]) {
        const page = await openPage(browser, `${server.url}#keys=${keys}`);
        await page.waitForFunction(() => window.lumiroka.clock.ticks() >= 60);
        await expectSameAsRender(page, `scene 8 from #keys=${keys}`, scene8);
        assert.equal(await hidden(page, '#message'), true);
        await page.close();
      }
    });

  test('a bad deep link names its token and the program starts normally', async () => {
    const cases = [
      { script: '8 wait 10 F11', names: ['»F11«', 'Stelle 11'] },
      { script: '8 wait zehn', names: ['»zehn«', 'Tickzahl'] },
      { script: 'wait', names: ['»wait«', 'Zahl der Ticks'] },
      { script: '2 shot bild.png', names: ['»shot«', 'Stelle 3'] },
    ];
    for (const c of cases) {
      const page = await openPage(browser, `${server.url}#keys=${encodeURIComponent(c.script)}`);
      const message = await text(page, '#message');
      for (const name of c.names) assert.ok(message.includes(name), `"${message}" names ${name}`);
      assert.equal(await visible(page, '#message'), true);
      await waitTicks(page, 6);
      await expectSameAsRender(page, `menu after the bad link ${c.script}`);
      await page.close();
    }
  });

  test('a link with a control character (%00, ESC) is refused with the words lumiroka-render uses for it',
    async () => {
      const dir = mkdtempSync(join(tmpdir(), 'lumiroka-link-'));
      try {
        for (const script of ['2\u0000foo', '2 wait 30 \u001b[2J']) {
          const file = join(dir, 'keys');
          writeFileSync(file, script);
          const tool = spawnSync(RENDER, ['--script', file], { encoding: 'utf8' });
          assert.equal(tool.status, 2, tool.stderr);
          const problem = tool.stderr.replace(/^lumiroka-render: /, '').trimEnd();
          const page = await openPage(browser, `${server.url}#keys=${encodeURIComponent(script)}`);
          const message = await text(page, '#message');
          assert.ok(message.includes(problem), `"${message}" says "${problem}"`);
          await waitTicks(page, 6);
          await expectSameAsRender(page, `menu after the link ${JSON.stringify(script)}`);
          await page.close();
        }
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    });

  test('the single-file page works from file://', async () => {
    const page = await openPage(browser, pathToFileURL(SINGLE_FILE).href);
    await waitTicks(page, 6);
    await expectSameAsRender(page, 'menu of the single file');
    await press(page, '2', 30);
    await expectSameAsRender(page, 'scene 2 of the single file');
    assert.equal(await page.title(), 'Lumiroka – Darstellung von fortlaufenden und stehenden Wellen');
    await page.close();
    // The other languages ride along in it.
    const french = await openPage(browser, `${pathToFileURL(SINGLE_FILE).href}?lang=fr`);
    await waitTicks(french, 6);
    await expectSameAsRender(french, 'the French menu of the single file', '', 'fr');
    assert.deepEqual(french.errors, []);
    await french.close();
  });
});

describe('tones and the end', () => {
  test('the quit tune equals lumiroka-render --tones; the page says the program ended and starts it again',
    async () => {
      const page = await openPage(browser, server.url);
      await press(page, 'Enter', 20);
      await press(page, 'j');
      await page.waitForFunction(() => window.lumiroka.ended);
      const { tones, keys, sounded } = await page.evaluate(
        () => ({ tones: window.lumiroka.tones, keys: window.lumiroka.keys, sounded: window.lumiroka.sounded }));
      assert.equal(sounded, tones.length, 'every tone went to Web Audio');
      const expected = renderTones(scriptFor(keys, keys[keys.length - 1].tick), 500);
      assert.equal(tones.length, expected.length);
      assert.ok(expected.length > 3, 'the start-up and quit tunes were played');
      tones.forEach((t, i) => {
        const e = expected[i];
        assert.equal(t.hz, e.hz, `tone ${i}`);
        assert.ok(Math.abs(t.ticks - e.ticks) < 1e-4, `tone ${i} lasts ${t.ticks}, not ${e.ticks}`);
        // On the program's time line, however late the browser woke it
        // (lumiroka-render writes five decimals).
        assert.ok(Math.abs(t.startTick - e.startTick) < 1e-4, `tone ${i} starts at ${t.startTick}, not ${e.startTick}`);
      });
      assert.match(await text(page, '#ended'), /Programm beendet/);

      await page.click('#restart');
      await page.waitForFunction(() => window.lumiroka.runs === 2 && !window.lumiroka.ended);
      assert.equal(await hidden(page, '#ended'), true);
      await waitTicks(page, 6);
      await expectSameAsRender(page, 'menu after starting again');
      await page.close();
    });
});

describe('sound', () => {
  test('tones before the first key or click are silent and keep their timing; after it they sound', async () => {
    // A link opens the quit question without a gesture: its tune is kept
    // in the record but not played.
    const link = 'RET wait 20 n';
    const page = await openPage(browser, `${server.url}#keys=${encodeURIComponent(link)}`);
    await page.waitForFunction(() => window.lumiroka.tones.length === 3);
    await waitTicks(page, 10);
    assert.equal(await page.evaluate(() => window.lumiroka.sounded), 0);
    await press(page, 'Enter', 20);
    const { tones, sounded } = await page.evaluate(
      () => ({ tones: window.lumiroka.tones, sounded: window.lumiroka.sounded }));
    assert.equal(tones.length, 6);
    assert.equal(sounded, 3, 'the tune after the key was played');
    // The silent tune took its time as the heard one does.
    assert.ok(Math.abs((tones[2].startTick - tones[0].startTick) - (tones[5].startTick - tones[3].startTick)) < 1e-4);
    await page.close();
  });
});

describe('Pause, Schritt and Bild speichern beside the picture', () => {
  const ticks = (page) => page.evaluate(() => window.lumiroka.clock.ticks());
  const presents = (page) => page.evaluate(() => window.lumiroka.presents);
  const lastFrameTick = (page) => page.evaluate(() => window.lumiroka.frames.at(-1).tick);
  const TITLE = 'Lumiroka – Darstellung von fortlaufenden und stehenden Wellen';

  test('a pause holds a slow run and the keys typed meanwhile; Schritt shows the next picture, with Shift one tick',
    async () => {
      const page = await openPage(browser, server.url);
      await press(page, '2', 30);
      // A run starts up to 16 ticks after its key; a slow one shows a new
      // picture every few ticks.
      await press(page, 'l', 30);
      await page.click('#pause');
      assert.equal(await page.title(), `${TITLE} – angehalten`);
      assert.match(await text(page, '#paused'), /^angehalten – .*Pause.*Schritt/);
      assert.equal(await visible(page, '#paused'), true);
      const stopped = await ticks(page);
      let shown = await presents(page);
      await sleep(600);
      assert.equal(await ticks(page), stopped);
      assert.equal(await presents(page), shown, 'nothing drawn while paused');
      await expectSameAsRender(page, 'a run held by the pause');

      // Each way of stepping: to the next picture (a new one, within the few
      // ticks a slow run takes for it), or by exactly one tick.
      const steps = [
        { how: 'Schritt', next: true, go: () => page.click('#step') },
        { how: 'Schritt again', next: true, go: () => page.click('#step') },
        { how: 'Shift+Schritt', next: false, go: () => clickWith(page, '#step', ['Shift']) },
        { how: 'Ctrl+Right', next: true, go: () => press(page, 'Control+ArrowRight') },
        { how: 'Shift+Ctrl+Right', next: false, go: () => press(page, 'Shift+Control+ArrowRight') },
      ];
      for (const s of steps) {
        const before = await ticks(page);
        await s.go();
        if (s.next) {
          await page.waitForFunction((n) => window.lumiroka.presents > n, { timeout: 5000 }, shown);
          await sleep(100);
          const now = await ticks(page);
          assert.equal(await presents(page), shown + 1, `${s.how}: one new picture`);
          assert.equal(now, await lastFrameTick(page), `${s.how}: the clock stops at the new picture`);
          assert.ok(now > before && now - before <= 10, `${s.how}: from ${before} to ${now}`);
        } else {
          await sleep(150);
          assert.equal(await ticks(page), before + 1, `${s.how}: one tick`);
        }
        shown = await presents(page);
        await expectSameAsRender(page, `the run after ${s.how}`);
      }
      assert.equal(await page.title(), `${TITLE} – angehalten`);
      // DOWN typed while paused waits: the run goes on to its stop only after the pause.
      await press(page, 'ArrowDown');
      await sleep(300);
      assert.equal(await presents(page), shown, 'a key typed while paused does nothing yet');
      await page.click('#pause');
      assert.equal(await page.title(), TITLE);
      assert.equal(await hidden(page, '#paused'), true);
      await waitTicks(page, 40);
      await expectSameAsRender(page, 'the run stopped by the key typed during the pause');
      assert.deepEqual(page.errors, []);
      await page.close();
    });

  test('at a help page Schritt goes one second on, as nothing changes; a key typed meanwhile closes it after the pause',
    async () => {
      const page = await openPage(browser, server.url);
      await press(page, 'F1', 5);
      await page.click('#pause');
      const before = await ticks(page);
      const shown = await presents(page);
      await page.click('#step');
      await page.waitForFunction((t) => window.lumiroka.clock.ticks() > t, {}, before);
      await sleep(200);
      assert.ok(Math.abs((await ticks(page)) - before - 18.2065) < 0.01, 'one second of program time');
      assert.equal(await presents(page), shown, 'the help page stands');
      await press(page, 'x', 0);
      await page.click('#pause');
      // The help page waits for its key without a timer: the end of the pause
      // must wake it.
      await page.waitForFunction(() => window.lumiroka.frames.at(-1).tick > window.lumiroka.keys.at(-1).tick - 1e-9,
        { timeout: 5000 });
      await waitTicks(page, 2);
      await expectSameAsRender(page, 'the menu after the help page');
      await page.close();
    });

  test('Bild speichern downloads the picture in whole pixels at the chosen size, equal to lumiroka-render --scale', async () => {
    const page = await openPage(browser, server.url);
    // The saved size is the control's, whatever size the page shows the
    // picture at (about 2.2 times, then about 1.3 times); it stays chosen
    // across a reload. Shift goes one smaller, and from the smallest back
    // to the largest.
    const cases = [
      { viewport: { width: 1400, height: 1100 }, clicks: [], scale: 2 },
      { viewport: { width: 900, height: 700 }, clicks: [false], scale: 3 },
      { viewport: { width: 900, height: 700 }, clicks: [], reload: true, scale: 3 },
      { viewport: { width: 900, height: 700 }, clicks: [true, true, true], scale: 8 },
    ];
    let keys = '2';
    for (const c of cases) {
      await resize(page, c.viewport);
      if (c.reload) {
        await page.reload();
        await page.waitForFunction(() => window.lumiroka && window.lumiroka.presents > 0);
        keys = '3';
      }
      for (const shift of c.clicks) await clickWith(page, '#capture-scale', shift ? ['Shift'] : []);
      assert.equal(await text(page, '#capture-scale'), `${c.scale}×`);
      const paused = await attribute(page, '#pause', 'aria-pressed') === 'true';
      if (!paused) {
        await press(page, keys, 30);
        await page.click('#pause');
      }
      const screen = await readScreen(page);
      const [download] = await Promise.all([browser.nextDownload(), page.click('#save-picture')]);
      assert.match(download.name, /^lumiroka-\d{8}-\d{6}\.png$/);
      const saved = decodePng(download.bytes);
      const expected = renderPicture(scriptFor(screen.keys, screen.tick + 0.001), c.scale);
      assert.deepEqual([saved.width, saved.height], [640 * c.scale, 480 * c.scale], `size at ${c.scale}`);
      assert.ok(saved.rgb.equals(expected.rgb), `the saved picture equals lumiroka-render --scale ${c.scale}`);
      await page.waitForFunction(() => !document.getElementById('saved').hidden);
      assert.equal(await text(page, '#saved'), `gespeichert: ${download.name}`);
    }
    await page.close();
  });
});

describe('the clock', () => {
  test('after a gap of more than a second the program goes on from where it waited', async () => {
    const page = await openPage(browser, server.url);
    await waitTicks(page, 5);
    // A tab in the background gets its timers a second late or more: here
    // the page is kept busy for 1.5 s (27 ticks) while the program waits.
    const before = await page.evaluate(() => {
      const ticks = window.lumiroka.clock.ticks();
      const start = performance.now();
      while (performance.now() - start < 1500) {
        // busy
      }
      return ticks;
    });
    const after = await page.evaluate(() => window.lumiroka.clock.ticks());
    // Without the rule it would be 27 ticks on.
    assert.ok(after - before < 6, `the clock went from ${before} to ${after}`);
    await waitTicks(page, 6);
    await expectSameAsRender(page, 'menu after the gap');
    await page.close();
  });
});

describe('the picture\'s size and the controls around it', () => {
  // Scene 2 after a fast run: lines, text and colours to scale.
  const LINK = 'wait 5 2 wait 30 s wait 45';
  const linked = () => `${server.url}#keys=${encodeURIComponent(LINK)}`;

  // Each button that shows, as a rectangle of CSS pixels.
  const shownButtons = (page) => page.evaluate(() => [...document.querySelectorAll('button')]
    .filter((b) => b.offsetParent !== null && b.id !== 'restart')
    .map((b) => {
      const r = b.getBoundingClientRect();
      return { name: b.dataset.key || b.id, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    }));

  // The canvas is drawn at device pixels, each shown pixel the colour of the
  // program's pixel under it or, on a seam, the area mix of the two or four
  // it straddles; lumiroka-render gives the program's picture at that tick.
  async function expectSharp(page, what) {
    const shown = await readCanvas(page);
    const v = shown.view;
    assert.equal(v.scaled, true, `${what}: drawn by the page at its size`);
    assert.deepEqual([shown.width, shown.height], [v.rect.width, v.rect.height], `${what}: canvas size`);
    // (Within the browser's layout unit of 1/64 CSS pixel.)
    assert.ok(Math.abs(shown.box.width * shown.ratio - shown.width) < 0.1 &&
      Math.abs(shown.box.height * shown.ratio - shown.height) < 0.1, `${what}: one canvas pixel a device pixel`);
    const near = (x) => Math.abs(x - Math.round(x)) < 0.1;
    assert.ok(near(shown.box.left * shown.ratio) && near(shown.box.top * shown.ratio), `${what}: on whole device pixels`);
    const script = scriptFor(shown.keys.filter((k) => k.tick <= shown.tick), shown.tick, LINK);
    const worst = sharpDistance(shown.rgba, shown.width, shown.height, renderPicture(script));
    assert.ok(worst.distance <= 3, `${what}: shown pixel ${worst.x}, ${worst.y} is ${worst.distance} off the mix`);
  }

  const cases = [
    { name: '1280 x 800 with a mouse', viewport: { width: 1280, height: 800 }, minHeight: 800 - 64, keys: 'none' },
    { name: '1440 x 900 with a mouse', viewport: { width: 1440, height: 900 }, minHeight: 900 - 64, keys: 'none' },
    { name: '1920 x 1080 touch screen', viewport: { width: 1920, height: 1080 }, hasTouch: true, minHeight: 1000,
      keys: 'beside' },
    // 2880 x 2160 device pixels: more than the program's memory holds at the start.
    { name: '4K screen at twice the pixels', viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 2,
      minHeight: 1080, keys: 'none' },
    { name: 'phone upright', viewport: { width: 390, height: 844 }, hasTouch: true, deviceScaleFactor: 3,
      minWidth: 390, keys: 'below' },
    { name: 'phone across', viewport: { width: 844, height: 390 }, hasTouch: true, deviceScaleFactor: 3,
      minHeight: 390, keys: 'beside' },
  ];
  for (const c of cases) {
    test(`${c.name}: the picture fills what the controls leave, sharp; keys ${c.keys}`, async () => {
      const b = await launchChromium(c);
      try {
        const page = await openPage(b, linked());
        await page.waitForFunction((t) => window.lumiroka.clock.ticks() >= t, {}, 80);
        await page.click('#pause');
        const { css } = await page.evaluate(() => window.lumiroka.view);
        if (c.minHeight) assert.ok(css.height >= c.minHeight - 0.01, `${css.height} CSS px tall`);
        if (c.minWidth) assert.ok(css.width >= c.minWidth - 0.01, `${css.width} CSS px wide`);
        const buttons = await shownButtons(page);
        const { width, height } = c.viewport;
        for (const r of buttons) {
          const overlaps = r.right > css.left && r.left < css.left + css.width && r.bottom > css.top &&
            r.top < css.top + css.height;
          assert.ok(!overlaps, `${r.name} lies over the picture`);
          assert.ok(r.left >= 0 && r.top >= 0 && r.right <= width + 0.5 && r.bottom <= height + 0.5, `${r.name} in view`);
        }
        const keys = buttons.filter((r) => /^[0-9]$/.test(r.name) || r.name === 'RET');
        if (c.keys === 'none') assert.equal(keys.length, 0);
        if (c.keys === 'beside') {
          assert.equal(keys.length, 11);
          assert.ok(keys.every((r) => r.right <= css.left || r.left >= css.left + css.width), 'keys beside the picture');
        }
        if (c.keys === 'below') {
          assert.equal(keys.length, 11);
          assert.ok(keys.every((r) => r.top >= css.top + css.height), 'keys below the picture');
        }
        await expectSharp(page, c.name);
        // Placed before it first showed, the picture never moved (no layout shift).
        const shifts = await page.evaluate(() => new Promise((resolve) => {
          new PerformanceObserver((list) => resolve(list.getEntries().map((e) => e.value)))
            .observe({ type: 'layout-shift', buffered: true });
          setTimeout(() => resolve([]), 300);
        }));
        assert.deepEqual(shifts, [], `${c.name}: layout shifts`);
        assert.deepEqual(page.errors, []);
      } finally {
        await b.close();
      }
    });
  }

  test('full screen: the controls go and the picture fills the screen; they come back at the bottom edge', async () => {
    const b = await launchChromium({ viewport: { width: 1280, height: 800 } });
    try {
      const page = await openPage(b, linked());
      await press(page, 'Alt+Enter');
      await page.waitForFunction(() => document.fullscreenElement !== null);
      await page.waitForFunction(() => document.getElementById('pause').offsetParent === null);
      const screen = await page.evaluate(() => ({ width: window.innerWidth, height: window.innerHeight }));
      const { css } = await page.evaluate(() => window.lumiroka.view);
      // The largest 4:3 rectangle of the screen, centred.
      assert.equal(css.height, screen.height);
      assert.ok(Math.abs(css.width - (screen.height * 4) / 3) <= 1);
      assert.ok(Math.abs(css.left - (screen.width - css.width) / 2) <= 1);
      // F6 brings the controls back for the keyboard, and the focus to the first of them.
      await press(page, 'F6');
      await page.waitForFunction(() => document.activeElement.id === 'full-screen' &&
        document.getElementById('full-screen').offsetParent !== null);
      await press(page, 'F6');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
      await page.mouse.move(screen.width / 2, screen.height - 5);
      await page.waitForFunction(() => document.getElementById('pause').offsetParent !== null);
      await page.click('#full-screen');
      await page.waitForFunction(() => document.fullscreenElement === null);
      assert.equal(await visible(page, '#pause'), true);
      // A tap beside the picture brings them back too.
      await press(page, 'Alt+Enter');
      await page.waitForFunction(() => document.getElementById('pause').offsetParent === null);
      await page.mouse.click(5, 400);
      await page.waitForFunction(() => document.getElementById('pause').offsetParent !== null);
      // The program saw none of this.
      assert.deepEqual(await page.evaluate(() => window.lumiroka.keys), []);
    } finally {
      await b.close();
    }
  });

  test('Pixelgenau: the largest whole-number scale that fits, letterboxed, again on resize; remembered', async () => {
    const b = await launchChromium();
    try {
      let page = await openPage(b, server.url);
      assert.equal(await text(page, '#scale'), 'Pixelgenau');
      await page.click('#scale');
      assert.equal(await text(page, '#scale'), 'Füllen');
      // Reloaded, the page keeps the choice.
      await page.close();
      page = await openPage(b, server.url);
      assert.equal(await text(page, '#scale'), 'Füllen');
      const cases = [
        { width: 1400, height: 1100, scale: 2 },
        { width: 900, height: 700, scale: 1 },
        { width: 2000, height: 1600, scale: 3 },
        { width: 1400, height: 700, scale: 1 },
      ];
      for (const c of cases) {
        await resize(page, { width: c.width, height: c.height });
        await page.waitForFunction((w) => document.getElementById('screen').getBoundingClientRect().width === w,
          { timeout: 2000 }, 640 * c.scale).catch(() => {});
        const box = await page.evaluate(() => {
          const canvas = document.getElementById('screen');
          const r = canvas.getBoundingClientRect();
          const s = document.getElementById('stage').getBoundingClientRect();
          return { width: r.width, height: r.height, left: r.left - s.left, right: s.right - r.right, pixels: canvas.width };
        });
        assert.equal(box.width, 640 * c.scale, `width at ${c.width} x ${c.height}`);
        assert.equal(box.height, 480 * c.scale, `height at ${c.width} x ${c.height}`);
        assert.equal(box.pixels, 640, 'the browser enlarges the 640 x 480 picture');
        assert.ok(Math.abs(box.left - box.right) <= 1, `centred at ${c.width} x ${c.height}`);
      }
      // An area smaller than the picture gets it scaled down to fit, sharp.
      await resize(page, { width: 600, height: 500 });
      await page.waitForFunction(() => window.lumiroka.view.scaled);
      const small = await page.evaluate(() => ({
        view: window.lumiroka.view, pixels: document.getElementById('screen').width,
        stage: document.getElementById('stage').getBoundingClientRect().toJSON(),
      }));
      assert.ok(small.view.css.width < 640 && small.pixels === small.view.rect.width, 'drawn at its size');
      assert.ok(Math.abs(small.view.css.width - small.stage.width) < 1 || Math.abs(small.view.css.height - small.stage.height) < 1,
        'filling');
      await expectSameAsRender(page, 'the menu in Pixelgenau');
      await page.click('#scale');
      assert.equal(await text(page, '#scale'), 'Pixelgenau');
    } finally {
      await b.close();
    }
  });

  test('what the page says: in the margin where there is room, else a badge in the picture\'s corner', async () => {
    const b = await launchChromium();
    try {
      const page = await openPage(b, server.url);
      const place = async () => page.evaluate(() => {
        const r = document.getElementById('paused').getBoundingClientRect();
        return { status: { left: r.left, top: r.top, right: r.right, bottom: r.bottom }, picture: window.lumiroka.view.css };
      });
      await page.click('#pause');
      const cases = [
        { width: 1000, height: 1000, where: 'margin' },
        { width: 1280, height: 800, where: 'badge' },
      ];
      for (const c of cases) {
        await resize(page, { width: c.width, height: c.height });
        await page.waitForFunction((w) => window.lumiroka.view.css.width === w, {}, c.width === 1000 ? 1000 : 1012);
        const { status, picture } = await place();
        const inside = status.left >= picture.left && status.right <= picture.left + picture.width + 0.5 &&
          status.top >= picture.top && status.bottom <= picture.top + picture.height;
        const apart = status.top >= picture.top + picture.height || status.bottom <= picture.top;
        if (c.where === 'margin') assert.ok(apart, `${JSON.stringify(status)} beside the picture`);
        else {
          assert.ok(inside, `${JSON.stringify(status)} on the picture`);
          // In its corner, below its title row (16 of 480 rows).
          const titleBottom = picture.top + (picture.height * 16) / 480;
          assert.ok(picture.left + picture.width - status.right < 20 && status.top >= titleBottom &&
            status.top - titleBottom < 20, 'in its corner, below the title row');
        }
      }
      // Over the picture, but never in it: the program's picture is unchanged.
      await expectSameAsRender(page, 'the menu under the badge');
    } finally {
      await b.close();
    }
  });

  test('with no free row the words go after 3 s: only the mark of what lasts stays on the picture, and comes back to words', async () => {
    const b = await launchChromium();
    try {
      const page = await openPage(b, server.url);
      await resize(page, { width: 1280, height: 800 });
      await page.waitForFunction(() => document.getElementById('status').classList.contains('badge'));
      // What of the status shows, each box with its text.
      const shown = () => page.evaluate(() => [...document.getElementById('status').children]
        .filter((e) => e.offsetParent !== null).map((e) => {
          const r = e.getBoundingClientRect();
          return { id: e.id, text: e.textContent, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
        }));
      await page.click('#pause');
      await page.click('#save-picture');
      await page.waitForFunction(() => !document.getElementById('saved').hidden);
      assert.deepEqual((await shown()).map((e) => e.id), ['paused', 'saved'], 'the words, at first');

      await sleep(4000);
      const marks = await shown();
      assert.deepEqual(marks.map((e) => [e.id, e.text]), [['mark', '║']], 'after 4 s: the mark alone');
      const [m] = marks;
      // The picture's place once the new viewport's layout has settled.
      const placed = await page.evaluate(() => window.lumiroka.view.css);
      const titleBottom = placed.top + (placed.height * 16) / 480;
      assert.ok(m.top >= titleBottom && m.right <= placed.left + placed.width + 0.5, `${JSON.stringify(m)} in a corner`);
      assert.ok((m.right - m.left) * (m.bottom - m.top) < 40 * 30, `${JSON.stringify(m)} small`);

      // The pointer moving, and a tap on the mark, bring the words back.
      await page.mouse.move(100, 100);
      await page.mouse.move(200, 200);
      assert.deepEqual((await shown()).map((e) => e.id), ['paused', 'saved'], 'the pointer moved');
      await page.waitForFunction(() => document.getElementById('status').classList.contains('shrunk'),
        { timeout: 5000 });
      // (A tap, with no pointer moving before it.)
      await page.$eval('#mark', (e) => e.click());
      assert.equal((await shown())[0].id, 'paused', 'the mark tapped');

      // A change of mode says so (and goes again with the words).
      await page.click('#sound');
      assert.ok((await shown()).some((e) => e.id === 'mode' && e.text === 'Ton aus'), 'Ton aus said');
      await page.click('#scale');
      assert.ok((await shown()).some((e) => e.id === 'mode' && e.text === 'Pixelgenau'), 'Pixelgenau said');
      assert.deepEqual(page.errors, []);
    } finally {
      await b.close();
    }
  });
});

describe('Ton aus and a new link', () => {
  test('Ton aus: tones keep their timing and are not played; the page remembers it', async () => {
    const b = await launchChromium();
    try {
      let page = await openPage(b, server.url);
      assert.equal(await text(page, '#sound'), 'Ton aus');
      await page.click('#sound');
      assert.equal(await text(page, '#sound'), 'Ton an');
      await press(page, 'Enter', 20);
      const { tones, sounded } = await page.evaluate(
        () => ({ tones: window.lumiroka.tones, sounded: window.lumiroka.sounded }));
      assert.equal(tones.length, 3, 'the quit question\'s tune was recorded');
      assert.equal(sounded, 0, 'none played');
      await page.close();
      page = await openPage(b, server.url);
      assert.equal(await text(page, '#sound'), 'Ton an');
      await page.click('#sound');
      await press(page, 'Enter', 20);
      assert.equal(await page.evaluate(() => window.lumiroka.sounded), 3, 'the question\'s tune played');
    } finally {
      await b.close();
    }
  });

  test('a new #keys= link in the open page starts the program again with it, running or paused', async () => {
    const first = 'wait 5 2 wait 20';
    const page = await openPage(browser, `${server.url}#keys=${encodeURIComponent(first)}`);
    await page.waitForFunction(() => window.lumiroka.clock.ticks() >= 30);
    const links = ['wait 5 8 wait 20 5 0 RET wait 20', 'wait 3 f wait 20 c wait 20'];
    for (const [i, link] of links.entries()) {
      if (i === 1) await page.click('#pause');
      await page.evaluate((hash) => { window.location.hash = hash; }, `#keys=${encodeURIComponent(link)}`);
      await page.waitForFunction((n) => window.lumiroka.runs === n, {}, i + 2);
      await page.waitForFunction(() => window.lumiroka.clock.ticks() >= 50);
      assert.equal(await page.evaluate(() => window.lumiroka.clock.paused), false);
      await expectSameAsRender(page, `after the link ${link}`, link);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('the page\'s language', () => {
  const langOf = (page) => page.evaluate(() => document.documentElement.lang);
  // The build's word table of every language, from the catalogue.
  const wordsOf = (page) => page.evaluate(() => window.lumiroka.words);
  const restarted = (page, runs) => page.waitForFunction((n) => window.lumiroka.runs === n, {}, runs);

  // Every word of the page for eyes and screen readers (its title, the
  // texts, tooltips and labels of its elements), but for those that say
  // which language they are in (the switch's other language).
  const pageTexts = (page) => page.evaluate(() => {
    const out = [document.title];
    for (const e of document.querySelectorAll('#lumiroka *')) {
      if (e.closest('[lang]') !== document.documentElement) continue;
      for (const a of ['title', 'aria-label']) if (e.getAttribute(a)) out.push(e.getAttribute(a));
      if (e.children.length === 0 && e.textContent.trim()) out.push(e.textContent.trim());
    }
    return out;
  });

  // Where the page shows which word.
  const PLACES = [
    ['#full-screen', 'text', 'FullScreen'], ['#full-screen', 'title', 'FullScreenTitle'], ['#screen-keys', 'text', 'ScreenKeys'],
    ['#scale', 'text', 'WholePixels'], ['#scale', 'title', 'WholePixelsTitle'], ['#sound', 'text', 'SoundOff'],
    ['#save-picture', 'text', 'SavePicture'], ['#step', 'title', 'StepTitle'], ['#record', 'text', 'Record'],
    ['[data-key="F1"]', 'title', 'KeyF1'], ['[data-key="RET"]', 'title', 'KeyReturn'], ['#ended p', 'text', 'Ended'],
    ['#restart', 'text', 'Restart'], ['#device-input', 'aria-label', 'DeviceInput'],
    ['#accessibility-button', 'text', 'Accessibility'], ['#accessibility-title', 'text', 'Accessibility'],
    ['meta[name="description"]', 'content', 'Description'],
  ];

  async function expectWords(page, lang) {
    const words = await wordsOf(page);
    const w = words[lang];
    assert.equal(await langOf(page), lang);
    assert.equal(await page.title(), w.Title);
    for (const [selector, where, word] of PLACES) {
      const shown = await page.$eval(selector, (e, a) => (a === 'text' ? e.textContent : e.getAttribute(a)), where);
      assert.equal(shown, w[word], `${selector} ${where}`);
    }
    assert.equal(await attribute(page, `#language-${lang}`, 'aria-pressed'), 'true');
    // No word of another language is left (the words all languages share aside).
    const foreign = new Set();
    for (const [other, ow] of Object.entries(words)) {
      if (other === lang) continue;
      for (const [name, text] of Object.entries(ow)) if (text !== w[name]) foreign.add(text);
    }
    assert.deepEqual((await pageTexts(page)).filter((t) => foreign.has(t)), []);
  }

  test('?lang=en and #lang=en: the page\'s words, html lang and the program in English, as lumiroka-render --lang en',
    async () => {
      const page = await openPage(browser, `${server.url}?lang=en`);
      await waitTicks(page, 6);
      await expectWords(page, 'en');
      await expectSameAsRender(page, 'the English menu', '', 'en');
      const { en } = await wordsOf(page);
      assert.match(await attribute(page, '#screen', 'aria-label'), /^Lumiroka: Travelling and standing waves/);
      await page.click('#pause');
      assert.equal(await text(page, '#paused'), `${en.Paused} – ${en.PausedKeys}`);
      assert.equal(await page.title(), `${en.Title} – ${en.Paused}`);
      await page.click('#pause');
      // The English quit question takes y; the page says so in English.
      await press(page, 'Enter', 20);
      await press(page, 'y');
      await page.waitForFunction(() => window.lumiroka.ended);
      assert.equal(await text(page, '#ended p'), en.Ended);
      assert.deepEqual(page.errors, []);
      await page.close();

      // In the fragment beside the keys, and a bad link's message.
      const link = 'wait 5 2 wait 30';
      const linked = await openPage(browser, `${server.url}#lang=en&keys=${encodeURIComponent(link)}`);
      await linked.waitForFunction(() => window.lumiroka.clock.ticks() >= 40);
      assert.equal(await langOf(linked), 'en');
      await expectSameAsRender(linked, 'English scene 2 from a link', link, 'en');
      await linked.close();
      const bad = await openPage(browser, `${server.url}#keys=${encodeURIComponent('8 wait zehn')}&lang=en`);
      const message = await text(bad, '#message');
      const [before, after] = en.LinkBroken.split('{problem}');
      assert.ok(message.startsWith(before) && message.endsWith(after) && message.includes('“zehn”') &&
        message.includes('column 8'), message);
      await waitTicks(bad, 6);
      await expectSameAsRender(bad, 'the English menu after a bad link', '', 'en');
      await bad.close();
    });

  test('without a choice the browser\'s languages decide: the first the page speaks, else German', async () => {
    const b = await launchChromium({ locale: 'en-US' });
    try {
      const page = await openPage(b, server.url);
      await waitTicks(page, 6);
      await expectWords(page, 'en');
      await expectSameAsRender(page, 'the menu for a browser in en-US', '', 'en');
      const cases = [
        { languages: ['it-IT', 'en-GB', 'de'], lang: 'en' },
        { languages: ['nl', 'de-AT', 'en-US'], lang: 'de' },
        { languages: ['EN'], lang: 'en' },
        { languages: ['pt-PT', 'fr-CA', 'en'], lang: 'fr' },
        { languages: ['es-419', 'de'], lang: 'es' },
        { languages: ['it', 'eo'], lang: 'de' },
        { languages: [], lang: 'en' },  // none listed: navigator.language (en-US) decides
      ];
      for (const c of cases) {
        const p = await b.newPage();
        await p.evaluateOnNewDocument((list) => {
          Object.defineProperty(Navigator.prototype, 'languages', { get: () => list });
        }, c.languages);
        await p.goto(server.url);
        await p.waitForFunction(() => window.lumiroka && window.lumiroka.presents > 0);
        assert.equal(await langOf(p), c.lang, c.languages.join(', '));
        await p.close();
      }
    } finally {
      await b.close();
    }
  });

  test('the switch starts the program again at the menu in the other language, remembered; also after the end',
    async () => {
      const b = await launchChromium();
      try {
        const page = await openPage(b, server.url);
        await press(page, '2', 30);
        // What the page said is said again in the new language.
        await page.click('#save-picture');
        await page.waitForFunction(() => !document.getElementById('saved').hidden);
        const file = (await text(page, '#saved')).replace(/^gespeichert: /, '');
        await page.click('#language-en');
        // English's file is fetched first.
        await page.waitForFunction(() => document.documentElement.lang === 'en');
        assert.equal(await text(page, '#saved'), (await wordsOf(page)).en.Saved.replace('{file}', file));
        await restarted(page, 2);
        await waitTicks(page, 6);
        await expectWords(page, 'en');
        await expectSameAsRender(page, 'the English menu after the switch', '', 'en');
        assert.deepEqual(page.errors, []);
        await page.close();

        const again = await openPage(b, server.url);
        await waitTicks(again, 6);
        await expectWords(again, 'en');
        await expectSameAsRender(again, 'the English menu, remembered', '', 'en');
        // After the quit question the switch starts the program too.
        await press(again, 'Enter', 20);
        await press(again, 'y');
        await again.waitForFunction(() => window.lumiroka.ended);
        await again.click('#language-de');
        await restarted(again, 2);
        await waitTicks(again, 6);
        assert.equal(await hidden(again, '#ended'), true);
        await expectWords(again, 'de');
        await expectSameAsRender(again, 'the German menu after the switch');
        await again.close();

        const third = await openPage(b, server.url);
        assert.equal(await langOf(third), 'de');
        await third.close();
      } finally {
        await b.close();
      }
    });

  test('the remembered choice beats the browser\'s language, ?lang= and #lang= beat both', async () => {
    const b = await launchChromium({ locale: 'en-US' });
    try {
      const open = async (suffix) => openPage(b, `${server.url}${suffix}`);
      let page = await open('');
      assert.equal(await langOf(page), 'en');
      await page.click('#language-de');
      await restarted(page, 2);
      await page.close();
      page = await open('');
      assert.equal(await langOf(page), 'de', 'remembered, against the browser\'s en-US');
      // A link that changes to #lang=en in the open page starts it again in English.
      await page.evaluate(() => { window.location.hash = '#lang=en'; });
      await restarted(page, 2);
      await waitTicks(page, 6);
      await expectSameAsRender(page, 'the English menu after #lang=en', '', 'en');
      await page.close();

      for (const suffix of ['?lang=en', '#lang=EN']) {
        page = await open(suffix);
        await waitTicks(page, 6);
        assert.equal(await langOf(page), 'en', suffix);
        await expectSameAsRender(page, `the menu of ${suffix}`, '', 'en');
        await page.close();
      }
      // The link's language is not remembered; a switch on such a page puts
      // its choice into the address, so that a reload keeps it.
      page = await open('');
      assert.equal(await langOf(page), 'de');
      await page.close();
      page = await open('?lang=en');
      await page.click('#language-de');
      await restarted(page, 2);
      assert.match(page.url(), /\?lang=de$/);
      await page.reload();
      await page.waitForFunction(() => window.lumiroka && window.lumiroka.presents > 0);
      assert.equal(await langOf(page), 'de');
      await page.close();
    } finally {
      await b.close();
    }
  });

  // Earlier versions of the page stored its choices under German names; a
  // choice stored since, under today's name, is the newer one.
  test('choices an earlier version of the page stored are honoured and stored under today\'s names once', async () => {
    const cases = [
      { earlier: { 'lumiroka.skalierung': 'pixelgenau', 'lumiroka.ton': 'aus', 'lumiroka.sprache': 'fr',
        'lumiroka.bildgroesse': '5' }, now: {},
      shown: { lang: 'fr', fit: false, sound: 'SoundOn', scale: 5 },
      stored: { 'lumiroka.scale': 'whole-pixels', 'lumiroka.sound': 'off', 'lumiroka.language': 'fr',
        'lumiroka.capture-scale': '5' } },
      { earlier: { 'lumiroka.skalierung': 'fuellen', 'lumiroka.ton': 'aus', 'lumiroka.sprache': 'es' },
        now: { 'lumiroka.sound': 'on', 'lumiroka.language': 'en' },
        shown: { lang: 'en', fit: true, sound: 'SoundOff', scale: 2 },
        stored: { 'lumiroka.scale': 'fit', 'lumiroka.sound': 'on', 'lumiroka.language': 'en' } },
    ];
    const b = await launchChromium();
    try {
      for (const c of cases) {
        let page = await openPage(b, server.url);
        await page.evaluate((stored) => {
          localStorage.clear();
          for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
        }, { ...c.earlier, ...c.now });
        await page.close();
        page = await openPage(b, server.url);
        const words = (await wordsOf(page))[c.shown.lang];
        assert.equal(await langOf(page), c.shown.lang);
        assert.equal(await page.evaluate(() => window.lumiroka.view.fit), c.shown.fit);
        assert.equal(await text(page, '#sound'), words[c.shown.sound]);
        assert.equal(await text(page, '#capture-scale'), words.CaptureScale.replace('{scale}', c.shown.scale));
        const stored = () => page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
        assert.deepEqual(await stored(), c.stored);
        await page.reload();
        await firstPicture(page);
        assert.deepEqual(await stored(), c.stored, 'once: nothing changes at the next start');
        assert.equal(await langOf(page), c.shown.lang);
        await page.close();
      }
    } finally {
      await b.close();
    }
  });
});
