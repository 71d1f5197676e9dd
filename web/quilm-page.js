// The page's side of Quilm: the screen's size, the player's mouse and keys queued for the
// program, the speaker through Web Audio, the language, dropped theme files and the end.
"use strict";

(function () {
  var canvas = document.getElementById("screen");
  var stage = document.getElementById("stage");
  var select = document.getElementById("language");
  var note = document.getElementById("note");
  var KEY = "quilm-language";

  // --- Language: "CAT" is Catalan, anything else Castilian, as on the command line ---
  var language = "CAS";
  try { language = localStorage.getItem(KEY) === "CAT" ? "CAT" : "CAS"; } catch (e) {}
  var TEXTS = {
    CAT: { language: "Llengua", full: "Pantalla completa",
           drop: "Deixeu anar un fitxer .TVK a la pàgina per afegir-hi un tema.",
           added: "S’ha afegit el tema «%». El joc torna a començar…",
           bad: "Només s’hi poden afegir fitxers .TVK.",
           ended: "El programa ha acabat.", again: "Tornar a jugar" },
    CAS: { language: "Idioma", full: "Pantalla completa",
           drop: "Suelte un fichero .TVK en la página para añadir un tema.",
           added: "Se ha añadido el tema «%». El juego vuelve a empezar…",
           bad: "Solo se pueden añadir ficheros .TVK.",
           ended: "El programa ha terminado.", again: "Volver a jugar" }
  };
  var texts = TEXTS[language];
  document.documentElement.lang = language === "CAT" ? "ca" : "es";
  select.value = language;
  document.querySelectorAll("[data-text]").forEach(function (el) { el.textContent = texts[el.dataset.text]; });
  select.addEventListener("change", function () {
    try { localStorage.setItem(KEY, select.value); } catch (e) {}
    location.reload();
  });

  // --- The screen: the largest 4:3 area; the program scales its picture into every device pixel ---
  function layout() {
    var w = stage.clientWidth, h = stage.clientHeight, dpr = window.devicePixelRatio || 1;
    var cw, ch;
    if (w * 3 <= h * 4) { cw = w; ch = Math.floor(w * 3 / 4); }
    else { ch = h; cw = Math.floor(h * 4 / 3); }
    canvas.style.width = cw + "px";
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
    startSound();
    canvas.focus();
    var p = picturePoint(e);
    queue([2, buttonBit(e), p[0], p[1]]);
    e.preventDefault();
  });
  window.addEventListener("pointerup", function (e) {
    var p = picturePoint(e);
    queue([3, buttonBit(e), p[0], p[1]]);
  });
  window.addEventListener("pointercancel", function () { queue([5, 0, 0, 0]); });
  window.addEventListener("blur", function () { queue([5, 0, 0, 0]); });
  stage.addEventListener("contextmenu", function (e) { e.preventDefault(); });

  // Keys the browser keeps: reload, full screen, developer tools, and shortcuts with Meta.
  var BROWSER_KEYS = { F5: 1, F11: 1, F12: 1 };
  document.addEventListener("keydown", function (e) {
    if (e.target === select || Module.quilmStatus !== undefined) return;
    if (e.isComposing || e.key === "Process") return;
    startSound();
    if (e.altKey && e.key === "Enter") {
      if (!e.repeat) toggleFullScreen();
      e.preventDefault();
      return;
    }
    if (BROWSER_KEYS[e.key] || e.metaKey) return;
    var mods = (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0);
    queue([4, mods, 0, 0, e.key]);
    // Ctrl+letter goes to the game and to the browser alike (Ctrl+R still reloads); a dead key
    // is left to compose the next one.
    if (e.key !== "Dead" && !(e.ctrlKey && !e.altKey)) e.preventDefault();
  });

  // --- The speaker: one square wave; each change is heard at its own instant, a little later ---
  var LATENCY = 0.04, AMPLITUDE = 0.12, RAMP = 0.0008;
  var audio = null, osc = null, gain = null, anchor = null, last = 0, hz = 0;
  function tooHigh(f) { return f > 20000 || 2 * f >= audio.sampleRate; }
  function schedule(f, t) {
    if (f > 0 && !tooHigh(f)) {
      osc.frequency.setValueAtTime(f, t);
      gain.gain.setTargetAtTime(AMPLITUDE, t, RAMP);
    } else {
      gain.gain.setTargetAtTime(0, t, RAMP);
    }
  }
  function startSound() {
    if (audio) { if (audio.state === "suspended") audio.resume(); return; }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = Module.quilmAudio = new Context();
    osc = audio.createOscillator();
    osc.type = "square";
    gain = audio.createGain();
    gain.gain.value = 0;
    osc.connect(gain).connect(audio.destination);
    osc.start();
    if (hz) schedule(hz, audio.currentTime);
  }
  // The page's clock (performance.now) on the audio clock; re-anchored after a stall.
  function audioTime(dueMs) {
    var ts = audio.getOutputTimestamp ? audio.getOutputTimestamp() : {};
    var a = ts.contextTime > 0 ? ts.contextTime - ts.performanceTime / 1000
                               : audio.currentTime - performance.now() / 1000;
    if (anchor === null || Math.abs(a - anchor) > 0.03) anchor = a;
    return Math.max(dueMs / 1000 + anchor + LATENCY, audio.currentTime, last);
  }

  // --- Dropped themes: saved in the game's folder; the game lists themes when it starts ---
  function say(text) { note.textContent = text; }
  stage.addEventListener("dragover", function (e) { e.preventDefault(); stage.classList.add("dropping"); });
  stage.addEventListener("dragleave", function () { stage.classList.remove("dropping"); });
  stage.addEventListener("drop", function (e) {
    e.preventDefault();
    stage.classList.remove("dropping");
    var files = Array.prototype.filter.call(e.dataTransfer.files, function (f) { return /\.tvk$/i.test(f.name); });
    if (!files.length) { say(texts.bad); return; }
    if (!Module.quilmAddTheme) return;
    Promise.all(files.map(function (f) {
      return f.arrayBuffer().then(function (buf) {
        var name = f.name.replace(/[^A-Za-z0-9_.-]/g, "_");
        return Module.quilmAddTheme(name, new Uint8Array(buf)).then(function () { return name; });
      });
    })).then(function (names) {
      say(texts.added.replace("%", names.join(", ")));
      setTimeout(function () { location.reload(); }, 1200);
    });
  });

  document.getElementById("again").addEventListener("click", function () { location.reload(); });

  window.Module = {
    canvas: canvas,
    arguments: language === "CAT" ? ["CAT"] : [],
    quilmInput: input,
    quilmTone: function (f, dueMs) {
      hz = f;
      if (!audio || audio.state !== "running") return;
      last = audioTime(dueMs);
      schedule(f, last);
      Module.quilmScheduled = (Module.quilmScheduled || 0) + 1;
    },
    quilmEnded: function (status) {
      Module.quilmStatus = status;
      document.getElementById("ended").hidden = false;
      if (audio) gain.gain.setTargetAtTime(0, audio.currentTime, RAMP);
      document.getElementById("again").focus();
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  };
  canvas.focus();
})();
