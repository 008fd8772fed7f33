// The page's Aufnahme: records what the program shows, from one press to the
// next, into an animated GIF and WebP, offered as downloads named
// lumiroka-YYYYMMDD-HHMMSS.gif / .webp (the start's local time). The program
// (recording.cpp) decides which pictures belong to the recording on its own
// time line; here they go to the recorder, a worker with a wasm module of its
// own (recorder.cpp), which the page loads only when the first recording
// starts: from recorder.js beside the page, or, in the single-file page, from
// the copy embedded in it (a script element the browser does not run).
import * as page from './page.mjs';
import * as program from './program.mjs';


const PICTURE_BYTES = program.WIDTH * program.HEIGHT;

const record = program.record;
record.recorderLoaded = false;
record.recordings = [];  // {fromTick, endTick, name, gifBytes, webpBytes, pictures, errors}
record.recording = null; // the one running: {fromTick, pictures}

let worker = null;
let workerError = '';
let running = null;      // {fromTick, started (Date), pictures}
let finishing = [];      // recordings written by the worker, oldest first
let lengthCheck = null;
// The page's words, in its language.
const word = (name, values) => page.text(name, values);


// --- what the page shows ------------------------------------------------------
function statusLine() {
  let line = document.getElementById('recording-status');
  if (!line) {
    line = document.createElement('span');
    line.id = 'recording-status';
    line.setAttribute('role', 'status');
    const button = document.getElementById('record');
    if (button) button.after(line);
    else document.body.append(line);
  }
  return line;
}

// `what` makes the text in the page's language, `link` (where given) the
// WebP link beside it; a switch of language says them anew (useWords).
// The running time's count is no news: it leaves a badge shrunk.
let saying = null;
function say(what, link = null, news = true) {
  saying = { what: typeof what === 'function' ? what : () => what, link };
  useWords();
  page.showState();
  if (news) page.showWords();
}

function useWords() {
  if (!saying) return;
  const line = statusLine();
  line.textContent = saying.what();
  if (saying.link) {
    saying.link.element.textContent = saying.link.text();
    line.append(' ', saying.link.element);
  }
}

// m:ss of program time since the recording started.
function runningTime(fromTick) {
  const seconds = Math.floor((program.clock.ticks() - fromTick) / (program.clock.ticksPerMs * 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

function pressed(on) {
  const button = document.getElementById('record');
  if (button) button.setAttribute('aria-pressed', String(on));
}

function download(bytes, name, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  return link;
}

// --- the worker -----------------------------------------------------------------
function loadRecorder() {
  const embedded = document.getElementById('lumiroka-recorder');
  let url = 'recorder.js';
  if (embedded) url = URL.createObjectURL(new Blob([embedded.textContent], { type: 'text/javascript' }));
  const w = new Worker(url);
  record.recorderLoaded = true;
  w.onmessage = (e) => written(e.data);
  w.onerror = (e) => {
    e.preventDefault();
    failed(e.message || word('RecorderNotLoaded'));
  };
  return w;
}

function failed(message) {
  workerError = message;
  worker = null;
  for (const r of finishing.splice(0)) r.errors = message;
  if (!running) say(() => word('RecordingNotSaved', { reason: message }));
}

function written(message) {
  if (message.type === 'failed') {
    failed(message.message);
    return;
  }
  const r = finishing.shift();
  if (!r) return;
  r.errors = message.errors;
  r.gifBytes = message.gif ? message.gif.length : 0;
  r.webpBytes = message.webp ? message.webp.length : 0;
  record.recordings.push(r.summary());
  if (!message.gif) {
    say(() => word('RecordingNotSaved', { reason: message.errors.replace(/\n/g, ' ').trim() }));
    return;
  }
  const gif = download(message.gif, page.captureName(r.started, 'gif'), 'image/gif');
  document.body.append(gif);
  gif.click();
  gif.remove();
  let webp = null;
  if (message.webp) {
    const size = Math.ceil(message.webp.length / 1024);
    webp = { element: download(message.webp, page.captureName(r.started, 'webp'), 'image/webp'),
      text: () => word('AlsoWebp', { size }) };
    webp.element.id = 'recording-webp';
  }
  if (!running) say(() => word('Saved', { file: gif.download }), webp);
}

// --- the program's side (recording.cpp) --------------------------------------------
// The program stops a recording at its longest length (as on the
// desktop), `untilTick`, where the page's clock then says so.
function starts(fromTick, untilTick) {
  if (!worker && !workerError) worker = loadRecorder();
  running = {
    fromTick, endTick: null, started: new Date(), pictures: 0, errors: '', gifBytes: 0, webpBytes: 0,
    summary() {
      const { fromTick: f, endTick: e, pictures, errors, gifBytes, webpBytes } = this;
      const name = page.captureName(this.started, 'gif');
      return { fromTick: f, endTick: e, pictures, errors, gifBytes, webpBytes, name };
    },
  };
  record.recording = { fromTick, pictures: 0 };
  if (worker) worker.postMessage({ type: 'start', fromTick, scale: page.captureScale() });
  pressed(true);
  say(() => word('Recording'));
  lengthCheck = setInterval(() => {
    if (running && program.clock.ticks() >= untilTick) toggle();
    else if (running) {
      const time = runningTime(running.fromTick);
      say(() => `${word('Recording')} ${time}`, null, false);
    }
  }, 1000);
}

// The picture's colour indices are copied out of the program's memory at
// once: the program goes on drawing into them.
function picture(address, background, tick) {
  if (!running) return;
  ++running.pictures;
  ++record.recording.pictures;
  if (!worker) return;
  const indices = HEAPU8.slice(address, address + PICTURE_BYTES);
  worker.postMessage({ type: 'frame', indices: indices.buffer, background, tick }, [indices.buffer]);
}

function ends(tick) {
  const r = running;
  if (!r) return;
  running = null;
  record.recording = null;
  clearInterval(lengthCheck);
  r.endTick = tick;
  pressed(false);
  if (!worker) {
    r.errors = workerError;
    record.recordings.push(r.summary());
    say(() => word('RecordingNotSaved', { reason: workerError }));
    return;
  }
  finishing.push(r);
  worker.postMessage({ type: 'finish', tick });
  say(() => word('RecordingFinishing'));
}

// --- the button -------------------------------------------------------------------
// Starts a recording, or stops the one running (it is written when the
// program's time has passed the press).
function toggle() {
  if (record.ended || !Module.calledRun) return;
  Module._lumiroka_record();
}

page.attachRecorder({ toggle, useWords });

export { toggle, starts, picture, ends, useWords };
