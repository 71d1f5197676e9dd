// The page's side of Quilm: the screen's size, the player's mouse and keys queued for the
// program, the speaker through Web Audio, the language, the comforts, dropped theme files and
// the end. What another script of the page may build on (a mode of its own, loaded after this
// one and before quilm.js) is in window.quilmPage, at the end. One file over 600 lines, as the
// page's parts share its state (the canvas, the queue, the texts): each begins at a "// ---" heading.
"use strict";

(function () {
  var canvas = document.getElementById("screen");
  var stage = document.getElementById("stage");
  var select = document.getElementById("language");
  var note = document.getElementById("note");
  var KEY = "quilm-language";
  // The device: a finger its only pointer (a phone, a tablet: no keyboard to name keys of, and
  // no dragging of files), or a mouse or a touchpad as well.
  var touchOnly = matchMedia("(pointer: coarse)").matches && !matchMedia("(any-pointer: fine)").matches;

  // --- Language: "CAT" is Catalan, anything else Castilian, as on the command line. The
  // player's choice is kept; until there is one, the browser's first language decides ---
  function stored(key) { try { return localStorage.getItem(key); } catch (e) { return null; } }
  function store(key, value) { try { localStorage.setItem(key, value); } catch (e) {} }
  var first = (navigator.languages && navigator.languages[0]) || navigator.language || "";
  var language = stored(KEY);
  if (language !== "CAT" && language !== "CAS") language = /^ca(-|_|$)/i.test(first) ? "CAT" : "CAS";
  var TEXTS = {
    CAT: { language: "Llengua", full: "Pantalla completa", settings: "Opcions",
           keyboard: "Jugar amb el teclat", "show-tried": "Marcar les lletres provades", mute: "Sense so",
           speak: "Joc parlat", accents: "Noms amb accents (Núria, Àngel)", reader: "Només per al lector de pantalla (sense la veu de la pàgina)",
           keys: "Amb el teclat, al títol ← i → trien el tema i F1 obre l’ajuda. Alt+S treu i torna el so.",
           restart: "En canviar una opció, el joc torna a començar.",
           drop: "Per afegir-hi un tema, deixeu anar a la pàgina un .TVK, un vocabulari .kvtml o una llista .txt.",
           bad: "Només s’hi poden afegir fitxers .TVK, vocabularis .kvtml i llistes de paraules .txt.",
           ended: "El programa ha acabat.", again: "Tornar a jugar" },
    CAS: { language: "Idioma", full: "Pantalla completa", settings: "Opciones",
           keyboard: "Jugar con el teclado", "show-tried": "Marcar las letras probadas", mute: "Sin sonido",
           speak: "Juego hablado", accents: "Nombres con acentos (Núria, Ángel)", reader: "Solo para el lector de pantalla (sin la voz de la página)",
           keys: "Con el teclado, en el título ← y → eligen el tema y F1 abre la ayuda. Alt+S quita y vuelve a " +
                 "poner el sonido.",
           restart: "Al cambiar una opción, el juego vuelve a empezar.",
           drop: "Para añadir un tema, suelte en la página un .TVK, un vocabulario .kvtml o una lista .txt.",
           bad: "Solo se pueden añadir ficheros .TVK, vocabularios .kvtml y listas de palabras .txt.",
           ended: "El programa ha terminado.", again: "Volver a jugar" }
  };
  // The page's own controls: touch, themes added by the picker, the compact bar.
  Object.assign(TEXTS.CAT, {
    menu: "Menú", add: "Afegir temes…", type: "Teclat", escape: "Esc", typing: "Text per al joc",
    turn: "Gireu el dispositiu per veure el joc més gran.", picture: "LLETRES",
    "restart-now": "Tornar a començar ara",
    "added-one": "Afegit «%1» (%2).", "refused-one": "No afegit «%1»: %2",
    "restart-title": "El joc torna a començar per mostrar-los…",
    "restart-later": "Apareixeran al selector quan el joc torni al títol.",
    update: "Hi ha una versió nova: s’usarà la propera vegada que s’obri la pàgina.",
    "again-how": "Premeu una tecla o feu clic per tornar a jugar.",
    "name-hint": "Toqueu la imatge per escriure el nom amb el teclat del dispositiu.",
    "storage-lost": "S’ha esborrat l’emmagatzematge del navegador. El joc continua; la taula dels millors s’hi " +
                    "tornarà a desar la propera vegada que s’escrigui."
  });
  if (touchOnly) Object.assign(TEXTS.CAT, { "again-how": "Toqueu la pantalla per tornar a jugar." });
  Object.assign(TEXTS.CAS, {
    menu: "Menú", add: "Añadir temas…", type: "Teclado", escape: "Esc", typing: "Texto para el juego",
    turn: "Gire el dispositivo para ver el juego más grande.", picture: "LETRAS",
    "restart-now": "Volver a empezar ahora",
    "added-one": "Añadido «%1» (%2).", "refused-one": "No añadido «%1»: %2",
    "restart-title": "El juego vuelve a empezar para mostrarlos…",
    "restart-later": "Aparecerán en el selector cuando el juego vuelva al título.",
    update: "Hay una versión nueva: se usará la próxima vez que se abra la página.",
    "again-how": "Pulse una tecla o haga clic para volver a jugar.",
    "name-hint": "Toque la imagen para escribir el nombre con el teclado del dispositivo.",
    "storage-lost": "Se ha borrado el almacenamiento del navegador. El juego sigue; la tabla de los mejores se " +
                    "guardará de nuevo la próxima vez que se escriba."
  });
  if (touchOnly) Object.assign(TEXTS.CAS, { "again-how": "Toque la pantalla para volver a jugar." });
  var texts = TEXTS[language];
  document.querySelectorAll("[data-label]").forEach(function (el) {
    el.setAttribute("aria-label", texts[el.dataset.label]);
  });
  canvas.setAttribute("aria-label", texts.picture);
  document.documentElement.lang = language === "CAT" ? "ca" : "es";
  select.value = language;
  document.querySelectorAll("[data-text]").forEach(function (el) { el.textContent = texts[el.dataset.text]; });
  // What the device cannot do is not offered: keys where there is no keyboard, dropping files
  // where nothing can be dragged.
  document.documentElement.classList.toggle("touch-only", touchOnly);
  if (touchOnly) note.textContent = "";
  select.addEventListener("change", function () {
    store(KEY, select.value);
    location.reload();
  });

  // --- The comforts, each off until the player turns it on here: kept in the browser and given
  // to the program as its command-line options; a change starts the game again, the panel
  // closed. The page's own: spoken play for a screen reader alone, taken at once ---
  var COMFORTS = ["keyboard", "show-tried", "mute", "speak", "accents"];
  var options = [];
  var panel = document.getElementById("settings");
  COMFORTS.forEach(function (name) {
    var box = document.getElementById(name);
    box.checked = stored("quilm-" + name) === "yes";
    if (box.checked) options.push("--" + name);
    box.addEventListener("change", function () {
      store("quilm-" + name, box.checked ? "yes" : "no");
      panel.open = false;
      location.reload();
    });
  });
  var readerBox = document.getElementById("reader");
  var readerOnly = readerBox.checked = stored("quilm-reader") === "yes";
  readerBox.disabled = options.indexOf("--speak") < 0;
  readerBox.addEventListener("change", function () {
    readerOnly = readerBox.checked;
    store("quilm-reader", readerOnly ? "yes" : "no");
    if (readerOnly && window.speechSynthesis) speechSynthesis.cancel();
    panel.open = false;
    canvas.focus();
  });

  // --- The screen: the largest 4:3 area; the program scales its picture into every device pixel.
  // A phone in landscape has the picture's whole height, and the picture is widened, where there
  // is room beside the folded bar, until a letter key (45 of its 640 columns) is a finger wide ---
  var FINGER = 44;  // CSS pixels
  function layout() {
    var w = stage.clientWidth, h = stage.clientHeight, dpr = window.devicePixelRatio || 1;
    var cw, ch;
    if (w * 3 <= h * 4) { cw = w; ch = Math.floor(w * 3 / 4); }
    else { ch = h; cw = Math.floor(h * 4 / 3); }
    var shown = cw;
    if (touchOnly && w > h && cw * 45 / 640 < FINGER) {
      var header = document.getElementById("bar");
      var beside = header.classList.contains("open") ? 0 : header.offsetWidth + 4;
      shown = Math.max(cw, Math.min(Math.ceil(FINGER * 640 / 45), w - 2 * beside));
    }
    canvas.style.width = shown + "px";
    canvas.style.height = ch + "px";
    var pw = Math.max(1, Math.round(cw * dpr)), ph = Math.max(1, Math.round(ch * dpr));
    if (canvas.width !== pw || canvas.height !== ph) {
      canvas.width = pw;
      canvas.height = ph;
      if (input) queue([6, 0, 0, 0]);  // the program draws the picture again at the new size
    }
  }
  window.addEventListener("resize", layout);
  document.addEventListener("fullscreenchange", layout);
  layout();

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
  }
  document.getElementById("full").addEventListener("click", function (e) {
    e.currentTarget.blur();
    toggleFullScreen();
  });

  // --- Input, queued for the program as [kind, a, b, c, key] (see browser.cpp) ---
  var input = [];
  function queue(e) {
    if (input.length < 512) input.push(e);  // nobody reads it once the program ends
    if (Module.quilmInputWaiting) Module.HEAPU8[Module.quilmInputWaiting] = 1;  // see browser.cpp
    if (Module.quilmWake) Module.quilmWake();  // the program waits for input: it comes now
  }
  function picturePoint(e) {
    var r = canvas.getBoundingClientRect();
    var x = Math.floor((e.clientX - r.left) * canvas.width / r.width);
    var y = Math.floor((e.clientY - r.top) * canvas.height / r.height);
    return [Math.max(0, Math.min(canvas.width - 1, x)), Math.max(0, Math.min(canvas.height - 1, y))];
  }
  function buttonBit(e) { return e.button === 0 ? 1 : e.button === 2 ? 2 : 0; }
  document.addEventListener("pointermove", function (e) {
    var p = picturePoint(e);
    queue([1, p[0], p[1], 0]);
  });
  stage.addEventListener("pointerdown", function (e) {
    if (e.target.closest("#ended")) return;
    if (Module.quilmStatus !== undefined) {  // the program has ended: a tap or a click plays again
      e.preventDefault();
      restart();
      return;
    }
    panel.open = false;  // the screen is the player's again
    startSound();
    // At the name entry a tap brings up the device's keyboard (a field focused in the handler).
    if (e.pointerType === "touch" && Module.quilmTyping) typeName();
    else canvas.focus();
    var p = picturePoint(e);
    if (e.pointerType === "touch") touchDown(e, p);
    else queue([2, buttonBit(e), p[0], p[1]]);
    e.preventDefault();
  });
  window.addEventListener("pointerup", function (e) {
    var p = picturePoint(e);
    // A browser that opens its keyboard only for a focus at the end of a tap gets it there too.
    if (e.pointerType === "touch" && Module.quilmTyping && e.target.closest && e.target.closest("#stage"))
      typeName();
    if (e.pointerType === "touch") touchUp(e, p);
    else queue([3, buttonBit(e), p[0], p[1]]);
  });
  window.addEventListener("pointercancel", function (e) {
    if (e.pointerType === "touch") touchCancel(e);
    queue([5, 0, 0, 0]);
  });
  window.addEventListener("blur", function () { queue([5, 0, 0, 0]); });
  stage.addEventListener("contextmenu", function (e) { e.preventDefault(); });

  // Keys the browser keeps: reload, full screen, developer tools, and shortcuts with Meta.
  var BROWSER_KEYS = { F5: 1, F11: 1, F12: 1 };
  var NOT_KEYS = { Shift: 1, Control: 1, Alt: 1, AltGraph: 1, Meta: 1, CapsLock: 1, Tab: 1, Dead: 1 };
  document.addEventListener("keydown", function (e) {
    if (e.target.closest && e.target.closest("header")) return;
    if (e.isComposing || e.key === "Process") return;
    if (Module.quilmStatus !== undefined) {  // the program has ended: a key plays again
      if (!e.repeat && !NOT_KEYS[e.key] && !BROWSER_KEYS[e.key] && !e.metaKey && !e.ctrlKey && !e.altKey) {
        e.preventDefault();
        restart();
      }
      return;
    }
    startSound();
    if (e.altKey && e.key === "Enter") {
      if (!e.repeat) toggleFullScreen();
      e.preventDefault();
      return;
    }
    if (BROWSER_KEYS[e.key] || e.metaKey) return;
    if (e.key === "Tab") return;  // Tab and Shift+Tab move between the picture and the page's controls
    var mods = (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0);
    queue([4, mods, 0, 0, e.key]);
    // Ctrl+letter goes to the game and to the browser alike (Ctrl+R still reloads); a dead key
    // is left to compose the next one.
    if (e.key !== "Dead" && !(e.ctrlKey && !e.altKey)) e.preventDefault();
  });

  // --- The speaker: one square wave; each change is heard at its own instant, a little later.
  // The program opens the voice before a tone and closes it after 2 s of silence: the context
  // then sleeps (suspended, no output stream) and wakes for the next tone, which is scheduled
  // at its own instant once the context runs again ---
  var LATENCY = 0.04, AMPLITUDE = 0.12, RAMP = 0.0008;
  var audio = null, osc = null, gain = null, anchor = null, last = 0, hz = 0;
  var voiceOpen = false, waking = false, pending = [];  // changes that came while it woke
  function tooHigh(f) { return f > 20000 || 2 * f >= audio.sampleRate; }
  function schedule(f, t) {
    if (f > 0 && !tooHigh(f)) {
      osc.frequency.setValueAtTime(f, t);
      gain.gain.setTargetAtTime(AMPLITUDE, t, RAMP);
    } else {
      gain.gain.setTargetAtTime(0, t, RAMP);
    }
  }
  // A change put on the running context at its instant, and kept for the page's test in
  // Module.quilmTones as [frequency, instant and time put (ms, the page's clock), audio time].
  function play(f, dueMs) {
    last = audioTime(dueMs);
    schedule(f, last);
    Module.quilmScheduled = (Module.quilmScheduled || 0) + 1;
    var log = Module.quilmTones || (Module.quilmTones = []);
    if (log.length >= 64) log.shift();
    log.push([f, dueMs, performance.now(), last]);
  }
  function wake() {
    if (waking || audio.state === "closed") return;
    waking = true;
    audio.resume().then(function () {
      waking = false;
      anchor = null;  // the audio clock stood still while it slept
      var changes = pending;
      pending = [];
      changes.forEach(function (c) { play(c[0], c[1]); });
      if (!voiceOpen) sleep();
    }, function () { waking = false; });
  }
  function sleep() {
    if (!audio || waking || audio.state !== "running") return;
    gain.gain.cancelScheduledValues(audio.currentTime);
    gain.gain.setValueAtTime(0, audio.currentTime);
    last = 0;
    audio.suspend();
  }
  function startSound() {
    if (audio) { if (voiceOpen && audio.state === "suspended") wake(); return; }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = Module.quilmAudio = new Context();
    osc = audio.createOscillator();
    osc.type = "square";
    gain = Module.quilmSpeaker = audio.createGain();
    gain.gain.value = 0;
    osc.connect(gain).connect(audio.destination);
    osc.start();
    if (!voiceOpen) { audio.suspend(); return; }
    if (hz) schedule(hz, audio.currentTime);
  }
  // The page's clock (performance.now) on the audio clock, as the output is heard; re-anchored
  // after a stall. Just after a wake the output's timestamp is still the one from before the
  // sleep: the audio clock then, less how far the output lagged behind it when last seen.
  var lag = null;
  function audioTime(dueMs) {
    var ts = audio.getOutputTimestamp ? audio.getOutputTimestamp() : {}, now = performance.now();
    var a, clock = audio.currentTime - now / 1000;
    if (ts.contextTime > 0 && ts.performanceTime > now - 100) {
      a = ts.contextTime - ts.performanceTime / 1000;
      lag = clock - a;
    } else {
      a = clock - (lag !== null ? lag : (audio.baseLatency || 0) + (audio.outputLatency || 0));
    }
    if (anchor === null || Math.abs(a - anchor) > 0.03) anchor = a;
    return Math.max(dueMs / 1000 + anchor + LATENCY, audio.currentTime, last);
  }

  // --- Dropped themes: saved in the game's folder; the game lists themes when it starts ---
  // A .TVK goes in as it is. A KVTML vocabulary (read here by the browser's XML parser) or a word
  // list is made a theme by the game's import rules, the C++ of quilm-theme import built into the
  // program (quilm_importar), which gives the theme file's name and bytes and a report.
  function say(text) { note.textContent = text; }
  // A text of TEXTS with %1 and %2 given: built piece by piece, so that what is put in (a file's
  // name) is shown as it is.
  function fill(text, values) {
    return text.split(/(%[12])/).map(function (piece) {
      return piece === "%1" ? values[0] : piece === "%2" ? values[1] : piece;
    }).join("");
  }
  var MAX_BYTES = 16 * 1024 * 1024;
  function kindOf(name) {
    if (/\.tvk$/i.test(name)) return "tvk";
    if (/\.(kvtml|xml)$/i.test(name)) return "kvtml";
    if (/\.(txt|tsv)$/i.test(name)) return "list";
    return null;
  }
  // The XML's own encoding, from its declaration (UTF-8 when it names none).
  function xmlText(bytes) {
    var head = String.fromCharCode.apply(null, bytes.subarray(0, 200));
    var m = /^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)/.exec(head);
    try { return new TextDecoder(m ? m[1] : "utf-8").decode(bytes); } catch (e) { return new TextDecoder().decode(bytes); }
  }
  function child(el, name) {
    for (var c = el && el.firstElementChild; c; c = c.nextElementSibling) if (c.nodeName === name) return c;
    return null;
  }
  function children(el, name) {
    var out = [];
    for (var c = el && el.firstElementChild; c; c = c.nextElementSibling) if (c.nodeName === name) out.push(c);
    return out;
  }
  // The title, the languages and each entry's translations as one string for quilm_importar:
  // records split by \x1E, fields by \x1F ("T title", "L id locale", "E id", "X id text comment").
  function kvtmlHandOver(text) {
    var doc = new DOMParser().parseFromString(text, "application/xml");
    var root = doc.documentElement;
    if (doc.getElementsByTagName("parsererror").length || !root || root.nodeName !== "kvtml") return null;
    function f(el) { return el ? el.textContent.replace(/[\x1e\x1f]/g, " ") : ""; }
    function a(el) { return (el.getAttribute("id") || "").replace(/[\x1e\x1f]/g, " "); }
    var out = ["T\x1f" + f(child(child(root, "information"), "title"))];
    children(child(root, "identifiers"), "identifier").forEach(function (id) {
      out.push("L\x1f" + a(id) + "\x1f" + f(child(id, "locale")));
    });
    children(child(root, "entries"), "entry").forEach(function (e) {
      out.push("E\x1f" + a(e));
      children(e, "translation").forEach(function (t) {
        out.push("X\x1f" + a(t) + "\x1f" + f(child(t, "text")) + "\x1f" + f(child(t, "comment")));
      });
    });
    return out.join("\x1e");
  }
  function cString(p) {
    var h = Module.HEAPU8, e = p;
    while (h[e]) ++e;
    return new TextDecoder().decode(h.subarray(p, e));
  }
  function importTheme(name, type, bytes) {
    var n = new TextEncoder().encode(name + "\0");
    var np = Module._malloc(n.length), dp = Module._malloc(bytes.length || 1);
    Module.HEAPU8.set(n, np);
    Module.HEAPU8.set(bytes, dp);
    var status = Module._quilm_importar(np, type, dp, bytes.length, language === "CAT" ? 1 : 0);
    Module._free(np);
    Module._free(dp);
    var p = Module._quilm_importat_tvk(), size = Module._quilm_importat_mida();
    return { status: status, name: cString(Module._quilm_importat_nom()),
             report: cString(Module._quilm_importat_informe()), bytes: Module.HEAPU8.slice(p, p + size) };
  }
  // The name a dropped theme file is saved under: its own, letters and all (the game shows it
  // in code page 850 as it shows a file's name on the desktop), composed as one character where
  // a letter and its accent came apart; "_" for a path separator, a control character and the
  // "." of ".new-" (the name the storage leaves alone while a file is being written), and before
  // a leading "." (a hidden file, which the game would not list).
  function savedName(name) {
    if (name.normalize) name = name.normalize("NFC");
    if (name.toWellFormed) name = name.toWellFormed();
    return name.replace(/[\/\\\x00-\x1f\x7f-\x9f]/g, "_").replace(/\.new-/g, "_new-").replace(/^\./, "_.");
  }
  // The name and bytes to save for a dropped file, or a reason why there are none.
  function themeOf(f, buf) {
    var bytes = new Uint8Array(buf), kind = kindOf(f.name);
    if (kind === "tvk") return { name: savedName(f.name), bytes: bytes };
    if (bytes.length > MAX_BYTES) return { failed: "> 16 MiB" };
    var type = 1;
    if (kind === "kvtml") {
      var handOver = kvtmlHandOver(xmlText(bytes));
      if (handOver === null) return { failed: "XML" };
      bytes = new TextEncoder().encode(handOver);
      type = 0;
    }
    var r = importTheme(f.name, type, bytes);
    if (r.report) console.log("quilm: " + f.name + "\n" + r.report);
    if (!r.bytes.length) return { failed: r.report.trim().split("\n").pop() };
    return { name: r.name, bytes: r.bytes, report: r.report.trim() };
  }
  stage.addEventListener("dragover", function (e) { e.preventDefault(); stage.classList.add("dropping"); });
  stage.addEventListener("dragleave", function () { stage.classList.remove("dropping"); });
  stage.addEventListener("drop", function (e) {
    e.preventDefault();
    stage.classList.remove("dropping");
    addThemes(e.dataTransfer.files);
  });

  document.getElementById("again").addEventListener("click", function () { location.reload(); });

  // --- Themes added, dropped or picked: saved, then said on the page (each theme's chooser name,
  // what its import changed, what was refused); the game starts again to list them once it is at
  // its title screen (or has ended), never in the middle of a game unless the player asks ---
  var report = document.getElementById("report"), reportLines = document.getElementById("report-lines");
  var restartNow = document.getElementById("restart-now"), restartWanted = false;
  // The chooser shows a theme by its file's name without .TVK, a to z upper-cased, 13 at most.
  function chooserName(file) { return file.replace(/\.tvk$/i, "").replace(/[a-z]/g, function (c) { return c.toUpperCase(); }).slice(0, 13); }
  function reportLine(text) {
    var li = document.createElement("li");
    li.textContent = text;
    reportLines.appendChild(li);
  }
  function restart() { location.reload(); }
  function restartWhenFree() {
    restartWanted = true;
    if (Module.quilmStatus !== undefined || Module.quilmAtTitle) {
      reportLine(texts["restart-title"]);
      setTimeout(restart, 1500);
      return;
    }
    reportLine(texts["restart-later"]);
    restartNow.hidden = false;
  }
  restartNow.addEventListener("click", restart);
  function titleShown() { if (restartWanted) setTimeout(restart, 1500); }
  function addThemes(list) {
    var files = Array.prototype.filter.call(list, function (f) { return kindOf(f.name); });
    if (!files.length) { say(texts.bad); return Promise.resolve(); }
    if (!Module.quilmAddTheme) return Promise.resolve();
    var lines = [];
    return Promise.all(files.map(function (f) {
      return f.arrayBuffer().then(function (buf) {
        var t = themeOf(f, buf);
        if (t.failed) { lines.push(fill(texts["refused-one"], [f.name, t.failed])); return null; }
        return Module.quilmAddTheme(t.name, t.bytes).then(function () {
          var what = f.name + (t.report ? ": " + t.report.replace(/\n/g, "; ") : "");
          lines.push(fill(texts["added-one"], [chooserName(t.name), what]));
          return t.name;
        });
      });
    })).then(function (names) {
      names = names.filter(Boolean);
      reportLines.textContent = "";
      lines.forEach(reportLine);
      report.hidden = false;
      if (names.length) restartWhenFree();
    });
  }
  var picker = document.getElementById("theme-files");
  picker.addEventListener("change", function () {
    addThemes(picker.files).then(function () { picker.value = ""; });
  });

  // --- Touch: a finger on the picture is the left button, held while it stays; the program
  // makes it a key where the game waits for any key (browser.cpp). One finger at a time ---
  var finger = null;
  function touchDown(e, p) {
    if (finger !== null) return;
    finger = e.pointerId;
    queue([7, p[0], p[1], 0]);
  }
  function touchUp(e, p) {
    if (e.pointerId !== finger) return;
    finger = null;
    queue([8, p[0], p[1], 0]);
  }
  function touchCancel(e) { if (e.pointerId === finger) finger = null; }

  // --- The device's keyboard: a text field whose letters go to the game's key buffer as typed
  // keys (code page 850, as on a desktop), Enter ends, Backspace rubs out; Esc is a button ---
  var typing = document.getElementById("typing");
  function typeKey(key) { queue([4, 0, 0, 0, key]); }
  document.getElementById("type-keys").addEventListener("click", function () {
    startSound();
    typing.focus();
  });
  document.getElementById("escape").addEventListener("click", function () {
    startSound();
    typeKey("Escape");
  });
  // At the name entry a touch screen says how to bring up the device's keyboard; the field
  // leaves the keyboard's focus when the game takes typed keys no more.
  var hint = document.getElementById("hint"), forName = false;
  function typeName() {
    forName = true;
    typing.focus();
  }
  function typingHint(on) {
    hint.hidden = !(on && touchOnly);
    if (!on && forName && document.activeElement === typing) canvas.focus();
    if (!on) forName = false;
  }
  typing.addEventListener("input", function (e) {
    var text = typing.value;
    typing.value = "";
    if (e.inputType === "deleteContentBackward") { typeKey("Backspace"); return; }
    if (text.normalize) text = text.normalize("NFC");
    Array.from(text).forEach(function (c) { typeKey(c === "\n" ? "Enter" : c); });
  });
  typing.addEventListener("keydown", function (e) {
    if (e.isComposing) return;
    var named = { Enter: 1, Backspace: 1, Escape: 1 };
    if (!named[e.key]) return;
    // An empty field gives no input event for Backspace: the key goes as it is.
    typeKey(e.key);
    e.preventDefault();
    if (e.key === "Enter") typing.blur();
  });

  // --- The bar: on a small screen it folds away behind its menu button ---
  var bar = document.getElementById("bar"), menu = document.getElementById("menu");
  menu.addEventListener("click", function () {
    var open = !bar.classList.contains("open");
    bar.classList.toggle("open", open);
    menu.setAttribute("aria-expanded", String(open));
    layout();
  });

  // --- Spoken play: each text of the program into the live region, for the player's own screen
  // reader, and, unless the player has the screen reader alone speak, through the browser's
  // speech synthesis, one at a time: an answer to a key waits its turn and is never cut; news
  // cuts only older news, waiting or being said ---
  var spoken = document.getElementById("spoken");
  var speechQueue = [], speaking = null;
  function speakNext() {
    speaking = speechQueue.shift() || null;
    if (!speaking) return;
    var u = new SpeechSynthesisUtterance(speaking.text);
    u.lang = speaking.lang === "ca" ? "ca-ES" : "es-ES";
    u.onend = u.onerror = function () { if (speaking && speaking.u === u) speakNext(); };
    speaking.u = u;
    speechSynthesis.speak(u);
  }
  function speak(text, lang, news) {
    spoken.textContent = text;
    if (readerOnly || !window.speechSynthesis || typeof SpeechSynthesisUtterance === "undefined") return;
    if (news) {
      speechQueue = speechQueue.filter(function (t) { return !t.news; });
      if (speaking && speaking.news) { speaking = null; speechSynthesis.cancel(); }
    }
    speechQueue.push({ text: text, lang: lang, news: news });
    if (!speaking) speakNext();
  }

  window.Module = {
    // The code and the storage, started by the page's first script (index.html).
    instantiateWasm: function (imports, ready) {
      quilmStart.wasm.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { ready(instance, module); });
      }).catch(function (e) {
        console.warn("quilm: the program cannot be started", e);
      });
      return {};
    },
    quilmStorage: quilmStart.storage,
    canvas: canvas,
    arguments: (language === "CAT" ? ["CAT"] : []).concat(options),
    quilmInput: input,
    quilmTitleShown: function () { titleShown(); },
    quilmSay: speak,
    quilmTypingChanged: function () { typingHint(Module.quilmTyping); },
    quilmStorageLost: function () {
      reportLine(texts["storage-lost"]);
      report.hidden = false;
    },
    quilmTone: function (f, dueMs) {
      hz = f;
      if (!audio || audio.state === "closed") return;
      if (audio.state === "running" && !waking) { play(f, dueMs); return; }
      if (pending.length < 256) pending.push([f, dueMs]);
      wake();
    },
    quilmVoice: function (open) {
      voiceOpen = !!open;
      if (!audio) return;
      if (voiceOpen && audio.state === "suspended") wake();
      else if (!voiceOpen) sleep();
    },
    // The program has ended. The tap or key that ends its closing screen starts the game again at
    // once, as opening the page would; any other last screen (a fatal error's) stays, with the
    // page's offer to play again under it.
    quilmEnded: function (status) {
      Module.quilmStatus = status;
      if (Module.quilmPictureHeight === 350) { restart(); return; }
      typingHint(false);
      document.getElementById("ended").hidden = false;
      voiceOpen = false;
      sleep();
      document.getElementById("again").focus();
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  };
  // --- Offline: the service worker keeps the site's files; a newer build replaces them, to be
  // used from the next start on ---
  if ("serviceWorker" in navigator && window.isSecureContext) {
    var hadController = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }).catch(function (e) {
      console.warn("quilm: no offline copy", e);
    });
    navigator.serviceWorker.addEventListener("controllerchange", function () {
      if (hadController) say(texts.update);
      hadController = true;
    });
  }

  // For a mode of the page in a script of its own, loaded after this one and before quilm.js:
  // the language and the page's texts, the device, a line on the page, and the Module the program
  // will take (its arguments, its storage and its callbacks, which such a script may change
  // before the program starts).
  window.quilmPage = {
    language: language,
    texts: texts,
    touchOnly: touchOnly,
    report: function (text) { reportLine(text); report.hidden = false; },
    module: window.Module
  };

  canvas.focus();
})();
