// Writes the two forms of the web page from the page template and the built
// lumiroka.js and lumiroka.wasm:
//   OUT/site/        index.html, lumiroka.js, lumiroka.wasm for any static web host, with
//                    the app manifest, its icons (from ICONS, the native build's
//                    lumiroka-192.png and lumiroka-512.png) and the service worker that
//                    keeps the page's files for use without a network; and recorder.js,
//                    recorder.wasm, which the page loads when a recording starts
//   OUT/lumiroka.html  one self-contained file (wasm embedded) that also works from file://;
//                    the recorder rides along as text and becomes a worker when a recording starts
// The template's words (@Name@: the catalogue's Page.Name; @lang@) are the
// default language's, from WORDS (the page's word table, page_words.js); the
// page's script puts in those of the language it chooses.
// The files of the other languages (LANGUAGES: lumiroka-LL.txt, their words'
// line and the program's texts) go beside them, and into the single file as
// text.
// Usage: node make_pages.mjs TEMPLATE BUILT_JS BUILT_WASM SERVICE_WORKER ICONS OUT RECORDER_JS RECORDER_WASM WORDS
//        [LANGUAGES...]
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';

const [template, builtJs, builtWasm, serviceWorker, icons, out, recorderJs, recorderWasm, wordsJs, ...languageFiles] =
  process.argv.slice(2);
if (!wordsJs) {
  console.error('usage: node make_pages.mjs TEMPLATE BUILT_JS BUILT_WASM SERVICE_WORKER ICONS OUT RECORDER_JS RECORDER_WASM WORDS');
  process.exit(2);
}
const ICON_SIZES = [192, 512];
for (const size of ICON_SIZES) {
  const icon = join(icons, `lumiroka-${size}.png`);
  if (!existsSync(icon)) {
    console.error(`make_pages.mjs: ${icon} is missing: the page's icons are kept in data/web-icons`);
    process.exit(1);
  }
}
const MARK = '<!-- lumiroka-script -->';
const PRELOAD_MARK = '<!-- lumiroka-preload -->';
const NOSCRIPT_MARK = '<!-- lumiroka-noscript -->';
// page_words.js is "export const words = {...};": the table is its JSON.
const wordsText = readFileSync(wordsJs, 'utf8');
const words = JSON.parse(wordsText.slice(wordsText.indexOf('{'), wordsText.lastIndexOf('}') + 1));
const [defaultLanguage] = Object.keys(words);
// The other languages' words in full, from the first line of their files.
const languages = languageFiles.map((file) => {
  const code = basename(file).replace(/^lumiroka-(.*)\.txt$/, '$1');
  if (!(code in words)) throw new Error(`${file}: ${code} is no language of ${wordsJs}`);
  const text = readFileSync(file, 'utf8');
  words[code] = JSON.parse(text.slice(0, text.indexOf('\n')));
  return { code, name: basename(file), text };
});
const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
const wordOf = (name) => {
  if (name === 'lang') return defaultLanguage;
  if (!(name in words[defaultLanguage])) throw new Error(`${template}: @${name}@ is no Page entry of the catalogue`);
  return escapeHtml(words[defaultLanguage][name]);
};
const noscript = Object.entries(words).map(([code, w]) => `<p lang="${code}">${escapeHtml(w.NeedsScript)}</p>`).join('');
const page = readFileSync(template, 'utf8').replace(/@([A-Za-z]+)@/g, (all, name) => wordOf(name))
  .replace(NOSCRIPT_MARK, noscript);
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
// The wasm is fetched and compiled while the script loads and builds the
// page, not after it ran (program.mjs takes the compiled module); a host
// that serves it with another type than application/wasm gets it compiled
// from its bytes.
// The manifest makes the hosted page installable as an app: named here, it
// is linked after the first picture (offline.mjs), as a browser fetches
// a linked manifest and its icon at once.
const preload = [
  '<script>var Module = { compiling: typeof WebAssembly.compileStreaming === "function" ? ' +
    'WebAssembly.compileStreaming(fetch("lumiroka.wasm")).catch(() => ' +
    'fetch("lumiroka.wasm").then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes))) : null };</script>',
  '<meta name="lumiroka-manifest" content="lumiroka.webmanifest">',
  '<meta name="theme-color" content="#000000">',
  '<link rel="apple-touch-icon" href="lumiroka-192.png">',
].join('\n');
const index = page.replace(PRELOAD_MARK, preload).replace(MARK, '<script src="lumiroka.js"></script>');
writeFileSync(join(site, 'index.html'), index);
copyFileSync(builtJs, join(site, 'lumiroka.js'));
copyFileSync(builtWasm, join(site, 'lumiroka.wasm'));
copyFileSync(recorderJs, join(site, 'recorder.js'));
copyFileSync(recorderWasm, join(site, 'recorder.wasm'));
for (const size of ICON_SIZES) copyFileSync(join(icons, `lumiroka-${size}.png`), join(site, `lumiroka-${size}.png`));
for (const l of languages) writeFileSync(join(site, l.name), l.text);

// The app's names and description are the page's title and description,
// in the default language and, as translations, in the others.
const appWords = (w) => ({ name: w.Title, short_name: 'Lumiroka', description: w.Description });
const manifest = {
  id: './',
  ...appWords(words[defaultLanguage]),
  lang: defaultLanguage,
  dir: 'ltr',
  start_url: './',
  scope: './',
  display: 'standalone',
  background_color: '#000000',
  theme_color: '#000000',
  icons: ICON_SIZES.map((size) => ({ src: `lumiroka-${size}.png`, sizes: `${size}x${size}`, type: 'image/png' })),
  translations: Object.fromEntries(Object.keys(words).filter((code) => code !== defaultLanguage)
    .map((code) => [code, appWords(words[code])])),
};
writeFileSync(join(site, 'lumiroka.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');

// The service worker keeps every file of the site, the recorder, the icons
// and the languages too, so that without a network a recording and a change
// of language work as well; its
// version is a hash of those files, so that any change is a new version.
const kept = ['index.html', 'lumiroka.js', 'lumiroka.wasm', 'lumiroka.webmanifest', 'recorder.js', 'recorder.wasm',
  ...ICON_SIZES.map((size) => `lumiroka-${size}.png`), ...languages.map((l) => l.name)];
const hash = createHash('sha256');
for (const f of kept) hash.update(readFileSync(join(site, f)));
const worker = readFileSync(serviceWorker, 'utf8');
for (const mark of ['@VERSION@', '@FILES@']) if (!worker.includes(mark)) throw new Error(`${serviceWorker} has no ${mark}`);
writeFileSync(join(site, 'service_worker.js'), worker.replace('@VERSION@', hash.digest('hex').slice(0, 16))
  .replace('@FILES@', kept.filter((f) => f !== 'index.html').map((f) => `'${f}'`).join(', ')));

// The program's loader takes the wasm from Module.wasmBinary instead of
// fetching it, which a page opened from file:// may not do.
// The recorder is only text until a recording starts (recording.mjs).
const wasmFrom = (bytes) => 'Uint8Array.from(atob("' + bytes.toString('base64') + '"), (c) => c.charCodeAt(0))';
const embeddedRecorder =
  '<script type="text/plain" id="lumiroka-recorder">var Module = { wasmBinary: ' +
  wasmFrom(readFileSync(recorderWasm)) + ' };\n' + recorder + '\n</script>\n';
// A language's file as a JSON string (the HTML parser would turn the
// carriage returns among the program's glyph codes into line feeds).
const embeddedLanguages = languages.map((l) => {
  const json = JSON.stringify(l.text);
  if (/<\/script|<!--/i.test(json)) throw new Error(`${l.name} cannot be inlined: it contains "</script" or "<!--"`);
  return `<script type="text/plain" id="lumiroka-language-${l.code}">${json}</script>\n`;
}).join('');
const embedded = embeddedLanguages + embeddedRecorder +
  '<script>var Module = { wasmBinary: Uint8Array.from(atob("' + wasm.toString('base64') +
  '"), (c) => c.charCodeAt(0)) };</script>\n<script>\n' + js + '\n</script>';
writeFileSync(join(out, 'lumiroka.html'), page.replace(PRELOAD_MARK, '').replace(MARK, () => embedded));
