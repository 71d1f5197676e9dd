// Many pupils sending finished games at once to quilm-class, on loopback only: every game must be
// stored once (each also sent a second time), the table exactly the ten best. As a test it checks;
// as a bench (bench/class.sh) it also says requests a second and the 99th-percentile latency.
// Usage: node load.js QUILM_CLASS_BIN DATA_DIR PUPILS [postgresql://... (two servers on it)]
"use strict";
const assert = require("node:assert/strict");
const { start: startServer } = require("./server.js");
const fs = require("node:fs");
const path = require("node:path");

const [bin, data, pupilsArg, db] = process.argv.slice(2);
const pupils = Number(pupilsArg || 300);
assert.ok(pupils >= 10 && pupils <= 600, "between 10 and 600 pupils: the scores stay distinct");

function start(dir) {
  fs.mkdirSync(path.join(dir, "themes/ca"), { recursive: true });
  fs.writeFileSync(path.join(dir, "themes/ca/PROVA.TVK"), "Prova\r\nA\r\nx\r\n", "latin1");
  return startServer(bin, ["--data", dir, "--port", "0"].concat(db ? ["--db", db] : []));
}

function game(i) {
  // A score of its own for each pupil, so that the ten best are one answer.
  return { id: `load-${String(i).padStart(6, "0")}-${process.pid}`, name: `P${i}`, lang: "ca", theme: "PROVA.TVK",
           answer: "A", won: true, score: 1 + i, seconds: 5, clue: false, tried: "A" };
}

async function send(url, g) {
  const t0 = process.hrtime.bigint();
  for (let attempt = 0; ; ++attempt) {
    try {
      const r = await fetch(url + "api/games", { method: "POST", headers: { "Content-Type": "application/json" },
                                                 body: JSON.stringify(g) });
      await r.text();
      if (r.status >= 500 && attempt < 5) continue;
      return { status: r.status, ms: Number(process.hrtime.bigint() - t0) / 1e6 };
    } catch (e) {
      if (attempt >= 5) throw e;
    }
  }
}

async function main() {
  const servers = [await start(path.join(data, "a"))];
  if (db) servers.push(await start(path.join(data, "b")));
  try {
    const order = Array.from({ length: pupils }, (_, i) => i).sort(() => Math.random() - 0.5);
    const t0 = process.hrtime.bigint();
    // Every pupil at once, half of them to each server; each game is then sent again at once by a
    // device that did not hear the answer.
    const first = await Promise.all(order.map((i, k) => send(servers[k % servers.length].url, game(i))));
    const again = await Promise.all(order.map((i, k) => send(servers[(k + 1) % servers.length].url, game(i))));
    const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
    assert.ok(first.every((r) => r.status === 201), "every game stored the first time");
    assert.ok(again.every((r) => r.status === 200), "and not again");
    const table = Buffer.from(await (await fetch(servers[0].url + "api/table")).arrayBuffer()).toString("latin1");
    for (let row = 0; row < 10; ++row) {
      const name = table.slice(27 * row, 27 * row + 24).trim(), score = Number(table.slice(27 * row + 24, 27 * row + 27));
      assert.equal(name, `P${pupils - 1 - row}`, `row ${row} of the table`);
      assert.equal(score, pupils - row);
    }
    const all = first.concat(again).map((r) => r.ms).sort((a, b) => a - b);
    const p99 = all[Math.min(all.length - 1, Math.ceil(all.length * 0.99) - 1)];
    console.log(`class load: ${pupils} pupils x 2 sends to ${servers.length} server(s) on ${db ? "PostgreSQL" : "SQLite"}: ` +
                `${(all.length / seconds).toFixed(0)} requests/s, p99 ${p99.toFixed(1)} ms, every game once, the ten best`);
  } finally {
    for (const s of servers) s.proc.kill("SIGTERM");
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
