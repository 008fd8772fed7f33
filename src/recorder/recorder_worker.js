// The worker around the recorder module (recorder.cpp): it takes the page's
// messages in order and answers the end of a recording with its files.
//   {type: 'start', fromTick, scale (whole pixels, 1 to 8)}
//   {type: 'frame', indices (ArrayBuffer of 640 x 480 colour indices), background, tick}
//   {type: 'finish', tick}  ->  {type: 'done', gif, webp (Uint8Array or null), errors}
// Messages that come while the module is still loading wait for it.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  'use strict';
  const waiting = [];
  let ready = false;
  let buffer = 0;

  function take(file) {
    try {
      const data = FS.readFile(file);
      FS.unlink(file);
      return data;
    } catch (err) {
      return null;
    }
  }

  function handle(message) {
    if (message.type === 'start') {
      buffer = Module._recorder_start(message.fromTick, message.scale || 1);
    } else if (message.type === 'frame') {
      HEAPU8.set(new Uint8Array(message.indices), buffer);
      Module._recorder_frame(message.background, message.tick);
    } else if (message.type === 'finish') {
      const errors = UTF8ToString(Module._recorder_finish(message.tick));
      const gif = take('/recording.gif');
      const webp = take('/recording.webp');
      const files = [gif, webp].filter(Boolean).map((f) => f.buffer);
      self.postMessage({ type: 'done', gif, webp, errors }, files);
    }
  }

  self.onmessage = (e) => {
    if (ready) handle(e.data);
    else waiting.push(e.data);
  };
  Module.onRuntimeInitialized = () => {
    ready = true;
    for (const message of waiting.splice(0)) handle(message);
  };
  Module.onAbort = (what) => self.postMessage({ type: 'failed', message: String(what) });
})();
