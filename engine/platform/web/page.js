// The page around the program: loading status, the service worker that keeps the game for
// offline play, and what a phone asks of a game page (full screen and landscape on the first
// tap, sound after the first touch, the screen kept awake, progress saved when the page is
// hidden or left, a way back to the title screen instead of closing the tab).
'use strict';

var Module = {
  canvas: document.getElementById('canvas'),
  setStatus: function (text) {
    document.getElementById('status').textContent = text;
  },
  firstFrameShown: function () {
    window.switchbackFirstFrameMs = performance.now();
    document.getElementById('status').style.display = 'none';
  },
  onSecondTab: function () {
    const notice = document.getElementById('notice');
    notice.textContent = 'The game is open in another tab: this one plays without saving';
    notice.style.display = 'block';
  },
  // The game's Exit: a tab cannot be closed, so the title screen is shown again.
  backToTitle: function () {
    Module.persistStore().then(function () {
      location.href = location.pathname;
    });
  },
  runEnded: function (code) {
    window.switchbackExitCode = code;
  },
  onExit: function (code) {
    window.switchbackExitCode = code;
  },
};

// Where the game shows the object `name`, in the page's CSS pixels; null when not shown.
window.switchbackLocate = function (name) {
  if (!Module._switchback_locate) return null;
  const bytes = Module.lengthBytesUTF8(name) + 1;
  const text = Module._malloc(bytes + 8);
  Module.stringToUTF8(name, text + 8, bytes);
  let at = null;
  if (Module._switchback_locate(text + 8, text)) {
    const canvas = Module.canvas;
    const box = canvas.getBoundingClientRect();
    const x = Module.HEAPF32[text >> 2], y = Module.HEAPF32[(text >> 2) + 1];
    at = [box.left + x * box.width / canvas.width, box.top + y * box.height / canvas.height];
  }
  Module._free(text);
  return at;
};

// The first object tagged `tag`: its world position and forward direction; null when none.
window.switchbackPose = function (tag) {
  if (!Module._switchback_pose) return null;
  const bytes = Module.lengthBytesUTF8(tag) + 1;
  const mem = Module._malloc(bytes + 24);
  Module.stringToUTF8(tag, mem + 24, bytes);
  let pose = null;
  if (Module._switchback_pose(mem + 24, mem)) {
    const f = Module.HEAPF32.subarray(mem >> 2, (mem >> 2) + 6);
    pose = {position: [f[0], f[1], f[2]], forward: [f[3], f[4], f[5]]};
  }
  Module._free(mem);
  return pose;
};

(function () {
  function saveNow() {
    if (Module._switchback_save_now) Module._switchback_save_now();
    if (Module.persistStore) Module.persistStore();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') saveNow();
    else if (wakeWanted) keepAwake();
  });
  window.addEventListener('pagehide', saveNow);
  window.addEventListener('beforeunload', saveNow);

  let wakeLock = null;
  let wakeWanted = false;
  function keepAwake() {
    if (!navigator.wakeLock || wakeLock) return;
    navigator.wakeLock.request('screen').then(function (lock) {
      wakeLock = lock;
      lock.addEventListener('release', function () { wakeLock = null; });
    }).catch(function () {});
  }

  // What a browser allows only after the player's first touch, click or key.
  let firstDone = false;
  function first() {
    if (firstDone) return;
    firstDone = true;
    if (Module.audioContext && Module.audioContext.state !== 'running') Module.audioContext.resume();
    if (typeof DeviceOrientationEvent !== 'undefined' &&
        typeof DeviceOrientationEvent.requestPermission === 'function')
      DeviceOrientationEvent.requestPermission().catch(function () {});
    wakeWanted = true;
    keepAwake();
    const touch = (navigator.maxTouchPoints || 0) > 0;
    const root = document.documentElement;
    if (touch && root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({navigationUI: 'hide'}).then(function () {
        if (screen.orientation && screen.orientation.lock)
          return screen.orientation.lock('landscape');
      }).catch(function () {});
    }
  }
  for (const kind of ['pointerdown', 'touchend', 'keydown'])
    window.addEventListener(kind, first, {capture: true, passive: true});
  // Sound made before the first touch waits for it: try again on every later one too.
  window.addEventListener('pointerdown', function () {
    if (Module.audioContext && Module.audioContext.state === 'suspended') Module.audioContext.resume();
  }, {passive: true});

  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).catch(function (e) {
      console.warn('[page] no offline copy: ' + e);
    });
  }
})();
