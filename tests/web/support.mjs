// What the page's tests and measurements share besides the browsers
// (browsers.mjs): where the builds are, the page's pictures compared, and
// lumiroka-render run for the same keys at the same ticks.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE = process.env.LUMIROKA_WEB_SITE || join(ROOT, 'build-web/site');
export const SINGLE_FILE = process.env.LUMIROKA_WEB_SINGLE || join(ROOT, 'build-web/lumiroka.html');
export const RENDER = process.env.LUMIROKA_RENDER || join(ROOT, 'build/lumiroka-render');

export const WIDTH = 640;
export const HEIGHT = 480;

// --- pictures -----------------------------------------------------------------------

// How far a picture shown at `rgba` (`width` x `height`, RGBA) is from
// `picture` (640 x 480 RGB) scaled sharp: each shown pixel the area-weighted
// mix of the canvas pixels it covers (one inside a canvas pixel, two or four
// on a seam). The largest difference in any channel, and where.
export function sharpDistance(rgba, width, height, picture) {
  const spans = (shown, size) => {
    const out = [];
    for (let d = 0; d < shown; ++d) {
      const from = (d * size) / shown;
      const to = ((d + 1) * size) / shown;
      const parts = [];
      for (let i = Math.floor(from); i < to && i < size; ++i) {
        parts.push({ i, w: (Math.min(to, i + 1) - Math.max(from, i)) / (to - from) });
      }
      out.push(parts);
    }
    return out;
  };
  const xs = spans(width, WIDTH);
  const ys = spans(height, HEIGHT);
  let worst = { distance: 0, x: -1, y: -1 };
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      for (let c = 0; c < 3; ++c) {
        let expected = 0;
        for (const py of ys[y]) for (const px of xs[x]) expected += py.w * px.w * picture.rgb[3 * (py.i * WIDTH + px.i) + c];
        const distance = Math.abs(rgba[4 * (y * width + x) + c] - expected);
        if (distance > worst.distance) worst = { distance, x, y };
      }
    }
  }
  return worst;
}

// --- key scripts ---------------------------------------------------------------------

// The tick at which a script ends: the sum of its waits.
export function scriptEnd(script) {
  const tokens = script.split(/\s+/).filter(Boolean);
  let tick = 0;
  for (let i = 0; i < tokens.length; ++i) if (tokens[i] === 'wait') tick += Number(tokens[++i]);
  return tick;
}

// A tick count as a script's "wait" takes it: plain decimals, every digit
// the number has, so that the script reads back the very same number.
function formatTicks(ticks) {
  return ticks.toFixed(20).replace(/\.?0+$/, '');
}

// A render script: `link` (a deep link's script), then `keys` ({tick, token})
// at their ticks, then a wait up to `endTick`. lumiroka-render adds up the
// waits as this does (in doubles, in script order), and each wait is chosen
// so that the sum lands on the tick exactly.
export function scriptFor(keys, endTick, link = '') {
  const parts = link ? [link] : [];
  let at = scriptEnd(link);
  const waitUntil = (tick) => {
    let step = Math.max(0, tick - at);
    for (let i = 0; i < 4 && at + step !== tick && tick > at; ++i) step += tick - (at + step);
    parts.push(`wait ${formatTicks(step)}`);
    at += Number(formatTicks(step));
  };
  for (const k of keys) {
    waitUntil(k.tick);
    parts.push(k.token);
  }
  waitUntil(endTick);
  return parts.join(' ');
}

// --- lumiroka-render -------------------------------------------------------------------

function withTempDir(body) {
  const dir = mkdtempSync(join(tmpdir(), 'lumiroka-web-test-'));
  try {
    return body(dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The picture lumiroka-render shows at the end of `script`, as RGB,
// enlarged `scale` times, in the language `lang` (its default: German).
export function renderPicture(script, scale = 1, lang = null) {
  return withTempDir((dir) => {
    const png = join(dir, 'out.png');
    execFileSync(RENDER, ['--keys', script, '--png', png, '--scale', String(scale), ...(lang ? ['--lang', lang] : [])]);
    return decodePng(readFileSync(png));
  });
}

// lumiroka-render's GIF and WebP of `script` from tick `from`.
export function renderAnimations(script, from, scale) {
  return withTempDir((dir) => {
    const gif = join(dir, 'run.gif');
    const webp = join(dir, 'run.webp');
    execFileSync(RENDER, ['--keys', script, '--from', String(from), '--gif', gif, '--webp', webp, '--scale', String(scale)]);
    return { gif: readFileSync(gif), webp: readFileSync(webp) };
  });
}

// The tones lumiroka-render plays for `script` (and a tail), as {startTick, hz, ticks}.
export function renderTones(script, tailTicks = 0) {
  return withTempDir((dir) => {
    const file = join(dir, 'tones.txt');
    execFileSync(RENDER, ['--keys', script, '--tail', String(tailTicks), '--tones', file]);
    return readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => {
      const [startTick, hz, ticks] = line.split('\t').map(Number);
      return { startTick, hz, ticks };
    });
  });
}

// A non-interlaced PNG as lumiroka-render (4-bit palette) and a canvas
// (8-bit RGBA) write it, or 8-bit RGB, as {width, height, rgb}.
export function decodePng(file) {
  let pos = 8;
  let width = 0, height = 0, channels = 3, depth = 8, indexed = false;
  let palette = null;
  const idat = [];
  while (pos < file.length) {
    const length = file.readUInt32BE(pos);
    const type = file.toString('latin1', pos + 4, pos + 8);
    const data = file.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      depth = data[8];
      indexed = data[9] === 3;
      const rgb = depth === 8 && (data[9] === 2 || data[9] === 6);
      if ((!rgb && !(indexed && [1, 2, 4, 8].includes(depth))) || data[12] !== 0) {
        throw new Error('not an 8-bit RGB or a palette PNG');
      }
      channels = indexed ? 1 : data[9] === 6 ? 4 : 3;
    } else if (type === 'PLTE') {
      palette = data;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + length;
  }
  if (indexed && !palette) throw new Error('a palette PNG without its palette');
  const raw = inflateSync(Buffer.concat(idat));
  // Filters work on whole bytes, a byte to the left at most.
  const stride = Math.ceil((width * channels * depth) / 8);
  const step = Math.max(1, (channels * depth) >> 3);
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= step ? pixels[y * stride + x - step] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = x >= step && y > 0 ? pixels[(y - 1) * stride + x - step] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + x] = (line[x] + predicted) & 255;
    }
  }
  let rgb = pixels;
  if (indexed) {
    rgb = Buffer.alloc(width * height * 3);
    const perByte = 8 / depth, mask = (1 << depth) - 1;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const byte = pixels[y * stride + Math.floor(x / perByte)];
        const index = (byte >> (8 - depth * (1 + (x % perByte)))) & mask;
        palette.copy(rgb, 3 * (y * width + x), 3 * index, 3 * index + 3);
      }
    }
  } else if (channels === 4) {
    rgb = Buffer.alloc(width * height * 3);
    for (let i = 0; i < width * height; ++i) pixels.copy(rgb, 3 * i, 4 * i, 4 * i + 3);
  }
  return { width, height, rgb };
}

// How the canvas (RGBA) differs from a picture (RGB): the number of pixels
// that differ and the first of them.
export function compareWithCanvas(rgba, picture) {
  let differing = 0;
  let first = null;
  for (let i = 0; i < WIDTH * HEIGHT; ++i) {
    const same = rgba[4 * i] === picture.rgb[3 * i] && rgba[4 * i + 1] === picture.rgb[3 * i + 1] &&
      rgba[4 * i + 2] === picture.rgb[3 * i + 2];
    if (!same) {
      if (!first) {
        first = { x: i % WIDTH, y: Math.floor(i / WIDTH), canvas: [...rgba.subarray(4 * i, 4 * i + 3)],
          render: [...picture.rgb.subarray(3 * i, 3 * i + 3)] };
      }
      ++differing;
    }
  }
  return { differing, first };
}
