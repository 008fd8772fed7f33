// The page around the 640 x 480 picture: its scale, the page's controls, the
// on-screen keys, the deep link, the messages and the end of the program.
// Controls and on-screen keys are tables; a new one is a new line.
Web.page = (function () {
  'use strict';

  const LINK_PREFIX = '#keys=';

  // The page's controls beside the picture. Their keys (Alt+Enter) are taken
  // before the program sees any key.
  const CONTROLS = [
    { id: 'vollbild', label: 'Vollbild', title: 'Vollbild ein oder aus (Alt+Enter)', run: toggleFullScreen },
    { id: 'tasten', label: 'Bildschirmtasten', title: 'Tasten zum Antippen unter dem Bild zeigen oder verbergen',
      run: toggleScreenKeys },
    { id: 'tastatur', label: 'Tastatur', title: 'Die Tastatur des Geräts öffnen', run: openDeviceKeyboard,
      touchOnly: true },
    { id: 'bild', label: 'Bild speichern', title: 'Das Bild in der Größe, in der es zu sehen ist, als PNG-Datei laden',
      run: savePicture },
    { id: 'pause', label: 'Pause', title: 'Die Zeit des Programms anhalten oder weiterlaufen lassen (Pause-Taste)',
      run: togglePause },
    { id: 'schritt', label: 'Schritt', title: 'Angehalten: einen Tick weiter', run: () => Web.clock.step() },
    { id: 'aufnahme', label: 'Aufnahme', title: 'Aufnehmen, was das Bild zeigt, bis zum nächsten Druck (GIF und WebP)',
      run: () => Web.recording.toggle() },
  ];

  // The on-screen keys, row by row: what the menu, the scenes, the colour
  // page, the quit question and scene 8's input take. `key` is the
  // lumiroka-render token the button types.
  const SCREEN_KEYS = [
    [
      { key: '1' }, { key: '2' }, { key: '3' }, { key: '4' }, { key: '5' }, { key: '6' }, { key: '7' },
      { key: '8' }, { key: '9' }, { key: '0' }, { key: '.' }, { key: 'E' },
    ],
    [
      { key: 'o' }, { key: 'm' }, { key: 'f' }, { key: 's' }, { key: 'l' }, { key: 'c' }, { key: 'w' },
      { key: 'j' }, { key: 'n' },
    ],
    [
      { key: 'F1', label: 'F1', title: 'Hinweise zum Programm' },
      { key: 'F2', label: 'F2', title: 'Hinweise zum Drucken' },
      { key: 'DOWN', label: '↓', title: 'Pfeil nach unten: Lauf anhalten' },
      { key: 'LEFT', label: '←', title: 'Pfeil nach links: Zeichen löschen' },
      { key: 'BS', label: '⌫', title: 'Rücktaste' },
      { key: 'ESC', label: 'Esc', title: 'Eingabe löschen' },
      { key: 'RET', label: 'RETURN ↵', title: 'Eingabetaste', wide: true },
    ],
  ];

  const el = (id) => document.getElementById(id);
  const canvas = el('bildschirm');
  const stage = el('buehne');
  const screenKeys = el('bildschirmtasten');
  const deviceInput = el('eingabe');
  const pageTitle = document.title;
  let linkText = null;
  let restart = null;

  // --- scale -----------------------------------------------------------------
  // The largest whole number of device pixels per picture pixel that fits
  // the stage; a stage smaller than the picture gets it scaled down to fit.
  function wholeScale() {
    const ratio = window.devicePixelRatio || 1;
    return Math.floor(Math.min((stage.clientWidth * ratio) / Web.WIDTH, (stage.clientHeight * ratio) / Web.HEIGHT));
  }

  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const width = stage.clientWidth;
    const height = stage.clientHeight;
    const whole = wholeScale();
    const cssScale = whole >= 1 ? whole / ratio : Math.min(width / Web.WIDTH, height / Web.HEIGHT);
    canvas.style.width = `${Web.WIDTH * cssScale}px`;
    canvas.style.height = `${Web.HEIGHT * cssScale}px`;
    // Whole pixels stay sharp; a picture shrunk below its size reads better
    // smoothed than with every other line dropped.
    canvas.classList.toggle('verkleinert', whole < 1);
  }

  // --- controls --------------------------------------------------------------
  function toggleFullScreen() {
    const app = el('lumiroka');
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
      const request = app.requestFullscreen || app.webkitRequestFullscreen;
      if (request) Promise.resolve(request.call(app)).catch(() => {});
    }
  }

  function toggleScreenKeys() {
    screenKeys.hidden = !screenKeys.hidden;
    layout();
  }

  // The keyboard of a phone or tablet opens for a focused text field. The
  // button keeps the focus there instead of handing it back to the picture.
  function openDeviceKeyboard() {
    deviceInput.focus();
    return true;
  }

  // The page's title says that the program is paused, as the desktop
  // window's does; the Pause button shows it pressed.
  function togglePause() {
    if (Web.clock.paused) Web.clock.resume();
    else Web.clock.pause();
    const paused = Web.clock.paused;
    el('pause').setAttribute('aria-pressed', String(paused));
    document.title = paused ? `${pageTitle} – angehalten` : pageTitle;
  }

  // lumiroka-YYYYMMDD-HHMMSS.png, by the local time.
  function pictureName(now) {
    const two = (n) => String(n).padStart(2, '0');
    return `lumiroka-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
      `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.png`;
  }

  // The picture as the canvas holds it, enlarged by the whole number of
  // pixels the page shows it at, nearest pixel, as a download.
  function savePicture() {
    const scale = Math.max(1, wholeScale());
    const copy = document.createElement('canvas');
    copy.width = Web.WIDTH * scale;
    copy.height = Web.HEIGHT * scale;
    const context = copy.getContext('2d', { alpha: false });
    context.imageSmoothingEnabled = false;
    // From the picture as the program last showed it: what a desynchronized
    // canvas hands drawImage may be the frame before.
    const shown = document.createElement('canvas');
    shown.width = Web.WIDTH;
    shown.height = Web.HEIGHT;
    if (Web.screen.image) shown.getContext('2d').putImageData(Web.screen.image, 0, 0);
    context.drawImage(shown, 0, 0, copy.width, copy.height);
    const name = pictureName(new Date());
    copy.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  // A button that does `onPress` and gives the keyboard focus back to the
  // picture, unless `onPress` says that it moved the focus itself.
  function makeButton(label, title, onPress) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    if (title) button.title = title;
    button.addEventListener('click', (e) => {
      e.preventDefault();
      Web.sound.unlock();
      if (onPress() !== true) canvas.focus();
    });
    return button;
  }

  const touchScreen = () => window.matchMedia('(pointer: coarse)').matches;

  function buildControls() {
    const bar = el('steuerung');
    for (const c of CONTROLS) {
      const button = makeButton(c.label, c.title, c.run);
      button.id = c.id;
      if (c.touchOnly) button.hidden = !touchScreen();
      bar.append(button);
    }
  }

  function buildScreenKeys() {
    for (const row of SCREEN_KEYS) {
      const line = document.createElement('div');
      line.className = 'tastenreihe';
      for (const k of row) {
        const button = makeButton(k.label || k.key, k.title, () => Web.type(k.key));
        button.dataset.key = k.key;
        if (k.wide) button.className = 'breit';
        line.append(button);
      }
      screenKeys.append(line);
    }
    // Tablets and phones have no keyboard: there the keys show at once.
    screenKeys.hidden = !touchScreen();
  }

  // --- keyboard --------------------------------------------------------------
  function onKeyDown(e) {
    Web.sound.unlock();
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
    const token = Web.tokenOfKeyDown(e);
    if (token !== null && Web.type(token)) e.preventDefault();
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
    for (let i = same; i < before.length; ++i) Web.type('BS');
    for (const ch of after.slice(same)) Web.type(ch);
    if (e.isComposing) fieldText = deviceInput.value;
    else resetField();
  }

  // --- messages and the end ----------------------------------------------------
  function takeLinkText() {
    const text = linkText;
    linkText = '';
    return text;
  }

  function readLink() {
    const hash = window.location.hash;
    if (!hash.startsWith(LINK_PREFIX)) return '';
    try {
      return decodeURIComponent(hash.slice(LINK_PREFIX.length));
    } catch (err) {
      showLinkError('Die Tasten im Link sind nicht richtig URL-kodiert. Das Programm startet ohne sie.');
      return '';
    }
  }

  function showLinkError(message) {
    const box = el('meldung');
    box.textContent = message;
    box.hidden = false;
  }

  function programEnded() {
    window.lumiroka.ended = true;
    el('ende').hidden = false;
    el('neustart').focus();
    return new Promise((resolve) => { restart = resolve; });
  }

  function startAgain() {
    el('ende').hidden = true;
    el('meldung').hidden = true;
    canvas.focus();
    const go = restart;
    restart = null;
    if (go) go();
  }

  // --- start -------------------------------------------------------------------
  function start() {
    Web.screen.attach(canvas);
    buildControls();
    buildScreenKeys();
    linkText = readLink();
    el('neustart').addEventListener('click', startAgain);
    window.addEventListener('keydown', onKeyDown);
    resetField();
    deviceInput.addEventListener('input', onDeviceInput);
    deviceInput.addEventListener('compositionend', resetField);
    window.addEventListener('resize', layout);
    document.addEventListener('fullscreenchange', layout);
    document.addEventListener('pointerdown', () => Web.sound.unlock());
    document.addEventListener('click', (e) => {
      if (!e.target.closest('button')) canvas.focus();
    });
    layout();
    window.focus();
    canvas.focus();
  }

  start();
  return { takeLinkText, showLinkError, programEnded, layout };
})();
