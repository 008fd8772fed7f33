// The page around the program's picture: where the picture goes and how
// large (the view rule the desktop shares, page_view.h), the page's controls
// and the on-screen keys beside or below it, what the page says (paused,
// recording, saved, errors), full screen, the deep link, the page's
// language and the end of the program. Controls and on-screen keys are
// tables; a new one is a new line. The words are the catalogue's Page
// entries (page_words, written by the build: German's, and of the other
// languages what the language switch shows; the rest of a language comes
// with its file, fetched when it is chosen, with the program's texts).
import * as program from './program.mjs';
import { words as pageWords } from 'page_words';


// The fragment holds parameters joined by "&": keys=SCRIPT (the rest of
// the fragment, but for a lang= or lecture= part), lang=CODE,
// lecture=LIST (a lecture from the start).
const KEYS_PARAMETER = 'keys=';
const LANG_PARAMETER = 'lang=';
const LECTURE_PARAMETER = 'lecture=';
// Where a lecture stands shows this long in a badge over the picture.
const LECTURE_MS = 3000;
// The picture's title row (its bar with the frame's line under it), which
// a badge over the picture stays below.
const TITLE_ROWS = 17;
// How long a message stays: a picture saved, an error; a change of mode.
const MESSAGE_MS = 5000;
const ERROR_MS = 8000;
const MODE_MS = 3000;
// A badge over the picture shows its words this long after they change
// (or the pointer moves, or the mark is tapped), then shrinks to a mark
// of what lasts (paused, recording); messages go with the words.
const WORDS_MS = 3000;
const MARKS = { paused: '║', recording: '■' };
// In full screen the controls come back when the pointer comes this near
// the bottom edge (CSS px) or a tap lands beside the picture, and go again
// after this long without the pointer on them.
const EDGE_PX = 24;
const REVEAL_MS = 4000;
// A column of controls beside the picture is never narrower (CSS px).
const MIN_COLUMN_PX = 140;
// What the page says goes in a margin beside the picture this high (above
// or below) or this wide (right of it), else in a badge in its corner.
const MARGIN_ROW_PX = 30;
const MARGIN_COLUMN_PX = 200;
// The key that takes the keyboard focus from the picture to the page's
// controls and back; the program never sees it.
const LEAVE_KEY = 'F6';
// The choices the page remembers (localStorage): the scale ('fit' or
// 'whole-pixels'), the sound ('on' or 'off'), the language, the capture scale.
const STORE = {
  scale: 'lumiroka.scale', sound: 'lumiroka.sound', language: 'lumiroka.language', capture: 'lumiroka.capture-scale',
};
// Where earlier versions of the page kept the same choices (in German
// words): taken over once, see takeOverEarlierChoices.
const EARLIER_STORE = [
  { key: 'lumiroka.skalierung', now: STORE.scale,
    words: new Map([['fuellen', 'fit'], ['pixelgenau', 'whole-pixels']]) },
  { key: 'lumiroka.ton', now: STORE.sound, words: new Map([['an', 'on'], ['aus', 'off']]) },
  { key: 'lumiroka.sprache', now: STORE.language },
  { key: 'lumiroka.bildgroesse', now: STORE.capture },
];
takeOverEarlierChoices();
// Saved pictures and recordings are the picture enlarged this many times
// by whole pixels (as the desktop's --capture-scale), the page's choice.
const CAPTURE_SCALES = { min: 1, max: 8, initial: 2 };

// The languages the page speaks, German (the default) first, and the one
// it speaks: the link's (?lang= or #lang=), else the one chosen on the
// page before (remembered), else the first of the browser's languages the
// page has, else German.
const LANGUAGES = Object.keys(pageWords);
const known = (code) => (LANGUAGES.includes(code) ? code : null);
let language = known(linkLanguage()) || known(remembered(STORE.language, '')) || browserLanguage() || LANGUAGES[0];
// The words in use: German's until the file of another first language is here.
let W = pageWords[LANGUAGES[0]];

// --- the files of the other languages ------------------------------------------------
// A language other than German comes in a file of its own (lumiroka-LL.txt,
// in the single file a script element of text): a line of JSON with the
// page's words, then the program's texts, which the program reads
// itself (web/main.cpp). Each is fetched once, when it is first chosen;
// the page changes to it once it is here, and stays as it is where it
// cannot be had.
const languageTexts = {};  // by code: the program's texts, once fetched
const languageLoads = {};  // by code: the fetch in progress
function loadLanguage(code) {
  if (code === LANGUAGES[0] || code in languageTexts) return Promise.resolve();
  if (!languageLoads[code]) {
    languageLoads[code] = readLanguageFile(code).then((file) => {
      const end = file.indexOf('\n');
      Object.assign(pageWords[code], JSON.parse(file.slice(0, end)));
      languageTexts[code] = file.slice(end + 1);
    }).finally(() => { delete languageLoads[code]; });
  }
  return languageLoads[code];
}

function readLanguageFile(code) {
  const embedded = document.getElementById(`lumiroka-language-${code}`);
  if (embedded) return Promise.resolve().then(() => JSON.parse(embedded.textContent));
  return fetch(`lumiroka-${code}.txt`).then((response) => {
    if (!response.ok) throw new Error(`lumiroka-${code}.txt: ${response.status}`);
    return response.text();
  });
}

function languageNotLoaded(code) {
  say('message', () => text('LanguageNotLoaded', { language: pageWords[code].Language }), ERROR_MS);
}

// The first language's file is fetched at once, beside the program's code.
let firstLanguage = loadLanguage(language).catch(() => {
  languageNotLoaded(language);
  language = LANGUAGES[0];
});

// The page's word `name` with each {placeholder} filled from `values`.
function text(name, values = {}) {
  return W[name].replace(/\{([a-z]+)\}/g, (all, key) => (key in values ? String(values[key]) : all));
}

// The page's controls, in two groups. Their keys (Alt+Enter, Pause,
// Ctrl+Right) are taken before the program sees any key. `label` and
// `title` may depend on the page's state (see updateControls); `run` gets
// the click and returns true when it moved the keyboard focus itself;
// `expands` names the element the control shows and hides; a `narrow`
// one (a short label) takes less room around it. The Tab order
// follows the groups where the page puts them (see arrange).
const CONTROLS = [
  [
    { id: 'full-screen', label: () => W.FullScreen, title: () => W.FullScreenTitle, run: toggleFullScreen },
    { id: 'screen-keys', label: () => W.ScreenKeys, title: () => W.ScreenKeysTitle, run: toggleScreenKeys },
    { id: 'keyboard', label: () => W.Keyboard, title: () => W.KeyboardTitle,
      run: openDeviceKeyboard, touchOnly: true },
    { id: 'scale', label: () => (fit ? W.WholePixels : W.Fit),
      title: () => (fit ? W.WholePixelsTitle : W.FitTitle), run: toggleScale },
  ],
  [
    { id: 'sound', label: () => (muted ? W.SoundOn : W.SoundOff),
      title: () => (muted ? W.SoundOnTitle : W.SoundOffTitle), run: toggleSound },
    { id: 'save-picture', label: () => W.SavePicture, title: () => W.SavePictureTitle, run: savePicture },
    { id: 'capture-scale', label: () => text('CaptureScale', { scale: captureScale }),
      title: () => text('CaptureScaleTitle', { scale: captureScale }), run: (e) => nextCaptureScale(e.shiftKey),
      narrow: true },
    { id: 'pause', label: () => W.Pause, title: () => W.PauseTitle, run: togglePause },
    { id: 'step', label: () => W.Step, title: () => W.StepTitle, run: (e) => step(e.shiftKey) },
    { id: 'record', label: () => W.Record, title: () => W.RecordTitle, run: () => recorder && recorder.toggle() },
    // The desktop's F5: a lecture starts (at the menu with its first
    // scene) and ends; the remote's keys then go to the picture.
    { id: 'lecture', label: () => W.Lecture, title: () => W.LectureTitle,
      run: () => { program.type('F5'); canvas.focus(); } },
    { id: 'accessibility-button', label: () => W.Accessibility,
      title: () => text('AccessibilityTitle', { key: LEAVE_KEY }), run: (e) => a11y.toggleStatement(e),
      expands: 'accessibility' },
  ],
];

// The on-screen keys, in two groups of rows: what the menu, the scenes,
// the colour page, the quit question and scene 8's input take. `key` is
// the lumiroka-render token the button types, `title` its tooltip's word.
const SCREEN_KEYS = [
  [
    [
      { key: '1' }, { key: '2' }, { key: '3' }, { key: '4' }, { key: '5' }, { key: '6' }, { key: '7' },
      { key: '8' }, { key: '9' }, { key: '0' }, { key: '.' }, { key: 'E' },
    ],
  ],
  [
    [
      { key: 'o' }, { key: 'm' }, { key: 'f' }, { key: 's' }, { key: 'l' }, { key: 'c' }, { key: 'w' },
      { key: 'j' }, { key: 'n' },
    ],
    [
      { key: 'F1', label: 'F1', title: 'KeyF1' }, { key: 'F2', label: 'F2', title: 'KeyF2' },
      { key: 'DOWN', label: '↓', title: 'KeyDown' }, { key: 'LEFT', label: '←', title: 'KeyLeft' },
      { key: 'BS', label: '⌫', title: 'KeyBackspace' }, { key: 'ESC', label: 'Esc', title: 'KeyEscape' },
      { key: 'RET', label: 'RETURN ↵', title: 'KeyReturn', wide: true },
    ],
  ],
];

// Where the groups go: in columns beside the picture, the controls in a
// row below it, or all below it. The page takes the one that leaves the
// picture largest with everything in view.
const ARRANGEMENTS = [
  { name: 'sides', left: ['keysA', 'controlsA'], right: ['keysB', 'controlsB'], below: [] },
  { name: 'bar', left: ['keysA'], right: ['keysB'], below: ['controlsA', 'controlsB'] },
  { name: 'below', left: [], right: [], below: ['keysA', 'keysB', 'controlsA', 'controlsB'] },
];

const el = (id) => document.getElementById(id);
const app = el('lumiroka');
const canvas = el('screen');
const stage = el('stage');
const statusBox = el('status');
const mark = el('mark');
const deviceInput = el('device-input');
const columns = { left: el('left'), right: el('right'), below: el('below') };
const groups = {};  // keysA, keysB, controlsA, controlsB
const buttons = {};  // the controls, by id
const keyTitles = [];  // {button, word}: the on-screen keys' tooltips
// The page's title: the document's own in the language it was written in
// (make_pages.mjs puts the default language's words into it), else the
// language's.
const written = { language: document.documentElement.lang, title: document.title };
let pageTitle = written.title;
let linkText = null;
let lectureText = '';
let restart = null;
let runtimeReady = false;
let fit = remembered(STORE.scale, 'fit') !== 'whole-pixels';
let muted = remembered(STORE.sound, 'on') === 'off';
let captureScale = readCaptureScale(remembered(STORE.capture, ''));
let revealTimer = null;
// Where the picture is, as the page's tests read it: device pixels within
// the picture area (`rect`, and `scaled` when the canvas holds it at that
// size), CSS pixels within the page (`css`), the arrangement chosen.
const view = { rect: null, scaled: false, css: null, arrangement: null, fit };
window.lumiroka.view = view;

// ?lang=CODE, else #lang=CODE (null for none).
function linkLanguage() {
  const query = new URLSearchParams(window.location.search).get('lang');
  return query ? query.toLowerCase() : readFragment().lang;
}

function browserLanguage() {
  const wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
  for (const tag of wanted) {
    const code = known(String(tag || '').split('-')[0].toLowerCase());
    if (code) return code;
  }
  return null;
}

// The fragment's parameters: {lang, keys}, each null where not given (keys
// still URL-encoded).
function readFragment() {
  let lang = null;
  let keys = null;
  let lecture = null;
  for (const part of window.location.hash.slice(1).split('&')) {
    if (part.startsWith(LANG_PARAMETER)) lang = part.slice(LANG_PARAMETER.length).toLowerCase();
    else if (part.startsWith(LECTURE_PARAMETER)) lecture = part.slice(LECTURE_PARAMETER.length);
    else if (keys === null && part.startsWith(KEYS_PARAMETER)) keys = part.slice(KEYS_PARAMETER.length);
    else if (keys !== null) keys += `&${part}`;
  }
  return { lang, keys, lecture };
}

// A remembered scale, or the initial one where none (or no sound one) is.
function readCaptureScale(value) {
  const n = /^[0-9]+$/.test(value) ? Number(value) : NaN;
  return n >= CAPTURE_SCALES.min && n <= CAPTURE_SCALES.max ? n : CAPTURE_SCALES.initial;
}

function remembered(key, fallback) {
  try {
    return window.localStorage.getItem(key) || fallback;
  } catch (err) {
    return fallback;  // storage refused (a file:// page in some browsers)
  }
}

function remember(key, value) {
  try {
    window.localStorage.setItem(key, value);
  } catch (err) {
    // The choice holds for this visit only.
  }
}

// A choice stored under an earlier key is stored under today's (unless a
// choice is there already, which is newer), in today's words, and the
// earlier key removed.
function takeOverEarlierChoices() {
  try {
    for (const earlier of EARLIER_STORE) {
      const value = localStorage.getItem(earlier.key);
      if (value === null) continue;
      const words = earlier.words;
      if (localStorage.getItem(earlier.now) === null) {
        localStorage.setItem(earlier.now, words && words.has(value) ? words.get(value) : value);
      }
      localStorage.removeItem(earlier.key);
    }
  } catch (err) {
    // Storage refused: nothing was kept either.
  }
}

// --- where the picture and the controls go -------------------------------------
const visible = (name) => !groups[name].hidden && groups[name].childElementCount > 0;
const overflows = (box) => box.scrollHeight > box.clientHeight + 1 || box.scrollWidth > box.clientWidth + 1;

// Puts the groups where `a` says; a column beside the picture is as wide
// as the picture at full height leaves, and not narrower than its controls
// need. Returns the height the picture gets, or -1 when something does
// not fit.
function arrange(a) {
  for (const side of ['left', 'right', 'below']) for (const name of a[side]) columns[side].append(groups[name]);
  columns.below.hidden = !a.below.some(visible);
  const width = app.clientWidth;
  const height = app.clientHeight - columns.below.offsetHeight;
  const used = a.left.some(visible) || a.right.some(visible);
  const spare = Math.floor((width - (height * program.WIDTH) / program.HEIGHT) / 2);
  app.style.setProperty('--side', `${used ? Math.max(spare, MIN_COLUMN_PX) : 0}px`);
  if (used && (overflows(columns.left) || overflows(columns.right))) return -1;
  return Math.min(stage.clientHeight, (stage.clientWidth * program.HEIGHT) / program.WIDTH);
}

function layout() {
  if (!app.classList.contains('bare')) {
    let best = null;
    let bestHeight = -Infinity;
    for (const a of ARRANGEMENTS) {
      const height = arrange(a);
      if (height > bestHeight + 0.5) {
        best = a;
        bestHeight = height;
      }
    }
    if (best !== ARRANGEMENTS[ARRANGEMENTS.length - 1]) arrange(best);
    view.arrangement = best.name;
  }
  placePicture();
}

// The picture area in device pixels, the picture's rectangle in it by
// the program's view rule, and the canvas on exactly those pixels.
function placePicture() {
  if (!runtimeReady || !arranged) return;
  const ratio = window.devicePixelRatio || 1;
  const box = stage.getBoundingClientRect();
  const left = Math.round(box.left * ratio);
  const top = Math.round(box.top * ratio);
  const width = Math.round(box.right * ratio) - left;
  const height = Math.round(box.bottom * ratio) - top;
  // (The call may grow the program's memory, which replaces HEAPU8's buffer.)
  const address = Module._lumiroka_layout(width, height, fit ? 1 : 0);
  const answer = new Int32Array(HEAPU8.buffer, address, 5);
  const rect = { left: answer[0], top: answer[1], width: answer[2], height: answer[3] };
  view.rect = rect;
  view.scaled = answer[4] === 1;
  view.fit = fit;
  const css = {
    left: (left + rect.left) / ratio - box.left, top: (top + rect.top) / ratio - box.top,
    width: rect.width / ratio, height: rect.height / ratio,
  };
  view.css = { left: css.left + box.left, top: css.top + box.top, width: css.width, height: css.height };
  canvas.style.left = `${css.left}px`;
  canvas.style.top = `${css.top}px`;
  canvas.style.width = `${css.width}px`;
  canvas.style.height = `${css.height}px`;
  if (!canvas.classList.contains('placed')) {
    // Shown for the first time: now it can take the focus the page gives it at the start.
    canvas.classList.add('placed');
    const focus = document.activeElement;
    if (!focus || focus === document.body) canvas.focus();
  }
  placeStatus(css, box.width, box.height);
}

function placeStatus(picture, width, height) {
  const s = statusBox.style;
  s.left = s.right = s.top = s.bottom = s.maxWidth = '';
  const below = height - picture.top - picture.height;
  const right = width - picture.left - picture.width;
  let badge = false;
  if (below >= MARGIN_ROW_PX) {
    s.left = s.right = '0';
    s.top = `${picture.top + picture.height + 4}px`;
  } else if (picture.top >= MARGIN_ROW_PX) {
    s.left = s.right = '0';
    s.bottom = `${height - picture.top + 4}px`;
  } else if (right >= MARGIN_COLUMN_PX) {
    s.left = `${picture.left + picture.width + 8}px`;
    s.maxWidth = `${right - 16}px`;
    s.top = `${picture.top + 8}px`;
  } else {
    badge = true;
    s.right = `${right + 6}px`;
    s.top = `${picture.top + (picture.height * TITLE_ROWS) / program.HEIGHT + 4}px`;
    s.maxWidth = `${picture.width * 0.75}px`;
  }
  const wasBadge = statusBox.classList.contains('badge');
  statusBox.classList.toggle('badge', badge);
  if (badge !== wasBadge) showWords();
}

// --- the badge's words and its mark -------------------------------------------------
let wordsTimer = null;

// The status in words again; over the picture only for a while.
function showWords() {
  clearTimeout(wordsTimer);
  statusBox.classList.remove('shrunk');
  if (statusBox.classList.contains('badge')) {
    wordsTimer = setTimeout(() => statusBox.classList.add('shrunk'), WORDS_MS);
  }
}

// --- what the page says ----------------------------------------------------------
const timers = {};

const sayings = {};  // by slot: what it shows, as a function of the page's words

// Shows `what` in the status slot `id` (paused, saved, message;
// the recorder writes recording-status itself), for `ms` or until changed;
// an empty text takes it away. `what` is a text, or a function that makes
// it in the page's language: a switch of language says it anew.
function say(id, what, ms = 0) {
  const slot = el(id);
  clearTimeout(timers[id]);
  sayings[id] = typeof what === 'function' ? what : () => what;
  const shown = sayings[id]();
  slot.textContent = shown;
  slot.hidden = !shown;
  if (shown && ms) timers[id] = setTimeout(() => say(id, ''), ms);
  if (shown) showWords();
  showState();
}

function sayAgain() {
  for (const id of Object.keys(sayings)) el(id).textContent = sayings[id]();
}

// The page's title names the lasting states: paused, recording; so does
// the badge's mark.
function showState() {
  const states = [];
  const marks = [];
  if (program.clock.paused) {
    states.push(W.Paused);
    marks.push(MARKS.paused);
  }
  if (window.lumiroka.recording) {
    states.push(W.Recording);
    marks.push(MARKS.recording);
  }
  document.title = [pageTitle, ...states].join(' – ');
  mark.textContent = marks.join(' ');
  mark.title = states.join(', ');
}

// --- controls --------------------------------------------------------------
const isFullScreen = () => Boolean(document.fullscreenElement || document.webkitFullscreenElement);

function toggleFullScreen() {
  if (isFullScreen()) {
    (document.exitFullscreen || document.webkitExitFullscreen).call(document);
  } else {
    const request = app.requestFullscreen || app.webkitRequestFullscreen;
    if (request) Promise.resolve(request.call(app)).catch(() => {});
  }
}

// In full screen the controls stay out of the picture's way until called.
function onFullScreenChange() {
  clearTimeout(revealTimer);
  app.classList.toggle('bare', isFullScreen());
  layout();
  say('mode', isFullScreen() ? () => W.FullScreen : '', MODE_MS);
}

function revealControls() {
  clearTimeout(revealTimer);
  revealTimer = setTimeout(() => {
    if (!isFullScreen()) return;
    if (onControls(document.activeElement || document.body)) {
      revealControls();
      return;
    }
    app.classList.add('bare');
    layout();
  }, REVEAL_MS);
  if (app.classList.contains('bare')) {
    app.classList.remove('bare');
    layout();
  }
}

const onControls = (target) => Boolean(target.closest && target.closest('#left, #right, #below'));

function onPointerMove(e) {
  if (statusBox.classList.contains('shrunk')) showWords();
  if (!isFullScreen()) return;
  if (app.classList.contains('bare') ? e.clientY >= window.innerHeight - EDGE_PX : onControls(e.target)) {
    revealControls();
  }
}

function onPointerDown(e) {
  program.sound.unlock();
  if (!isFullScreen()) return;
  if (!app.classList.contains('bare')) {
    if (onControls(e.target)) revealControls();
    return;
  }
  const c = view.css;
  const onPicture = c && e.clientX >= c.left && e.clientX < c.left + c.width && e.clientY >= c.top &&
    e.clientY < c.top + c.height;
  if (!onPicture) revealControls();
}

function showScreenKeys(show) {
  groups.keysA.hidden = !show;
  groups.keysB.hidden = !show;
  buttons['screen-keys'].setAttribute('aria-pressed', String(show));
}

function toggleScreenKeys() {
  showScreenKeys(groups.keysA.hidden);
  layout();
}

// The keyboard of a phone or tablet opens for a focused text field. The
// button keeps the focus there instead of handing it back to the picture.
function openDeviceKeyboard() {
  deviceKeyboardOpen = true;
  deviceInput.tabIndex = 0;
  buttons.keyboard.setAttribute('aria-pressed', 'true');
  deviceInput.focus();
  return true;
}

function closeDeviceKeyboard() {
  deviceKeyboardOpen = false;
  deviceInput.tabIndex = -1;
  buttons.keyboard.setAttribute('aria-pressed', 'false');
}

function toggleScale() {
  fit = !fit;
  remember(STORE.scale, fit ? 'fit' : 'whole-pixels');
  updateControls();
  layout();
  say('mode', () => (fit ? W.Fit : W.WholePixels), MODE_MS);
}

// One size larger with each press, after the largest the smallest; with
// Shift one smaller.
function nextCaptureScale(smaller) {
  const count = CAPTURE_SCALES.max - CAPTURE_SCALES.min + 1;
  captureScale = CAPTURE_SCALES.min + ((captureScale - CAPTURE_SCALES.min + (smaller ? count - 1 : 1)) % count);
  remember(STORE.capture, String(captureScale));
  updateControls();
}

function toggleSound() {
  muted = !muted;
  remember(STORE.sound, muted ? 'off' : 'on');
  program.sound.setMuted(muted);
  updateControls();
  say('mode', () => (muted ? W.SoundOff : W.SoundOn), MODE_MS);
}

// Pause and Schritt (on to the next picture, or by one tick) are the
// program's: it says when it pauses or goes on (pausedChanged).
function togglePause() {
  program.togglePause();
}

function step(oneTick) {
  program.step(oneTick);
}

// Paused: the status says so, with the keys to go on, and the page's
// title as the desktop window's does; the Pause button shows it pressed.
function pausedChanged(paused) {
  buttons.pause.setAttribute('aria-pressed', String(paused));
  say('paused', paused ? () => `${W.Paused} – ${W.PausedKeys}` : '');
}

// The name of a picture or recording saved at `date`, by its local time:
// the program's (lumiroka-YYYYMMDD-HHMMSS) with `extension`.
function captureName(date, extension) {
  const stem = UTF8ToString(Module._lumiroka_capture_name(date.getFullYear(), date.getMonth() + 1, date.getDate(),
    date.getHours(), date.getMinutes(), date.getSeconds()));
  return `${stem}.${extension}`;
}

// The program's picture in whole pixels, each of its pixels a square of
// the chosen size (captureScale), as a download: never the page's view of
// it, nor what the page says over it.
function savePicture() {
  const image = program.picture();
  if (!image) return;
  const scale = captureScale;
  const copy = document.createElement('canvas');
  copy.width = program.WIDTH * scale;
  copy.height = program.HEIGHT * scale;
  const context = copy.getContext('2d', { alpha: false });
  context.imageSmoothingEnabled = false;
  const shown = document.createElement('canvas');
  shown.width = program.WIDTH;
  shown.height = program.HEIGHT;
  shown.getContext('2d').putImageData(image, 0, 0);
  context.drawImage(shown, 0, 0, copy.width, copy.height);
  const name = captureName(new Date(), 'png');
  copy.toBlob((blob) => {
    if (!blob) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    say('saved', () => text('Saved', { file: name }), MESSAGE_MS);
  }, 'image/png');
}

// A button that does `onPress`. Clicked or tapped, it gives the keyboard
// focus back to the picture, so that the program has the keys again;
// pressed with Enter or Space (a click of detail 0), the focus stays on
// it, for the next Tab. `onPress` returns true when it moved the focus
// itself.
function makeButton(label, title, onPress) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = label;
  if (title) button.title = title;
  button.addEventListener('click', (e) => {
    e.preventDefault();
    program.sound.unlock();
    if (onPress(e) !== true && e.detail > 0) canvas.focus();
  });
  return button;
}

function updateControls() {
  for (const c of CONTROLS.flat()) {
    const button = buttons[c.id];
    if (!button) continue;
    button.textContent = c.label();
    button.title = c.title();
  }
}

// --- the page's language -----------------------------------------------------------
// Every word of the page in the language chosen.
function useLanguage(code) {
  language = code;
  W = pageWords[code];
  document.documentElement.lang = code;
  pageTitle = code === written.language && written.title ? written.title : W.Title;
  updateControls();
  for (const k of keyTitles) k.button.title = W[k.word];
  for (const other of LANGUAGES) buttons.languages[other].setAttribute('aria-pressed', String(other === code));
  el('ended').firstElementChild.textContent = W.Ended;
  el('restart').textContent = W.Restart;
  deviceInput.setAttribute('aria-label', W.DeviceInput);
  const description = document.querySelector('meta[name="description"]');
  if (description) description.content = W.Description;
  sayAgain();
  showState();
  if (a11y) a11y.useWords();
  if (recorder) recorder.useWords();
}

// The switch: the page and the program in the other language, the
// program from its menu; remembered, and put into a ?lang= or #lang= of
// the address, so that a reload keeps it.
function switchLanguage(code) {
  if (code === language) return;
  loadLanguage(code).then(() => changeLanguage(code), () => languageNotLoaded(code));
}

function changeLanguage(code) {
  if (code === language) return;
  remember(STORE.language, code);
  const url = new URL(window.location.href);
  const inQuery = url.searchParams.has('lang');
  if (inQuery) url.searchParams.set('lang', code);
  const parts = url.hash.slice(1).split('&');
  const inFragment = parts.some((p) => p.startsWith(LANG_PARAMETER));
  if (inFragment) url.hash = parts.map((p) => (p.startsWith(LANG_PARAMETER) ? LANG_PARAMETER + code : p)).join('&');
  if (inQuery || inFragment) window.history.replaceState(window.history.state, '', url.href);
  useLanguage(code);
  linkText = '';
  say('message', '');
  layout();
  startProgramAgain();
}

// "DE | EN | ES | FR": each language by its code, so that the switch stays
// as narrow as the buttons beside it however many languages there are;
// screen readers and the tooltip name it in itself.
function buildLanguageSwitch() {
  const group = document.createElement('span');
  group.className = 'languages';
  buttons.languages = {};
  LANGUAGES.forEach((code, i) => {
    if (i > 0) {
      const bar = document.createElement('span');
      bar.textContent = '|';
      bar.setAttribute('aria-hidden', 'true');
      group.append(bar);
    }
    const words = pageWords[code];
    const label = code.replace('_', '-').toUpperCase();
    const button = makeButton(label, words.LanguageTitle, () => switchLanguage(code));
    // The name a screen reader says starts with the code that shows (as
    // voice control users say it), then the language's own name.
    button.setAttribute('aria-label', `${label} (${words.Language})`);
    button.id = `language-${code}`;
    button.lang = code;
    buttons.languages[code] = button;
    group.append(button);
  });
  groups.controlsA.append(group);
}

const touchScreen = () => window.matchMedia('(pointer: coarse)').matches;

function buildControls() {
  CONTROLS.forEach((list, i) => {
    const group = document.createElement('div');
    group.className = 'controls';
    for (const c of list) {
      const button = makeButton(c.label(), c.title(), c.run);
      button.id = c.id;
      if (c.expands) {
        button.setAttribute('aria-controls', c.expands);
        button.setAttribute('aria-expanded', 'false');
      }
      buttons[c.id] = button;
      if (c.touchOnly) button.hidden = !touchScreen();
      if (c.narrow) button.className = 'narrow';
      group.append(button);
    }
    groups[i === 0 ? 'controlsA' : 'controlsB'] = group;
  });
}

function buildScreenKeys() {
  SCREEN_KEYS.forEach((rows, i) => {
    const group = document.createElement('div');
    group.className = 'keys';
    for (const row of rows) {
      const line = document.createElement('div');
      line.className = 'key-row';
      for (const k of row) {
        const button = makeButton(k.label || k.key, k.title && W[k.title], () => program.type(k.key));
        button.dataset.key = k.key;
        if (k.title) keyTitles.push({ button, word: k.title });
        if (k.wide) button.className = 'wide';
        line.append(button);
      }
      group.append(line);
    }
    groups[i === 0 ? 'keysA' : 'keysB'] = group;
  });
}

// --- keyboard --------------------------------------------------------------
// The program has the keys while the picture has the focus (or nothing
// has: the focus then goes to the picture, but for Tab, which moves it as
// usual), and while the device's keyboard types into its field. On the
// page's controls and in the statement, Tab, Enter, Space and the others
// are the browser's.
let deviceKeyboardOpen = false;

function programHasKeys(e) {
  const focus = document.activeElement;
  if (!focus || focus === document.body || focus === document.documentElement) {
    if (e.key === 'Tab') return false;
    canvas.focus();
    return true;
  }
  return focus === canvas || (focus === deviceInput && deviceKeyboardOpen);
}

// The page's controls in their Tab order, those that show.
const shownControls = () => [...app.querySelectorAll('#left button, #right button, #below button')]
  .filter((b) => b.offsetParent !== null);

// F6: from the picture to the first control (in full screen the controls
// come back for it), from anywhere else back to the picture.
function leaveOrReturn() {
  if (document.activeElement !== canvas) {
    canvas.focus();
    return;
  }
  if (app.classList.contains('bare')) revealControls();
  const first = shownControls()[0];
  if (first) first.focus();
}

function onKeyDown(e) {
  program.sound.unlock();
  if (e.key === LEAVE_KEY && !e.ctrlKey && !e.altKey && !e.metaKey) {
    e.preventDefault();
    if (!e.repeat) leaveOrReturn();
    return;
  }
  if (e.key === 'Escape' && a11y && a11y.statementHasFocus()) {
    e.preventDefault();
    a11y.closeStatement();
    return;
  }
  if (e.altKey && e.key === 'Enter') {
    e.preventDefault();
    if (!e.repeat) toggleFullScreen();
    return;
  }
  if (e.key === 'Pause') {
    e.preventDefault();
    if (!e.repeat) togglePause();
    return;
  }
  if (e.ctrlKey && !e.altKey && !e.metaKey && e.key === 'ArrowRight') {
    e.preventDefault();
    step(e.shiftKey);
    return;
  }
  if (!programHasKeys(e)) return;
  const token = program.tokenOfKeyDown(e);
  if (token !== null && program.type(token)) e.preventDefault();
}

// --- the device's own keyboard -------------------------------------------------
// Phones' on-screen keyboards send key-downs without a key ("Unidentified")
// and put what was typed into the focused text field, often as a word
// being composed. The field's text is compared with what it held before:
// characters taken away are Backspaces, characters added are typed (those
// the program has; the others go nowhere). The field always holds one
// blank before what is typed, so that Backspace has something to delete
// in it, and is emptied to that blank after each change outside a word
// being composed.
const FIELD_START = ' ';
let fieldText = FIELD_START;

function resetField() {
  deviceInput.value = FIELD_START;
  fieldText = FIELD_START;
}

function onDeviceInput(e) {
  const before = Array.from(fieldText);
  const after = Array.from(deviceInput.value);
  let same = 0;
  while (same < before.length && same < after.length && before[same] === after[same]) ++same;
  for (let i = same; i < before.length; ++i) program.type('BS');
  for (const ch of after.slice(same)) program.type(ch);
  if (e.isComposing) fieldText = deviceInput.value;
  else resetField();
}

// --- messages, the link and the end ----------------------------------------------
function takeLinkText() {
  const text = linkText;
  linkText = '';
  return text;
}

function takeLectureText() {
  const text = lectureText;
  lectureText = '';
  return text;
}

function readLecture() {
  return readLinkPart('lecture');
}

// What a lecture does: `screen` 0 the picture, 1 black, 2 white (the
// shown picture only; the program runs on); `lines` where it stands, in
// the margin, or in a badge over the picture for a few seconds.
function lecture(screen, lines) {
  canvas.style.filter = ['', 'brightness(0)', 'brightness(0) invert(1)'][screen] || '';
  say('lecture-status', lines, statusBox.classList.contains('badge') ? LECTURE_MS : 0);
}

// The program moved on: the next step, where the lines show.
function lectureMoved(lines) {
  const slot = el('lecture-status');
  if (!slot.hidden) slot.textContent = lines;
}

// One part of the link's fragment (`keys`, `lecture`), decoded; empty
// where there is none. "+" is a blank, as in a query string (a link typed
// by hand: #keys=8+wait+40); the key + itself is %2B.
function readLinkPart(name) {
  const part = readFragment()[name];
  if (part === null) return '';
  try {
    return decodeURIComponent(part.replace(/\+/g, ' '));
  } catch (err) {
    showLinkError(W.LinkNotEncoded);
    return '';
  }
}

// The link's keys as a script.
function readLink() {
  return readLinkPart('keys');
}

function showLinkError(message) {
  say('message', message, ERROR_MS);
}

// A slide that links into the open page (a new #keys= or #lang=): the
// program starts again with the new link, in the link's language.
function onHashChange() {
  const { lang, keys, lecture: list } = readFragment();
  const other = known(lang) && lang !== language;
  if (keys === null && list === null && !other) return;
  const follow = (changed) => {
    say('message', '');
    if (changed && lang !== language) {
      useLanguage(lang);
      layout();
    }
    linkText = readLink();
    lectureText = readLecture();
    startProgramAgain();
    if (other && !changed) languageNotLoaded(lang);
  };
  if (other) loadLanguage(lang).then(() => follow(true), () => follow(false));
  else follow(false);
}

// The program starts again: with linkText, in the page's language.
function startProgramAgain() {
  if (restart) {
    startAgain();
    return;
  }
  if (!runtimeReady) return;  // the first run takes it
  if (program.clock.paused) togglePause();
  Module._lumiroka_restart();
}

function programEnded() {
  window.lumiroka.ended = true;
  el('ended').hidden = false;
  el('restart').focus();
  return new Promise((resolve) => { restart = resolve; });
}

function startAgain() {
  el('ended').hidden = true;
  say('message', '');
  canvas.focus();
  const go = restart;
  restart = null;
  if (go) go();
}

// --- start -------------------------------------------------------------------
function start() {
  program.onPausedChanged(pausedChanged);
  program.screen.attach(canvas);
  program.sound.setMuted(muted);
  buildControls();
  buildLanguageSwitch();
  buildScreenKeys();
  // Tablets and phones have no keyboard: there the keys show at once.
  showScreenKeys(touchScreen());
  linkText = readLink();
  lectureText = readLecture();
  el('restart').addEventListener('click', startAgain);
  mark.addEventListener('click', showWords);
  window.addEventListener('keydown', onKeyDown);
  resetField();
  deviceInput.addEventListener('input', onDeviceInput);
  deviceInput.addEventListener('compositionend', resetField);
  deviceInput.addEventListener('blur', closeDeviceKeyboard);
  window.addEventListener('resize', layout);
  window.addEventListener('hashchange', onHashChange);
  document.addEventListener('fullscreenchange', onFullScreenChange);
  document.addEventListener('webkitfullscreenchange', onFullScreenChange);
  document.addEventListener('pointerdown', onPointerDown);
  document.addEventListener('pointermove', onPointerMove);
  document.addEventListener('click', (e) => {
    program.sound.unlock();
    if (!e.target.closest('button, a, #accessibility')) canvas.focus();
  });
  // Some engines let sound start only at the end of a tap, not at its start.
  document.addEventListener('touchend', () => program.sound.unlock());
  // A control that has the focus in full screen keeps the controls shown.
  for (const column of Object.values(columns)) column.addEventListener('focusin', () => {
    if (isFullScreen()) revealControls();
  });
  // The picture's size comes from the program's view rule: it is known
  // once the program's code is loaded, before its first picture.
  const before = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = () => {
    runtimeReady = true;
    if (arranged) placePicture();
    if (before) before();
  };
  // The page shows once it has its words, in German at once.
  if (language === LANGUAGES[0]) showPage();
  else firstLanguage = firstLanguage.then(showPage);
}

// The page in its first language, arranged: then it shows.
let arranged = false;
function showPage() {
  useLanguage(language);
  arranged = true;
  layout();
  app.classList.add('ready');
  window.focus();
  canvas.focus();
}

// The program's texts of `code` (null for none: it speaks German then),
// once the page speaks it or has given up on it.
function textsOf(code) {
  return firstLanguage.then(() => (code === language ? languageTexts[code] || null : null));
}

// What screen readers get (a11y.mjs), which takes its place on the page
// after it: its words follow the page's language, and the page's keys open
// and close its statement.
let a11y = null;
export function attachA11y(part) {
  a11y = part;
  part.useWords();
}

// The recorder (recording.mjs), which takes its place the same way: the
// record button starts and stops it, and its status follows the language.
let recorder = null;
export function attachRecorder(part) {
  recorder = part;
  part.useWords();
}

// The page's language, its words and the scale of saved pictures.
const pageLanguage = () => language;
const currentWords = () => W;
const currentCaptureScale = () => captureScale;

start();

export {
  takeLinkText, takeLectureText, lecture, lectureMoved, showLinkError, programEnded, layout, say, showState, showWords,
  text, captureName, shownControls, pageLanguage as language, textsOf as languageTexts,
  currentWords as words,
  currentCaptureScale as captureScale, LEAVE_KEY,
};
