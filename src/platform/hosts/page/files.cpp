// The game's folder in the browser: /quilm in memory, kept file by file in IndexedDB (in the
// layout of emscripten's IDBFS, so that what earlier visits stored is found again), and the lock
// of platform/files.h as a Web Lock, under which a table is read afresh from the storage and
// stored again before it is given back. A tab stores only the files it changed itself: a theme
// another tab dropped, or the table another tab wrote, is never put back to what this tab saw.
#include "platform/hosts/page/files.h"

#include <emscripten.h>

#include <cstdio>

#include "platform/dos/files.h"

// Copies what the storage held into /quilm, but for the other language's shipped themes, copies
// in the shipped themes of `language` ("ca" or "es") the folder lacks, and gives the page
// Module.quilmSave() and Module.quilmAddTheme(name, bytes) (a promise). The page opened the
// storage and read it as it loaded (Module.quilmStorage: a promise of { db, keys, values }, in
// index.html). 1 when the storage could be had.
// The bodies of EM_JS are JavaScript, kept out of the C++ formatter.
// clang-format off
EM_ASYNC_JS(int, quilm_prepare_files, (const char* language), {
  var dir = "/quilm", STORE = "FILE_DATA", lang = UTF8ToString(language);
  try { FS.mkdir(dir); } catch (e) {}
  var done = function(req) {
    return new Promise(function(resolve, reject) {
      req.onsuccess = function() { resolve(req.result); };
      req.onerror = function(e) { e.preventDefault(); reject(req.error); };
    });
  };
  var stored = Module.quilmStorage ? await Module.quilmStorage : {db : null, keys : [], values : []};
  // seen[path]: the time of the file as this tab last read it from the storage or stored it.
  var files = Module.quilmFiles = {db : null, seen : {}, chain : Promise.resolve(), release : null};
  var ordinary = function(path) {
    var name = path.slice(dir.length + 1);
    return name.indexOf("/") < 0 && name.indexOf(".new-") < 0 && name.slice(-5) != ".lock";
  };
  var put_local = function(path, entry) {
    FS.writeFile(path, entry.contents);
    FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
    files.seen[path] = entry.timestamp.getTime();
  };
  files.get = function(path) {
    if (!files.db) return Promise.resolve(null);
    return new Promise(function(resolve) {
      resolve(done(files.db.transaction([STORE], "readonly").objectStore(STORE).get(path)));
    }).catch(function(e) {
      console.warn("quilm: reading the browser's storage failed", e);
      return null;
    });
  };
  // The storage cleared under the game (the site's data removed): the browser closes the
  // connection. The page says so, the game goes on in its folder, and the storage is opened
  // afresh, empty: what the game writes from then on (its table, at the next game's end) is
  // stored there. What it held before is not put back.
  var reopen = function(tries) {
    var open = indexedDB.open(dir, 21);
    open.onupgradeneeded = function() {
      var store = open.result.objectStoreNames.contains(STORE) ? open.transaction.objectStore(STORE)
                                                               : open.result.createObjectStore(STORE);
      if (!store.indexNames.contains("timestamp")) store.createIndex("timestamp", "timestamp", {unique : false});
    };
    done(open).then(function(again) {
      watch(again);
      files.queue();  // what the game wrote meanwhile
    }, function(e) {
      // Refused while the browser still clears it: asked again a little later.
      if (tries < 20) setTimeout(function() { reopen(tries + 1); }, 250);
      else console.warn("quilm: the browser's storage cannot be opened again", e);
    });
  };
  var watch = function(connection) {
    files.db = connection;
    if (!connection) return;
    connection.onclose = function() {
      if (files.db !== connection) return;
      files.db = null;
      if (Module.quilmStorageLost) Module.quilmStorageLost();
      reopen(0);
    };
  };
  watch(stored.db);
  // Served by a class (web/class.js): the table is read afresh from the teacher's computer.
  if (Module.quilmClass) files.get = Module.quilmClass.get;
  files.put_local = put_local;
  // Stores every file of the folder whose time is not the one last seen, and those in `always`.
  files.save = function(always) {
    if (!files.db) return Promise.resolve();
    var changed = [];
    FS.readdir(dir).forEach(function(name) {
      var path = dir + "/" + name;
      if (name == "." || name == ".." || !ordinary(path)) return;
      var st = FS.stat(path);
      if (!FS.isFile(st.mode)) return;
      if (files.seen[path] !== st.mtime.getTime() || (always && always.indexOf(path) >= 0))
        changed.push({path : path, entry : {timestamp : st.mtime, mode : st.mode, contents : FS.readFile(path)}});
    });
    if (!changed.length) return Promise.resolve();
    return new Promise(function(resolve) {
      var tx;
      try {
        tx = files.db.transaction([STORE], "readwrite");
        var store = tx.objectStore(STORE);
        changed.forEach(function(c) { store.put(c.entry, c.path); });
        if (tx.commit) tx.commit();  // handed to the browser now, not after this task
      } catch (e) {  // the connection closing: the storage was cleared
        console.warn("quilm: saving to the browser's storage failed", e);
        resolve();
        return;
      }
      tx.oncomplete = function() {
        changed.forEach(function(c) { files.seen[c.path] = c.entry.timestamp.getTime(); });
        resolve();
      };
      tx.onabort = function() {  // a failed write, or the connection closed under it
        console.warn("quilm: saving to the browser's storage failed", tx.error);
        resolve();
      };
    });
  };
  // Saves run one after another, in the order asked for.
  files.queue = function(always) {
    files.chain = files.chain.then(function() { return files.save(always); });
    return files.chain;
  };
  // An earlier page kept both languages' shipped themes in the storage: a stored file that is,
  // name and bytes, a shipped theme of the other language stays there, left out of this folder.
  var other = lang == "ca" ? "es" : "ca";
  var shipped_elsewhere = function(path, contents) {
    var theirs = "/themes/" + other + "/" + path.slice(dir.length + 1);
    if (!FS.analyzePath(theirs).exists) return false;
    var bytes = FS.readFile(theirs);
    if (bytes.length != contents.length) return false;
    for (var i = 0; i < bytes.length; ++i)
      if (bytes[i] != contents[i]) return false;
    return true;
  };
  stored.keys.forEach(function(path, i) {
    var entry = stored.values[i];
    if (typeof path == "string" && path.indexOf(dir + "/") == 0 && ordinary(path) && entry && entry.contents &&
        FS.isFile(entry.mode) && !shipped_elsewhere(path, entry.contents))
      put_local(path, entry);
  });
  Module.quilmSave = function() { files.queue(); };
  // A tab closed or sent away: what the game changed is stored at once, beside any save under
  // way (the storage keeps their order).
  addEventListener("pagehide", function() { files.save(); });
  document.addEventListener("visibilitychange", function() {
    if (document.visibilityState == "hidden") files.save();
  });
  Module.quilmAddTheme = function(name, bytes) {
    FS.writeFile(dir + "/" + name, bytes);
    return files.queue([dir + "/" + name]);
  };
  // This language's shipped themes come from the program each time and are not stored (seen as
  // written): a newer build's reach the player; a theme the player drops in their place is.
  // A class plays its own themes alone.
  if (!Module.quilmClass) FS.readdir("/themes/" + lang).forEach(function(name) {
    var path = dir + "/" + name;
    if (name == "." || name == ".." || FS.analyzePath(path).exists) return;
    FS.writeFile(path, FS.readFile("/themes/" + lang + "/" + name));
    files.seen[path] = FS.stat(path).mtime.getTime();
  });
  return stored.db ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, quilm_save_files, (), {
  if (Module.quilmFiles) Module.quilmFiles.queue();
});
// clang-format on

// Waits at most `ms` for the Web Lock of `name` (a path in the folder), then reads that file
// afresh from the storage. 1 when the lock is held. A browser without Web Locks (a page not
// served from a secure origin) goes on without one.
// clang-format off
EM_ASYNC_JS(int, quilm_lock_file, (const char* name, int ms), {
  var files = Module.quilmFiles;
  if (!files || files.release) return 0;
  var path = UTF8ToString(name);
  if (path.charAt(0) != "/") path = FS.cwd() + "/" + path;
  await files.chain;  // this tab's own saves first
  if (navigator.locks) {
    var got = await new Promise(function(resolve) {
      var abort = new AbortController();
      var timer = setTimeout(function() { abort.abort(); }, ms);
      navigator.locks.request("quilm " + path, {signal : abort.signal}, function() {
        clearTimeout(timer);
        return new Promise(function(release) {
          files.release = release;
          resolve(true);
        });
      }).catch(function() { resolve(false); });
    });
    if (!got) return 0;
  } else {
    files.release = function() {};
  }
  var entry = await files.get(path);
  if (entry && entry.contents && FS.isFile(entry.mode)) files.put_local(path, entry);
  return 1;
});
// clang-format on

// Stores the files written under the lock (always `name`, if it is there), then gives it back.
// The program goes on once the table is stored: a tab closed at once keeps it.
// clang-format off
EM_ASYNC_JS(void, quilm_unlock_file, (const char* name), {
  var files = Module.quilmFiles;
  if (!files || !files.release) return;
  var path = UTF8ToString(name);
  if (path.charAt(0) != "/") path = FS.cwd() + "/" + path;
  await files.queue(FS.analyzePath(path).exists ? [path] : []);
  var release = files.release;
  files.release = null;
  release();
});
// clang-format on

namespace {
char g_locked[4096];
}

bool file_lock(const char* name) {
  if (g_locked[0] != '\0') return false;
  if (!quilm_lock_file(name, kFileLockWaitMs)) return false;
  std::snprintf(g_locked, sizeof g_locked, "%s", name);
  return true;
}

void file_unlock() {
  if (g_locked[0] == '\0') return;
  quilm_unlock_file(g_locked);
  g_locked[0] = '\0';
}
