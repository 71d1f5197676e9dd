// The page served by a class (quilm-class): the class's themes and hall of fame from the teacher's
// computer, each finished game sent there, kept in the browser while it cannot be reached.
// The page finds a class by the small JSON at /quilm-class.json; without one it is the page alone.
"use strict";

(function () {
  var M = window.Module;
  if (!M || !window.fetch) return;
  var OUTBOX = "quilm-class-outbox", NAME = "quilm-class-name", SNAPSHOT = "quilm-class-snapshot";
  var catalan = (M.arguments || []).indexOf("CAT") >= 0, lang = catalan ? "ca" : "es";
  var TEXTS = catalan ? {
    kept: "Les partides d’aquesta classe les guarda l’ordinador del mestre.",
    name: "El teu nom", table: "La taula de la classe",
    waiting: "Partides per enviar quan torni la connexió: %1", offline: "Sense connexió amb l’ordinador del mestre."
  } : {
    kept: "Las partidas de esta clase las guarda el ordenador del profesor.",
    name: "Tu nombre", table: "La tabla de la clase",
    waiting: "Partidas por enviar cuando vuelva la conexión: %1", offline: "Sin conexión con el ordenador del profesor."
  };
  function stored(key) { try { return localStorage.getItem(key); } catch (e) { return null; } }
  function store(key, value) { try { localStorage.setItem(key, value); } catch (e) {} }
  var FILE_MODE = 33188;  // an ordinary file, as the game's folder keeps it
  function entry(bytes) { return { contents: bytes, mode: FILE_MODE, timestamp: new Date() }; }
  function bytesOf(r) { return r.arrayBuffer().then(function (b) { return new Uint8Array(b); }); }
  function ok(r) { if (!r.ok) throw new Error("HTTP " + r.status); return r; }
  function get(path) { return fetch(path, { cache: "no-store", credentials: "same-origin" }).then(ok); }
  function b64(bytes) { var s = ""; bytes.forEach(function (b) { s += String.fromCharCode(b); }); return btoa(s); }
  function unb64(s) { return Uint8Array.from(atob(s), function (c) { return c.charCodeAt(0); }); }

  // The class's files of this language and its table, fetched; the last ones fetched are kept, so
  // that a page opened while the teacher's computer is away still plays the class's themes.
  function fetchSnapshot() {
    return get("/api/themes").then(function (r) { return r.json(); }).then(function (list) {
      var mine = list.filter(function (t) { return t.lang === lang; });
      return Promise.all(mine.map(function (t) {
        return get("/api/themes/" + lang + "/" + encodeURIComponent(t.file)).then(bytesOf).then(function (b) {
          return [t.file, b];
        });
      })).then(function (themes) {
        return get("/api/table").then(bytesOf).then(function (table) {
          var snap = { themes: themes, table: table };
          store(SNAPSHOT + "-" + lang, JSON.stringify({
            themes: themes.map(function (t) { return [t[0], b64(t[1])]; }), table: b64(table) }));
          return snap;
        });
      });
    });
  }
  function keptSnapshot() {
    var s = stored(SNAPSHOT + "-" + lang);
    if (!s) return null;
    try {
      var j = JSON.parse(s);
      return { themes: j.themes.map(function (t) { return [t[0], unb64(t[1])]; }), table: unb64(j.table) };
    } catch (e) { return null; }
  }
  function asFolder(snap) {
    var keys = [], values = [];
    snap.themes.forEach(function (t) {
      if (/^[^\/]+$/.test(t[0])) { keys.push("/quilm/" + t[0]); values.push(entry(t[1])); }
    });
    keys.push("/quilm/LETRAS");
    values.push(entry(snap.table));
    return { db: null, keys: keys, values: values };
  }

  // --- The outbox: each finished game, with an id of its own, kept until the server has it ---
  function outbox() { try { return JSON.parse(stored(OUTBOX) || "[]"); } catch (e) { return []; } }
  function randomId() {
    var b = new Uint8Array(16);
    crypto.getRandomValues(b);
    return Array.from(b, function (x) { return (x < 16 ? "0" : "") + x.toString(16); }).join("");
  }
  var sending = null, bar = null;
  function flush() {
    if (sending) return sending;
    var games = outbox();
    if (!games.length) { show(); return refreshTable(); }
    sending = games.reduce(function (chain, g) {
      return chain.then(function (reached) {
        if (!reached) return false;
        return fetch("/api/games", { method: "POST", headers: { "Content-Type": "application/json" },
                                     body: JSON.stringify(g), credentials: "same-origin" }).then(function (r) {
          if (r.status >= 500) return false;
          // Stored now or before, or refused for good: it leaves the outbox either way.
          if (r.status === 400) r.text().then(function (t) { console.warn("quilm: the class refused a game: " + t); });
          var left = outbox().filter(function (o) { return o.id !== g.id; });
          store(OUTBOX, JSON.stringify(left));
          return true;
        }, function () { return false; });
      });
    }, Promise.resolve(true)).then(function (reached) {
      sending = null;
      M.quilmClassReached = reached;
      show();
      if (reached) refreshTable();
    });
    return sending;
  }
  setInterval(flush, 5000);
  window.addEventListener("online", flush);
  M.quilmClassFlush = flush;

  // --- On the page: whose games these are, the pupil's name, the class's table ---
  function show() {
    if (!bar) return;
    var n = outbox().length;
    bar.querySelector(".class-waiting").textContent = n ? TEXTS.waiting.replace("%1", n) : "";
  }
  function cp850Name(bytes) {
    // The table's names are code page 850: the letters the name entry takes are ASCII, ñ and Ñ.
    var s = "";
    bytes.forEach(function (b) { s += b === 0xa4 ? "ñ" : b === 0xa5 ? "Ñ" : b < 128 ? String.fromCharCode(b) : "?"; });
    return s.trim();
  }
  function showTable(bytes) {
    var list = bar && bar.querySelector(".class-table ol");
    if (!list || bytes.length < 270) return;
    list.textContent = "";
    for (var i = 0; i < 10; ++i) {
      var row = bytes.subarray(27 * i, 27 * i + 27), li = document.createElement("li");
      li.textContent = cp850Name(row.subarray(0, 24)) + " " + String.fromCharCode.apply(null, row.subarray(24)).trim();
      list.appendChild(li);
    }
    M.quilmClassTable = Array.from(list.children, function (li) { return li.textContent; });
  }
  function refreshTable() { return get("/api/table").then(bytesOf).then(showTable, function () {}); }
  function makeBar() {
    bar = document.createElement("section");
    bar.id = "class";
    bar.innerHTML = '<p class="class-kept"></p><label><span class="class-name-label"></span> ' +
      '<input class="class-name" maxlength="24" autocomplete="off"></label> <span class="class-waiting" role="status"></span>' +
      '<details class="class-table"><summary></summary><ol></ol></details>';
    bar.querySelector(".class-kept").textContent = TEXTS.kept;
    bar.querySelector(".class-kept").style.margin = "0";
    bar.querySelector(".class-name-label").textContent = TEXTS.name;
    bar.querySelector(".class-table summary").textContent = TEXTS.table;
    var name = bar.querySelector(".class-name");
    name.value = stored(NAME) || "";
    // Only what the game's name entry takes: codes 32 to 122, ñ and Ñ.
    name.addEventListener("input", function () {
      var clean = name.value.replace(/[^\x20-\x7a\u00f1\u00d1]/g, "");
      if (clean !== name.value) name.value = clean;
      store(NAME, clean);
    });
    bar.style.cssText = "flex:none;display:flex;flex-wrap:wrap;gap:.4em 1.2em;align-items:center;padding:2px 10px;" +
                        "background:#122;color:#ddd";
    var header = document.getElementById("bar");
    header.parentNode.insertBefore(bar, header.nextSibling);
    // The class's themes come from the teacher: none is added on the device.
    ["add-themes", "note"].forEach(function (id) { var el = document.getElementById(id); if (el) el.hidden = true; });
    window.dispatchEvent(new Event("resize"));
  }

  // --- The hooks: the program's folder from the class, its table read afresh from the class
  // under the game's lock, and each finished game into the outbox ---
  var alone = M.quilmStorage;
  M.quilmStorage = get("/quilm-class.json").then(function (r) { return r.json(); }).then(function (info) {
    if (!info || info.class !== true) throw new Error("not a class");
    store(SNAPSHOT + "-seen", "1");
    return fetchSnapshot();
  }).catch(function (e) {
    if (String(e && e.message) === "not a class" || !stored(SNAPSHOT + "-seen")) return null;
    return keptSnapshot();  // the teacher's computer is away: the class's last themes and table
  }).then(function (snap) {
    if (!snap) return alone;
    M.quilmClass = {
      get: function (path) {
        if (path !== "/quilm/LETRAS") return Promise.resolve(null);
        return get("/api/table").then(bytesOf).then(function (b) { showTable(b); return entry(b); },
                                                   function () { return null; });
      }
    };
    makeBar();
    showTable(snap.table);
    flush();
    return asFolder(snap);
  });
  M.quilmGameFinished = function (json) {
    if (!M.quilmClass) return;
    var g = JSON.parse(json);
    g.id = randomId();
    if (!g.name.trim()) g.name = (stored(NAME) || "").slice(0, 24);
    var games = outbox();
    games.push(g);
    store(OUTBOX, JSON.stringify(games));
    show();
    flush();
  };
})();
