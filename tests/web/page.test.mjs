// The web page in headless chromium: its canvas against lumiroka-render for
// the same keys at the same ticks, the keys the page keeps from the browser,
// the single file from file://, deep links, the tones and the end.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launchBrowser } from './browser.mjs';
import { startServer } from './server.mjs';
import {
  SINGLE_FILE, SITE, compareWithCanvas, decodePng, openPage, readScreen, renderPicture, renderTones, scriptFor,
  typeCharacter, waitTicks,
} from './support.mjs';

let browser;
let server;

before(async () => {
  server = await startServer(SITE);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The canvas shows exactly what lumiroka-render shows for the keys typed so
// far (after the keys of `link`), at the tick of the picture on the canvas:
// both on the program's time line.
async function expectSameAsRender(page, what, link = '') {
  const screen = await readScreen(page);
  const script = scriptFor(screen.keys.filter((k) => k.tick <= screen.tick), screen.tick, link);
  const diff = compareWithCanvas(screen.rgba, renderPicture(script));
  assert.equal(diff.differing, 0,
    `${what}: ${diff.differing} pixels differ from lumiroka-render --keys '${script}', first ${JSON.stringify(diff.first)}`);
}

async function press(page, key, ticksAfter) {
  await page.keyboard.press(key);
  await waitTicks(page, ticksAfter);
}

describe('the canvas equals lumiroka-render', () => {
  test('menu, scene 2 after a fast run, F1 during a run and back, the colour page', async () => {
    const page = await openPage(browser.context, server.url);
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
    const page = await openPage(browser.context, server.url);
    await page.click('#tasten');
    const tap = async (key, ticksAfter) => {
      await page.click(`#bildschirmtasten [data-key="${key}"]`);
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
    const desktopPage = await openPage(browser.context, server.url);
    assert.equal(await desktopPage.isHidden('#bildschirmtasten'), true);
    assert.equal(await desktopPage.isHidden('#tastatur'), true, 'the device keyboard button only on touch screens');
    await desktopPage.close();
    const tablet = await launchBrowser({ hasTouch: true });
    try {
      const page = await openPage(tablet.context, server.url);
      assert.equal(await page.isVisible('#bildschirmtasten [data-key="RET"]'), true);
      await page.tap('#bildschirmtasten [data-key="2"]');
      await waitTicks(page, 30);
      await expectSameAsRender(page, 'scene 2 tapped on a touch screen');
    } finally {
      await tablet.close();
    }
  });

  test('a phone\'s own keyboard types through the hidden field: characters, a composed word, a deletion', async () => {
    const phone = await launchBrowser({ hasTouch: true });
    try {
      const page = await openPage(phone.context, server.url);
      await page.tap('#tastatur');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'eingabe');
      // What a phone's keyboard sends: no key-down with a key, only text
      // put into the field, a word while it is being composed, a deletion.
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Input.insertText', { text: '8' });
      await waitTicks(page, 25);
      for (const text of ['5', '50']) {
        await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
      }
      await cdp.send('Input.insertText', { text: '50' });
      await page.evaluate(() => document.execCommand('delete'));
      await cdp.send('Input.insertText', { text: '0€' });
      await cdp.detach();
      await page.keyboard.press('Enter');
      await waitTicks(page, 5);
      const keys = await page.evaluate(() => window.lumiroka.keys.map((k) => k.token).join(' '));
      assert.equal(keys, '8 5 0 BS 0 RET');
      await expectSameAsRender(page, 'scene 8 with Z typed on a phone\'s keyboard');
    } finally {
      await phone.close();
    }
  });

  test('ä and a burst of keys typed into scene 8\'s line input, none lost or doubled', async () => {
    const page = await openPage(browser.context, server.url);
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
    const page = await openPage(browser.context, server.url);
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

  test('a deep link reaches scene 8 with Z = 50 and Ra = 100', async () => {
    const page = await openPage(browser.context, `${server.url}#keys=${encodeURIComponent(scene8)}`);
    await page.waitForFunction(() => Web.clock.ticks() >= 60);
    await expectSameAsRender(page, 'scene 8 from a link', scene8);
    assert.equal(await page.isHidden('#meldung'), true);
    await page.close();
  });

  test('a bad deep link names its token and the program starts normally', async () => {
    const cases = [
      { script: '8 wait 10 F11', names: ['»F11«', 'Stelle 11'] },
      { script: '8 wait zehn', names: ['»zehn«', 'Tickzahl'] },
      { script: 'wait', names: ['»wait«', 'Zahl der Ticks'] },
      { script: '2 shot bild.png', names: ['»shot«', 'Stelle 3'] },
    ];
    for (const c of cases) {
      const page = await openPage(browser.context, `${server.url}#keys=${encodeURIComponent(c.script)}`);
      const message = await page.textContent('#meldung');
      for (const name of c.names) assert.ok(message.includes(name), `"${message}" names ${name}`);
      assert.equal(await page.isVisible('#meldung'), true);
      await waitTicks(page, 6);
      await expectSameAsRender(page, `menu after the bad link ${c.script}`);
      await page.close();
    }
  });

  test('the single-file page works from file://', async () => {
    const page = await openPage(browser.context, pathToFileURL(SINGLE_FILE).href);
    await waitTicks(page, 6);
    await expectSameAsRender(page, 'menu of the single file');
    await press(page, '2', 30);
    await expectSameAsRender(page, 'scene 2 of the single file');
    assert.equal(await page.title(), 'Lumiroka – Darstellung von fortlaufenden und stehenden Wellen');
    await page.close();
  });
});

describe('tones and the end', () => {
  test('the quit tune equals lumiroka-render --tones; the page says the program ended and starts it again',
    async () => {
      const page = await openPage(browser.context, server.url);
      await press(page, 'Enter', 20);
      await page.keyboard.press('j');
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
      assert.match(await page.textContent('#ende'), /Programm beendet/);

      await page.click('#neustart');
      await page.waitForFunction(() => window.lumiroka.runs === 2 && !window.lumiroka.ended);
      assert.equal(await page.isHidden('#ende'), true);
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
    const page = await openPage(browser.context, `${server.url}#keys=${encodeURIComponent(link)}`);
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
  const ticks = (page) => page.evaluate(() => Web.clock.ticks());
  const presents = (page) => page.evaluate(() => window.lumiroka.presents);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  test('a pause holds a run and the keys typed meanwhile; each step is one tick and one frame', async () => {
    const page = await openPage(browser.context, server.url);
    await press(page, '2', 30);
    // A run starts up to 16 ticks after its key and lasts 24.
    await press(page, 's', 20);
    await page.click('#pause');
    assert.equal(await page.title(), 'Lumiroka – Darstellung von fortlaufenden und stehenden Wellen – angehalten');
    const stopped = await ticks(page);
    const shown = await presents(page);
    await sleep(600);
    assert.equal(await ticks(page), stopped);
    assert.equal(await presents(page), shown, 'nothing drawn while paused');
    await expectSameAsRender(page, 'a run held by the pause');

    for (let i = 1; i <= 2; ++i) {
      await page.click('#schritt');
      await page.waitForFunction((n) => window.lumiroka.presents >= n, shown + i);
      await sleep(100);
      assert.equal(await ticks(page), stopped + i, `step ${i}: one tick`);
      assert.equal(await presents(page), shown + i, `step ${i}: one frame`);
      await expectSameAsRender(page, `the run after step ${i}`);
    }
    // DOWN typed while paused waits: the run goes on to its stop only after the pause.
    await page.keyboard.press('ArrowDown');
    await sleep(300);
    assert.equal(await presents(page), shown + 2, 'a key typed while paused does nothing yet');
    await page.click('#pause');
    assert.equal(await page.title(), 'Lumiroka – Darstellung von fortlaufenden und stehenden Wellen');
    await waitTicks(page, 40);
    await expectSameAsRender(page, 'the run stopped by the key typed during the pause');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a key typed during a pause at a help page closes it when the pause ends', async () => {
    const page = await openPage(browser.context, server.url);
    await press(page, 'F1', 5);
    await page.click('#pause');
    await press(page, 'x', 0);
    await page.click('#pause');
    // The help page waits for its key without a timer: the end of the pause
    // must wake it.
    await page.waitForFunction(() => window.lumiroka.frames.at(-1).tick > window.lumiroka.keys.at(-1).tick - 1e-9,
      null, { timeout: 5000 });
    await waitTicks(page, 2);
    await expectSameAsRender(page, 'the menu after the help page');
    await page.close();
  });

  test('Bild speichern downloads the picture at the page\'s scale, equal to lumiroka-render', async () => {
    const page = await openPage(browser.context, server.url);
    await page.setViewportSize({ width: 1400, height: 1100 });
    await press(page, '2', 30);
    await page.click('#pause');
    const screen = await readScreen(page);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#bild')]);
    assert.match(download.suggestedFilename(), /^lumiroka-\d{8}-\d{6}\.png$/);
    const saved = decodePng(readFileSync(await download.path()));
    const expected = renderPicture(scriptFor(screen.keys, screen.tick + 0.001), 2);
    assert.equal(saved.width, 1280);
    assert.equal(saved.height, 960);
    assert.ok(saved.rgb.equals(expected.rgb), 'the saved picture equals lumiroka-render --scale 2');
    await page.close();
  });
});

describe('the clock', () => {
  test('after a gap of more than a second the program goes on from where it waited', async () => {
    const page = await openPage(browser.context, server.url);
    await waitTicks(page, 5);
    // A tab in the background gets its timers a second late or more: here
    // the page is kept busy for 1.5 s (27 ticks) while the program waits.
    const before = await page.evaluate(() => {
      const ticks = Web.clock.ticks();
      const start = performance.now();
      while (performance.now() - start < 1500) {
        // busy
      }
      return ticks;
    });
    const after = await page.evaluate(() => Web.clock.ticks());
    // Without the rule it would be 27 ticks on.
    assert.ok(after - before < 6, `the clock went from ${before} to ${after}`);
    await waitTicks(page, 6);
    await expectSameAsRender(page, 'menu after the gap');
    await page.close();
  });
});

describe('the picture\'s scale', () => {
  test('the largest whole-number scale that fits, letterboxed, again on resize', async () => {
    const page = await openPage(browser.context, server.url);
    const cases = [
      { width: 1400, height: 1100, scale: 2 },
      { width: 900, height: 700, scale: 1 },
      { width: 2000, height: 1600, scale: 3 },
      { width: 1400, height: 700, scale: 1 },
    ];
    for (const c of cases) {
      await page.setViewportSize({ width: c.width, height: c.height });
      await page.waitForFunction((w) => document.getElementById('bildschirm').getBoundingClientRect().width === w,
        640 * c.scale, { timeout: 2000 }).catch(() => {});
      const box = await page.evaluate(() => {
        const r = document.getElementById('bildschirm').getBoundingClientRect();
        const s = document.getElementById('buehne').getBoundingClientRect();
        return { width: r.width, height: r.height, left: r.left - s.left, right: s.right - r.right };
      });
      assert.equal(box.width, 640 * c.scale, `width at ${c.width} x ${c.height}`);
      assert.equal(box.height, 480 * c.scale, `height at ${c.width} x ${c.height}`);
      assert.ok(Math.abs(box.left - box.right) <= 1, `centred at ${c.width} x ${c.height}`);
    }
    // Alt+Enter and the button switch full screen on and off; the program
    // sees neither.
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.click('#vollbild');
    await page.waitForFunction(() => document.fullscreenElement === null);
    assert.deepEqual(await page.evaluate(() => window.lumiroka.keys), []);
    await page.close();
  });
});
