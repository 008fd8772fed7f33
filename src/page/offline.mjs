// The page on a web host keeps its files for use without a network
// (service_worker.js) and can be installed as an app (its manifest). The
// single file, which has no manifest and may be opened from file://, does
// neither. Both after the program's first picture: what the worker fetches
// to keep (the recorder, the icons), and the manifest with the icon a
// browser fetches for it, are not part of what the first picture waits for.
import { afterFirstPicture } from './program.mjs';

const named = document.querySelector('meta[name="lumiroka-manifest"]');

function linkManifest() {
  if (document.querySelector('link[rel="manifest"]')) return;
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = named.content;
  document.head.appendChild(manifest);
}

if (/^https?:$/.test(window.location.protocol) && named) {
  afterFirstPicture(() => {
    if (!('serviceWorker' in navigator)) {
      linkManifest();
      return;
    }
    // Once the worker keeps the files, the icon among them.
    navigator.serviceWorker.register('service_worker.js', { updateViaCache: 'none' })
      .then(() => navigator.serviceWorker.ready)
      .then(linkManifest, linkManifest);  // a host that does not allow it: the page works as before
  });
}
