// The page around the game: loading bar, one tab at a time, the save kept in IndexedDB,
// notices for what stops the game, and the service worker that makes it start offline.
// Loaded before forgeyard.js, which picks up the `Module` made here.
'use strict';

var Module = (function () {
  const byId = (id) => document.getElementById(id);
  const canvas = byId('canvas');
  const SAVE_DIR = '/save';
  const LOCK_NAME = 'forgeyard-save';

  // What the page knows of itself, for the browser tests and for a look in the console.
  const page = {
    state: 'loading', // loading | running | refused | failed
    firstFrameMs: null,
    storageErrors: [],
    syncs: { started: 0, finished: 0, failed: 0, busy: false },
  };
  window.fyPage = page;

  // ---- Messages on screen --------------------------------------------------------------

  const loading = byId('fy-loading');
  const barFill = byId('fy-bar-fill');
  const statusLine = byId('fy-status');
  let shownPercent = 0;

  function setProgress(percent, text) {
    // Never backwards: the run dependencies come and go in bursts.
    shownPercent = Math.max(shownPercent, Math.min(100, Math.round(percent)));
    barFill.style.width = shownPercent + '%';
    loading.setAttribute('aria-valuenow', String(shownPercent));
    statusLine.textContent = text ? text + ' ' + shownPercent + '%' : shownPercent + '%';
  }

  // Bytes loaded of the two big files: the wasm (counted here as it streams in) and the data
  // package (emscripten's own status lines). The bar moves by both together.
  const bytes = { wasm: [0, 0], data: [0, 0] };
  function showBytes() {
    const total = bytes.wasm[1] + bytes.data[1];
    if (total > 0) setProgress((90 * (bytes.wasm[0] + bytes.data[0])) / total, 'Loading');
  }

  // Counts the wasm's bytes as the browser compiles it: the response is handed on as a stream
  // with its headers (the wasm type keeps streaming compilation on).
  const plainFetch = window.fetch && window.fetch.bind(window);
  if (plainFetch && typeof ReadableStream === 'function') {
    window.fetch = function (input, init) {
      const url = typeof input === 'string' ? input : (input && input.url) || '';
      const pending = plainFetch(input, init);
      if (!/\.wasm(\?|$)/.test(url) || page.state !== 'loading') return pending;
      return pending.then((response) => {
        const total = Number(response.headers.get('Content-Length')) || 0;
        if (!response.ok || !response.body || !total) return response;
        bytes.wasm[1] = total;
        const reader = response.body.getReader();
        const counted = new ReadableStream({
          async pull(controller) {
            const { done, value } = await reader.read();
            if (done) {
              controller.close();
              return;
            }
            bytes.wasm[0] += value.byteLength;
            showBytes();
            controller.enqueue(value);
          },
          cancel(reason) {
            return reader.cancel(reason);
          },
        });
        return new Response(counted, { status: response.status, statusText: response.statusText, headers: response.headers });
      });
    };
  }

  function hideLoading() {
    loading.classList.add('fy-done');
    setTimeout(() => (loading.hidden = true), 300);
  }

  // A notice that replaces the game; the first one stays (it names the first cause).
  function stop(state, text) {
    if (page.state === 'refused' || page.state === 'failed') return;
    page.state = state;
    page.notice = text;
    const notice = byId('fy-notice');
    notice.textContent = text;
    notice.hidden = false;
    loading.hidden = true;
    canvas.style.visibility = 'hidden';
  }

  // A message over the running game; a tap puts it away.
  const toast = byId('fy-toast');
  toast.addEventListener('click', () => (toast.hidden = true));
  function showToast(text) {
    toast.textContent = text;
    toast.hidden = false;
  }

  // ---- Can this browser run the game at all? --------------------------------------------

  function missingFeature() {
    if (typeof WebAssembly !== 'object') return 'This browser cannot run WebAssembly, which Forgeyard needs.';
    const probe = document.createElement('canvas');
    const gl = probe.getContext('webgl2');
    if (!gl) return 'This browser or device has no WebGL 2, which Forgeyard needs to draw.';
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return null;
  }

  // ---- The emscripten runtime ----------------------------------------------------------

  // Runtime functions are on Module when the link exports them, else globals of the script.
  // A build with assertions puts an aborting getter on Module for what it does not export:
  // only a plain value counts.
  function runtime(name) {
    const own = Object.getOwnPropertyDescriptor(Module, name);
    if (own && 'value' in own && own.value) return own.value;
    if (typeof window[name] !== 'undefined') return window[name];
    throw new Error('the game build does not export ' + name);
  }

  function callGame(name, returnType, argTypes, args) {
    return runtime('ccall')(name, returnType, argTypes, args);
  }

  // ---- One tab at a time -----------------------------------------------------------------

  const REFUSED = 'Forgeyard is already open in another tab.';

  // Calls granted() once this page holds the save's lock for its whole life, or refused().
  function takeLock(granted, refused) {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks
        .request(LOCK_NAME, { ifAvailable: true }, (lock) => {
          if (!lock) {
            refused();
            return undefined;
          }
          granted();
          return new Promise(() => {}); // never settles: the lock goes with the page
        })
        .catch((err) => {
          console.warn('Web Lock unavailable, asking other tabs instead:', err);
          askOtherTabs(granted, refused);
        });
      return;
    }
    askOtherTabs(granted, refused);
  }

  // Without Web Locks: ask over a BroadcastChannel whether a tab already plays; a tab that
  // plays answers every question for as long as it lives.
  function askOtherTabs(granted, refused) {
    if (typeof BroadcastChannel !== 'function') {
      granted(); // nothing to ask with: the browser is too old to have two tabs of this
      return;
    }
    const channel = new BroadcastChannel(LOCK_NAME);
    let playing = false;
    let answered = false;
    channel.onmessage = (e) => {
      if (e.data === 'anyone-playing?' && playing) channel.postMessage('playing');
      if (e.data === 'playing' && !playing) answered = true;
    };
    channel.postMessage('anyone-playing?');
    setTimeout(() => {
      if (answered) {
        channel.close();
        refused();
      } else {
        playing = true;
        granted();
      }
    }, 300);
  }

  // ---- The save in IndexedDB -------------------------------------------------------------

  // After a failed first read the save in IndexedDB is unknown: writing this session's
  // files would replace it with a new game, so nothing is written back until a restart.
  let readFailed = false;
  let gameStarted = false;
  const pendingErrors = [];

  function storageError(text) {
    // The same trouble repeats at every commit: keep a short record, warn once per message.
    if (page.storageErrors[page.storageErrors.length - 1] !== text) console.warn('storage: ' + text);
    page.storageErrors.push(text);
    if (page.storageErrors.length > 20) page.storageErrors.shift();
    showToast(text);
    if (!gameStarted) {
      if (!pendingErrors.includes(text)) pendingErrors.push(text);
      return;
    }
    try {
      callGame('fy_web_storage_error', null, ['string'], [text]);
    } catch (err) {
      console.warn('could not tell the game about the storage error:', err);
    }
  }

  function describe(err) {
    if (!err) return 'unknown error';
    if (err.message) return err.message;
    if (typeof err.errno === 'number') return 'file system error ' + err.errno;
    return String(err);
  }

  // Mounts the IndexedDB folder and reads it into memory; done() runs either way.
  function readSave(done) {
    const FS = runtime('FS');
    try {
      FS.mkdir(SAVE_DIR);
      FS.mount(runtime('IDBFS'), {}, SAVE_DIR);
    } catch (err) {
      readFailed = true;
      storageError('Your progress cannot be kept in this browser (' + describe(err) + '). You can play; progress lasts until the tab closes.');
      done();
      return;
    }
    FS.syncfs(true, (err) => {
      if (err) {
        readFailed = true;
        storageError('Your saved progress could not be read (' + describe(err) + '). You can play; progress lasts until the tab closes.');
      }
      done();
    });
  }

  // Writes the in-memory save folder to IndexedDB: never two writes at once; a request
  // during a write makes one more write after it, which carries every change since.
  let writeAgain = false;
  function persist() {
    if (readFailed) {
      storageError('Progress is not being saved: the saved game could not be read at start.');
      return;
    }
    if (page.syncs.busy) {
      writeAgain = true;
      return;
    }
    page.syncs.busy = true;
    page.syncs.started++;
    runtime('FS').syncfs(false, (err) => {
      page.syncs.busy = false;
      page.syncs.finished++;
      if (err) {
        page.syncs.failed++;
        storageError('Progress could not be saved (' + describe(err) + '). Storage may be full or blocked; the game keeps playing and tries again.');
      } else if (page.storageErrors.length) {
        toast.hidden = true; // a write went through again
      }
      if (writeAgain) {
        writeAgain = false;
        persist();
      }
    });
  }

  function flush() {
    if (!gameStarted) return;
    try {
      callGame('fy_web_flush', null, [], []);
    } catch (err) {
      console.warn('could not flush the save:', err);
    }
  }

  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flush();
  });
  window.addEventListener('pagehide', flush);

  // ---- Safe areas, gestures ------------------------------------------------------------

  const safeProbe = byId('fy-safe-probe');
  function readSafeArea() {
    const s = getComputedStyle(safeProbe);
    Module.fySafeArea = {
      top: parseFloat(s.paddingTop) || 0,
      right: parseFloat(s.paddingRight) || 0,
      bottom: parseFloat(s.paddingBottom) || 0,
      left: parseFloat(s.paddingLeft) || 0,
    };
  }
  window.addEventListener('resize', readSafeArea);
  window.addEventListener('orientationchange', readSafeArea);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', readSafeArea);

  // The page never scrolls, zooms or opens a menu under a finger: every gesture is the game's.
  const noDefault = (e) => e.preventDefault();
  for (const type of ['gesturestart', 'gesturechange', 'gestureend', 'dblclick'])
    document.addEventListener(type, noDefault, { passive: false });
  document.addEventListener('touchmove', noDefault, { passive: false });
  canvas.addEventListener('contextmenu', noDefault);
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    showToast('The graphics were reset by the browser; reload the page if the picture stays black.');
  });

  // ---- Installable, offline ------------------------------------------------------------

  function registerWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch((err) => console.warn('service worker not registered:', err));
  }

  // ---- The Module the game's script reads ------------------------------------------------

  const Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [],
    setStatus(text) {
      if (page.state !== 'loading' || !text) return;
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m && Number(m[2]) > 0) {
        bytes.data = [Number(m[1]), Number(m[2])];
        showBytes();
      } else if (/^Running/.test(text)) setProgress(95, 'Starting');
    },
    monitorRunDependencies(left) {
      if (page.state !== 'loading') return;
      this.totalDependencies = Math.max(this.totalDependencies || 0, left);
      const total = this.totalDependencies;
      if (total > 0) setProgress((90 * (total - left)) / total, left ? 'Loading' : 'Starting');
    },
    onAbort(what) {
      stop('failed', 'Forgeyard could not start.\n' + describe(what));
    },
    fyPersist: persist,
    fyFirstFrame() {
      if (page.firstFrameMs !== null) return;
      page.firstFrameMs = performance.now();
      page.state = 'running';
      gameStarted = true;
      setProgress(100, '');
      hideLoading();
      for (const text of pendingErrors.splice(0)) storageError(text);
      registerWorker();
      window.dispatchEvent(new Event('fy-first-frame'));
    },
  };

  // A script that fails to load, or an error before the first frame, ends the start.
  window.addEventListener(
    'error',
    (e) => {
      if (page.state !== 'loading') return;
      if (e.target && e.target.tagName === 'SCRIPT') stop('failed', 'Forgeyard could not be loaded. Check the connection and reload.');
      else if (e.error || e.message) stop('failed', 'Forgeyard could not start.\n' + describe(e.error || e.message));
    },
    true
  );

  const problem = missingFeature();
  Module.preRun.push(() => {
    runtime('addRunDependency')('fy-save');
    if (problem) return; // the notice is up; the game never starts
    readSafeArea();
    takeLock(
      () => {
        setProgress(shownPercent, 'Reading the save');
        readSave(() => runtime('removeRunDependency')('fy-save'));
      },
      () => stop('refused', REFUSED)
    );
  });
  if (problem) stop('failed', problem);
  setProgress(0, 'Loading');
  return Module;
})();
