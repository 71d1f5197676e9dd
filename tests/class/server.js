// Starts quilm-class for the class's node tests: resolves once it says its address.
"use strict";
const { spawn } = require("node:child_process");

// start(BIN, ARGS): { proc, url, port }; ARGS should hold "--port 0" (or a port) and "--data DIR".
function start(bin, args) {
  const proc = spawn(bin, args, { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    proc.stdout.on("data", (d) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(d.toString());
      if (m) resolve({ proc, url: m[0], port: Number(m[1]) });
    });
    proc.on("exit", (code) => reject(new Error(`quilm-class ended (${code})`)));
  });
}

module.exports = { start };
