// Measures, by hand, what the page costs while it waits, as all of chromium's processes' run time
// (/proc/PID/task/*/schedstat of the browser and every process under it, % of one core), over
// 10 s spans in turn: the title screen before any key; a game with its clock running, from 5 s
// after a letter's sound (the voice silent since); then an empty page in the same browser. Also the
// page's main-thread task time (Chrome's Performance.getMetrics) over the title's span. Then, in
// another fresh browser, the floor: a page that changes a canvas of the game's size once a second
// and does nothing else, over a span as long after its load as the game's (about 20 s after a
// start, the browser's own top-chrome WebUI renderer begins to cost 1-1.5 % of a core in either
// page, a cost the empty page, measured after, does not have). Each run is a fresh browser;
// BENCH_RUNS (3) runs, medians (min-max). Chromium's sound goes to the sound server of
// bench/desktop.sh when PULSE_SERVER is set (sh bench/web_idle.sh does that), not muted.
// Usage: node bench/web_idle.js [site folder]   (after QUILM_WEB_BUILD_ONLY=1 sh scripts/web.sh and
// npm ci in tests/web, whose playwright-core drives Debian's chromium)
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const withSite = require("./web_site.js");

const site = path.resolve(process.argv[2] || path.join(__dirname, "../build-web/site"));
const runs = Number(process.env.BENCH_RUNS || 3);
const SPAN_MS = 10000;

// The run time so far, in ns, of every thread of `root` and of every process under it, by thread.
function treeNs(root) {
  const parent = new Map();
  for (const d of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, "utf8");
      parent.set(Number(d), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch (e) { /* gone */ }
  }
  const tree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, ppid] of parent) if (!tree.has(pid) && tree.has(ppid)) { tree.add(pid); grew = true; }
  }
  const ns = new Map();
  for (const pid of tree) {
    try {
      for (const t of fs.readdirSync(`/proc/${pid}/task`))
        ns.set(`${pid}/${t}`, Number(fs.readFileSync(`/proc/${pid}/task/${t}/schedstat`, "utf8").split(" ")[0]));
    } catch (e) { /* gone */ }
  }
  return ns;
}

// % of one core over the span: the threads that ran during it (a thread that ended meanwhile is
// left out; one that began counts whole).
async function span(pid) {
  const a = treeNs(pid);
  await new Promise((r) => setTimeout(r, SPAN_MS));
  let ns = 0;
  for (const [t, b] of treeNs(pid)) ns += b - (a.get(t) || 0);
  return ns / 1e6 / SPAN_MS * 100;
}

async function click(page, x, y) {
  const b = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height, 640, Module.quilmPictureHeight];
  });
  await page.mouse.click(b[0] + (x + 0.5) * b[2] / b[4], b[1] + (y + 0.5) * b[3] / b[5]);
}

function stats(values) {
  const v = values.slice().sort((a, b) => a - b), n = v.length;
  const m = n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return `${m.toFixed(3)} (${v[0].toFixed(3)}-${v[n - 1].toFixed(3)})`;
}

// The floor: a page of the same size whose one canvas, as large as the game's, changes a small
// area once a second (as the game's clock does) and nothing else, measured as long after its
// load as the game is.
const floorPage = `<!doctype html><html><body style="margin:0;background:#000">
<div style="height:26px;background:#111"></div><canvas id="c" width="1300" height="975"></canvas><script>
const g = document.getElementById("c").getContext("2d", { alpha: false });
let n = 0;
setInterval(() => { g.fillStyle = n++ % 2 ? "#a00" : "#0a0"; g.fillRect(100, 100, 40, 40); }, 1000);
</script></body></html>`;

(async () => {
  const got = { empty: [], title: [], task: [], game: [], state: [], floor: [] };
  for (let r = 0; r < runs; ++r) {
    await withSite(site, async (browser, url, pid) => {
      const page = await browser.newPage({ viewport: { width: 1300, height: 1040 }, locale: "es-ES" });
      const cdp = await page.context().newCDPSession(page);
      await cdp.send("Performance.enable");
      const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
      await page.goto(url);
      await page.waitForTimeout(5000);
      const t0 = await task();
      got.title.push(await span(pid));
      got.task.push(((await task()) - t0) / (SPAN_MS / 1000) * 100);
      await page.keyboard.press("Space");  // a game of the first theme
      await page.waitForTimeout(2000);
      await click(page, 72, 452);  // Ñ: its sweep, or the scale if the answer has one
      await page.waitForTimeout(5000);
      got.game.push(await span(pid));
      got.state.push(await page.evaluate(() => Module.quilmAudio ? Module.quilmAudio.state : "none"));
      await page.close();
      const blank = await browser.newPage();
      await blank.waitForTimeout(3000);
      got.empty.push(await span(pid));
    }, { ignoreDefaultArgs: ["--mute-audio"] });
    await withSite(site, async (browser, url, pid) => {
      const page = await browser.newPage({ viewport: { width: 1300, height: 1040 } });
      await page.route("**/bench-floor.html", (route) => route.fulfill({ contentType: "text/html", body: floorPage }));
      await page.goto(url + "bench-floor.html");
      await page.waitForTimeout(22000);  // the game's span begins about this long after its load
      got.floor.push(await span(pid));
    }, { ignoreDefaultArgs: ["--mute-audio"] });
  }
  console.log(`page, ${runs} fresh browsers, % of one core over ${SPAN_MS / 1000} s, median (min-max):`);
  console.log(`  all of chromium, an empty page:                    ${stats(got.empty)}`);
  console.log(`  all of chromium, the title before any key:         ${stats(got.title)}`);
  console.log(`  ... the page's main-thread tasks:                  ${stats(got.task)}`);
  console.log(`  all of chromium, a game 5 s after a sound:         ${stats(got.game)}   goal: empty page + 0.3`);
  console.log(`  the audio context then: ${got.state.join(" ")}`);
  console.log(`  the floor: a canvas of that size changing 40 x 40 pixels a second, as long after load: ${stats(got.floor)}`);
})();
