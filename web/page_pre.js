// The page's side of the game: the command line from the address, the save on IndexedDB, and
// what the smoke test reads (web/smoke_test.mjs).
//
// The address's query becomes flags: ?scene=Demo&demo-units=200 runs `--scene Demo
// --demo-units 200`. The save lives in /save, kept in IndexedDB (a `data-dir` in the query plays
// on a folder of its own instead, kept nowhere); the trace goes to /trace.jsonl.
(function () {
  const kSaveDir = '/save';
  const kTrace = '/trace.jsonl';

  const query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  const args = query.has('data-dir') ? ['--trace', kTrace] : ['--data-dir', kSaveDir, '--trace', kTrace];
  for (const [name, value] of query) {
    args.push('--' + name);
    if (value !== '') args.push(value);
  }
  Module['arguments'] = args;

  // What the page shows the smoke test.
  const page = {
    frames: 0,
    firstFrameMs: null, // since the page began to load
    exitCode: null,   // how the run ended, once it has (src/main/main.cpp)
    paused: false,
    audioState() {
      const ctx = Module['SDL2'] && Module['SDL2'].audioContext;
      return ctx ? ctx.state : 'none';
    },
    saveReadError: null,
    syncs: 0,
    syncing: false,
    syncErrors: 0,
    trace() {
      try {
        return FS.readFile(kTrace, {encoding: 'utf8'});
      } catch (e) {
        return '';
      }
    },
    scenes() {
      return page.trace().split('\n').filter((l) => l.includes('"scene_loaded"'))
          .map((l) => JSON.parse(l).scene);
    },
  };
  if (typeof window !== 'undefined') window.psPage = page;

  // The save: IndexedDB is read into /save before the game starts. When it cannot be read, the
  // game plays on but nothing is written back, so what IndexedDB holds is never overwritten by
  // a fresh start.
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir(kSaveDir);
    FS.mount(IDBFS, {}, kSaveDir);
    addRunDependency('ps-save');
    FS.syncfs(true, function (err) {
      if (err) {
        page.saveReadError = describe(err);
        console.error('store: reading the save from the browser\'s storage failed: ' +
                      page.saveReadError + '; this run will not be saved');
      }
      removeRunDependency('ps-save');
    });
  });

  function describe(err) {
    return err && (err.message || (err.errno !== undefined ? 'errno ' + err.errno : String(err)));
  }

  // Called by the store after every write that reached its file (platform/store/store.cpp).
  // One sync runs at a time; writes made meanwhile are carried by one more.
  let syncing = false, again = false, failing = false;
  Module['psSyncStore'] = function (path) {
    if (page.saveReadError) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = page.syncing = true;
    FS.syncfs(false, function (err) {
      syncing = page.syncing = false;
      page.syncs++;
      if (err) {
        page.syncErrors++;
        if (!failing) {
          Module.ccall('ps_store_sync_failed', null, ['string', 'string'], [path, describe(err)]);
        }
        failing = true;
      } else if (failing) {
        failing = false;
        Module.ccall('ps_store_sync_recovered', null, ['string'], [path]);
      }
      if (again) {
        again = false;
        Module['psSyncStore'](path);
      }
    });
  };

  Module['postMainLoop'] = function () {
    page.frames++;
    if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
  };
  Module['onExit'] = function (code) {
    page.exitCode = code;
  };
  Module['psExited'] = function (code) {
    page.exitCode = code;
  };

  if (typeof window === 'undefined') return;

  // A hidden page pauses the game and flushes its save: a phone may close it without a word.
  // A pause screen can use the same hook (page.pause, page.resume).
  function setPaused(paused) {
    page.paused = paused;
    if (Module['psLoop']) {
      Module.ccall('ps_web_set_paused', null, ['number', 'number'], [Module['psLoop'], paused ? 1 : 0]);
    }
    const ctx = Module['SDL2'] && Module['SDL2'].audioContext;
    if (ctx && paused && ctx.state === 'running') ctx.suspend();
    if (ctx && !paused && ctx.state === 'suspended' && audioAllowed) ctx.resume();
  }
  page.pause = () => setPaused(true);
  page.resume = () => setPaused(false);
  document.addEventListener('visibilitychange', () => setPaused(document.visibilityState === 'hidden'));

  // Browsers start audio only after a gesture, and a touch's start is not one (its end is): the
  // first real gesture starts the sound, and locks portrait where the browser lets a page.
  let audioAllowed = false, locked = false;
  function onGesture() {
    audioAllowed = true;
    const ctx = Module['SDL2'] && Module['SDL2'].audioContext;
    if (ctx && ctx.state === 'suspended' && !page.paused) ctx.resume();
    if (!locked && screen.orientation && screen.orientation.lock) {
      locked = true;
      screen.orientation.lock('portrait').catch(() => {});
    }
  }
  for (const type of ['touchend', 'pointerup', 'click', 'keydown']) {
    window.addEventListener(type, onGesture, {capture: true, passive: true});
  }
})();

// The store's values, for the smoke test (src/main/main.cpp hands the page its store).
(function () {
  function store() {
    if (!Module['psStore']) throw new Error('the game has not opened its store yet');
    return Module['psStore'];
  }
  const page = typeof window !== 'undefined' ? window.psPage : {};
  page.storeHasKey = (key) =>
      Module.ccall('ps_web_store_has_key', 'number', ['number', 'string'], [store(), key]) === 1;
  page.storeGetInt = (key, fallback) => Module.ccall(
      'ps_web_store_get_int', 'number', ['number', 'string', 'number'], [store(), key, fallback]);
  page.storeSetInt = (key, value) => Module.ccall(
      'ps_web_store_set_int', 'number', ['number', 'string', 'number'], [store(), key, value]) === 1;
  page.storePutInt = (key, value) => Module.ccall(
      'ps_web_store_put_int', null, ['number', 'string', 'number'], [store(), key, value]);
})();
