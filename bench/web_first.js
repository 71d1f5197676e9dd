// Measures, by hand, the page's start: from the navigation's start (performance.timeOrigin) to the
// first frame shown with a pixel that is not black (the title screen's fade showing): the first
// animation frame at which the canvas, read back, holds such a pixel (its frame time, and the
// callback's own time). The canvas is read at every animation frame from the start, whatever drew
// on it. Beside it, the page's own drawing calls: its first putImageData, and the first one with a
// pixel that is not black. Each run loads the page in a fresh
// browser context (empty cache) of one headless chromium; one warm-up run, then BENCH_RUNS (7).
// Where the time goes: the end of the HTML's download, the start and end of compiling the
// program (WebAssembly.instantiateStreaming or compileStreaming), the browser's storage opened
// (indexedDB.open), the hall of fame's Web Lock asked for and held.
// The floor, in the same browser and the same way: an empty page of the same site whose one canvas
// is filled grey by its inline script, its first non-black frame shown.
// Usage: node bench/web_first.js [site folder]   (after QUILM_WEB_BUILD_ONLY=1 sh scripts/web.sh and
// npm ci in tests/web, whose playwright-core drives Debian's chromium)
"use strict";
const path = require("node:path");
const withSite = require("./web_site.js");

const site = path.resolve(process.argv[2] || path.join(__dirname, "../build-web/site"));
const runs = Number(process.env.BENCH_RUNS || 7);
// BENCH_REPEAT=1: each load is a repeat visit, in a context that loaded the page 5 s before.
const repeat = process.env.BENCH_REPEAT === "1";
const REPEAT_PAUSE_MS = 5000;

// In the page before its scripts: every frame put on a canvas is looked at.
function watch() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.__quilmStart = {};
  const mark = (k) => { window.__quilmStart[k] = performance.now(); };
  // The page may compile the code on its own (compileStreaming) and instantiate it later.
  for (const name of ["instantiateStreaming", "compileStreaming"]) {
    const streaming = WebAssembly[name];
    if (!streaming) continue;
    WebAssembly[name] = function (...a) {
      mark("compile");
      return streaming.apply(WebAssembly, a).then((r) => { mark("compiled"); return r; });
    };
  }
  const open = indexedDB.open.bind(indexedDB);
  indexedDB.open = function (...a) {
    const r = open(...a);
    r.addEventListener("success", () => mark("storage"));
    return r;
  };
  // The hall of fame's Web Lock: asked for, and held.
  if (navigator.locks) {
    const request = navigator.locks.request.bind(navigator.locks);
    navigator.locks.request = function (name, ...rest) {
      if (window.__quilmStart.lock === undefined) mark("lock");
      const body = rest[rest.length - 1];
      rest[rest.length - 1] = (...b) => {
        if (window.__quilmStart.locked === undefined) mark("locked");
        return body(...b);
      };
      return request(name, ...rest);
    };
  }
  // Every animation frame: the canvas as it is now, the first time it is not all black.
  const look = (frame) => {
    const s = window.__quilmStart;
    const canvas = document.querySelector("canvas");
    if (canvas && canvas.width > 0 && canvas.height > 0) {
      const d = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      for (let i = 0; i < d.length; i += 4)
        if (d[i] | d[i + 1] | d[i + 2]) {
          s.shown = frame;
          s.shownCallback = performance.now();
          console.debug("quilm-shown");
          return;
        }
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
  CanvasRenderingContext2D.prototype.putImageData = function (img, ...rest) {
    const r = put.call(this, img, ...rest);
    const s = window.__quilmStart, t = performance.now();
    if (s.first === undefined) s.first = t;
    if (s.nonblack === undefined) {
      const d = img.data;
      for (let i = 0; i < d.length; i += 4)
        if (d[i] | d[i + 1] | d[i + 2]) {
          s.nonblack = t;
          break;
        }
    }
    return r;
  };
}

function stats(values) {
  const v = values.filter((x) => x !== undefined).sort((a, b) => a - b), n = v.length;
  if (!n) return "-";
  const m = n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return `${m.toFixed(1)} (${v[0].toFixed(1)}-${v[n - 1].toFixed(1)})`;
}

(async () => {
  const got = { html: [], compile: [], compiled: [], storage: [], lock: [], locked: [], first: [], nonblack: [], shown: [], shownCallback: [] };
  const empty = [];
  const emptyPage = "<!doctype html><canvas width=640 height=480></canvas><script>" +
    "const c = document.querySelector('canvas').getContext('2d');" +
    "c.fillStyle = '#808080'; c.fillRect(0, 0, 640, 480);</script>";
  await withSite(site, async (browser, url) => {
    for (let r = 0; r <= 2 * runs + 1; ++r) {
      // Alternately the page and the empty page, each with its own warm-up.
      const isEmpty = r % 2 === 1;
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.addInitScript(watch);
      if (isEmpty) await page.route("**/bench-empty.html", (route) =>
        route.fulfill({ contentType: "text/html", body: emptyPage }));
      const target = isEmpty ? url + "bench-empty.html" : url;
      if (repeat) {  // the first visit, then a pause for the browser to keep what it keeps
        const firstSaid = page.waitForEvent("console", { predicate: (m) => m.text() === "quilm-shown", timeout: 10000 });
        await page.goto(target);
        await firstSaid;
        await page.waitForTimeout(REPEAT_PAUSE_MS);
      }
      const shownSaid = page.waitForEvent("console", { predicate: (m) => m.text() === "quilm-shown", timeout: 10000 });
      await page.goto(target);
      // Told by the page: playwright's evaluating or waiting for a function would first install
      // its own script in the page, a task of 15-20 ms on the page's thread while the page starts.
      await shownSaid;
      const s = await page.evaluate(() => Object.assign(
        { html: performance.getEntriesByType("navigation")[0].responseEnd }, window.__quilmStart));
      await context.close();
      if (r < 2) continue;  // the warm-ups
      if (isEmpty) empty.push(s.shown);
      else for (const k of Object.keys(got)) got[k].push(s[k]);
    }
  });
  console.log(`page, ${runs} ${repeat ? "repeat visits" : "loads"} (median (min-max), ms from the navigation's start):`);
  console.log(`  the HTML downloaded:                ${stats(got.html)}`);
  console.log(`  the program's compiling begins:     ${stats(got.compile)}`);
  console.log(`  ... and ends:                       ${stats(got.compiled)}`);
  console.log(`  the browser's storage opened:       ${stats(got.storage)}`);
  console.log(`  the hall of fame's lock asked for:  ${stats(got.lock)}`);
  console.log(`  ... and held:                       ${stats(got.locked)}`);
  console.log(`  first frame put on the canvas:      ${stats(got.first)}`);
  console.log(`  first non-black frame put:          ${stats(got.nonblack)}`);
  console.log(`  first non-black frame shown:        ${stats(got.shown)}   goal <= 100`);
  console.log(`  ... its animation frame's callback: ${stats(got.shownCallback)}`);
  console.log(`  an empty page's first frame shown:  ${stats(empty)}   goal: the page within 30 of it`);
})();
