// The page through independent checkers: axe-core (every rule, best
// practice and the enhanced colour contrast of AAA among them) in chromium
// and Firefox on the menu, scene 2 and scene 8 in German and English, and
// Lighthouse in chromium (the mobile and the desktop preset): no axe
// violation; accessibility, best practices and SEO 100, performance at
// least 95 on the mobile preset, no layout shift.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';

import { ENGINES, findChromium, firstPicture, launchChromium, sleep, waitForTick } from './browsers.mjs';
import { startServer } from './server.mjs';
import { SITE, scriptEnd } from './support.mjs';

const require = createRequire(import.meta.url);
const AXE = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
let server;
before(async () => { server = await startServer(SITE); });
after(async () => { await server?.close(); });

// The screens: the menu, scene 2 and scene 8 with its values, by link.
const SCREENS = [
  { name: 'menu', keys: 'wait 6' },
  { name: 'scene 2', keys: 'wait 5 2 wait 30' },
  { name: 'scene 8', keys: 'wait 5 8 wait 20 5 0 RET wait 5 1 0 0 RET wait 20' },
];

for (const [name, engine] of Object.entries({ chromium: ENGINES.chromium, firefox: ENGINES.firefox })) {
  describe(`axe-core in ${name}`, { skip: !engine.installed() && `${name} is not installed` }, () => {
    let browser;
    before(async () => { browser = await engine.open(); });
    after(async () => { await browser?.close(); });

    for (const lang of ['de', 'en']) {
      test(`no violation of any rule on the menu, scene 2 and scene 8, ${lang}`, async () => {
        for (const screen of SCREENS) {
          await browser.goto(`${server.url}?lang=${lang}#keys=${encodeURIComponent(screen.keys)}`);
          await firstPicture(browser);
          await waitForTick(browser, scriptEnd(screen.keys) + 5);
          await sleep(300);  // the live region's batch
          const found = await browser.run(`${AXE}
            return axe.run(document, { rules: { 'color-contrast-enhanced': { enabled: true } } })
              .then((r) => r.violations.map((v) => ({ id: v.id, nodes: v.nodes.map((n) => n.target.join(' ')) })));`);
          assert.deepEqual(found, [], `${name}, ${lang}, ${screen.name}`);
        }
      });
    }
  });
}

describe('Lighthouse in chromium', { skip: !findChromium() && 'no chromium' }, () => {
  // Lighthouse opens its own tab and emulates the preset's screen there.
  let chrome;
  before(async () => { chrome = await launchChromium({ viewport: null }); });
  after(async () => { await chrome?.close(); });

  const presets = [
    { name: 'mobile', config: undefined, performance: 0.95 },
    { name: 'desktop', config: 'lighthouse/core/config/desktop-config.js', performance: 0.95 },
  ];
  for (const preset of presets) {
    test(`${preset.name}: accessibility, best practices and SEO 100, performance at least ${preset.performance * 100}, ` +
      'no layout shift', async () => {
      const { default: lighthouse } = await import('lighthouse');
      const config = preset.config ? (await import(preset.config)).default : undefined;
      const result = await lighthouse(server.url, {
        port: chrome.port, output: 'json', logLevel: 'error',
        onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'],
      }, config);
      const { categories, audits } = result.lhr;
      const scores = Object.fromEntries(Object.entries(categories).map(([id, c]) => [id, c.score]));
      const failing = Object.values(audits).filter((a) => a.score !== null && a.score < 1 &&
        a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'manual').map((a) => `${a.id} ${a.displayValue || a.score}`);
      const report = `${preset.name}: ${JSON.stringify(scores)}; CLS ${audits['cumulative-layout-shift'].numericValue}; ` +
        `below full marks: ${failing.join(', ')}`;
      console.log(`# Lighthouse ${report}`);
      assert.deepEqual({ accessibility: scores.accessibility, 'best-practices': scores['best-practices'], seo: scores.seo },
        { accessibility: 1, 'best-practices': 1, seo: 1 }, report);
      assert.ok(scores.performance >= preset.performance, report);
      assert.equal(audits['cumulative-layout-shift'].numericValue, 0, report);
    });
  }
});
