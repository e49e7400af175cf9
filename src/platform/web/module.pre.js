// The page's side of the browser backend, run before emscripten's runtime
// starts (linked with --pre-js). It gives the module:
// - the command line from the query string: index.html?args=--scene+1+--autoplay,
//   and index.html?replay=PATH, a replay file of this site fetched before main
// - its output in the browser's console (console.log carries exactly the
//   program's standard output; its errors go to console.error)
// - SDL's video driver and the save folder's place in the environment
// - one writer of the save folder across the site's tabs: navigator.locks,
//   or a lease in localStorage where the browser has no locks; a tab that
//   waits becomes the writer once the lock is free and its folder has been
//   loaded again from IndexedDB
// - the save folder on IndexedDB, loaded before main; a durable save (the
//   folder synced after its rename, fsync.lib.js) is put into IndexedDB in one
//   transaction at once, and the whole folder is written back one copy at a
//   time when asked (Module.shapefallWriteBack), when the page is hidden and
//   when it is left. Only the writer ever writes there.
// - why nothing lasts, when the browser's storage is off, broken or full
//   (Module.shapefallStorageProblem, shown by the game)
// - audio resumed on the first touch end or pointer up (Chrome refuses to
//   start audio on touchstart, where SDL tries)
// - marks for tests and figures: the first frame, the exit code, the frame
//   counts (console.info and data attributes)

var shapefallDataHome = '/data';  // the storage folder is $XDG_DATA_HOME/shapefall
Module.shapefallDataHome = shapefallDataHome;

Module.canvas = Module.canvas || document.getElementById('canvas');

(function () {
  var query = new URLSearchParams(location.search);
  if (!Module.arguments) {
    var args = query.get('args');
    Module.arguments = args ? args.split(/\s+/).filter(function (a) { return a.length > 0; }) : [];
  }
  var replay = query.get('replay');
  if (replay === null) return;
  // A path of this site only: no scheme, no "//host", no backslashes (which
  // a URL parser reads as slashes), and the resolved address on our origin.
  var url = null;
  if (!/^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(replay) && !/^[\/\\]{2}/.test(replay) && replay.indexOf('\\') < 0) {
    try {
      url = new URL(replay, location.href);
    } catch (e) {
      url = null;
    }
  }
  if (!url || url.origin !== location.origin) {
    Module.shapefallReplayProblem = 'only a replay file of this site can be played here';
    return;
  }
  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () {
    addRunDependency('shapefall-replay');
    fetch(url.href, {credentials: 'same-origin'})
      .then(function (response) {
        if (!response.ok) throw new Error('the server answered ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (bytes) {
        FS.mkdirTree('/replay');
        FS.writeFile('/replay/run.sfr', new Uint8Array(bytes));
        // The runtime reads this same array when it calls main.
        Module.arguments.push('--replay', '/replay/run.sfr');
      })
      .catch(function (err) {
        Module.shapefallReplayProblem = 'cannot fetch ' + url.pathname + ': ' + (err && err.message || err);
      })
      .then(function () { removeRunDependency('shapefall-replay'); });
  });
})();

Module.print = Module.print || function (line) { console.log(line); };
Module.printErr = Module.printErr || function (line) { console.error(line); };

(function () {
  var storageOk = false;     // the folder is on IndexedDB and was loaded
  var writer = true;         // this tab writes the folder

  function setProblem(why) {
    Module.shapefallStorageProblem = why;
  }
  function storageError(err) {
    var name = err && err.name;
    if (name === 'QuotaExceededError') return "the browser's storage is full";
    return "the browser's storage failed (" + (err && err.message || err) + ')';
  }

  // One writer across tabs. done(isWriter) is called once; onFree() later,
  // in a tab that was not the writer, when it may take over.
  function takeWriter(done, onFree) {
    var name = 'shapefall-profile';
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request(name, {ifAvailable: true}, function (lock) {
        if (lock) {
          done(true);
          return new Promise(function () {});  // held for the page's life
        }
        done(false);
        navigator.locks.request(name, function () {
          onFree();
          return new Promise(function () {});
        });
        return undefined;
      }).catch(function () { done(true); });
      return;
    }
    // Without locks (plain http to another machine): a lease in localStorage
    // renewed every second, taken over once it has not been for a while.
    var key = 'shapefall-writer', me = Math.random().toString(36).slice(2), lease = 4000;
    function read() {
      try {
        return JSON.parse(localStorage.getItem(key) || 'null');
      } catch (e) {
        return null;
      }
    }
    function tryTake() {
      var held = read(), now = Date.now();
      if (held && held.id !== me && held.until > now) return false;
      localStorage.setItem(key, JSON.stringify({id: me, until: now + lease}));
      var back = read();
      return back !== null && back.id === me;
    }
    var holding;
    try {
      holding = tryTake();
    } catch (e) {
      done(true);  // no localStorage either: nothing to share with
      return;
    }
    done(holding);
    setInterval(function () {
      try {
        if (holding) {
          var held = read();
          if (held && held.id !== me && held.until > Date.now()) {
            // Lost while this tab was asleep: stop writing at once.
            holding = false;
            writer = false;
            return;
          }
          localStorage.setItem(key, JSON.stringify({id: me, until: Date.now() + lease}));
        } else if (tryTake()) {
          holding = true;
          onFree();
        }
      } catch (e) {}
    }, 1000);
    window.addEventListener('pagehide', function () {
      try {
        var held = read();
        if (holding && held && held.id === me) localStorage.removeItem(key);
      } catch (e) {}
    });
  }

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.unshift(function () {
    ENV.SDL_VIDEODRIVER = 'emscripten';
    ENV.XDG_DATA_HOME = shapefallDataHome;
    FS.mkdirTree(shapefallDataHome);
    var db = null;
    try {
      db = typeof indexedDB === 'undefined' ? null : indexedDB;
    } catch (e) {
      db = null;
    }
    if (!db) {
      setProblem('this browser keeps no storage for the page');
      return;
    }
    FS.mount(IDBFS, {}, shapefallDataHome);
    addRunDependency('shapefall-saves');
    takeWriter(function (isWriter) {
      writer = isWriter;
      FS.syncfs(true, function (err) {
        if (err) setProblem("the browser's storage cannot be opened (" + (err.message || err) + ')');
        else storageOk = true;
        removeRunDependency('shapefall-saves');
      });
    }, function () {
      // The writer closed: load what it left, then write from here on.
      FS.syncfs(true, function (err) {
        if (err) {
          setProblem(storageError(err));
          return;
        }
        writer = true;  // WriterLock sees it at the game's next load
      });
    });
  });

  // Copies of the folder to IndexedDB: one at a time; asks made meanwhile
  // make one more copy after it. whenWritten(fn) calls fn once nothing is
  // left to copy.
  var writing = false, again = false, pendingPuts = 0, waiting = [];
  function settle() {
    if (writing || pendingPuts > 0) return;
    document.documentElement.dataset.savesPending = '0';
    waiting.splice(0).forEach(function (fn) { fn(); });
  }
  function canWrite() {
    return storageOk && writer && Module.calledRun;
  }
  function writeBack() {
    if (!canWrite()) return;
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    document.documentElement.dataset.savesPending = '1';
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) setProblem(storageError(err));
      if (again) {
        again = false;
        writeBack();
        return;
      }
      settle();
    });
  }
  // A durable save: the files of dir go into IndexedDB in one transaction
  // started now, so a tab closed a moment later still keeps them; the full
  // copy after it tidies what was removed.
  function putNow(dir) {
    if (!canWrite()) return;
    var store = IDBFS.dbs[shapefallDataHome];
    if (!store) {
      writeBack();
      return;
    }
    try {
      var tx = store.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var files = tx.objectStore(IDBFS.DB_STORE_NAME);
      var paths = [dir].concat(FS.readdir(dir).filter(function (n) { return n !== '.' && n !== '..'; })
                                 .map(function (n) { return dir + '/' + n; }));
      paths.forEach(function (p) {
        IDBFS.loadLocalEntry(p, function (err, entry) {
          if (!err) files.put(entry, p);
        });
      });
      ++pendingPuts;
      document.documentElement.dataset.savesPending = '1';
      var finished = function (err) {
        --pendingPuts;
        if (err) setProblem(storageError(err));
        settle();
      };
      tx.oncomplete = function () { finished(null); };
      tx.onabort = function () { finished(tx.error || 'aborted'); };
      if (tx.commit) tx.commit();
    } catch (e) {
      setProblem(storageError(e));
    }
    writeBack();
  }
  function whenWritten(fn) {
    waiting.push(fn);
    settle();
  }
  Module.shapefallWriteBack = writeBack;
  Module.shapefallPutNow = putNow;
  Module.shapefallWhenWritten = whenWritten;
  Module.shapefallIsWriter = function () { return writer; };
  // A hidden page gets no frames; the first one back pauses a run
  // (WebPage::takeWasHidden).
  Module.shapefallWasHidden = false;
  // The game writes its per-frame save at most twice a second: what it holds
  // back goes into the folder before the folder is copied.
  function drainAndWriteBack() {
    if (Module.calledRun && Module._shapefall_drain_saves) Module._shapefall_drain_saves();
    writeBack();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState !== 'hidden') return;
    Module.shapefallWasHidden = true;
    drainAndWriteBack();
  });
  window.addEventListener('pagehide', drainAndWriteBack);

  function resumeAudio() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  ['touchend', 'pointerup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });
})();

Module.shapefallFirstFrame = function () {
  var at = performance.now();
  document.documentElement.dataset.firstFrame = String(at);
  document.body.classList.add('running');
  console.info('shapefall: first frame at ' + at.toFixed(0) + ' ms');
};

// Told once the profile is in IndexedDB, so a page reloaded at this mark
// finds it there.
Module.shapefallExited = function (code) {
  Module.shapefallWhenWritten(function () {
    document.documentElement.dataset.exit = String(code);
    console.info('shapefall: exit ' + code);
  });
};

Module.onAbort = function (what) {
  document.documentElement.dataset.exit = 'abort';
  console.error('shapefall: aborted: ' + what);
};
