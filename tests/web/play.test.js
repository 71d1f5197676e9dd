// Plays Quilm's page in Debian's chromium: adds a theme and a KVTML vocabulary (imported by the
// game's rules) by dropping them on the page, wins a game with one click, enters a name in the hall
// of fame, ends the program, then switches the language (the page reloads), finds the theme, the
// language and the name kept by the browser, and wins a game of the imported vocabulary, the
// chooser's second theme. Then two tabs of one browser play at once: both names are kept, and a
// theme a third tab dropped meanwhile stays in the storage. Each language opens on its own shipped
// themes and lists the player's, on one table, also from a storage the one-folder page left.
// Browsers whose first language is
// Catalan start in Catalan, others in Castilian, until the player chooses; dropped themes whose
// names are not ASCII are listed with their letters; the settings panel's comforts are kept and
// reach the program (typed letters, tried keys shown, no sound). On a phone, portrait and
// landscape, a whole session by taps (a theme added through the file picker, the help, a held
// arrow, the clue, a win, a name typed in the page's text field, the play-again question); Tab
// and axe-core on the page's controls; offline after a first load, and a new build replacing the
// cached one; spoken play is heard in the page's live region and its speech synthesis.
// Usage: node tests/web/play.test.js <site folder>   (the folder scripts/web.sh builds)
"use strict";
const assert = require("node:assert/strict");
const { execFileSync, spawn } = require("node:child_process");
const path = require("node:path");
const { chromium } = require("playwright-core");

const site = path.resolve(process.argv[2] || path.join(__dirname, "../../build-web/site"));
const chromiumPath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const THEME = "Prova\r\nA\r\nx\r\n";  // one answer, "A": the first click wins
// A vocabulary of one entry, "a" (an "A" once imported), whose theme A1KVTML sorts after A0PROVA.
const KVTML = '<?xml version="1.0" encoding="UTF-8"?>\n<kvtml version="2.0"><information><title>Prova ' +
  "KVTML</title></information><identifiers><identifier id=\"0\"><locale>ca</locale></identifier></identifiers>" +
  "<entries><entry id=\"0\"><translation id=\"0\"><text> a </text><comment>Una lletra, la primera.</comment>" +
  "</translation></entry></entries></kvtml>\n";
const KVTML_TVK = Array.from(Buffer.from("Prova KVTML\r\nA\r\nUna lletra, la primera.\r\n", "latin1"));
const NAME = "Ñuñez", NAME_CP850 = [0xa5, 0x75, 0xa4, 0x65, 0x7a];
// Large enough for the picture to be scaled by 2 or more: the smoothing between scaled pixels
// then leaves the colours at their centres as the palette's (at 800 x 600 it blends them).
const VIEWPORT = { width: 1300, height: 1040 };
const CASTILIAN = { viewport: VIEWPORT, locale: "es-ES" };
// The shipped themes of each language, by file name.
const SHIPPED_DIR = path.join(__dirname, "../../themes");
const SHIPPED = Object.fromEntries(["ca", "es"].map((l) => [l, require("node:fs").readdirSync(path.join(SHIPPED_DIR, l))
  .filter((n) => /\.TVK$/.test(n)).sort()]));

// Colours of the game's palette as the canvas shows them.
const GREEN = [0, 146, 0], GREY = [154, 154, 154], PAPER = [227, 227, 227];
const RED = [227, 0, 0], BLUE = [0, 0, 227], BLACK = [0, 0, 0];
const DARK_GREY = [89, 89, 89];

function step(text) { console.log(`web: ${text}`); }

async function serve(folder = site, port = 0) {
  const server = spawn(process.execPath, [path.join(__dirname, "../../web/serve.js"), folder, String(port)],
                       { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.on("data", (d) => {
      const m = /http:\/\/localhost:\d+\//.exec(d.toString());
      if (m) resolve(m[0]);
    });
    server.on("exit", (code) => reject(new Error(`the server ended (${code})`)));
  });
  return { server, url };
}

// --- The screen, read from the canvas: the picture (640 wide, as tall as the mode) scaled to
// fill it; the page is laid out so that the scale is a whole number and every pixel sharp ---

async function region(page, x, y, w, h) {
  const data = await page.evaluate(([x, y, w, h]) => {
    const c = Module.canvas, ph = Module.quilmPictureHeight;
    if (!Module.quilmContext || !ph || y + h > ph) return null;
    const kx = c.width / 640, ky = c.height / ph;
    const all = Module.quilmContext.getImageData(0, 0, c.width, c.height).data, out = [];
    for (let j = 0; j < h; ++j)
      for (let i = 0; i < w; ++i) {
        const k = 4 * (Math.floor((y + j + 0.5) * ky) * c.width + Math.floor((x + i + 0.5) * kx));
        out.push(all[k], all[k + 1], all[k + 2], all[k + 3]);
      }
    return out;
  }, [x, y, w, h]);
  return data && { w, h, data };
}

function count(r, rgb) {
  if (!r) return 0;
  let n = 0;
  for (let i = 0; i < r.data.length; i += 4)
    if (r.data[i] === rgb[0] && r.data[i + 1] === rgb[1] && r.data[i + 2] === rgb[2]) ++n;
  return n;
}

// What differs from the paper in a region, as "x,y:rgb" strings: the ink of a row of the table.
function ink(r) {
  const out = [];
  for (let y = 0; y < r.h; ++y)
    for (let x = 0; x < r.w; ++x) {
      const i = 4 * (y * r.w + x), rgb = [r.data[i], r.data[i + 1], r.data[i + 2]];
      if (rgb.join() !== PAPER.join()) out.push(`${x},${y}:${rgb.join()}`);
    }
  return out.join(" ");
}

// The title's letters: what differs from the blues of the background (whose speckles are drawn
// at random).
async function title(page) {
  const r = await region(page, 150, 10, 340, 50), out = [];
  for (let i = 0; i < r.data.length; i += 4)
    if (r.data[i] || r.data[i + 1] || (r.data[i + 2] !== 154 && r.data[i + 2] !== 227))
      out.push(`${(i / 4) % r.w},${Math.floor(i / 4 / r.w)}:${r.data[i]},${r.data[i + 1]},${r.data[i + 2]}`);
  return out.join(" ");
}

// A row of the table showing nothing but the name's cursor, "_" at its start.
function cursorAlone(r) {
  const dots = ink(r).split(" ").filter(Boolean).map((d) => d.split(/[,:]/).map(Number));
  return dots.length > 10 && dots.every(([x, y]) => x < 20 && y >= 17);
}

async function until(what, test, ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// --- The player ---

async function click(page, x, y) {
  const b = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height, 640, Module.quilmPictureHeight];
  });
  await page.mouse.click(b[0] + (x + 0.5) * b[2] / b[4], b[1] + (y + 0.5) * b[3] / b[5]);
}

async function keyAway(page) { await page.mouse.move(5, 5); }

// Characters beyond the US layout go as the key events a Spanish keyboard gives.
async function typeKeys(cdp, text) {
  for (const c of text) {
    await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key: c, text: c, unmodifiedText: c });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: c });
  }
}

async function titleScreen(page) {
  await until("the title screen", async () =>
    count(await region(page, 95, 60, 20, 20), GREEN) === 400 &&
    count(await region(page, 270, 190, 80, 10), PAPER) > 300);
}

// From the title screen to the name entry of the hall of fame; returns the row being entered.
// `play` gives the letter A (a click unless told); `muted`: the program was started with --mute.
async function winOneGame(page, shots, { play = (page) => click(page, 27, 407), muted = false } = {}) {
  await page.keyboard.press("Space");
  await until("the board", async () =>
    count(await region(page, 270, 190, 80, 10), PAPER) === 0 &&
    count(await region(page, 300, 229, 40, 6), PAPER) > 15);
  const before = await region(page, 300, 200, 40, 34);
  assert.equal(count(before, RED), 0, "the answer is hidden before the click");
  await page.waitForTimeout(300);
  await play(page);
  const letter = await until("the revealed letter", async () => {
    const r = await region(page, 300, 200, 40, 34);
    return count(r, RED) >= 30 && count(r, BLACK) >= 60 && r;
  });
  shots.push(["revealed letter", count(letter, RED)]);
  // The right letter's tune: the first key made Web Audio's context, and the tones were scheduled
  // on it; with the sound off no tone wakes it.
  const sound = await page.evaluate(() => [Module.quilmAudio && Module.quilmAudio.state, Module.quilmScheduled]);
  if (muted) {
    assert.equal(sound[0], "suspended", "the context sleeps with the sound off");
    assert.ok(!sound[1], "no tone with the sound off");
  } else {
    assert.equal(sound[0], "running", "the tune woke the context the player's first key made");
    assert.ok(sound[1] > 0, "the tune went to Web Audio");
  }
  await until("the end-of-game panel", async () => count(await region(page, 200, 452, 240, 12), BLUE) === 2880);
  await keyAway(page);
  await page.keyboard.press("Space");
  // The name's cursor blinks in the row where the score enters.
  return await until("the name entry", async () => {
    for (const row of [0, 1]) {
      const r = await region(page, 120, 90 + 25 * row, 200, 25);
      if (r && cursorAlone(r)) return { row };
    }
    return null;
  });
}

async function lettersFile(page, key = "/quilm/LETRAS") { return storedFile(page, key); }

async function storedFile(page, name) {
  return page.evaluate((name) => new Promise((resolve) => {
    const open = indexedDB.open("/quilm");
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      try {
        const get = open.result.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA").get(name);
        get.onsuccess = () => resolve(get.result ? Array.from(get.result.contents, (b) => b & 255) : null);
        get.onerror = () => resolve(null);
      } catch (e) { resolve(null); }
    };
  }), name);
}

function holds(bytes, wanted) {
  if (!bytes) return false;
  for (let i = 0; i + wanted.length <= bytes.length; ++i)
    if (wanted.every((b, j) => bytes[i + j] === b)) return true;
  return false;
}

function cp850(text) { return Array.from(text, (c) => c.charCodeAt(0)); }

async function openPage(context, url, errors) {
  const page = await context.newPage();
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs && Module.quilmAddTheme);
  return page;
}

// Drops files, [[name, text] ...], on the page at once; the page starts again.
async function drop(page, files) {
  const reloaded = page.waitForEvent("load");
  await page.evaluate((files) => {
    const dt = new DataTransfer();
    for (const [name, text] of files) dt.items.add(new File([text], name));
    document.getElementById("stage").dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, files);
  await reloaded;
  await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
}

// The names of the files in the browser's storage.
async function storedNames(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open("/quilm");
    open.onsuccess = () => {
      const keys = open.result.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA").getAllKeys();
      keys.onsuccess = () => resolve(keys.result);
    };
  }));
}

// The themes' names as the chooser shows them, each as the ink of its field, stepping through
// `n` themes with the selector's up arrow.
async function chooserFields(page, n) {
  const FIELD = [262, 184, 106, 18], fields = [ink(await region(page, ...FIELD))];
  while (fields.length < n) {
    await click(page, 387, 194);
    fields.push(await until("the next theme in the chooser", async () => {
      const f = ink(await region(page, ...FIELD));
      return f !== fields[fields.length - 1] && f;
    }));
  }
  await keyAway(page);
  return fields;
}

// The 8 x 8 cell of the chooser's text (the font of the field) at column `col` of a field's ink,
// as rows of "#" and "."; `origin` is the text's top left corner.
function cell(field, origin, col) {
  const rows = Array.from({ length: 8 }, () => Array(8).fill("."));
  for (const d of field.split(" ").filter(Boolean)) {
    const [x, y] = d.split(/[,:]/).map(Number), cx = x - origin[0] - 8 * col, cy = y - origin[1];
    if (cx >= 0 && cx < 8 && cy >= 0 && cy < 8) rows[cy][cx] = "#";
  }
  return rows.map((r) => r.join(""));
}

function origin(field) {
  const dots = field.split(" ").filter(Boolean).map((d) => d.split(/[,:]/).map(Number));
  return [Math.min(...dots.map((d) => d[0])), Math.min(...dots.map((d) => d[1]))];
}

// The page's language in a browser whose first language is `locale`, before any choice: the
// page's own texts, the program's argument and the title on the screen (`titles`: the title's
// ink in each language). Then the player's choice wins over the browser's language.
async function browserLanguage(browser, url, errors, titles) {
  for (const [locale, language] of [["ca", "CAT"], ["ca-ES", "CAT"], ["ca-ES-valencia", "CAT"], ["ca-AD", "CAT"],
                                    ["es-ES", "CAS"], ["en-US", "CAS"], ["cs-CZ", "CAS"], ["fr-CA", "CAS"]]) {
    const context = await browser.newContext({ viewport: VIEWPORT, locale });
    try {
      const page = await openPage(context, url, errors);
      await titleScreen(page);
      const seen = await page.evaluate(() => [navigator.languages[0], document.getElementById("language").value,
                                              document.documentElement.lang, Module.arguments.join(" ")]);
      assert.deepEqual(seen, [locale, language, language === "CAT" ? "ca" : "es", language === "CAT" ? "CAT" : ""],
                       `a browser in ${locale}`);
      assert.ok(await title(page) === titles[language], `the title in ${locale}`);
      if (locale !== "ca-ES" && locale !== "en-US") continue;
      const other = language === "CAT" ? "CAS" : "CAT", again = page.waitForEvent("load");
      await page.selectOption("#language", other);
      await again;
      await page.reload();
      await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
      await titleScreen(page);
      assert.equal(await page.evaluate(() => document.getElementById("language").value), other,
                   `in ${locale}, the player's choice is kept`);
      assert.ok(await title(page) === titles[other], `in ${locale}, the title of the language chosen`);
    } finally {
      await context.close();
    }
  }
}

// Theme files whose names are not ASCII, dropped in a fresh browser: each is stored under its
// own name (its accent composed with its letter; "_" for a path separator, a control character
// and the "." of ".new-", and before a leading ".") and the chooser shows the letters as the
// desktop does, in code page 850.
async function droppedNames(browser, url, errors, shots) {
  const context = await browser.newContext(CASTILIAN);
  try {
    const page = await openPage(context, url, errors);
    // "PÁJAROS" with the accent apart from its letter, as some systems give names.
    await drop(page, [["PAJAROS.TVK", THEME], ["PA\u0301JAROS.TVK", THEME], ["ruta/amb\u0007control.tvk", THEME],
                      [".oculta.TVK", THEME], ["x.new-y.tvk", THEME]]);
    await titleScreen(page);
    const stored = await storedNames(page);
    assert.deepEqual(stored.filter((n) => /jaros|ruta|oculta|new-/i.test(n)).sort(),
                     ["/quilm/PAJAROS.TVK", "/quilm/PÁJAROS.TVK", "/quilm/_.oculta.TVK", "/quilm/ruta_amb_control.tvk",
                      "/quilm/x_new-y.tvk"]);
    assert.deepEqual(await storedFile(page, "/quilm/PÁJAROS.TVK"), cp850(THEME));
    // The chooser's order: the names' bytes, upper-cased a to z (Á, B5 in code page 850, after
    // every ASCII letter, as U+00C1 is here).
    const themes = stored.filter((n) => /\.tvk$/i.test(n)).map((n) => n.slice(7)).concat(SHIPPED.es)
      .map((n) => n.slice(0, -4).replace(/[a-z]/g, (c) => c.toUpperCase())).sort((x, y) => (x < y ? -1 : 1));
    const at1 = themes.indexOf("PAJAROS");
    assert.deepEqual(themes.slice(at1, at1 + 3), ["PAJAROS", "PÁJAROS", "RUTA_AMB_CONTROL"]);
    const fields = await chooserFields(page, themes.length);
    assert.equal(new Set(fields).size, themes.length, "the chooser lists every theme file");
    const plain = fields[at1], accented = fields[at1 + 1], at = origin(plain);
    assert.deepEqual(origin(accented), [at[0], at[1]], "two names of seven letters in one place");
    for (const col of [0, 2, 3, 4, 5, 6])
      assert.deepEqual(cell(accented, at, col), cell(plain, at, col), `letter ${col + 1} of PÁJAROS`);
    const a = cell(plain, at, 1), á = cell(accented, at, 1);
    // The 8 x 8 font's Á: its A two rows lower, under an accent.
    assert.deepEqual(á.slice(2, 7), a.slice(0, 5), "Á: an A ...");
    assert.ok(á[0].includes("#") && á[1].includes("#") && !á[1].startsWith("#"), "... under an accent");
    assert.ok(!á.slice(0, 7).every((r) => r === "........"), "not the _ of P_JAROS");
    shots.push(["chooser's Á", á.join("").split("#").length - 1]);
  } finally {
    await context.close();
  }
}

// The settings panel: a comfort turned on restarts the game with its option, the panel closed,
// and is kept after a reload. With keyboard play a typed letter is a click; with tried letters shown a wrong letter's
// key stays pressed; with the sound off no tone reaches Web Audio.
async function settingsPanel(browser, url, errors, shots) {
  const context = await browser.newContext(CASTILIAN);
  try {
    const page = await openPage(context, url, errors);
    await drop(page, [["A0PROVA.TVK", THEME]]);
    const state = () => page.evaluate(() => [document.getElementById("settings").open,
      ...["keyboard", "show-tried", "mute"].map((n) => document.getElementById(n).checked), Module.arguments.join(" ")]);
    assert.deepEqual(await state(), [false, false, false, false, ""], "every comfort off at first");
    const turnOn = async (name) => {
      const reloaded = page.waitForEvent("load");
      if (!(await page.locator("#settings").evaluate((d) => d.open))) await page.click("#settings summary");
      await page.click(`#${name}`);
      await reloaded;
      await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
    };
    step("settings: keyboard play and tried letters shown");
    await turnOn("keyboard");
    assert.deepEqual(await state(), [false, true, false, false, "--keyboard"], "the panel closed after the change");
    await turnOn("show-tried");
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
    assert.deepEqual(await state(), [false, true, true, false, "--keyboard --show-tried"], "kept after a reload");
    await titleScreen(page);
    const KEY_B = [52, 387, 41, 41];  // inside the key's edges
    const keyB = await region(page, ...KEY_B);
    assert.ok(count(keyB, GREY) > 1000 && count(keyB, DARK_GREY) < 200, "the key B up, light grey");
    await winOneGame(page, shots, {
      play: async (page) => {
        await page.keyboard.press("b");  // a wrong letter
        const pressed = await until("the tried key B drawn pressed", async () => {
          const r = await region(page, ...KEY_B);
          return count(r, GREY) === 0 && count(r, DARK_GREY) > 1000 && count(r, PAPER) > 40 && r;
        });
        shots.push(["tried key B", count(pressed, PAPER)]);
        await page.waitForTimeout(300);
        await page.keyboard.press("a");
      },
    });
    step("settings: sound off");
    await turnOn("mute");
    assert.deepEqual(await state(), [false, true, true, true, "--keyboard --show-tried --mute"]);
    await titleScreen(page);
    await winOneGame(page, shots, { play: (page) => page.keyboard.press("A"), muted: true });
  } finally {
    await context.close();
  }
}

// Spoken play from the settings panel: a game won by a typed letter, heard through the live
// region (every text it held, in order) and through the browser's speech synthesis (one text at a
// time, in the game's language).
async function spokenPlay(browser, url, errors, shots) {
  const context = await browser.newContext(CASTILIAN);
  await context.addInitScript(() => {
    window.quilmHeard = [];
    window.quilmSynth = [];
    const synth = window.speechSynthesis;
    if (synth) {
      synth.cancel = () => window.quilmSynth.push("cancel");
      // Each text ends at once, as a fast voice would end it, so that the page hands the next.
      synth.speak = (u) => {
        window.quilmSynth.push(`${u.lang} ${u.text}`);
        setTimeout(() => u.onend && u.onend(), 0);
      };
    }
    document.addEventListener("DOMContentLoaded", () => {
      const live = document.getElementById("spoken");
      new MutationObserver(() => window.quilmHeard.push(live.textContent)).observe(live, { childList: true, characterData: true, subtree: true });
    });
  });
  try {
    const page = await openPage(context, url, errors);
    await drop(page, [["A0PROVA.TVK", THEME]]);
    assert.equal(await page.evaluate(() => window.quilmHeard.length), 0, "nothing said with the comfort off");
    const reloaded = page.waitForEvent("load");
    await page.click("#settings summary");
    await page.click("#speak");
    await reloaded;
    await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
    assert.equal(await page.evaluate(() => Module.arguments.join(" ")), "--speak");
    assert.equal(await page.locator("#spoken").getAttribute("aria-live"), "polite");
    await titleScreen(page);
    await until("the title screen heard", () => page.evaluate(() => window.quilmHeard.length > 0));
    const entry = await winOneGame(page, shots, { play: (page) => page.keyboard.press("a") });
    const heard = await page.evaluate(() => window.quilmHeard);
    // The page's own themes come after the dropped one, which sorts first.
    assert.match(heard[0], /^Letras, el juego del ahorcado. Elige un tema con las flechas izquierda y derecha. Pulsa Intro para empezar. F1 abre la ayuda. F2 lo vuelve a decir. Tema 1 de \d+: A0prova. Prova$/);
    const expected = [
      heard[0],
      "Adivina una palabra de una letra. F2: el tablero. F3: las letras probadas. F4: el tiempo. F5: los puntos. " +
        "F1: la pista.",
      "La a está una vez.",
    ];
    assert.deepEqual(heard.slice(0, 3), expected, "the live region through the game");
    assert.match(heard[3], /^¡Muy bien! Has ganado. La respuesta es: a. La pista: x. Tienes \d+ puntos. Pulsa una tecla.$/);
    assert.equal(heard[4], `Entras en la tabla de los mejores, en la fila ${entry.row + 1}. Escribe tu nombre y pulsa Intro.`);
    const synth = await page.evaluate(() => window.quilmSynth);
    assert.deepEqual(synth.slice(0, 3), expected.map((e) => `es-ES ${e}`), "each text spoken in its turn, none cut");
    step(`spoken play: ${heard.length} texts heard`);
  } finally {
    await context.close();
  }
}

// The voice sleeps after 2 s of silence: a wrong letter's sweep, then the AudioContext is
// suspended about 2 s after its last change; the right letter wakes it, and the scale's first
// note is put on the audio clock at its own instant (as the running context's output maps the
// page's clock) and is heard from then.
async function voiceSleeps(browser, url, errors, shots) {
  const context = await browser.newContext(CASTILIAN);
  try {
    const page = await openPage(context, url, errors);
    await drop(page, [["A0PROVA.TVK", THEME]]);
    await titleScreen(page);
    await winOneGame(page, shots, {
      play: async (page) => {
        await click(page, 72, 407);  // B, a wrong letter
        await until("the wrong letter's sweep on Web Audio", () => page.evaluate(() =>
          Module.quilmAudio.state === "running" && Module.quilmTones && Module.quilmTones.length));
        const slept = await until("the context suspended after the silence", () => page.evaluate(() => {
          const log = Module.quilmTones, end = log[log.length - 1];
          return Module.quilmAudio.state === "suspended" && [end[0], performance.now() - end[1], Module.quilmScheduled];
        }), 8000);
        assert.equal(slept[0], 0, "the sweep ends in silence");
        assert.ok(slept[1] >= 1900 && slept[1] < 4000, `suspended ${slept[1].toFixed(0)} ms after the silence began`);
        step(`the sweep: ${slept[2]} changes, the context suspended ${slept[1].toFixed(0)} ms after its silence`);
        // What the speaker gives from now on, looked at every animation frame.
        await page.evaluate(() => {
          const a = Module.quilmAudio.createAnalyser();
          Module.quilmSpeaker.connect(a);
          const data = new Float32Array(a.fftSize);
          window.heard = null;
          Module.quilmTones = [];
          (function look() {
            a.getFloatTimeDomainData(data);
            if (data.some((x) => Math.abs(x) > 0.01)) window.heard = Module.quilmAudio.currentTime;
            else requestAnimationFrame(look);
          })();
        });
        await click(page, 27, 407);  // A
        const note = await until("the scale's first note on the woken context", () => page.evaluate(() => {
          const log = Module.quilmTones, ts = Module.quilmAudio.getOutputTimestamp();
          if (Module.quilmAudio.state !== "running" || !log.length || !(ts.contextTime > 0)) return null;
          const [f, due, put, at] = log[0];
          return { f, at, spare: due + 40 - put, expected: due / 1000 + ts.contextTime - ts.performanceTime / 1000 + 0.04 };
        }));
        assert.ok(note.f > 0, "the first change after the sleep is a note");
        const offMs = (note.at - note.expected) * 1000;
        assert.ok(Math.abs(offMs) < 20, `the first note put ${offMs.toFixed(1)} ms from its instant`);
        const heard = await until("the note heard", () => page.evaluate(() => window.heard));
        const lateMs = (heard - note.at) * 1000;
        assert.ok(lateMs > -5 && lateMs < 150, `the note sounds ${lateMs.toFixed(1)} ms after its time on the audio clock`);
        step(`the first note after the sleep: put ${note.spare.toFixed(1)} ms before it is due to be heard, ` +
             `${offMs.toFixed(1)} ms from its instant, heard ${lateMs.toFixed(1)} ms after it`);
      },
    });
  } finally {
    await context.close();
  }
}

// Tabs A and B of one browser, both open before either plays: A enters ANA, then B (whose table
// on the screen predates ANA) enters BEA, after a third tab dropped a theme. The storage must
// then hold both names and the theme, and a fourth tab must find them.
async function twoTabs(browser, url, errors, shots) {
  const context = await browser.newContext(CASTILIAN);
  try {
    const a = await openPage(context, url, errors);
    await drop(a, [["A0PROVA.TVK", THEME]]);
    await titleScreen(a);
    const b = await openPage(context, url, errors);
    await titleScreen(b);
    const c = await openPage(context, url, errors);
    await drop(c, [["B0ALTRE.TVK", "Altre\r\nB\r\ny\r\n"]]);
    await c.close();
    for (const [page, name] of [[a, "ANA"], [b, "BEA"]]) {
      step(`tab ${name === "ANA" ? "A" : "B"} wins and enters ${name}`);
      const entry = await winOneGame(page, shots);
      assert.equal(entry.row, 0, `${name}: the table on the screen was read at the start of the tab`);
      await typeKeys(await context.newCDPSession(page), name);
      await page.keyboard.press("Enter");
      await until(`${name} in the browser's storage`, async () => holds(await lettersFile(page), cp850(name)));
    }
    const d = await openPage(context, url, errors);
    const letras = await lettersFile(d);
    assert.ok(holds(letras, cp850("ANA")) && holds(letras, cp850("BEA")), "both tabs' names are kept");
    const bea = letras.findIndex((x, i) => holds(letras.slice(i, i + 3), cp850("BEA")));
    const ana = letras.findIndex((x, i) => holds(letras.slice(i, i + 3), cp850("ANA")));
    assert.equal(letras.length, 270, "ten records");
    assert.ok(Math.abs(bea - ana) === 27, "in two rows next to each other");
    assert.ok(await lettersFile(d, "/quilm/B0ALTRE.TVK"), "the theme another tab dropped is still stored");
  } finally {
    await context.close();
  }
}

// The themes in the game's folder as the program has it (its file system), by file name.
async function folderThemes(page) {
  return page.evaluate(() => FS.readdir("/quilm").filter((n) => /\.tvk$/i.test(n)).sort());
}

// Puts files in the browser's storage as the page keeps them (emscripten's IDBFS records):
// [[key, bytes] ...].
async function seed(page, files) {
  await page.evaluate((files) => new Promise((resolve, reject) => {
    const open = indexedDB.open("/quilm");
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction("FILE_DATA", "readwrite"), store = tx.objectStore("FILE_DATA");
      for (const [key, bytes] of files)
        store.put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array(bytes) }, key);
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), files);
}

async function reloadPage(page, how = () => page.reload()) {
  const loaded = page.waitForEvent("load");
  await how();
  await loaded;
  await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
  await titleScreen(page);
}

// Each language opens on its own shipped themes: a fresh Castilian page on ANIMALES, a fresh
// Catalan one on ANIMALS (the names' ink taken from a Castilian chooser that lists ANIMALES and
// a dropped ANIMALS.TVK); a dropped theme is in both lists. Then a visitor of the page that kept
// both languages' shipped themes in one folder (seeded in the storage as it stored them, with a
// table, a theme of the player's and a setting): the Catalan chooser lists the Catalan themes and
// the player's, the Castilian one the Castilian themes and the player's, both on the one table,
// and the storage keeps every file it held.
async function languageThemes(browser, url, errors, letras) {
  const FIELD = [262, 184, 106, 18];
  let animales, animals;
  let context = await browser.newContext(CASTILIAN);
  try {
    const page = await openPage(context, url, errors);
    await titleScreen(page);
    assert.deepEqual(await folderThemes(page), SHIPPED.es, "a Castilian folder: the Castilian themes");
    animales = ink(await region(page, ...FIELD));
    await drop(page, [["ANIMALS.TVK", THEME]]);
    await titleScreen(page);
    assert.deepEqual(await folderThemes(page), [...SHIPPED.es, "ANIMALS.TVK"].sort());
    const fields = await chooserFields(page, 2);
    assert.equal(fields[0], animales, "the Castilian chooser opens on ANIMALES");
    animals = fields[1];
    assert.notEqual(animals, animales);
    step("languages: the dropped theme in the Catalan list too");
    await reloadPage(page, () => page.selectOption("#language", "CAT"));
    assert.deepEqual(await folderThemes(page), SHIPPED.ca, "the dropped ANIMALS.TVK in place of the shipped one");
    assert.deepEqual(await storedFile(page, "/quilm/ANIMALS.TVK"), cp850(THEME), "the player's, not the shipped");
  } finally {
    await context.close();
  }

  step("languages: a fresh Catalan page");
  context = await browser.newContext({ viewport: VIEWPORT, locale: "ca-ES" });
  try {
    const page = await openPage(context, url, errors);
    await titleScreen(page);
    assert.deepEqual(await folderThemes(page), SHIPPED.ca, "a Catalan folder: the Catalan themes");
    assert.equal(ink(await region(page, ...FIELD)), animals, "the Catalan chooser opens on ANIMALS");
    assert.deepEqual((await storedNames(page)).filter((n) => /\.tvk$/i.test(n)), [],
                     "the shipped themes come from the program, not the storage");
  } finally {
    await context.close();
  }

  step("languages: a visitor's storage from the page with one folder for both");
  context = await browser.newContext(CASTILIAN);
  try {
    const page = await openPage(context, url, errors);
    const fs = require("node:fs"), mine = cp850("Meu\r\nB\r\nz\r\n");
    const old = [["/quilm/LETRAS", letras], ["/quilm/ZZMEU.TVK", mine]];
    for (const l of ["ca", "es"])
      for (const n of SHIPPED[l]) old.push([`/quilm/${n}`, Array.from(fs.readFileSync(path.join(SHIPPED_DIR, l, n)))]);
    await seed(page, old);
    await page.evaluate(() => { localStorage.setItem("quilm-language", "CAT"); localStorage.setItem("quilm-show-tried", "yes"); });
    await reloadPage(page);
    assert.equal(await page.evaluate(() => Module.arguments.join(" ")), "CAT --show-tried", "the settings kept");
    assert.deepEqual(await folderThemes(page), [...SHIPPED.ca, "ZZMEU.TVK"], "Catalan: its themes and the player's");
    assert.deepEqual(await page.evaluate(() => Array.from(FS.readFile("/quilm/LETRAS"))), letras, "the table kept");
    const catalan = await chooserFields(page, 6);
    assert.equal(catalan[0], animals, "the Catalan chooser opens on ANIMALS");
    assert.equal(new Set(catalan).size, 6);
    await reloadPage(page, () => page.selectOption("#language", "CAS"));
    assert.deepEqual(await folderThemes(page), [...SHIPPED.es, "ZZMEU.TVK"], "Castilian: its themes and the player's");
    assert.deepEqual(await page.evaluate(() => Array.from(FS.readFile("/quilm/LETRAS"))), letras, "one table for both");
    const castilian = await chooserFields(page, 6);
    assert.equal(castilian[0], animales, "the Castilian chooser opens on ANIMALES");
    assert.deepEqual(castilian.filter((f) => catalan.includes(f)).length, 1, "only the player's theme in both lists");
    for (const [key, bytes] of old) assert.deepEqual(await storedFile(page, key), bytes, `${key} still stored`);
  } finally {
    await context.close();
  }
}

// --- The page on a phone: taps only ---

// A finger's tap at a point of the picture.
async function tap(page, x, y) {
  const b = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height, 640, Module.quilmPictureHeight];
  });
  await page.touchscreen.tap(b[0] + (x + 0.5) * b[2] / b[4], b[1] + (y + 0.5) * b[3] / b[5]);
}

// A finger held `ms` on a point of the picture.
async function hold(page, cdp, x, y, ms) {
  const b = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height, 640, Module.quilmPictureHeight];
  });
  const at = [{ x: b[0] + (x + 0.5) * b[2] / b[4], y: b[1] + (y + 0.5) * b[3] / b[5] }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at });
  await page.waitForTimeout(ms);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

const CLUE_THEME = "Prova\r\nA\r\nUna lletra\r\n";
const HELP_BUTTON = [27, 318, 90, 45];

// A whole session by taps at a phone's size: a theme added through the file picker and seen in
// the chooser, the help opened and left, a held arrow that steps the chooser, a game started by a
// tap on the picture, the clue, a win, the end-of-game panel, a name typed in the page's text
// field, the play-again question answered by a tap.
async function touchSession(browser, url, errors, shots, viewport) {
  // A phone's many device pixels: the picture is scaled up (by 2 or more), its colours exact.
  const context = await browser.newContext({ viewport, deviceScaleFactor: 4, hasTouch: true, isMobile: true, locale: "es-ES" });
  try {
    const page = await openPage(context, url, errors);
    const cdp = await context.newCDPSession(page);
    const size = `${viewport.width}x${viewport.height}`;
    await titleScreen(page);
    const picture = await page.evaluate(() => Module.canvas.getBoundingClientRect().toJSON());
    if (viewport.width > viewport.height)
      assert.equal(Math.round(picture.height), viewport.height, `${size}: the picture fills the height`);
    else
      assert.equal(Math.round(picture.width), viewport.width, `${size}: the picture takes the full width`);
    assert.equal(await page.locator("#turn").isVisible(), viewport.width < viewport.height,
                 `${size}: the hint to turn the device in portrait only`);

    step(`${size}: a theme added through the file picker`);
    const FIELD = [262, 184, 106, 18], shipped = ink(await region(page, ...FIELD));
    await page.tap("#menu");
    const chooser = page.waitForEvent("filechooser");
    await page.tap("#add-themes");
    const reloaded = page.waitForEvent("load");
    await (await chooser).setFiles([{ name: "a0prova.tvk", mimeType: "text/plain", buffer: Buffer.from(CLUE_THEME, "latin1") },
                                    { name: "nada.txt", mimeType: "text/plain", buffer: Buffer.from("\r\n") }]);
    const said = await until("the import's report", () => page.evaluate(() =>
      !document.getElementById("report").hidden && document.getElementById("report").textContent));
    assert.match(said, /«A0PROVA»/, "the theme's name as the chooser shows it");
    assert.match(said, /No añadido «nada\.txt»/, "the file refused, named");
    await reloaded;
    await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
    await titleScreen(page);
    const added = ink(await region(page, ...FIELD));
    assert.notEqual(added, shipped, "the added theme heads the chooser");

    step(`${size}: the help, opened by a tap on its button and left by taps`);
    await tap(page, 60, 340);
    await until("the help", async () => count(await region(page, 95, 60, 20, 20), GREEN) === 0);
    await page.waitForTimeout(200);
    await tap(page, 320, 200);
    await page.waitForTimeout(300);
    await tap(page, 320, 200);
    await titleScreen(page);

    step(`${size}: a held arrow steps the chooser more than once; a tap on the other steps back one`);
    const seen = new Set();
    const watch = (async () => {
      const end = Date.now() + 1600;
      while (Date.now() < end) seen.add(ink(await region(page, ...FIELD)));
    })();
    await hold(page, cdp, 387, 194, 1300);
    await watch;
    assert.ok(seen.size >= 3, `held, the arrow repeats (${seen.size} themes seen)`);
    // Back to the first theme, a tap at a time.
    for (let i = 0; i < seen.size + 2 && ink(await region(page, ...FIELD)) !== added; ++i) {
      const before = ink(await region(page, ...FIELD));
      await tap(page, 242, 194);
      await until("the previous theme", async () => ink(await region(page, ...FIELD)) !== before, 3000).catch(() => {});
    }
    assert.equal(ink(await region(page, ...FIELD)), added, "back at the added theme");
    await titleScreen(page);

    step(`${size}: a tap on the picture starts the game; the clue by a tap; A by a tap`);
    await tap(page, 320, 280);
    await until("the board", async () =>
      count(await region(page, 270, 190, 80, 10), PAPER) === 0 && count(await region(page, 300, 229, 40, 6), PAPER) > 15);
    await page.waitForTimeout(300);
    const helpBefore = ink(await region(page, ...HELP_BUTTON));
    await tap(page, 60, 340);
    await until("the clue in place of the help button", async () => ink(await region(page, ...HELP_BUTTON)) !== helpBefore);
    await page.waitForTimeout(300);
    await tap(page, 27, 407);
    await until("the revealed letter", async () => count(await region(page, 300, 200, 40, 34), RED) >= 30);
    await until("the end-of-game panel", async () => count(await region(page, 200, 452, 240, 12), BLUE) === 2880);
    await page.waitForTimeout(300);
    await tap(page, 320, 200);
    await until("the name entry", async () => {
      for (const row of [0, 1]) {
        const r = await region(page, 120, 90 + 25 * row, 200, 25);
        if (r && cursorAlone(r)) return true;
      }
      return false;
    });

    step(`${size}: the name typed in the page's text field`);
    await page.tap("#type-keys");
    assert.equal(await page.evaluate(() => document.activeElement.id), "typing", "the field has the focus");
    await page.locator("#typing").pressSequentially(NAME);
    await page.keyboard.press("Enter");
    await until("the name in the browser's storage", async () => holds(await lettersFile(page), NAME_CP850));
    await until("the play-again question", async () =>
      count(await region(page, 510, 445, 30, 14), GREY) > 300 && count(await region(page, 580, 445, 30, 14), GREY) > 300);
    step(`${size}: SI by a tap`);
    await tap(page, 522, 451);
    await titleScreen(page);
    shots.push([`${size} touch session`, count(await region(page, 95, 60, 20, 20), GREEN)]);
  } finally {
    await context.close();
  }
}

// The page's controls: Tab leaves the picture and comes back with Shift+Tab; the picture has a
// role and a name; axe-core finds no violation, on a desktop and on a phone.
async function accessibility(browser, url, errors) {
  const axe = require("axe-core");
  for (const options of [CASTILIAN, { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, locale: "ca" }]) {
    const context = await browser.newContext(options);
    try {
      const page = await openPage(context, url, errors);
      await titleScreen(page);
      await page.focus("#screen");
      await page.keyboard.press("Tab");
      const next = await page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
      assert.notEqual(next, "screen", "Tab leaves the picture");
      await page.keyboard.press("Shift+Tab");
      assert.equal(await page.evaluate(() => document.activeElement.id), "screen", "Shift+Tab comes back to it");
      const canvas = await page.evaluate(() => [Module.canvas.getAttribute("role"), Module.canvas.getAttribute("aria-label")]);
      assert.deepEqual(canvas, ["application", options.locale === "ca" ? "LLETRES" : "LETRAS"]);
      await page.addScriptTag({ content: axe.source });
      const result = await page.evaluate(() => axe.run(document));
      assert.deepEqual(result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(" ")}`), [],
                       "no accessibility violation");
    } finally {
      await context.close();
    }
  }
}

// Offline: the site served from a folder of its own; once the service worker has it, the server
// is stopped and a reload still plays. Then a second build (a new version) is served at the same
// address: it replaces the cached one.
async function offline(browser, errors) {
  const fs = require("node:fs"), os = require("node:os");
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "quilm-site-"));
  fs.cpSync(site, copy, { recursive: true });
  let { server, url } = await serve(copy);
  const port = new URL(url).port;
  const context = await browser.newContext({ ...CASTILIAN, hasTouch: true });
  try {
    const page = await openPage(context, url, errors);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await until("the page in the service worker's hands", () => page.evaluate(() => !!navigator.serviceWorker.controller));
    const first = await page.evaluate(() => caches.keys());
    assert.equal(first.length, 1);
    step("offline: the server stopped, the page reloaded");
    server.kill();
    await new Promise((r) => server.on("exit", r));
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
    await titleScreen(page);
    await tap(page, 320, 280);
    await until("the board, offline", async () =>
      count(await region(page, 270, 190, 80, 10), PAPER) === 0 && count(await region(page, 300, 229, 40, 6), PAPER) > 15);

    step("a second build at the same address replaces the cached one");
    const sw = path.join(copy, "sw.js");
    const script = path.join(copy, "quilm-page.js");
    fs.appendFileSync(script, "\nwindow.quilmSecondBuild = true;\n");
    const sum = require("node:crypto").createHash("sha256").update(fs.readFileSync(script)).digest("hex");
    fs.writeFileSync(sw, fs.readFileSync(sw, "utf8").replace(/var VERSION = "[^"]*"/, 'var VERSION = "second"')
      .replace(/"quilm-page\.js": "[0-9a-f]+"/, `"quilm-page.js": "${sum}"`));
    ({ server } = await serve(copy, port));
    await page.reload();
    await until("the second build's cache alone", async () =>
      JSON.stringify(await page.evaluate(() => caches.keys())) === JSON.stringify([`quilm ${url} second`]), 20000);
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
    assert.equal(await page.evaluate(() => window.quilmSecondBuild), true, "the second build's page");
    server.kill();
    await new Promise((r) => server.on("exit", r));
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
    assert.equal(await page.evaluate(() => window.quilmSecondBuild), true, "offline, the second build");
    await titleScreen(page);
  } finally {
    await context.close();
    server.kill();
    fs.rmSync(copy, { recursive: true, force: true });
  }
}

async function main() {
  const { server, url } = await serve();
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  const browser = await chromium.launch({ executablePath: chromiumPath, args });
  const errors = [];
  try {
    const page = await browser.newPage(CASTILIAN);
    page.on("pageerror", (e) => errors.push(e.message));
    const cdp = await page.context().newCDPSession(page);
    const shots = [];

    step(`loading ${url}`);
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs && Module.quilmAddTheme);
    const first = await page.evaluate(() => Module.quilmFirstFrameMs);
    await titleScreen(page);
    const shown = await page.evaluate(() => performance.now());
    step(`first frame ${first.toFixed(0)} ms after the load began; title screen complete by ${shown.toFixed(0)} ms`);

    step("dropping a theme of one answer and a KVTML vocabulary on the page");
    const reloaded = page.waitForEvent("load");
    await page.evaluate(([text, kvtml]) => {
      const dt = new DataTransfer();
      dt.items.add(new File([text], "A0PROVA.TVK"));
      dt.items.add(new File([kvtml], "a1kvtml.kvtml"));
      document.getElementById("stage").dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
    }, [THEME, KVTML]);
    await reloaded;
    await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
    await titleScreen(page);
    const titleCas = await title(page);
    assert.equal(await page.evaluate(() => document.getElementById("language").value), "CAS");
    assert.deepEqual(await storedFile(page, "/quilm/A1KVTML.TVK"), KVTML_TVK,
                     "the vocabulary is saved as a theme in code page 850 with CR LF");

    step("playing: a key, then a click on A");
    const entry = await winOneGame(page, shots);
    assert.equal(entry.row, 0, "the first score heads the empty table");
    await typeKeys(cdp, NAME);
    const named = await until("the typed name", async () => {
      const r = await region(page, 120, 90, 200, 25);
      return count(r, RED) >= 100 && count(r, BLUE) >= 200 && r;
    });
    await page.keyboard.press("Enter");
    await until("the play-again question", async () =>
      count(await region(page, 510, 445, 30, 14), GREY) > 300 && count(await region(page, 580, 445, 30, 14), GREY) > 300);
    const done = await region(page, 120, 90, 200, 25);  // the name without its cursor
    assert.ok(count(done, RED) >= 100, "the name stays in the table");
    const nameInk = ink(done);
    shots.push(["hall of fame name", count(named, RED)]);
    await until("LETRAS in the browser's storage", async () => holds(await lettersFile(page), NAME_CP850));

    step("answering NO: the closing screen, whose key starts the game again");
    await click(page, 595, 451);
    await until("the closing screen", () => page.evaluate(() => Module.quilmPictureHeight === 350));
    await page.waitForTimeout(300);
    await reloadPage(page, () => page.keyboard.press("Space"));

    step("choosing Catalan: the page reloads, the theme and the name are still there");
    await reloadPage(page, () => page.selectOption("#language", "CAT"));
    assert.equal(await page.evaluate(() => document.documentElement.lang), "ca");
    const titleCat = await title(page);
    assert.ok(titleCat !== titleCas, "LLETRES, not LETRAS");
    step("choosing the second theme, the imported vocabulary, whose one answer is A");
    const field = ink(await region(page, 262, 184, 106, 18));
    await click(page, 387, 194);  // the selector's up arrow
    await until("the next theme in the chooser", async () => ink(await region(page, 262, 184, 106, 18)) !== field);
    await keyAway(page);
    await page.waitForTimeout(300);
    const second = await winOneGame(page, shots);
    const other = 1 - second.row;
    const kept = ink(await region(page, 120, 90 + 25 * other, 200, 25));
    assert.ok(kept === nameInk, "the name entered in Castilian is in the Catalan table");
    await typeKeys(cdp, "Zoe");
    await page.keyboard.press("Enter");
    await until("the play-again question", async () => count(await region(page, 510, 445, 30, 14), GREY) > 300);
    await click(page, 522, 451);  // SI: a new game begins at the title screen
    await titleScreen(page);

    step("reloading: the language is remembered");
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
    assert.equal(await page.evaluate(() => document.getElementById("language").value), "CAT");
    assert.ok(holds(await lettersFile(page), NAME_CP850));

    const letras = await lettersFile(page);

    step("the voice sleeps after a silence and wakes for a tone");
    await voiceSleeps(browser, url, errors, shots);

    step("two tabs at once");
    await twoTabs(browser, url, errors, shots);

    step("each language's own themes, one table");
    await languageThemes(browser, url, errors, letras);
    step("the browser's language, before the player chooses");
    await browserLanguage(browser, url, errors, { CAT: titleCat, CAS: titleCas });
    step("dropped themes whose names are not ASCII");
    await droppedNames(browser, url, errors, shots);
    step("the settings panel");
    await settingsPanel(browser, url, errors, shots);
    for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
      step(`touch at ${viewport.width} x ${viewport.height}`);
      await touchSession(browser, url, errors, shots, viewport);
    }
    step("the page's controls and accessibility");
    await accessibility(browser, url, errors);
    step("offline, and a new build");
    await offline(browser, errors);
    step("spoken play");
    await spokenPlay(browser, url, errors, shots);

    assert.deepEqual(errors, [], "no errors on the page");
    for (const [what, n] of shots) step(`checked ${what} (${n} pixels of its colour)`);
    step("ok");
  } finally {
    await browser.close();
    server.kill();
  }
}

// The player's helpers, for the page's other tests (page.test.js).
module.exports = {
  site, chromiumPath, THEME, NAME, NAME_CP850, VIEWPORT, CASTILIAN, GREEN, GREY, PAPER, RED, BLUE, BLACK,
  step, serve, region, count, ink, until, click, tap, keyAway, typeKeys, titleScreen, reloadPage, winOneGame,
  lettersFile, storedFile, holds, cp850, openPage, drop, cursorAlone,
};

if (require.main === module) {
  main().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}
