// Measures, by hand, the CPU the page's program costs while the title screen waits: the page's
// main-thread task time (Chrome's Performance.getMetrics) from 5 s to 15 s after the load.
// Usage: node bench/web_idle.js [site folder]   (after QUILM_WEB_BUILD_ONLY=1 sh scripts/web.sh and
// npm ci in tests/web, whose playwright-core drives Debian's chromium)
"use strict";
const path = require("node:path");
const withSite = require("./web_site.js");

const site = path.resolve(process.argv[2] || path.join(__dirname, "../build-web/site"));

withSite(site, async (browser, url) => {
  const page = await browser.newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  await page.goto(url);
  const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  await page.waitForTimeout(5000);
  const a = await task();
  await page.waitForTimeout(10000);
  const b = await task();
  console.log(`page task time while the title waits: ${((b - a) * 1000).toFixed(1)} ms in 10 s = ${((b - a) / 10 * 100).toFixed(3)} % of a core`);
});
