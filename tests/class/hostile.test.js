// Hostile input to quilm-class, each refused with a clear answer, nothing stored, the server up:
// an oversized name, a forged score, a compressed or unbounded body, a cross-site form post, a 100 MB upload, a billion-laughs
// KVTML; markup in a name and in a theme's title reaches the teacher's page as text alone; a wrong
// password a thousand times is slowed, and then the right one too until its delay is over.
// Usage: node hostile.test.js QUILM_CLASS_BIN DATA_DIR
"use strict";
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const { start: startServer } = require("./server.js");
const fs = require("node:fs");
const path = require("node:path");

const [bin, data] = process.argv.slice(2);
const PASSWORD = "the teacher's password";

function step(text) { console.log(`class hostile: ${text}`); }

function start() { return startServer(bin, ["--data", data, "--port", "0"]); }

function game(change) {
  return Object.assign({ id: "hostile-" + Math.random().toString(16).slice(2, 14), name: "Anna", lang: "ca",
                         theme: "PROVA.TVK", answer: "A", won: true, score: 600, seconds: 5, clue: false,
                         tried: "A" }, change);
}

async function main() {
  fs.rmSync(data, { recursive: true, force: true });
  fs.mkdirSync(path.join(data, "themes/ca"), { recursive: true });
  fs.writeFileSync(path.join(data, "themes/ca/PROVA.TVK"), "Prova\r\nA\r\nx\r\n", "latin1");
  execFileSync(bin, ["--data", data, "password"], { input: PASSWORD + "\n", stdio: ["pipe", "ignore", "ignore"] });
  const server = await start(), url = server.url;
  const up = async () => (await fetch(url + "quilm-class.json")).status === 200;
  const post = (g, body) => fetch(url + "api/games", { method: "POST", body: body || JSON.stringify(g) });
  const table = async () => Buffer.from(await (await fetch(url + "api/table")).arrayBuffer()).toString("latin1");
  try {
    const empty = await table();
    step("pupils' games: an oversized name, a forged score, a huge body");
    const refused = [
      [game({ name: "A".repeat(25) }), 400, /name/],
      [game({ name: "A".repeat(10000) }), 413, /4096/],
      [game({ score: 611 }), 400, /score/],
      [game({ won: false, score: 10 }), 400, /score/],
      [game({ theme: "../../password" }), 400, /theme/],
      [game({ answer: "B" }), 400, /answer/],
    ];
    for (const [g, status, says] of refused) {
      const r = await post(g);
      assert.equal(r.status, status, JSON.stringify(g).slice(0, 80));
      assert.match(await r.text(), says);
    }
    // A compressed body would be inflated past every bound; one without a length has none.
    const gz = await fetch(url + "api/games", { method: "POST", headers: { "Content-Encoding": "gzip" },
                                                body: require("node:zlib").gzipSync(Buffer.alloc(64 << 20)) });
    assert.equal(gz.status, 415);
    const chunked = await fetch(url + "api/games", { method: "POST", duplex: "half",
      body: new ReadableStream({ start(c) { c.enqueue(new TextEncoder().encode(JSON.stringify(game({})))); c.close(); } }) });
    assert.equal(chunked.status, 411);
    assert.equal(await table(), empty, "nothing stored");

    step("markup in a name: stored as the name entry takes it, shown as text");
    const markup = "<b onclick=x>Pere</b>";
    assert.equal((await post(game({ name: markup }))).status, 201);

    step("the teacher logs in; a theme whose title is markup");
    const login = await fetch(url + "teacher/login", { method: "POST", redirect: "manual",
      headers: { "Content-Type": "application/x-www-form-urlencoded" }, body: "password=" + encodeURIComponent(PASSWORD) });
    assert.equal(login.status, 303);
    const cookieLine = login.headers.get("set-cookie");
    assert.match(cookieLine, /HttpOnly/);
    assert.match(cookieLine, /SameSite=Strict/);
    const cookie = cookieLine.split(";")[0];
    const page = async () => (await fetch(url + "teacher", { headers: { Cookie: cookie } })).text();
    const csrf = /name="csrf" value="([0-9a-f]{64})"/.exec(await page())[1];
    const upload = async (name, bytes, fields = { csrf, lang: "ca" }, headers = {}) => {
      const form = new FormData();
      for (const [k, v] of Object.entries(fields)) form.append(k, v);
      form.append("file", new Blob([bytes]), name);
      return fetch(url + "teacher/upload", { method: "POST", body: form, headers: Object.assign({ Cookie: cookie }, headers) });
    };
    const themed = await upload("titol.txt", "");  // an empty list: nothing to import
    assert.equal(themed.status, 400);
    const tvk = "<script>alert(1)</script>\r\nGAT\r\nUn animal\r\n";
    assert.equal((await upload("MARKUP.TVK", tvk)).status, 200);
    const shown = await page();
    assert.ok(!shown.includes("<script>") && !shown.includes("<b onclick"), "no markup from a file or a pupil");
    assert.ok(shown.includes("&lt;script&gt;alert(1)&lt;/script&gt;") && shown.includes("&lt;b onclick=x&gt;Pere&lt;/b&gt;"));
    const themes = async () => (await (await fetch(url + "api/themes")).json()).length;
    assert.equal(await themes(), 2);

    step("a cross-site form post: refused, nothing done");
    const before = await table();
    for (const [headers, body] of [
      [{ Origin: "http://evil.example" }, "csrf=" + csrf],
      [{}, "csrf=" + "0".repeat(64)],
      [{}, ""],
    ]) {
      const r = await fetch(url + "teacher/reset", { method: "POST", redirect: "manual",
        headers: Object.assign({ Cookie: cookie, "Content-Type": "application/x-www-form-urlencoded" }, headers), body });
      assert.equal(r.status, 403);
      assert.match(await r.text(), /did not come from the teacher/);
    }
    assert.equal(await table(), before, "the hall of fame is as it was");
    assert.notEqual(before, empty);

    step("an upload of 100 MB and a billion-laughs KVTML: refused, nothing stored");
    let big;
    try {
      big = (await upload("big.txt", new Uint8Array(100 << 20).fill(65))).status;
    } catch (e) {
      big = "closed";  // the server may close the connection while the body still comes
    }
    assert.ok(big === 413 || big === "closed", `100 MB: ${big}`);
    assert.ok(await up(), "the server is up");
    const laughs = '<?xml version="1.0"?><!DOCTYPE kvtml [<!ENTITY a "aaaaaaaaaa">' +
      Array.from({ length: 9 }, (_, i) => `<!ENTITY ${"bcdefghij"[i]} "${`&${"abcdefghi"[i]};`.repeat(10)}">`).join("") +
      ']><kvtml version="2.0"><information><title>&j;</title></information></kvtml>';
    const bomb = await upload("laughs.kvtml", laughs);
    assert.equal(bomb.status, 400);
    assert.match(await bomb.text(), /Not added: laughs\.kvtml/);
    assert.equal(await themes(), 2, "no theme added");

    step("a wrong password a thousand times: slowed, the server up");
    const statuses = {};
    for (let i = 0; i < 1000; ++i) {
      const r = await fetch(url + "teacher/login", { method: "POST", redirect: "manual",
        headers: { "Content-Type": "application/x-www-form-urlencoded" }, body: "password=guess" + i });
      statuses[r.status] = (statuses[r.status] || 0) + 1;
      await r.text();
    }
    // Five tried at once, then one a delay that doubles each time: a few more on a slow machine.
    assert.ok(statuses[401] >= 5 && statuses[401] <= 12, `${statuses[401]} checked`);
    assert.equal(statuses[401] + statuses[429], 1000, "the rest refused unchecked");
    const right = await fetch(url + "teacher/login", { method: "POST", redirect: "manual",
      headers: { "Content-Type": "application/x-www-form-urlencoded" }, body: "password=" + encodeURIComponent(PASSWORD) });
    assert.equal(right.status, 429, "the right password waits too");
    assert.ok(Number(right.headers.get("retry-after")) > 0);
    const basic = await fetch(url + "teacher/results.csv",
                              { headers: { Authorization: "Basic " + Buffer.from("teacher:guess").toString("base64") } });
    assert.equal(basic.status, 401);
    assert.ok(await up(), "the server is up");
    step("ok");
  } finally {
    server.proc.kill("SIGTERM");
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
