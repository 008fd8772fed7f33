// What the page's measurements share: a summary of figures and the frames
// of a fast run among the page's presents.

export function summary(values, digits = 2) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  const median = sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
  const f = (v) => v.toFixed(digits);
  return `min ${f(sorted[0])}  median ${f(median)}  max ${f(sorted[sorted.length - 1])}  (n = ${values.length})`;
}

// The frames of a run: the longest stretch of presents one tick apart.
export function runFrames(frames) {
  let best = [];
  let current = [];
  for (const f of frames) {
    const last = current[current.length - 1];
    if (last && Math.floor(f.tick) === Math.floor(last.tick) + 1) current.push(f);
    else current = [f];
    if (current.length > best.length) best = current;
  }
  return best;
}
