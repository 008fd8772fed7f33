// A lecture on the page: given with Page Down alone from a link's list, it
// shows what lumiroka-render --lecture shows for the keys the page logged;
// the Vortrag button starts one as the desktop's F5 does; "b" blanks the
// shown picture only; the status stays below the picture's title row.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchChromium, openPage, press, readScreen, sleep, waitTicks } from './browsers.mjs';
import { startServer } from './server.mjs';
import { RENDER, SITE, compareWithCanvas, decodePng, scriptFor } from './support.mjs';

let browser;
let server;

before(async () => {
  server = await startServer(SITE);
  browser = await launchChromium({ viewport: { width: 1280, height: 800 } });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// lumiroka-render's picture at the end of `script`, given `lecture`.
function renderLecture(script, lecture) {
  const dir = mkdtempSync(join(tmpdir(), 'lumiroka-web-lecture-'));
  try {
    const png = join(dir, 'out.png');
    execFileSync(RENDER, ['--lecture', lecture, '--keys', script, '--png', png]);
    return decodePng(readFileSync(png));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function expectSame(page, what, render) {
  const screen = await readScreen(page);
  const script = scriptFor(screen.keys.filter((k) => k.tick <= screen.tick), screen.tick);
  const diff = compareWithCanvas(screen.rgba, render(script));
  assert.equal(diff.differing, 0, `${what}: ${diff.differing} pixels differ for '${script}'`);
  return script;
}

describe('a lecture on the page', () => {
  test('Page Down alone gives a link\'s lecture as lumiroka-render --lecture does; Page Up runs again', async () => {
    const list = '1o 2 8:50:25';
    const page = await openPage(browser, `${server.url}#lecture=${encodeURIComponent(list)}`);
    await waitTicks(page, 10);
    // Each press once the program has acted on the one before (a fast run
    // takes 22 ticks).
    const steps = [
      ['PageDown', '1o opens'], ['PageDown', 'runs'], ['PageDown', 'finishes'], ['PageDown', 'scene 2 opens'],
      ['PageDown', 'runs'], ['PageUp', 'runs again'], ['PageDown', 'finishes'], ['PageDown', 'scene 8 opens'],
      ['PageDown', 'Z = 50'], ['PageDown', 'Ra = 25: the values'], ['PageDown', 'runs'], ['PageDown', 'finishes'],
      ['PageDown', 'back at the menu, the lecture over'],
    ];
    for (const [key, what] of steps) {
      await press(page, key);
      await waitTicks(page, 40);
      await expectSame(page, what, (script) => renderLecture(script, list));
    }
    const keys = (await readScreen(page)).keys.map((k) => k.token);
    assert.deepEqual([...new Set(keys)].sort(), ['PGDN', 'PGUP'], 'the log holds the remote\'s keys');
    assert.equal(await page.evaluate(() => document.getElementById('lecture-status').textContent), '');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the Vortrag button starts the menu\'s order at its first scene; "b" blanks the shown picture only',
    async () => {
      const page = await openPage(browser, server.url);
      await waitTicks(page, 10);
      await page.click('#lecture');
      await waitTicks(page, 40);
      // The button types F5, which at the menu opens the first scene as Page
      // Down does in a lecture already given.
      await expectSame(page, 'scene 1o', (script) => renderLecture(script.replace('F5', 'PGDN'), '1o'));
      assert.match(await page.evaluate(() => document.getElementById('lecture-status').textContent), /Vortrag 1\/9: Szene 1o/);
      await press(page, 'b');
      await waitTicks(page, 5);
      assert.equal(await page.evaluate(() => document.querySelector('canvas').style.filter), 'brightness(0)');
      await press(page, 'PageDown');
      await waitTicks(page, 5);
      assert.equal(await page.evaluate(() => document.querySelector('canvas').style.filter), '');
      assert.deepEqual(page.errors, []);
      await page.close();
    });

  test('at 1280 x 800 the paused status stays below the picture\'s title row', async () => {
    const page = await openPage(browser, server.url);
    await press(page, '2');
    await waitTicks(page, 30);
    await press(page, 'Pause');
    await sleep(4000);
    const { status, picture } = await page.evaluate(() => ({
      status: document.getElementById('status').getBoundingClientRect().toJSON(),
      picture: window.lumiroka.view.css,
    }));
    const titleBottom = picture.top + (picture.height * 16) / 480;
    const overlaps = status.right > picture.left && status.left < picture.left + picture.width &&
      status.top < titleBottom && status.bottom > picture.top;
    assert.ok(!overlaps, `the status ${JSON.stringify(status)} covers the title row of ${JSON.stringify(picture)}`);
    await page.close();
  });
});
