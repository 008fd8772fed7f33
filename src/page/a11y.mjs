// What a screen reader gets of the picture, taken from the texts the program
// draws (the same stream as lumiroka-render --texts), each known by its
// catalogue entry's name, so alike in every language: the canvas is an image
// labelled with the current screen's title (its Title entry), a polite live
// region announces each new screen, the texts a screen puts up later (help
// pages, colour page, quit question, input hints, the closing texts) and the
// "name = value" results a screen shows (scene 8's r, SWR, Urück, Umax,
// Umin), and the screen's texts row by row are the canvas's description. The
// accessibility statement opens behind its button. The words are the page's,
// in its language (page.text).
import * as page from './page.mjs';
import { record } from './program.mjs';


const PAGE_ROWS = 4;        // rows of texts that make a new page over what stood there
const LINE_GAP = 24;        // at most this far apart (pixels), rows are lines of one page
const QUIET_MS = 120;       // a batch of texts ends when the program drew none for this long
const SIDE_X = 560;         // texts that stand alone right of this (the menu's "Auswahl ?") are a column of their own
const LEAVE_KEY = page.LEAVE_KEY;
const word = page.text;

const canvas = document.getElementById('screen');
const app = document.getElementById('lumiroka');

const region = document.createElement('p');
region.id = 'announcement';
region.className = 'spoken';
region.setAttribute('role', 'status');
region.setAttribute('aria-live', 'polite');
const description = document.createElement('div');
description.id = 'picture-texts';
description.hidden = true;
app.append(region, description);
canvas.setAttribute('role', 'img');
canvas.setAttribute('aria-label', word('Picture'));
canvas.setAttribute('aria-describedby', 'picture-texts');
canvas.setAttribute('aria-keyshortcuts', LEAVE_KEY);

record.announcements = [];

// The texts on the current screen, by "y x" of where they stand.
let shown = new Map();
let batch = [];
let timer = null;
let lastTick = -1;
let said = '';
let repeat = false;
let title = null;  // the current screen's title

// Code page glyphs below 32 (arrows, the RETURN symbol's parts) are no words.
// (The build's JS optimizer reads no Unicode property classes.)
const clean = (text) => text.replace(/[\u0000-\u001f]/g, ' ').replace(/\s+/g, ' ').trim();
const titleOf = (text) => clean(text.replace(/^[\s>]+/, '').replace(/[\s<]+$/, ''));
// A screen's title is its Title entry ("Menu.Title", "Standing.Title2").
const isTitle = (t) => /^[A-Za-z]+\.Title/.test(t.name);
// Entries a scene draws again with every picture of a run: the labels that
// travel with the waves, scene 8's description line.
const redrawn = (t) => /^Pair\.Label|^Mismatch\.Shown$/.test(t.name);
// A result's label: an entry with a name and "=" at its start ("r =",
// "Umax = Uhin + Urück ="); its values are the numbers the program draws
// into it, texts of no entry.
const labelOf = (t) => {
  const m = t.name && /^(\S+) =(?!=)/.exec(clean(t.text));
  return m ? m[1] : null;
};

// `name` is the text's catalogue entry (none for numbers and echoed keys).
function drawn(tick, y, x, text, name = '') {
  // A new run starts its time line at 0.
  if (tick < lastTick - 1) shown = new Map();
  lastTick = tick;
  const words = clean(text);
  if (words.length < 2) return;  // blinking marks and echoed characters
  const item = { y, x, text, name };
  batch.push(item);
  clearTimeout(timer);
  timer = setTimeout(flush, QUIET_MS);
}

// The rows of `items`, top to bottom, each its texts left to right.
function rows(items) {
  const byRow = new Map();
  for (const t of items) {
    if (!byRow.has(t.y)) byRow.set(t.y, []);
    byRow.get(t.y).push(t);
  }
  return [...byRow.keys()].sort((a, b) => a - b)
    .map((y) => byRow.get(y).sort((a, b) => a.x - b.x).map((t) => clean(t.text)).join(' '));
}

// The top and bottom row of each run of at least PAGE_ROWS rows of
// `items` that follow each other as the lines of a page do.
function pages(items) {
  const ys = [...new Set(items.map((t) => t.y))].sort((a, b) => a - b);
  const found = [];
  for (let i = 0, start = 0; i < ys.length; ++i) {
    if (i + 1 < ys.length && ys[i + 1] - ys[i] <= LINE_GAP) continue;
    if (i - start + 1 >= PAGE_ROWS) found.push({ top: ys[start], bottom: ys[i] });
    start = i + 1;
  }
  return found;
}

// The screen's texts row by row; those that stand alone at its right
// edge (the menu's prompt beside the entries) as one line after them,
// not between the rows they stand beside.
function describe(items) {
  const mainRows = new Set(items.filter((t) => t.x < SIDE_X).map((t) => t.y));
  const side = items.filter((t) => t.x >= SIDE_X && !mainRows.has(t.y));
  const lines = rows(items.filter((t) => !side.includes(t)));
  if (side.length) lines.push(rows(side).join(' '));
  return lines.join('\n');
}

// "name = value" for each value of the batch that stands right of a label
// in its row, the rightmost value of each label, in the order drawn.
function results(items) {
  const labels = [...shown.values(), ...items].filter(labelOf);
  const found = new Map();
  for (const t of items) {
    if (t.name) continue;
    let label = null;
    for (const l of labels) if (l.y === t.y && l.x < t.x && (!label || l.x > label.x)) label = l;
    if (!label) continue;
    const key = `${label.y} ${label.x}`;
    const previous = found.get(key);
    if (previous && previous.x > t.x) continue;
    found.delete(key);
    const value = clean(t.text).split('=').pop().trim();
    if (value) found.set(key, { x: t.x, text: `${labelOf(label)} = ${value}` });
  }
  return [...found.values()].map((r) => r.text);
}

function flush() {
  timer = null;
  const items = batch;
  batch = [];
  const titleItem = items.find(isTitle);
  if (titleItem) shown = new Map();
  const values = titleItem ? [] : results(items);
  // The texts of the program's catalogue (numbers, glyphs and echoed
  // characters are of none). A page drawn anew (help, colours, closing
  // texts) covers what stood between its lines; a line of input hints
  // does not.
  const texts = items.filter((t) => t.name && !redrawn(t));
  if (!values.length) {
    for (const page of pages(texts)) {
      for (const key of [...shown.keys()]) {
        const y = shown.get(key).y;
        if (y >= page.top && y <= page.bottom) shown.delete(key);
      }
    }
  }
  for (const t of items) shown.set(`${t.y} ${t.x}`, t);

  let message;
  if (titleItem) {
    message = titleOf(titleItem.text);
    showTitle(message);
  } else {
    message = values.length ? values.join(', ') : rows(texts).join(' ');
  }
  description.textContent = describe([...shown.values()]);
  if (message) announce(message);
}

function showTitle(screen) {
  title = screen;
  canvas.setAttribute('aria-label', title === null ? word('Picture') : word('PictureOf', { title }));
}

// The same text again (the menu after a scene) is announced again: a
// changed text is what a live region reads.
function announce(message) {
  repeat = message === said ? !repeat : false;
  said = message;
  region.textContent = repeat ? `${message}\u00a0` : message;
  record.announcements.push(message);
}

// --- the statement on the page ------------------------------------------------
// Opened and closed by its button among the page's controls (or Escape
// in it); closed, it gives the focus back to where it was: the button
// when it was pressed by keyboard, else the picture.
const STATEMENT = ['Accessibility', 'StatementReader', 'StatementKeyboard', 'StatementContrast', 'StatementMotion'];
const statement = document.createElement('section');
statement.id = 'accessibility';
statement.hidden = true;
statement.setAttribute('aria-labelledby', 'accessibility-title');
const lines = STATEMENT.map((name, i) => {
  const line = document.createElement(i === 0 ? 'h2' : 'p');
  if (i === 0) line.id = 'accessibility-title';
  statement.append(line);
  return line;
});
const close = document.createElement('button');
close.type = 'button';
statement.append(close);
(document.getElementById('stage') || app).append(statement);
const toggle = () => document.getElementById('accessibility-button');
let returnFocus = canvas;

// The statement and its button in the page's language, and the picture's label.
function useWords() {
  STATEMENT.forEach((name, i) => { lines[i].textContent = word(name, { key: LEAVE_KEY }); });
  close.textContent = word('Close');
  showTitle(title);
}

function show(open) {
  statement.hidden = !open;
  if (toggle()) toggle().setAttribute('aria-expanded', String(open));
  (open ? close : returnFocus).focus();
}

function toggleStatement(e) {
  if (statement.hidden) returnFocus = e && e.detail === 0 && toggle() ? toggle() : canvas;
  show(statement.hidden);
  return true;
}
const closeStatement = () => show(false);
close.addEventListener('click', (e) => {
  if (e.detail > 0) returnFocus = canvas;
  closeStatement();
});
const statementHasFocus = () => !statement.hidden && statement.contains(document.activeElement);
page.attachA11y({ useWords, toggleStatement, closeStatement, statementHasFocus });

export { drawn };
