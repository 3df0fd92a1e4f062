// Linked into darts.js ahead of the runtime (--pre-js): the settings file in IndexedDB.
//
// Before main() runs, the file is read from IndexedDB (a run dependency holds the start until
// that is done), so the settings store reads what the last visit wrote. The read starts as
// soon as the runtime is set up, while darts.wasm is still on its way; the time allowed for an
// answer counts from when the code is ready. After each settings write the game hands the
// whole file here, and it is put back. Where the browser refuses storage (private mode, no
// IndexedDB, a full quota, no answer) the file stays in memory, the game goes on, and the
// console says so once.
//
// The records are the ones earlier builds kept through the runtime's IndexedDB file system:
// database "/persist" (version 21), store "FILE_DATA", one record a file keyed by its path,
// {timestamp, mode, contents}; so settings saved by those builds are read as they are.
(function () {
  var DB_NAME = '/persist';
  var DB_VERSION = 21;
  var STORE = 'FILE_DATA';
  var FILE_MODE = 33188;  // a regular file, rw-r--r--
  var LOAD_TIMEOUT_MS = 3000;
  var db = null;         // null: the files are kept in memory only
  var files = {};        // path -> bytes, what the game reads
  var warned = false;
  var writing = false;   // one write at a time; files written during one are put after it
  var waiting = {};

  function describe(err) {
    if (!err) return 'no reason given';
    if (typeof err === 'string') return err;
    return err.name && err.message ? err.name + ': ' + err.message : String(err.message || err.name || err);
  }

  function refuse(err) {
    db = null;
    if (warned) return;
    warned = true;
    console.warn('settings: the browser refused storage (' + describe(err) +
                 '); settings are kept in memory for this visit');
  }

  function putNext() {
    var paths = Object.keys(waiting);
    if (!db || writing || !paths.length) return;
    writing = true;
    waiting = {};
    try {
      var tx = db.transaction([STORE], 'readwrite');
      var store = tx.objectStore(STORE);
      paths.forEach(function (path) {
        store.put({ timestamp: new Date(), mode: FILE_MODE, contents: files[path] }, path);
      });
      tx.oncomplete = function () {
        writing = false;
        console.debug('settings: saved');
        putNext();
      };
      tx.onerror = tx.onabort = function (e) {
        if (e && e.preventDefault) e.preventDefault();
        writing = false;
        refuse(tx.error);
      };
    } catch (e) {
      writing = false;
      refuse(e);
    }
  }

  Module['dartsStorage'] = {
    read: function (path) { return files[path] || null; },
    write: function (path, bytes) {
      files[path] = bytes;
      waiting[path] = true;
      putNext();
    },
  };

  function indexedDBOrNull() {
    try {
      return typeof indexedDB !== 'undefined' && indexedDB ? indexedDB : null;
    } catch (e) {
      return null;  // a SecurityError on reading it
    }
  }

  // The timeout starts once the settings are all that holds the start.
  var waitForAnswer = null;
  var monitor = Module['monitorRunDependencies'];
  Module['monitorRunDependencies'] = function (left) {
    if (monitor) monitor(left);
    if (left === 1 && waitForAnswer) waitForAnswer();
  };
  Module['preInit'] = [].concat(Module['preInit'] || []);
  Module['preInit'].push(function () {
    var idb = indexedDBOrNull();
    if (!idb) { refuse('no IndexedDB'); return; }
    addRunDependency('darts-settings');
    var done = false;
    var timer = null;
    waitForAnswer = function () {
      if (!done && !timer) timer = setTimeout(function () { finish(null, 'no answer from IndexedDB'); }, LOAD_TIMEOUT_MS);
    };
    function finish(opened, err) {
      if (done) return;
      done = true;
      if (timer) clearTimeout(timer);
      if (err) refuse(err); else db = opened;
      removeRunDependency('darts-settings');
    }
    try {
      var req = idb.open(DB_NAME, DB_VERSION);
      req.onupgradeneeded = function () {
        var store = req.result.objectStoreNames.contains(STORE) ? req.transaction.objectStore(STORE)
                                                                : req.result.createObjectStore(STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      req.onerror = function (e) {
        if (e && e.preventDefault) e.preventDefault();
        finish(null, req.error || 'IndexedDB did not open');
      };
      req.onsuccess = function () {
        var opened = req.result;
        if (!opened) { finish(null, 'IndexedDB did not open'); return; }
        try {
          var tx = opened.transaction([STORE], 'readonly');
          var all = tx.objectStore(STORE).openCursor();
          all.onsuccess = function () {
            var cursor = all.result;
            if (!cursor) { finish(opened); return; }
            var v = cursor.value;
            if (v && v.contents) files[cursor.key] = new Uint8Array(v.contents);
            cursor.continue();
          };
          tx.onerror = tx.onabort = function (e) {
            if (e && e.preventDefault) e.preventDefault();
            finish(null, tx.error || 'IndexedDB could not be read');
          };
        } catch (e) {
          finish(null, e);
        }
      };
    } catch (e) {
      finish(null, e);
    }
  });
})();
