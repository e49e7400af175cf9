// The page's side of the browser backend, run before emscripten's runtime
// starts (linked with --pre-js). It gives the module:
// - the command line from the query string: index.html?args=--scene+1+--autoplay
// - its output and log in the browser's console
// - SDL's video driver and the save folder's place in the environment
// - the save folder on IndexedDB, loaded before main, written back when asked
//   (Module.shapefallWriteBack: after durable saves through fsync, at a run's
//   end, at the program's end) and whenever the page is hidden or left
// - audio resumed on the first touch end or pointer up (Chrome refuses to
//   start audio on touchstart, where SDL tries)
// - marks for tests and figures: the first frame, the exit code (console.info,
//   so console.log carries exactly the program's standard output)

var shapefallDataHome = '/data';  // the storage folder is $XDG_DATA_HOME/shapefall

Module.canvas = Module.canvas || document.getElementById('canvas');

if (!Module.arguments) {
  var args = new URLSearchParams(location.search).get('args');
  Module.arguments = args ? args.split(/\s+/).filter(function (a) { return a.length > 0; }) : [];
}

Module.print = Module.print || function (line) { console.log(line); };
Module.printErr = Module.printErr || function (line) { console.warn(line); };

Module.preRun = [].concat(Module.preRun || []);
Module.preRun.unshift(function () {
  ENV.SDL_VIDEODRIVER = 'emscripten';
  ENV.XDG_DATA_HOME = shapefallDataHome;
  FS.mkdirTree(shapefallDataHome);
  if (typeof indexedDB === 'undefined') {
    console.warn('shapefall: no IndexedDB here; the profile lasts until the page closes');
    return;
  }
  FS.mount(IDBFS, {}, shapefallDataHome);
  addRunDependency('shapefall-saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('shapefall: cannot load the saved profile: ' + err);
    removeRunDependency('shapefall-saves');
  });
});

(function () {
  // One copy to IndexedDB at a time; asks made meanwhile make one more copy
  // after it. whenWritten(fn) calls fn once nothing is left to copy.
  var writing = false, again = false, waiting = [];
  function writeBack() {
    if (typeof indexedDB === 'undefined' || !Module.calledRun) return;
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) console.error('shapefall: cannot write the profile to IndexedDB: ' + err);
      if (again) {
        again = false;
        writeBack();
        return;
      }
      waiting.splice(0).forEach(function (fn) { fn(); });
    });
  }
  function whenWritten(fn) {
    if (writing) waiting.push(fn);
    else fn();
  }
  Module.shapefallWriteBack = writeBack;
  Module.shapefallWhenWritten = whenWritten;
  // A hidden page gets no frames; the first one back pauses a run
  // (WebPage::takeWasHidden).
  Module.shapefallWasHidden = false;
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState !== 'hidden') return;
    Module.shapefallWasHidden = true;
    writeBack();
  });
  window.addEventListener('pagehide', writeBack);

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
