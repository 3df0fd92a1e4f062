// Linked into darts.js ahead of the runtime (--pre-js): the settings folder in IndexedDB.
//
// Before main() runs, /persist is mounted on IDBFS and loaded from IndexedDB (a run dependency
// holds the start until that is done), so the settings store reads what the last visit wrote.
// The load starts as soon as this script runs, while darts.wasm is still on its way; the time
// allowed for an answer counts from when the code is ready.
// After each settings write the game calls persist(), which copies the folder back. Where the
// browser refuses storage (private mode, no IndexedDB, a full quota, no answer) the folder
// stays in memory, the game goes on, and the console says so once.
(function () {
  var MOUNT = '/persist';
  var LOAD_TIMEOUT_MS = 3000;
  var enabled = false;   // IndexedDB holds the folder
  var warned = false;
  var syncing = false;   // one copy at a time; writes during one are copied after it
  var again = false;

  function describe(err) {
    if (!err) return 'no reason given';
    if (typeof err === 'string') return err;
    return err.name && err.message ? err.name + ': ' + err.message : String(err.message || err.name || err);
  }

  function refuse(err) {
    enabled = false;
    if (warned) return;
    warned = true;
    console.warn('settings: the browser refused storage (' + describe(err) +
                 '); settings are kept in memory for this visit');
  }

  function persist() {
    if (!enabled) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) { refuse(err); return; }
      if (again) { again = false; persist(); return; }
      console.debug('settings: saved');
    });
  }

  function indexedDBOrNull() {
    try {
      return typeof indexedDB !== 'undefined' && indexedDB ? indexedDB : null;
    } catch (e) {
      return null;  // a SecurityError on reading it
    }
  }

  Module['dartsStorage'] = { persist: persist };
  // The timeout starts once the settings are all that holds the start.
  var waitForAnswer = null;
  var monitor = Module['monitorRunDependencies'];
  Module['monitorRunDependencies'] = function (left) {
    if (monitor) monitor(left);
    if (left === 1 && waitForAnswer) waitForAnswer();
  };
  Module['preInit'] = [].concat(Module['preInit'] || []);
  Module['preInit'].push(function () {
    FS.mkdir(MOUNT);
    // IDBFS asserts (and so aborts the whole program) where there is no IndexedDB.
    if (!indexedDBOrNull()) { refuse('no IndexedDB'); return; }
    // An open request that fails late can hand IDBFS no database and no error; make that an error.
    var getDB = IDBFS.getDB;
    IDBFS.getDB = function (name, callback) {
      getDB(name, function (err, db) { callback(err || (db ? null : 'IndexedDB did not open'), db); });
    };
    try {
      FS.mount(IDBFS, {}, MOUNT);
    } catch (e) {
      refuse(e);
      return;
    }
    addRunDependency('darts-settings');
    var done = false;
    var timer = null;
    waitForAnswer = function () {
      if (!done && !timer) timer = setTimeout(function () { finish('no answer from IndexedDB'); }, LOAD_TIMEOUT_MS);
    };
    function finish(err) {
      if (done) return;
      done = true;
      if (timer) clearTimeout(timer);
      if (err) refuse(err); else enabled = true;
      removeRunDependency('darts-settings');
    }
    try {
      FS.syncfs(true, finish);
    } catch (e) {
      finish(e);
    }
  });
})();
