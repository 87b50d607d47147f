// The page's side of the game: the command line from the address, the save on IndexedDB, and
// what the smoke test reads (web/smoke_test.mjs).
//
// The address's query becomes flags: ?scene=Demo&demo-units=200 runs `--scene Demo
// --demo-units 200`. The save lives in /save, kept in IndexedDB; the trace goes to /trace.jsonl.
(function () {
  const kSaveDir = '/save';
  const kTrace = '/trace.jsonl';

  const args = ['--data-dir', kSaveDir, '--trace', kTrace];
  if (typeof location !== 'undefined') {
    for (const [name, value] of new URLSearchParams(location.search)) {
      args.push('--' + name);
      if (value !== '') args.push(value);
    }
  }
  Module['arguments'] = args;

  // What the page shows the smoke test.
  const page = {
    frames: 0,
    firstFrameMs: null, // since the page began to load
    exitCode: null,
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
})();
