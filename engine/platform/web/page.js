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
    Module.say('The game is open in another tab: this one plays without saving');
  },
  // One line at the top of the screen, over the game.
  say: function (text) {
    const notice = document.getElementById('notice');
    notice.textContent = text;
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

// The canvas's edges hidden by a notch or rounded corners, in CSS pixels: left, top, right,
// bottom.
Module.safeInsets = function () {
  const safe = document.getElementById('safe').getBoundingClientRect();
  const box = Module.canvas.getBoundingClientRect();
  return [Math.max(0, safe.left - box.left), Math.max(0, safe.top - box.top),
    Math.max(0, box.right - safe.right), Math.max(0, box.bottom - safe.bottom)];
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

// The text the object `name` shows; null when it shows none.
window.switchbackText = function (name) {
  if (!Module._switchback_text) return null;
  const bytes = Module.lengthBytesUTF8(name) + 1;
  const mem = Module._malloc(bytes);
  Module.stringToUTF8(name, mem, bytes);
  const text = Module._switchback_text(mem);
  Module._free(mem);
  return text ? Module.UTF8ToString(text) : null;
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
    else if (wakeWanted) keepAwake();  // a hidden page's lock is let go by the browser
  });
  window.addEventListener('pagehide', saveNow);
  window.addEventListener('beforeunload', saveNow);

  // A phone may take the GPU from a page, most often one in the background. The game's meshes
  // and textures cannot be made again in place: the game holds still while the screen is gone
  // (it draws and plays nothing), and when the browser gives the screen back the page loads
  // afresh, its progress saved first.
  Module.canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();  // without this the browser never gives the screen back
    console.warn('[page] the screen was lost: progress saved, the game waits for it');
    Module.say('The screen was lost: the game comes back when the browser returns it');
    saveNow();
  });
  Module.canvas.addEventListener('webglcontextrestored', function () {
    console.warn('[page] the screen is back: the game loads again');
    Module.persistStore().then(function () { location.reload(); });
  });

  // The screen is kept on while a bus is being driven (the game says when) and left to sleep
  // in the menus and the pause dialog.
  let wakeLock = null;
  let wakeAsked = false;
  let wakeWanted = false;
  function keepAwake() {
    if (!navigator.wakeLock || wakeLock || wakeAsked || document.visibilityState !== 'visible')
      return;
    wakeAsked = true;
    navigator.wakeLock.request('screen').then(function (lock) {
      wakeAsked = false;
      lock.addEventListener('release', function () {
        if (wakeLock === lock) wakeLock = null;
      });
      wakeLock = lock;
      if (!wakeWanted) letSleep();  // no longer driving by the time it came
    }).catch(function () { wakeAsked = false; });
  }
  function letSleep() {
    const lock = wakeLock;
    wakeLock = null;
    if (lock) lock.release().catch(function () {});
  }
  Module.keepScreenAwake = function (on) {
    wakeWanted = !!on;
    if (wakeWanted) keepAwake();
    else letSleep();
  };

  // Sound held back: before the first touch, or stopped by the phone (a call takes the sound:
  // the context is then "interrupted"). A touch may start it again.
  function startSound() {
    const context = Module.audioContext;
    if (context && context.state !== 'running' && context.state !== 'closed')
      context.resume().catch(function () {});
  }

  // What a browser allows only after the player's first touch, click or key.
  let firstDone = false;
  function first() {
    if (firstDone) return;
    firstDone = true;
    startSound();
    if (typeof DeviceOrientationEvent !== 'undefined' &&
        typeof DeviceOrientationEvent.requestPermission === 'function')
      DeviceOrientationEvent.requestPermission().catch(function () {});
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
  window.addEventListener('pointerdown', startSound, {passive: true});

  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    // A page already under a worker that gets a new one was served the old build: the new one
    // is cached now and starts on the next load.
    let controlled = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (controlled) Module.say('A new version is ready: it starts when the game is next opened');
      controlled = true;
    });
    navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).catch(function (e) {
      console.warn('[page] no offline copy: ' + e);
    });
  }
})();
