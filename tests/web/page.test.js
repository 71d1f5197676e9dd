// The page's own parts in Debian's chromium, beside play.test.js's sessions: the table stored
// within a frame of Enter (a tab closed 60 ms later keeps the name); the site's storage cleared
// under a running game (a line on the page, the game goes on, the table made anew); two builds
// at two paths of one origin, each keeping its cache, and a cache another page of the origin
// wrote not trusted; a theme file's name shown as it is in the import report. On a phone (390 x
// 844 and 844 x 390, touch): a tap at the name entry brings up the device's keyboard, a stray tap
// at the play-again question and a tap on the closing screen bring the title screen back, the
// letter keys and the page's buttons are a finger wide, the options panel fits the screen and
// closes after a change. On a desktop, spoken play for a screen reader alone: the live region
// gets every text and the browser's voice is never called. An accented name kept with the comfort.
// Usage: node tests/web/page.test.js <site folder>   (the folder scripts/web.sh builds)
"use strict";
const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { chromium } = require("playwright-core");
const {
  site, chromiumPath, THEME, NAME, NAME_CP850, CASTILIAN, GREY, PAPER, RED, BLUE, step, serve, region, count,
  until, click, tap, typeKeys, titleScreen, reloadPage, winOneGame, lettersFile, holds, cp850, openPage, drop, cursorAlone,
} = require("./play.test.js");

const PHONE = { deviceScaleFactor: 4, hasTouch: true, isMobile: true, locale: "es-ES" };

async function questionShown(page) {
  await until("the play-again question", async () =>
    count(await region(page, 510, 445, 30, 14), GREY) > 300 && count(await region(page, 580, 445, 30, 14), GREY) > 300);
}

// Enter at the name, and the tab closed 60 ms later: a tab opened again finds the name in the
// table, in each of five runs (each a browser profile of its own, the table empty).
async function closedAtOnce(browser, url, errors, shots) {
  for (let run = 0; run < 5; ++run) {
    const context = await browser.newContext(CASTILIAN);
    try {
      const page = await openPage(context, url, errors);
      await drop(page, [["A0PROVA.TVK", THEME]]);
      await titleScreen(page);
      await winOneGame(page, shots);
      const name = `Tab${run}`;
      await typeKeys(await context.newCDPSession(page), name);
      await until("the name typed", async () => count(await region(page, 120, 90, 200, 25), RED) >= 100);
      await page.waitForTimeout(300);
      await page.keyboard.press("Enter");
      await page.waitForTimeout(60);
      await page.close();
      const again = await openPage(context, url, errors);
      assert.ok(holds(await lettersFile(again), cp850(name)), `run ${run + 1}: the name stored before the tab closed`);
    } finally {
      await context.close();
    }
  }
}

// The site's storage cleared (as the browser's "clear site data" does) while a game is played:
// the page says so on a line, the game goes on to the name entry and the play-again question,
// and the table is stored anew, holding the name, in the emptied storage.
async function storageCleared(browser, url, errors, shots) {
  const context = await browser.newContext(CASTILIAN);
  try {
    const page = await openPage(context, url, errors);
    await drop(page, [["A0PROVA.TVK", THEME]]);
    await titleScreen(page);
    const cdp = await context.newCDPSession(page);
    await winOneGame(page, shots, {
      play: async (page) => {
        await cdp.send("Storage.clearDataForOrigin", { origin: new URL(url).origin, storageTypes: "indexeddb,local_storage" });
        await until("the line on the page", () => page.evaluate(() =>
          !document.getElementById("report").hidden && document.getElementById("report").textContent));
        assert.match(await page.locator("#report").textContent(), /Se ha borrado el almacenamiento del navegador/);
        await click(page, 27, 407);
      },
    });
    await typeKeys(cdp, NAME);
    await page.keyboard.press("Enter");
    await questionShown(page);
    const letras = await until("the table stored anew", async () => {
      const bytes = await lettersFile(page);
      return holds(bytes, NAME_CP850) && bytes;
    });
    assert.equal(letras.length, 270, "a whole table of ten rows");
    assert.equal(await lettersFile(page, "/quilm/A0PROVA.TVK"), null, "the cleared theme is not put back");
  } finally {
    await context.close();
  }
}

// Two builds of the page at two paths of one origin, /a/ and /b/ (b's a build of its own): each
// keeps its own cache; a newer build at /a/ replaces a's caches alone (an older build's, named
// by its hash alone, too). A page of the origin that writes into a's cache a file of its own
// does not get it served at /a/.
async function twoBuilds(browser, errors) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "quilm-sites-"));
  // A build of the site into `folder`, told apart from the others by `mark` in its page script.
  const build = (folder, mark) => {
    fs.cpSync(site, folder, { recursive: true });
    const script = path.join(folder, "quilm-page.js");
    fs.appendFileSync(script, `\nwindow.quilmBuild = ${JSON.stringify(mark)};\n`);
    const sum = crypto.createHash("sha256").update(fs.readFileSync(script)).digest("hex");
    const sw = path.join(folder, "sw.js");
    fs.writeFileSync(sw, fs.readFileSync(sw, "utf8").replace(/var VERSION = "[^"]*"/, `var VERSION = "${mark}"`)
      .replace(/"quilm-page\.js": "[0-9a-f]+"/, `"quilm-page.js": "${sum}"`));
  };
  build(path.join(root, "a"), "a1");
  build(path.join(root, "b"), "b1");
  const { server, url } = await serve(root);
  const context = await browser.newContext(CASTILIAN);
  const controlled = async (where) => {
    const page = await openPage(context, url + where, errors);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await until(`${where} in its service worker's hands`, () => page.evaluate(() => !!navigator.serviceWorker.controller));
    return page;
  };
  const keys = async (page) => (await page.evaluate(() => caches.keys())).sort();
  const reload = async (page) => {
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
    return page.evaluate(() => window.quilmBuild);
  };
  try {
    const a = await controlled("a/"), b = await controlled("b/");
    assert.deepEqual(await keys(b), [`quilm ${url}a/ a1`, `quilm ${url}b/ b1`], "each build its own cache");
    assert.equal(await reload(a), "a1");
    assert.deepEqual(await keys(a), [`quilm ${url}a/ a1`, `quilm ${url}b/ b1`], "b's cache kept by a");

    step("two builds: a page of the origin writes a page script of its own into a's cache");
    await b.evaluate(async (name) => {
      const c = await caches.open(name);
      await c.put("/a/quilm-page.js", new Response("window.quilmBuild = 'planted';", { headers: { "Content-Type": "text/javascript" } }));
    }, `quilm ${url}a/ a1`);
    assert.equal(await reload(a), "a1", "the planted file is not served");

    step("two builds: a newer build at /a/, where an older build's cache was named by its hash alone");
    await b.evaluate(async (url) => {
      for (const [name, where] of [["quilm-00000000000000aa", "a/"], ["quilm-00000000000000bb", "b/"]])
        await (await caches.open(name)).put(`${url}${where}index.html`, new Response("old"));
    }, url);
    build(path.join(root, "a"), "a2");
    await a.reload();
    await until("a's newer cache alone", async () => JSON.stringify(await keys(a)) ===
      JSON.stringify([`quilm ${url}a/ a2`, `quilm ${url}b/ b1`, "quilm-00000000000000bb"]), 20000);
    assert.equal(await reload(a), "a2");
    assert.equal(await reload(b), "b1", "b still its own build");
  } finally {
    await context.close();
    server.kill();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

// Theme files whose names hold "$'", "$&" and "%2": the report shows each name as it is.
async function reportNames(browser, url, errors) {
  const context = await browser.newContext(CASTILIAN);
  try {
    const page = await openPage(context, url, errors);
    const names = await page.evaluate(([theme]) => {
      const dt = new DataTransfer();
      dt.items.add(new File([theme], "a$'b$&%2.TVK"));
      dt.items.add(new File(["\r\n"], "x$'y$&$1.txt"));
      document.getElementById("stage").dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
      return new Promise((resolve) => {
        const look = () => {
          const lines = Array.from(document.querySelectorAll("#report-lines li"), (li) => li.textContent);
          if (lines.length >= 2) resolve(lines);
          else setTimeout(look, 20);
        };
        look();
      });
    }, [THEME]);
    assert.ok(names.includes("Añadido «A$'B$&%2» (a$'b$&%2.TVK)."), names.join(" | "));
    assert.ok(names.some((l) => l.startsWith("No añadido «x$'y$&$1.txt»: ")), names.join(" | "));
  } finally {
    await context.close();
  }
}

// --- On a phone ---

async function nameEntry(page) {
  await until("the name entry", async () => {
    for (const row of [0, 1]) {
      const r = await region(page, 120, 90 + 25 * row, 200, 25);
      if (r && cursorAlone(r)) return true;
    }
    return false;
  });
}

// The page's own buttons and fields on show, each as [id, width, height] in CSS pixels.
async function buttonSizes(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll(
    "header button, header .file-button, header select, header summary, #typing, #ended button"))
    .filter((b) => b.offsetParent !== null)
    .map((b) => { const r = b.getBoundingClientRect(); return [b.id || b.textContent, r.width, r.height]; }));
}

async function phone(browser, url, errors, viewport) {
  const size = `${viewport.width}x${viewport.height}`;
  const context = await browser.newContext({ ...PHONE, viewport });
  // Each time the program tells the page that it waits for a typed name, or no more.
  await context.addInitScript(() => {
    window.quilmTypingSeen = [];
    let module;
    Object.defineProperty(window, "Module", {
      configurable: true,
      get() { return module; },
      set(m) {
        module = m;
        const changed = m && m.quilmTypingChanged;
        if (changed && !changed.watched) {
          m.quilmTypingChanged = function () { window.quilmTypingSeen.push(m.quilmTyping); return changed(); };
          m.quilmTypingChanged.watched = true;
        }
      },
    });
  });
  try {
    const page = await openPage(context, url, errors);
    await drop(page, [["A0PROVA.TVK", THEME]]);
    await titleScreen(page);
    assert.equal(await page.locator("#note").textContent(), "", `${size}: no word of dropping files on a phone`);
    for (const [id, w, h] of await buttonSizes(page))
      assert.ok(w >= 44 && h >= 44, `${size}: the button ${id} is ${w} x ${h}`);
    const picture = await page.evaluate(() => Module.canvas.getBoundingClientRect().toJSON());
    const key = [picture.width * 45 / 640, picture.height * 45 / 480];
    step(`${size}: a letter key ${key[0].toFixed(1)} x ${key[1].toFixed(1)} CSS px`);
    if (viewport.width > viewport.height) {
      assert.equal(Math.round(picture.height), viewport.height, `${size}: the picture takes the whole height`);
      assert.ok(key[0] >= 40, `${size}: a letter key is ${key[0].toFixed(1)} px wide`);
      const bar = await page.evaluate(() => document.getElementById("bar").getBoundingClientRect().toJSON());
      assert.ok(bar.right <= picture.left, `${size}: the folded bar beside the picture`);
    }

    step(`${size}: the options panel`);
    await page.tap("#menu");
    const unfolded = await buttonSizes(page);
    assert.ok(unfolded.length >= 7, `${size}: the unfolded bar's controls`);
    for (const [id, w, h] of unfolded) assert.ok(w >= 44 && h >= 44, `${size}: ${id} is ${w} x ${h}`);
    await page.tap("#settings summary");
    const panel = await page.evaluate(() => document.querySelector("#settings > div").getBoundingClientRect().toJSON());
    assert.ok(panel.left >= 0 && panel.right <= viewport.width, `${size}: the panel within the screen (${panel.left}..${panel.right})`);
    assert.equal(await page.locator("#settings .keys").isVisible(), false, `${size}: no keys named on a phone`);
    const box = await page.evaluate(() => document.getElementById("show-tried").closest("label").getBoundingClientRect().toJSON());
    assert.ok(box.right <= viewport.width, `${size}: "Marcar las letras probadas" within the screen`);
    const reloaded = page.waitForEvent("load");
    await page.tap("#show-tried");
    await reloaded;
    await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
    assert.deepEqual(await page.evaluate(() => [document.getElementById("settings").open, Module.arguments.join(" ")]),
                     [false, "--show-tried"], `${size}: the panel closed after the change, which is taken`);
    await titleScreen(page);

    step(`${size}: a game by taps to the name entry`);
    await tap(page, 320, 280);
    await until("the board", async () =>
      count(await region(page, 270, 190, 80, 10), PAPER) === 0 && count(await region(page, 300, 229, 40, 6), PAPER) > 15);
    await page.waitForTimeout(300);
    await tap(page, 27, 407);
    await until("the end-of-game panel", async () => count(await region(page, 200, 452, 240, 12), BLUE) === 2880);
    await page.waitForTimeout(300);
    await tap(page, 320, 200);
    await nameEntry(page);
    assert.equal(await page.locator("#hint").isVisible(), true, `${size}: the hint at the name entry`);
    assert.match(await page.locator("#hint").textContent(), /^Toque la imagen/);
    await tap(page, 320, 240);
    assert.equal(await page.evaluate(() => document.activeElement.id), "typing", `${size}: the tap focused the text field`);
    await page.keyboard.type("Ana");
    await page.keyboard.press("Enter");
    await questionShown(page);
    assert.equal(await page.locator("#hint").isVisible(), false, `${size}: the hint gone with the name entry`);

    step(`${size}: a stray tap at the play-again question, then a tap on the closing screen`);
    await tap(page, 320, 200);
    await until("the closing screen", () => page.evaluate(() => Module.quilmPictureHeight === 350));
    await page.waitForTimeout(300);
    for (const [id, w, h] of await buttonSizes(page))
      assert.ok(w >= 44 && h >= 44, `${size}: the button ${id} is ${w} x ${h}`);
    assert.deepEqual(await page.evaluate(() => window.quilmTypingSeen), [true, false],
                     `${size}: a wait for a typed name at the name entry alone`);
    await reloadPage(page, () => tap(page, 320, 175));
  } finally {
    await context.close();
  }
}

// Spoken play for a screen reader alone, on a desktop: the live region gets every text the
// program says, and the browser's speech synthesis is never asked to speak. A key on the
// closing screen starts the game again as a tap does.
async function readerAlone(browser, url, errors, shots) {
  const context = await browser.newContext(CASTILIAN);
  await context.addInitScript(() => {
    window.quilmSaid = [];
    window.quilmHeard = [];
    window.quilmSynth = [];
    const synth = window.speechSynthesis;
    if (synth) {
      synth.cancel = () => window.quilmSynth.push("cancel");
      synth.speak = (u) => window.quilmSynth.push(`speak ${u.text}`);
    }
    // Every text the program gives the page, as it gives it.
    let module;
    Object.defineProperty(window, "Module", {
      configurable: true,
      get() { return module; },
      set(m) {
        module = m;
        const say = m && m.quilmSay;
        if (say && !say.watched) {
          m.quilmSay = function (text, ...rest) { window.quilmSaid.push(text); return say.call(this, text, ...rest); };
          m.quilmSay.watched = true;
        }
      },
    });
    document.addEventListener("DOMContentLoaded", () => {
      const live = document.getElementById("spoken");
      new MutationObserver(() => window.quilmHeard.push(live.textContent)).observe(live, { childList: true, characterData: true, subtree: true });
    });
  });
  try {
    const page = await openPage(context, url, errors);
    await drop(page, [["A0PROVA.TVK", THEME]]);
    assert.equal(await page.locator("#reader").isDisabled(), true, "the screen reader's form waits for spoken play");
    const reloaded = page.waitForEvent("load");
    await page.click("#settings summary");
    await page.click("#speak");
    await reloaded;
    await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
    await page.click("#settings summary");
    await page.click("#reader");
    assert.equal(await page.evaluate(() => document.getElementById("settings").open), false, "the panel closed");
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.quilmFirstFrameMs);
    assert.deepEqual(await page.evaluate(() => [document.getElementById("reader").checked, Module.arguments.join(" ")]),
                     [true, "--speak"], "the form kept");
    await titleScreen(page);
    await page.focus("#screen");
    await winOneGame(page, shots, { play: (page) => page.keyboard.press("a") });
    await typeKeys(await context.newCDPSession(page), "Bo");
    await page.keyboard.press("Enter");
    await questionShown(page);
    await page.keyboard.press("n");
    await until("the closing screen", () => page.evaluate(() => Module.quilmPictureHeight === 350));
    await page.waitForTimeout(300);
    const [said, heard, synth] = await page.evaluate(() => [window.quilmSaid, window.quilmHeard, window.quilmSynth]);
    assert.ok(said.length >= 8, `the program said ${said.length} texts`);
    assert.deepEqual(heard, said, "the live region got every text, in order");
    assert.deepEqual(synth.filter((s) => s.startsWith("speak")), [], "the browser's voice never spoke");
    step(`reader alone: ${said.length} texts in the live region, none spoken by the page`);
    await reloadPage(page, () => page.keyboard.press("Space"));
  } finally {
    await context.close();
  }
}

// The accented names comfort, turned on in the panel: "Núria" typed at the name entry is kept in
// the table in code page 850 (ú is 0xA3), as the program keeps it on the desktop.
async function accentedName(browser, url, errors, shots) {
  const context = await browser.newContext(CASTILIAN);
  await context.addInitScript(() => localStorage.setItem("quilm-accents", "yes"));
  try {
    const page = await openPage(context, url, errors);
    assert.match(await page.evaluate(() => Module.arguments.join(" ")), /--accents/, "the comfort given to the program");
    await drop(page, [["A0PROVA.TVK", THEME]]);
    await titleScreen(page);
    await winOneGame(page, shots);
    await typeKeys(await context.newCDPSession(page), "Núria");
    await until("the name typed", async () => count(await region(page, 120, 90, 200, 25), RED) >= 100);
    await page.waitForTimeout(300);
    await page.keyboard.press("Enter");
    await questionShown(page);
    assert.ok(holds(await lettersFile(page), [0x4e, 0xa3, 0x72, 0x69, 0x61]), "Núria kept in code page 850");
  } finally {
    await context.close();
  }
}

async function main() {
  const { server, url } = await serve();
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  const browser = await chromium.launch({ executablePath: chromiumPath, args });
  const errors = [], shots = [];
  try {
    step("the name stored at once: the tab closed 60 ms after Enter");
    await closedAtOnce(browser, url, errors, shots);
    step("the storage cleared under a running game");
    await storageCleared(browser, url, errors, shots);
    step("two builds at two paths of one origin");
    await twoBuilds(browser, errors);
    step("file names in the import report");
    await reportNames(browser, url, errors);
    for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
      step(`a phone at ${viewport.width} x ${viewport.height}`);
      await phone(browser, url, errors, viewport);
    }
    step("spoken play for a screen reader alone");
    await readerAlone(browser, url, errors, shots);
    step("an accented name");
    await accentedName(browser, url, errors, shots);
    assert.deepEqual(errors, [], "no errors on the page");
    step("ok");
  } finally {
    await browser.close();
    server.kill();
  }
}

module.exports = { closedAtOnce, storageCleared, twoBuilds, reportNames, phone, readerAlone, accentedName };

if (require.main === module) {
  main().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}
