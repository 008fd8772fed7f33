// The browser half of the web backend (web_backend.cpp): the tick clock, the
// keyboard, the canvas element and the tones. What it hands the program and
// what the program showed and played are kept in `window.lumiroka` for the
// page's tests and measurements.

export const WIDTH = 640;
export const HEIGHT = 480;
// How many presents `window.lumiroka.frames` keeps, newest last.
const FRAME_LOG = 256;
const TONE_VOLUME = 0.12;
// Each tone fades in and out over this long, so it does not click.
const TONE_RAMP_S = 0.001;
// Tones kept for an audio context that is not running yet are played
// late by at most this much.
const LATE_S = 3;

// The program's code, compiled while the page loads (index.html starts
// it); without that (the single file), the loader compiles it itself.
if (Module.compiling) {
  Module.instantiateWasm = (imports, receive) => {
    Module.compiling.then((module) => WebAssembly.instantiate(module, imports))
      .then((instance) => receive(instance), (reason) => abort(reason));
    return {};
  };
}

export const record = {
  runs: 0,
  ended: false,
  keys: [],          // {tick, token}: the keys typed in this run, as lumiroka-render
                     // tokens, at their ticks on the program's time line
  tones: [],         // {startTick, hz, ticks}: the tones of this run
  sounded: 0,        // how many of them were handed to Web Audio
  played: 0,         // how many of those the audio clock has played to their end
  skipped: 0,        // tones over too long before the audio context ran
  lateTicks: 0,      // how late the kept tones were played
  toneLateMs: [],    // for each tone handed to Web Audio: how long after its tick it is heard
                     // (its place on the audio clock and the output's latency)
  frames: [],        // {ms, tick, real, drawMs}: the last presents of this run: when, at
                     // which tick of the program's time and of the page's clock, and
                     // how long the program drew since its last wait
  presents: 0,
  firstFrameMs: null,  // performance.now() of the first present after the page opened
  mainStartMs: null,   // and of the program's start
};
window.lumiroka = record;

// --- clock -----------------------------------------------------------------
// The page's real clock and its timer. Real tick 0 is the start of a run; a
// tick is 1 / ticksPerSecond s on performance.now. The program keeps its
// time line over it (script/program_time.h), and with it the user's pause
// and steps and the keys typed meanwhile: it reads this clock, sleeps on
// it, and says when it pauses or goes on. ticks() asks it for the time its
// waits stand on, for the page's records and tones.
// Who follows the program's pauses (the page's status and Pause button).
let pausedListener = null;
export function onPausedChanged(listener) {
  pausedListener = listener;
}

export const clock = {
  ticksPerMs: 18.2064819 / 1000,
  originMs: 0,
  paused: false,     // as the program last said
  pending: null,     // ends the wait in progress
  wokeMs: 0,         // when the last wait ended
  start(ticksPerSecond) {
    this.ticksPerMs = ticksPerSecond / 1000;
    this.originMs = performance.now();
    this.pausedChanged(false);
  },
  realTicks() {
    return (performance.now() - this.originMs) * this.ticksPerMs;
  },
  ticks() {
    const ticks = Module.calledRun ? Module._lumiroka_ticks() : -1;
    return ticks >= 0 ? ticks : this.realTicks();
  },
  // How long until the program's clock reaches `tick`, while it runs.
  msUntil(tick) {
    return (tick - this.ticks()) / this.ticksPerMs;
  },
  msUntilReal(realTick) {
    return this.originMs + realTick / this.ticksPerMs - performance.now();
  },
  pausedChanged(paused) {
    if (paused === this.paused) return;
    this.paused = paused;
    if (paused) sound.pause();
    else sound.resume();
    if (pausedListener) pausedListener(paused);
  },
  // Resolves when the real clock reaches `untilReal` (never, for
  // infinity), or at wakeUp. Waits end on the tick asked (absolute
  // boundaries), by a timer, never by spinning for long.
  wait(untilReal) {
    return new Promise((resolve) => {
      const finish = () => {
        if (this.pending !== finish) return;
        this.pending = null;
        this.wokeMs = performance.now();
        resolve();
      };
      // A wait for less than a millisecond (an empty key poll) ends by a
      // timer too, a little late rather than by many turns of the event
      // loop; a longer one ends on its tick.
      const precise = this.msUntilReal(untilReal) >= 1;
      const step = () => {
        if (this.pending !== finish) return;
        if (this.realTicks() < untilReal) {
          later(step, this.msUntilReal(untilReal), precise);
          return;
        }
        finish();
      };
      this.pending = finish;
      // Even a wait whose tick has passed gives the browser its turn, so
      // that typed keys reach the program.
      later(step, this.msUntilReal(untilReal), precise);
    });
  },
  wakeUp() {
    if (this.pending) this.pending();
  },
};

// A zero-delay turn of the event loop (a timer chain would be clamped to
// 4 ms), or a timer; none for an endless wait. Timers count whole
// milliseconds and fire a little after their time: one set for the whole
// milliseconds left ends just before or just after the tick, and the turns
// of the event loop that follow end a precise wait within a few hundredths
// of a millisecond of it.
const channel = new MessageChannel();
let channelTasks = [];
channel.port1.onmessage = () => {
  const tasks = channelTasks;
  channelTasks = [];
  for (const task of tasks) task();
};
function later(task, ms, precise) {
  if (ms === Infinity) return;
  if (ms <= 0 || (ms < 1 && precise)) {
    channelTasks.push(task);
    channel.port2.postMessage(0);
  } else {
    setTimeout(task, Math.max(1, Math.floor(ms)));
  }
}

// --- keys ------------------------------------------------------------------
// The keys without a character, by KeyboardEvent.key, as lumiroka-render
// tokens: the program's table of named keys hands them over as it starts
// (script/named_keys.h; F5, F11 and F12 are not in it: they stay the
// browser's). Until then no key is the program's anyway.
const NAMED_KEYS = new Map();
export function useNamedKeys(table) {
  NAMED_KEYS.clear();
  for (const line of table.split('\n')) {
    const tab = line.indexOf('\t');
    if (tab > 0) NAMED_KEYS.set(line.slice(0, tab), line.slice(tab + 1));
  }
}

// The token of a key-down, or null when it is not the program's: browser
// shortcuts (Ctrl or Cmd; Ctrl with Alt is AltGr and types a character),
// dead keys (the composed character follows) and keys of no meaning.
export function tokenOfKeyDown(e) {
  if (e.metaKey || (e.ctrlKey && !e.altKey) || e.isComposing) return null;
  if (NAMED_KEYS.has(e.key)) return NAMED_KEYS.get(e.key);
  const chars = Array.from(e.key);
  return chars.length === 1 ? e.key : null;
}

// What the backend's type answers for a key the program has not (the
// browser keeps it).
const NOT_TAKEN = -1;

// Hands a key to the program; false when the program has no such key.
// During a pause the program keeps it for the pause's end.
export function type(token) {
  if (record.ended || !Module.calledRun) return false;
  // Plain calls: the program is suspended in a wait, and ccall would wait
  // for it to finish.
  const size = lengthBytesUTF8(token) + 1;
  const address = _malloc(size);
  stringToUTF8(token, address, size);
  const answer = Module._lumiroka_type(address);
  _free(address);
  return answer !== NOT_TAKEN;
}

// A key typed on the page joined the program's time line.
export function keyJoined(tick, token) {
  record.keys.push({ tick, token });
}

// The page's Pause and Schritt (with `oneTick`, Shift+Schritt): the
// program's clock is the program's to hold.
export function togglePause() {
  if (Module.calledRun) Module._lumiroka_pause();
}
export function step(oneTick) {
  if (Module.calledRun) Module._lumiroka_step(oneTick ? 1 : 0);
}

// --- picture -----------------------------------------------------------------
export const screen = {
  canvas: null,
  context: null,
  image: null,
  attach(canvas) {
    this.canvas = canvas;
    // A desynchronized canvas reaches the screen without a full frame of
    // the page's compositor: half the CPU of each picture shown (measured
    // in chromium without a GPU); other browsers may ignore the hint.
    this.context = canvas.getContext('2d', { alpha: false, desynchronized: true });
  },
  // The RGBA picture of `fullWidth` x `fullHeight` pixels in the program's
  // memory at `address` (page_view.h), of which only the rectangle given
  // changed; the canvas is made that size first. `tick` is the program's
  // time of the picture, negative for the same picture drawn anew at
  // another size.
  show(address, fullWidth, fullHeight, x, y, width, height, tick) {
    const canvas = this.canvas;
    if (canvas.width !== fullWidth || canvas.height !== fullHeight) {
      canvas.width = fullWidth;
      canvas.height = fullHeight;
    }
    const image = this.image;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== address ||
        image.width !== fullWidth || image.height !== fullHeight) {
      this.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, address, fullWidth * fullHeight * 4),
        fullWidth, fullHeight);
    }
    this.context.putImageData(this.image, 0, 0, x, y, width, height);
    if (tick < 0) return;
    const ms = performance.now();
    if (record.firstFrameMs === null) {
      record.firstFrameMs = ms;
      for (const task of firstPictureTasks.splice(0)) setTimeout(task, 0);
    }
    ++record.presents;
    record.frames.push({ ms, tick, real: clock.ticks(), drawMs: ms - clock.wokeMs });
    if (record.frames.length > FRAME_LOG) record.frames.splice(0, record.frames.length - FRAME_LOG);
  },
};

// What the page does once the program has shown its first picture: `task`
// runs in a task of its own after it (at once, if it was shown already).
const firstPictureTasks = [];
export function afterFirstPicture(task) {
  if (record.firstFrameMs === null) firstPictureTasks.push(task);
  else setTimeout(task, 0);
}

// The program's 640 x 480 picture as last shown, RGBA: what Bild speichern
// saves, never the scaled view. Null before the program runs.
export function picture() {
  if (!Module.calledRun) return null;
  const address = Module._lumiroka_picture();
  return new ImageData(new Uint8ClampedArray(HEAPU8.subarray(address, address + WIDTH * HEIGHT * 4)), WIDTH, HEIGHT);
}
record.picture = picture;

// --- sound -------------------------------------------------------------------
// Square waves on the audio clock. Browsers let a page sound only after a
// key or a click: tones before it are silent. The audio context is made
// at the first key, click or tap and resumed there, in the handler itself
// (a context made earlier would keep the sound device busy while idle).
// A context may take a while to run after that (Firefox on a sound device
// that was idle: about a second); the tones handed over meanwhile are kept
// and played from the moment it runs, in their rhythm, so that the first
// tune is not lost. Tones over for longer than LATE_S by then are
// skipped. Once it runs, each tone starts at its tick on the context's own
// clock: a tone the page hands over late (a busy page) plays what is left
// of it, one already over is not played, so that a tune keeps its rhythm.
// The program's timing is the same either way.
export const sound = {
  context: null,
  output: null,
  waiting: [],      // {hz, startTick, ticks}: tones kept until the context runs
  endTick: -1,      // where the last tone played ends on the program's time line
  endTime: 0,       // and on the audio clock
  muted: false,     // Ton aus: tones are recorded, not played
  make() {
    if (this.context) return true;
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return false;
    this.context = new AudioContextClass();
    this.connect();
    this.context.addEventListener('statechange', () => this.playWaiting());
    return true;
  },
  unlock() {
    if (!this.make()) return;
    if (this.context.state === 'suspended' && !clock.paused) {
      Promise.resolve(this.context.resume()).then(() => this.playWaiting(), () => {});
    }
  },
  connect() {
    this.output = this.context.createGain();
    this.output.gain.value = this.muted ? 0 : TONE_VOLUME;
    this.output.connect(this.context.destination);
  },
  // Silences what is playing and scheduled too.
  setMuted(muted) {
    this.muted = muted;
    if (this.output) this.output.gain.value = muted ? 0 : TONE_VOLUME;
  },
  // A new run: the tones the last one scheduled are cut off.
  cut() {
    if (!this.output) return;
    this.output.disconnect();
    this.connect();
  },
  // A pause stops the audio clock too: a tone playing holds, and so does
  // every tone already scheduled after it.
  pause() {
    if (this.context && this.context.state === 'running') this.context.suspend();
  },
  resume() {
    if (this.context && this.context.state === 'suspended') this.context.resume();
  },
  running() {
    return this.context !== null && this.context.state === 'running' && !clock.paused;
  },
  tone(hz, startTick, ticks) {
    record.tones.push({ startTick, hz, ticks });
    if (!this.context || ticks <= 0) return;
    if (this.running()) {
      this.schedule(hz, startTick, ticks);
      return;
    }
    const oldest = clock.ticks() - LATE_S * clock.ticksPerMs * 1000;
    this.waiting = this.waiting.filter((t) => t.startTick + t.ticks > oldest);
    this.waiting.push({ hz, startTick, ticks });
  },
  playWaiting() {
    if (!this.running() || this.waiting.length === 0) return;
    const now = clock.ticks();
    const oldest = now - LATE_S * clock.ticksPerMs * 1000;
    const kept = this.waiting.filter((t) => t.startTick + t.ticks > oldest);
    record.skipped += this.waiting.length - kept.length;
    this.waiting = [];
    if (kept.length === 0) return;
    const late = Math.max(0, now - kept[0].startTick);
    record.lateTicks = Math.max(record.lateTicks, late);
    for (const t of kept) this.schedule(t.hz, t.startTick + late, t.ticks, t.startTick);
  },
  schedule(hz, startTick, ticks, dueTick = startTick) {
    const ctx = this.context;
    let seconds = ticks / (clock.ticksPerMs * 1000);
    // A tone that follows the last one without a gap starts where it ends
    // on the audio clock, so a tune keeps its rhythm whatever the latency.
    const follows = Math.abs(startTick - this.endTick) < 1e-6 && this.endTime > ctx.currentTime;
    let at = follows ? this.endTime : ctx.currentTime + clock.msUntil(startTick) / 1000;
    this.endTick = startTick + ticks;
    this.endTime = at + seconds;
    if (hz < 1 || hz > 20000 || this.muted) return;  // a rest, or Ton aus
    // Handed over late: what is left of it, or nothing when it is over.
    if (at < ctx.currentTime) {
      seconds -= ctx.currentTime - at;
      at = ctx.currentTime;
      if (seconds <= TONE_RAMP_S * 2) {
        ++record.skipped;
        return;
      }
    }
    ++record.sounded;
    const due = ctx.currentTime + clock.msUntil(dueTick) / 1000;
    record.toneLateMs.push(1000 * (at - due + (ctx.outputLatency || ctx.baseLatency || 0)));
    const oscillator = ctx.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    const envelope = ctx.createGain();
    const ramp = Math.min(TONE_RAMP_S, seconds / 2);
    envelope.gain.setValueAtTime(0, at);
    envelope.gain.linearRampToValueAtTime(1, at + ramp);
    envelope.gain.setValueAtTime(1, at + seconds - ramp);
    envelope.gain.linearRampToValueAtTime(0, at + seconds);
    oscillator.connect(envelope).connect(this.output);
    // Ends only once the audio clock has passed it: it was played.
    oscillator.addEventListener('ended', () => { ++record.played; });
    oscillator.start(at);
    oscillator.stop(at + seconds);
  },
};

export function runStarts(ticksPerSecond) {
  if (record.runs === 0) record.mainStartMs = performance.now();
  ++record.runs;
  record.ended = false;
  record.keys = [];
  record.tones = [];
  record.sounded = 0;
  record.played = 0;
  record.skipped = 0;
  record.lateTicks = 0;
  record.toneLateMs = [];
  record.frames = [];
  sound.endTick = -1;
  sound.waiting = [];
  sound.cut();
  clock.start(ticksPerSecond);
}

// The clock and the tones as the page's tests and measurements read them.
record.clock = clock;
record.sound = sound;
