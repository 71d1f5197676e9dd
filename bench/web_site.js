// What both page benches share: the site served by web/serve.js on a free port and one headless
// Debian chromium (through the playwright-core of tests/web), given to `body(browser, url)` and
// closed after it, whatever it does.
"use strict";
const { execFileSync, spawn } = require("node:child_process");
const path = require("node:path");
const { chromium } = require(path.join(__dirname, "../tests/web/node_modules/playwright-core"));

module.exports = async function withSite(site, body) {
  const server = spawn(process.execPath, [path.join(__dirname, "../web/serve.js"), site, "0"],
                       { stdio: ["ignore", "pipe", "inherit"] });
  try {
    const url = await new Promise((resolve) => server.stdout.on("data", (d) => {
      const m = /http:\/\/localhost:\d+\//.exec(d.toString());
      if (m) resolve(m[0]);
    }));
    const chromiumPath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
    const browser = await chromium.launch({ executablePath: chromiumPath, args: ["--no-sandbox"] });
    try {
      return await body(browser, url);
    } finally {
      await browser.close();
    }
  } finally {
    server.kill();
  }
};
