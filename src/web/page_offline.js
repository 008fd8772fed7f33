// The page on a web host keeps its files for use without a network
// (service_worker.js) and can be installed as an app (its manifest). The
// single file, which has no manifest and may be opened from file://, does
// neither. Registered after the program's first picture: what the worker
// fetches to keep (the recorder, the icons) is not part of what the first
// picture waits for.
(function () {
  'use strict';
  const hosted = /^https?:$/.test(window.location.protocol) && document.querySelector('link[rel="manifest"]');
  if (!hosted || !('serviceWorker' in navigator)) return;
  const register = () => navigator.serviceWorker.register('service_worker.js', { updateViaCache: 'none' })
    .catch(() => {});  // a host that does not allow it: the page works as before
  Web.afterFirstPicture(register);
})();
