// What the page benches share: the site served by web/serve.js on a free port and one headless
// Debian chromium (through the playwright-core of tests/web, launched with `options` added),
// given to `body(browser, url, pid)` (pid: the browser's process) and closed after it, whatever
// it does.
"use strict";
const { execFileSync, spawn } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { chromium } = require(path.join(__dirname, "../tests/web/node_modules/playwright-core"));

// The browser's process: the chromium that this node started.
function browserPid() {
  for (const d of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (ppid === process.pid && /chrom/.test(fs.readFileSync(`/proc/${d}/comm`, "utf8"))) return Number(d);
    } catch (e) { /* gone */ }
  }
  return null;
}

module.exports = async function withSite(site, body, options = {}) {
  const server = spawn(process.execPath, [path.join(__dirname, "../web/serve.js"), site, "0"],
                       { stdio: ["ignore", "pipe", "inherit"] });
  try {
    const url = await new Promise((resolve) => server.stdout.on("data", (d) => {
      const m = /http:\/\/localhost:\d+\//.exec(d.toString());
      if (m) resolve(m[0]);
    }));
    const chromiumPath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
    const browser = await chromium.launch({ executablePath: chromiumPath, args: ["--no-sandbox"], ...options });
    try {
      return await body(browser, url, browserPid());
    } finally {
      await browser.close();
    }
  } finally {
    server.kill();
  }
};
