// Linked into darts.js ahead of the runtime (--pre-js): the game's files (the settings file) in
// IndexedDB, one record a file, keyed by its path.
//
// Before main() runs, every record is read from IndexedDB (a run dependency holds the start
// until that is done), so the game reads what the last visit wrote. The read starts as soon as
// the runtime is set up, while darts.wasm is still on its way; the time allowed for an answer
// counts from when the code is ready. After each write the game hands the whole file here, and
// it is put back. Where the browser refuses storage (private mode, no IndexedDB, a full quota,
// no answer) the files stay in memory, the game goes on, and the console says so once.
//
// One truth across tabs: each write reads the record as it is now, in the transaction that
// puts it, so a write of another tab since is not lost. A file in the settings format
// ("darts-settings 1", then one key a line) is merged by key, as two native games merge the
// file: the keys this tab changed over what it last saw, on top of what the record holds now.
// Any other file is replaced whole by the last write.
//
// A damaged or foreign state is mended, not lived with, once, with one console line:
//   - a record that is not a file (a number, a string, an object without bytes) or is larger
//     than MAX_FILE_BYTES is kept aside, as it is, under "<key>.damaged-<time>", and the key is
//     free for the game's next write;
//   - a database without the store gets it made again, in a version above the one it has;
//   - a database of a later version than ours is opened at its own version.
//
// The records are the ones earlier builds kept through the runtime's IndexedDB file system:
// database "/persist" (version 21), store "FILE_DATA", {timestamp, mode, contents}; so
// settings saved by those builds are read as they are.
(function () {
  var DB_NAME = '/persist';
  var DB_VERSION = 21;
  var STORE = 'FILE_DATA';
  var FILE_MODE = 33188;  // a regular file, rw-r--r--
  var MAX_FILE_BYTES = 64 * 1024;  // the largest file the game reads
  var ASIDE = '.damaged-';
  var SETTINGS_HEADER = 'darts-settings 1';
  var LOAD_TIMEOUT_MS = 3000;
  var idb = null;
  var db = null;         // null: not open (yet, or refused)
  var refused = false;   // the browser refused storage: the files are kept in memory only
  var files = {};        // path -> bytes, what the game reads
  var bases = {};        // path -> bytes the game's unsent write of it was made over
  var loaded = false;    // the first read is over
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
    refused = true;
    if (warned) return;
    warned = true;
    console.warn('settings: the browser refused storage (' + describe(err) +
                 '); settings are kept in memory for this visit');
  }

  function quiet(e) {
    if (e && e.preventDefault) e.preventDefault();
  }

  // The bytes of a record as earlier builds and this one write it; null when it holds no file.
  function bytesOf(record) {
    var c = record && typeof record === 'object' ? record.contents : null;
    if (c instanceof ArrayBuffer) return new Uint8Array(c.slice(0));
    if (ArrayBuffer.isView(c)) return new Uint8Array(c.buffer.slice(c.byteOffset, c.byteOffset + c.byteLength));
    return null;
  }

  // Why a record cannot be read as a file, or null when it can.
  function damage(record) {
    var bytes = bytesOf(record);
    if (bytes) return bytes.length > MAX_FILE_BYTES ? 'larger than ' + MAX_FILE_BYTES + ' bytes' : null;
    if (record === null || record === undefined) return 'empty';
    if (typeof record !== 'object') return 'a ' + typeof record;
    return 'an object without the file\'s bytes';
  }

  function recordOf(bytes) {
    return { timestamp: new Date(), mode: FILE_MODE, contents: bytes };
  }

  function same(a, b) {
    if (!a || !b) return a === b;
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // A file in the settings format as its lines by key (the header apart); null for any other.
  function settingsLines(bytes) {
    if (!bytes) return Object.create(null);
    var text = new TextDecoder().decode(bytes);
    var lines = text.split('\n');
    if (lines[0].replace(/\r$/, '') !== SETTINGS_HEADER) return null;
    var byKey = Object.create(null);
    for (var i = 1; i < lines.length; ++i) {
      var m = /^[it] ([A-Za-z0-9_]+) /.exec(lines[i]);
      if (m) byKey[m[1]] = lines[i].replace(/\r$/, '');
    }
    return byKey;
  }

  // What to put for a file this tab wrote as `ours` over `base` (what it last saw) when the
  // record holds `now`: a settings file gets the keys this tab changed on top of `now`.
  function merged(base, ours, now) {
    if (!now || same(now, base)) return ours;
    var b = settingsLines(base), o = settingsLines(ours), n = settingsLines(now);
    if (!b || !o || !n) return ours;
    for (var k in o) if (o[k] !== b[k]) n[k] = o[k];
    var keys = Object.keys(n).sort();
    var text = SETTINGS_HEADER + '\n';
    for (var i = 0; i < keys.length; ++i) text += n[keys[i]] + '\n';
    return new TextEncoder().encode(text);
  }

  function putNext() {
    var paths = Object.keys(waiting);
    if (!db || writing || !paths.length) return;
    writing = true;
    waiting = {};
    var put = {};
    try {
      var tx = db.transaction([STORE], 'readwrite');
      var store = tx.objectStore(STORE);
      paths.forEach(function (path) {
        var ours = files[path], base = bases[path];
        delete bases[path];
        var now = store.get(path);
        now.onsuccess = function () {
          put[path] = merged(base, ours, damage(now.result) ? null : bytesOf(now.result));
          store.put(recordOf(put[path]), path);
        };
      });
      tx.oncomplete = function () {
        writing = false;
        // What the game reads next, unless it has written the file again since.
        Object.keys(put).forEach(function (path) { if (!waiting[path]) files[path] = put[path]; });
        console.debug('settings: saved');
        putNext();
      };
      tx.onerror = tx.onabort = function (e) {
        quiet(e);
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
      // The game made `bytes` from what it read here: that is what its changes are over.
      if (!(path in bases)) bases[path] = files[path] || null;
      files[path] = bytes;
      waiting[path] = true;
      if (!db && loaded && !refused) reopen(); else putNext();
    },
  };

  function indexedDBOrNull() {
    try {
      return typeof indexedDB !== 'undefined' && indexedDB ? indexedDB : null;
    } catch (e) {
      return null;  // a SecurityError on reading it
    }
  }

  // Opens the database with the store in it (made again where it is missing), then calls
  // done(db) or done(null, err). `mended` collects what was made again, for the console.
  function open(version, mended, done) {
    var req;
    try {
      req = version ? idb.open(DB_NAME, version) : idb.open(DB_NAME);
    } catch (e) {
      done(null, e);
      return;
    }
    req.onupgradeneeded = function () {
      var store = req.result.objectStoreNames.contains(STORE) ? req.transaction.objectStore(STORE)
                                                              : req.result.createObjectStore(STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onerror = function (e) {
      quiet(e);
      var err = req.error;
      // A later version than ours (a store made again, or another build): opened as it is.
      if (version && err && err.name === 'VersionError') {
        open(0, mended, done);
        return;
      }
      done(null, err || 'IndexedDB did not open');
    };
    req.onsuccess = function () {
      var opened = req.result;
      if (!opened) { done(null, 'IndexedDB did not open'); return; }
      if (!opened.objectStoreNames.contains(STORE)) {
        // Made again in the next version (an upgrade is the only place a store can be made).
        var next = opened.version + 1;
        opened.close();
        mended.push('it had no store "' + STORE + '"');
        open(next, mended, done);
        return;
      }
      // Another tab's upgrade waits for this tab to let go; the next write opens it again.
      opened.onversionchange = function () {
        opened.close();
        if (db === opened) db = null;
      };
      done(opened);
    };
  }

  // Reads every record into `files`; a damaged one is kept aside and its key freed. Folders
  // (records of earlier builds' file system without contents) are passed over.
  function readAll(opened, mended, done) {
    var tx = opened.transaction([STORE], 'readwrite');
    var store = tx.objectStore(STORE);
    var all = store.openCursor();
    all.onsuccess = function () {
      var cursor = all.result;
      if (!cursor) return;
      var key = cursor.key;
      var v = cursor.value;
      var folder = v && typeof v === 'object' && !('contents' in v) && (v.mode & 0xF000) === 0x4000;
      if (!folder && (typeof key !== 'string' || key.indexOf(ASIDE) < 0)) {
        var why = damage(v);
        if (why) {
          var aside = String(key) + ASIDE + new Date().toISOString();
          store.put(v, aside);
          cursor.delete();
          mended.push('the record ' + JSON.stringify(key) + ' was ' + why + ' (kept as ' + JSON.stringify(aside) + ')');
        } else {
          files[key] = bytesOf(v);
        }
      }
      cursor.continue();
    };
    tx.oncomplete = function () { done(); };
    tx.onerror = tx.onabort = function (e) {
      quiet(e);
      done(tx.error || 'IndexedDB could not be read');
    };
  }

  // Opens the database again after another tab's upgrade closed it, then writes what waits.
  var reopening = false;
  function reopen() {
    if (reopening) return;
    reopening = true;
    open(0, [], function (opened, err) {
      reopening = false;
      if (err) refuse(err); else db = opened;
      putNext();
    });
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
    idb = indexedDBOrNull();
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
      loaded = true;
      removeRunDependency('darts-settings');
    }
    var mended = [];
    open(DB_VERSION, mended, function (opened, err) {
      if (err) { finish(null, err); return; }
      try {
        readAll(opened, mended, function (err) {
          if (mended.length) console.warn('settings: IndexedDB mended: ' + mended.join('; ') + '; saving goes on');
          finish(err ? null : opened, err);
        });
      } catch (e) {
        finish(null, e);
      }
    });
  });
})();
