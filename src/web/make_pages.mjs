// Writes the two forms of the web page from the page template and the built
// lumiroka.js and lumiroka.wasm:
//   OUT/site/        index.html, lumiroka.js, lumiroka.wasm for any static web host
//   OUT/lumiroka.html  one self-contained file (wasm embedded) that also works from file://
// Usage: node make_pages.mjs TEMPLATE BUILT_JS BUILT_WASM OUT
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [template, builtJs, builtWasm, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node make_pages.mjs TEMPLATE BUILT_JS BUILT_WASM OUT');
  process.exit(2);
}
const MARK = '<!-- lumiroka-script -->';
const PRELOAD_MARK = '<!-- lumiroka-preload -->';
const page = readFileSync(template, 'utf8');
for (const mark of [MARK, PRELOAD_MARK]) if (!page.includes(mark)) throw new Error(`${template} has no ${mark}`);
const js = readFileSync(builtJs, 'utf8');
// An inline script ends at the first "</script" in its text.
if (/<\/script/i.test(js)) throw new Error(`${builtJs} cannot be inlined: it contains "</script"`);
const wasm = readFileSync(builtWasm);

const site = join(out, 'site');
mkdirSync(site, { recursive: true });
// The wasm is fetched while the script loads, not after it ran.
const preload = '<link rel="preload" href="lumiroka.wasm" as="fetch" type="application/wasm" crossorigin>';
writeFileSync(join(site, 'index.html'),
  page.replace(PRELOAD_MARK, preload).replace(MARK, '<script src="lumiroka.js"></script>'));
copyFileSync(builtJs, join(site, 'lumiroka.js'));
copyFileSync(builtWasm, join(site, 'lumiroka.wasm'));

// The program's loader takes the wasm from Module.wasmBinary instead of
// fetching it, which a page opened from file:// may not do.
const embedded =
  '<script>var Module = { wasmBinary: Uint8Array.from(atob("' + wasm.toString('base64') +
  '"), (c) => c.charCodeAt(0)) };</script>\n<script>\n' + js + '\n</script>';
writeFileSync(join(out, 'lumiroka.html'), page.replace(PRELOAD_MARK, '').replace(MARK, () => embedded));
