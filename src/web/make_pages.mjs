// Writes the two forms of the web page from the page template and the built
// lumiroka.js and lumiroka.wasm:
//   OUT/site/        index.html, lumiroka.js, lumiroka.wasm for any static web host,
//                    and recorder.js, recorder.wasm, which the page loads when a recording starts
//   OUT/lumiroka.html  one self-contained file (wasm embedded) that also works from file://;
//                    the recorder rides along as text and becomes a worker when a recording starts
// Usage: node make_pages.mjs TEMPLATE BUILT_JS BUILT_WASM OUT RECORDER_JS RECORDER_WASM
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [template, builtJs, builtWasm, out, recorderJs, recorderWasm] = process.argv.slice(2);
if (!recorderWasm) {
  console.error('usage: node make_pages.mjs TEMPLATE BUILT_JS BUILT_WASM OUT RECORDER_JS RECORDER_WASM');
  process.exit(2);
}
const MARK = '<!-- lumiroka-script -->';
const PRELOAD_MARK = '<!-- lumiroka-preload -->';
const page = readFileSync(template, 'utf8');
for (const mark of [MARK, PRELOAD_MARK]) if (!page.includes(mark)) throw new Error(`${template} has no ${mark}`);
// An inline script ends at the first "</script" in its text.
function inlinable(file) {
  const text = readFileSync(file, 'utf8');
  if (/<\/script/i.test(text)) throw new Error(`${file} cannot be inlined: it contains "</script"`);
  return text;
}
const js = inlinable(builtJs);
const wasm = readFileSync(builtWasm);
const recorder = inlinable(recorderJs);

const site = join(out, 'site');
mkdirSync(site, { recursive: true });
// The wasm is fetched while the script loads, not after it ran.
const preload = '<link rel="preload" href="lumiroka.wasm" as="fetch" type="application/wasm" crossorigin>';
writeFileSync(join(site, 'index.html'),
  page.replace(PRELOAD_MARK, preload).replace(MARK, '<script src="lumiroka.js"></script>'));
copyFileSync(builtJs, join(site, 'lumiroka.js'));
copyFileSync(builtWasm, join(site, 'lumiroka.wasm'));
copyFileSync(recorderJs, join(site, 'recorder.js'));
copyFileSync(recorderWasm, join(site, 'recorder.wasm'));

// The program's loader takes the wasm from Module.wasmBinary instead of
// fetching it, which a page opened from file:// may not do.
// The recorder is only text until a recording starts (recorder/recording.js).
const wasmFrom = (bytes) => 'Uint8Array.from(atob("' + bytes.toString('base64') + '"), (c) => c.charCodeAt(0))';
const embeddedRecorder =
  '<script type="text/plain" id="lumiroka-recorder">var Module = { wasmBinary: ' +
  wasmFrom(readFileSync(recorderWasm)) + ' };\n' + recorder + '\n</script>\n';
const embedded = embeddedRecorder +
  '<script>var Module = { wasmBinary: Uint8Array.from(atob("' + wasm.toString('base64') +
  '"), (c) => c.charCodeAt(0)) };</script>\n<script>\n' + js + '\n</script>';
writeFileSync(join(out, 'lumiroka.html'), page.replace(PRELOAD_MARK, '').replace(MARK, () => embedded));
