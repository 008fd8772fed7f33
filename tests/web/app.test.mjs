// The page as an app and for screen readers, in headless chromium: the
// accessibility tree's label of the picture and the live region's texts
// against lumiroka-render's text log, F6 out of the picture and back,
// installability, and a start without a network after one visit.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { attribute, launchChromium, press, readScreen, sleep, text, waitTicks } from './browsers.mjs';
import { startServer } from './server.mjs';
import { RENDER, SITE, compareWithCanvas, renderPicture, scriptFor } from './support.mjs';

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

// The texts lumiroka-render draws for `script` in `lang`: {y, x, text, name}.
function renderTexts(script, lang = 'de') {
  const dir = mkdtempSync(join(tmpdir(), 'lumiroka-texts-'));
  let out;
  try {
    execFileSync(RENDER, ['--keys', script, '--lang', lang, '--texts', join(dir, 'texts.txt')]);
    out = readFileSync(join(dir, 'texts.txt'), 'utf8');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  return out.split('\n').filter(Boolean).map((line) => {
    const f = line.split('\t');
    return { y: Number(f[2]), x: Number(f[3]), text: f[7], name: f[8] };
  });
}

const words = (text) => text.replace(/[>\s<]+/g, ' ').trim();

// The picture's label and the live region's text as chromium's
// accessibility tree has them.
async function accessible(page) {
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const textOf = (n) => (n.role?.value === 'StaticText' ? n.name?.value || '' :
    (n.childIds || []).map((id) => textOf(byId.get(id) || {})).join(''));
  const image = nodes.find((n) => n.role?.value === 'image' && /^Lumiroka/.test(n.name?.value || ''));
  const status = nodes.find((n) => n.role?.value === 'status');
  return { label: image?.name?.value, live: status ? textOf(status).replace(/\u00a0$/, '') : undefined };
}

async function settle(page) {
  await sleep(400);
}

describe('screen readers', () => {
  // Each screen's title is its Title entry, and scene 8's values are named
  // as its formula's entries begin ("r =", "SWR ="), in each language.
  const titleIn = (texts) => words(texts.filter((t) => /^[A-Za-z]+\.Title/.test(t.name)).at(-1).text);
  const RESULTS = ['Mismatch.SolutionR2', 'Mismatch.Swr2', 'Mismatch.Reflected', 'Mismatch.Umax', 'Mismatch.Umin'];
  const resultNames = (texts) => RESULTS.map((name) => /^(\S+) =/.exec(words(texts.find((t) => t.name === name).text))[1]);

  test('the picture\'s label and the live region name the menu, scene 2 and scene 8\'s values, in every language',
    async () => {
      const first = await browser.newPage();
      await first.goto(server.url);
      const languages = Object.keys(await first.evaluate(() => window.lumiroka.words));
      await first.close();
      assert.ok(languages.length >= 2, languages.join(' '));
      for (const lang of languages) {
        const page = await browser.newPage();
        await page.goto(`${server.url}?lang=${lang}`);
        await page.waitForFunction(() => window.lumiroka.presents > 0);
        const pictureOf = await page.evaluate((code) => window.lumiroka.words[code].PictureOf, lang);
        const labelOf = (title) => pictureOf.replace('{title}', title);
        await waitTicks(page, 6);
        await settle(page);
        const menuTitle = titleIn(renderTexts('wait 6', lang));
        assert.deepEqual(await accessible(page), { label: labelOf(menuTitle), live: menuTitle }, lang);
        // The description reads the menu's rows in order, and the prompt at its
        // right edge ("Auswahl ?") after them, not between two of them.
        const prompt = words(renderTexts('wait 6', lang).find((t) => t.name === 'Menu.Choice').text);
        const described = (await text(page, '#picture-texts')).split('\n');
        assert.ok(described.at(-1).startsWith(prompt), described.join(' | '));
        assert.ok(described.slice(0, -1).every((line) => !line.endsWith(prompt)), described.join(' | '));

        // The help page is said as it is put up, each time.
        const help = renderTexts('wait 6 F1 wait 10', lang);
        const helpLine = (name) => help.find((t) => t.name === name).text.replace(/\s+/g, ' ').trim();
        for (const time of [1, 2]) {
          await press(page, 'F1');
          await waitTicks(page, 10);
          await settle(page);
          const { live: said } = await accessible(page);
          assert.ok(said.startsWith(helpLine('ProgramNotes.Line1')) && said.endsWith(helpLine('Help.AnyKey')),
            `${lang}, help page ${time}: ${said}`);
          await press(page, 'x');
          await waitTicks(page, 4);
        }
        const announcements = await page.evaluate(() => window.lumiroka.announcements);
        assert.equal(announcements.at(-1), announcements.at(-2), lang);

        await press(page, '2');
        await waitTicks(page, 30);
        await settle(page);
        const screen = await readScreen(page);
        const scene2 = titleIn(renderTexts(scriptFor(screen.keys, screen.tick), lang));
        assert.notEqual(scene2, menuTitle);
        assert.deepEqual(await accessible(page), { label: labelOf(scene2), live: scene2 }, lang);
        await page.close();

        const link = 'wait 5 8 wait 20 5 0 RET wait 5 1 0 0 RET wait 20';
        const scene8 = await browser.newPage();
        await scene8.goto(`${server.url}?lang=${lang}#keys=${encodeURIComponent(link)}`);
        await scene8.waitForFunction(() => window.lumiroka.clock.ticks() >= 60);
        await settle(scene8);
        const texts = renderTexts(link, lang);
        const { label, live } = await accessible(scene8);
        assert.equal(label, labelOf(titleIn(texts)), lang);
        const values = live.split(', ').map((pair) => pair.split(' = '));
        assert.deepEqual(values.map(([name]) => name), resultNames(texts), `${lang}: ${live}`);
        // Each value as lumiroka-render draws it, at the end of a text it draws.
        for (const [name, value] of values) {
          assert.ok(texts.some((t) => t.text.trimEnd().endsWith(value)), `${lang}: ${name} = ${value} is drawn`);
        }
        assert.equal(values[0][1], '0.33', live);
        await scene8.close();
      }
    });

  test('F6 takes the focus from the picture to the buttons and back; the program sees no key', async () => {
    const page = await browser.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.lumiroka.presents > 0);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await press(page, 'F6');
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BUTTON');
    await press(page, 'Tab');
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BUTTON', 'Tab goes on through the buttons');
    await press(page, 'F6');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    assert.deepEqual(await page.evaluate(() => window.lumiroka.keys), []);
    await page.close();
  });
});

describe('installable and offline', () => {
  test('chromium finds no installability errors in the manifest', async () => {
    const page = await browser.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.lumiroka.presents > 0);
    // Linked after the first picture.
    await page.waitForSelector('link[rel="manifest"]');
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = JSON.parse(readFileSync(join(SITE, 'lumiroka.webmanifest'), 'utf8'));
    assert.equal(manifest.display, 'standalone');
    // The app's names and description are the page's own, in each language
    // (English's words are in its file).
    const words = await page.evaluate(() => window.lumiroka.words);
    const english = JSON.parse(readFileSync(join(SITE, 'lumiroka-en.txt'), 'utf8').split('\n')[0]);
    assert.deepEqual([manifest.name, manifest.description, manifest.translations.en.name, manifest.translations.en.description],
      [words.de.Title, words.de.Description, english.Title, english.Description]);
    assert.equal(await attribute(page, 'meta[name="description"]', 'content'), words.de.Description);
    await cdp.detach();
    await page.close();
  });

  test('after one visit the page starts without a network; a new version takes over at the next start', async () => {
    // A site of its own, changed in place below as a new version would be,
    // its server stopped in between: no network.
    const root = mkdtempSync(join(tmpdir(), 'lumiroka-offline-'));
    const site = join(root, 'site');
    cpSync(SITE, site, { recursive: true });
    let own = await startServer(site);
    const app = await launchChromium();
    try {
      const first = await app.newPage();
      await first.goto(own.url);
      await first.waitForFunction(() => window.lumiroka.presents > 0);
      await first.evaluate(() => navigator.serviceWorker.ready);
      await first.close();

      await own.close();
      const offline = await app.newPage();
      await offline.goto(`${own.url}#keys=${encodeURIComponent('wait 5 2 wait 30')}`);
      await offline.waitForFunction(() => window.lumiroka.presents > 0 && window.lumiroka.clock.ticks() >= 36);
      const screen = await readScreen(offline);
      const diff = compareWithCanvas(screen.rgba, renderPicture(scriptFor([], screen.tick, 'wait 5 2 wait 30')));
      assert.equal(diff.differing, 0, 'scene 2 drawn offline');
      // The worker keeps the other languages too.
      await offline.click('#language-fr');
      await offline.waitForFunction(() => window.lumiroka.runs === 2 && window.lumiroka.clock.ticks() >= 6);
      const french = await readScreen(offline);
      assert.equal(compareWithCanvas(french.rgba, renderPicture(scriptFor([], french.tick), 1, 'fr')).differing, 0,
        'the French menu offline');
      await offline.click('#language-de');
      await offline.waitForFunction(() => window.lumiroka.runs === 3);
      await offline.close();
      own = await startServer(site, own.port);

      // A new version: another page title and another worker.
      const index = join(site, 'index.html');
      writeFileSync(index, readFileSync(index, 'utf8').replace('<title>', '<title>Neu: '));
      const worker = join(site, 'service_worker.js');
      writeFileSync(worker, readFileSync(worker, 'utf8').replace(/lumiroka-[0-9a-f]+/, 'lumiroka-neu'));
      const old = await app.newPage();
      await old.goto(own.url);
      assert.doesNotMatch(await old.title(), /^Neu/, 'the running version stays while it is open');
      await old.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await old.waitForFunction(() => navigator.serviceWorker.getRegistration().then((r) => r.waiting !== null));
      await old.close();
      let title = '';
      for (let i = 0; i < 20 && !title.startsWith('Neu'); ++i) {
        const next = await app.newPage();
        await next.goto(own.url);
        title = await next.title();
        await next.close();
        if (!title.startsWith('Neu')) await sleep(200);
      }
      assert.match(title, /^Neu: Lumiroka/, 'the next start shows the new version');
    } finally {
      await app.close();
      await own.close();
      rmSync(root, { recursive: true, force: true });
    }
  });
});
