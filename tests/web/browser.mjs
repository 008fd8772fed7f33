// Debian's chromium, headless, driven through playwright-core.
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { chromium } from 'playwright-core';

// LUMIROKA_CHROMIUM names the browser; else the first chromium on PATH.
export function findChromium() {
  if (process.env.LUMIROKA_CHROMIUM) return process.env.LUMIROKA_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(dir, name);
      if (existsSync(path)) return path;
    }
  }
  return null;
}

const FLAGS = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

// A fresh profile each time, removed again by close().
// `hasTouch` makes it a touch screen (a coarse pointer) as tablets have;
// `deviceScaleFactor` gives it that many device pixels per CSS pixel, as
// phones have. `locale` is the browser's language (navigator.languages),
// German unless a test asks for another. With `env` (a sound server's) the
// browser plays its sound there instead of muting it.
export async function launchBrowser({ viewport = { width: 1000, height: 760 }, hasTouch = false,
  deviceScaleFactor = 1, locale = 'de-DE', env = null } = {}) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium found: install it or set LUMIROKA_CHROMIUM');
  const profile = mkdtempSync(join(tmpdir(), 'lumiroka-chromium-'));
  // Playwright adds --no-sandbox itself when it runs as root.
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args: FLAGS, viewport, hasTouch, deviceScaleFactor, locale,
    ...(env ? { env: { ...process.env, ...env }, ignoreDefaultArgs: ['--mute-audio'] } : {}),
  });
  return {
    context,
    profile,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
