// The teacher's page on a real quilm-class: logging in, the results per pupil and per word, a KVTML
// vocabulary uploaded with the import's report and removed, the hall of fame reset, a pupil's
// results deleted, the CSV by the session and by HTTP Basic, logging out.
// Usage: node teacher.test.js QUILM_CLASS_BIN DATA_DIR FIXTURES
"use strict";
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { start } = require("./server.js");

const [bin, data, fixtures] = process.argv.slice(2);
const PASSWORD = "the teacher's password";

function step(text) { console.log(`class teacher: ${text}`); }

async function main() {
  fs.rmSync(data, { recursive: true, force: true });
  fs.mkdirSync(path.join(data, "themes/ca"), { recursive: true });
  fs.writeFileSync(path.join(data, "themes/ca/PROVA.TVK"), "Prova\r\nA\r\nx\r\n", "latin1");
  execFileSync(bin, ["--data", data, "password"], { input: PASSWORD + "\n", stdio: ["pipe", "ignore", "ignore"] });
  const server = await start(bin, ["--data", data, "--port", "0"]), url = server.url;
  try {
    let n = 0;
    const post = (name, won, score, clue) => fetch(url + "api/games", { method: "POST", body: JSON.stringify({
      id: `teacher-test-${++n}`, name, lang: "ca", theme: "PROVA.TVK", answer: "A", won, score, seconds: 9, clue,
      tried: won ? "A" : "BCDEFGHIJK" }) });
    for (const [name, won, score, clue] of [["Anna", true, 600, false], ["Anna", false, 0, true], ["Pere", true, 590, true]])
      assert.equal((await post(name, won, score, clue)).status, 201);

    step("logging in");
    const login = await fetch(url + "teacher/login", { method: "POST", redirect: "manual",
      headers: { "Content-Type": "application/x-www-form-urlencoded" }, body: "password=" + encodeURIComponent(PASSWORD) });
    assert.equal(login.status, 303);
    const cookie = login.headers.get("set-cookie").split(";")[0];
    const page = async () => (await fetch(url + "teacher", { headers: { Cookie: cookie } })).text();
    const first = await page();
    const csrf = /name="csrf" value="([0-9a-f]{64})"/.exec(first)[1];
    const form = (action, fields) => fetch(url + "teacher/" + action, { method: "POST", redirect: "manual",
      headers: { Cookie: cookie, "Content-Type": "application/x-www-form-urlencoded" },
      body: new URLSearchParams(Object.assign({ csrf }, fields)).toString() });
    assert.match(first, /<td>Anna<\/td><td>2<\/td><td>1<\/td><td>600<\/td><td>1<\/td>/, "Anna: 2 games, 1 won, best 600, 1 clue");
    assert.match(first, /<td>A<\/td><td>ca\/PROVA.TVK<\/td><td>3<\/td><td>1<\/td><td>2<\/td>/, "the word A: 3 games, 1 lost, 2 clues");

    step("a KVTML vocabulary uploaded: the import's report, then removed");
    const body = new FormData();
    body.append("csrf", csrf);
    body.append("lang", "ca");
    body.append("file", new Blob([fs.readFileSync(path.join(fixtures, "themetool/granja.kvtml"))]), "granja.kvtml");
    const up = await fetch(url + "teacher/upload", { method: "POST", body, headers: { Cookie: cookie } });
    assert.equal(up.status, 200);
    const report = /<pre role="status">([^<]*)<\/pre>/.exec(await up.text())[1];
    assert.match(report, /^Added LA_GRANJA\.TVK from granja\.kvtml\.\n./, "said, with the import's report");
    const themes = async () => (await (await fetch(url + "api/themes")).json()).map((t) => t.file);
    assert.deepEqual(await themes(), ["LA_GRANJA.TVK", "PROVA.TVK"]);
    assert.equal((await form("remove", { lang: "ca", file: "LA_GRANJA.TVK" })).status, 200);
    assert.deepEqual(await themes(), ["PROVA.TVK"]);
    assert.equal((await form("remove", { lang: "ca", file: "../password" })).status, 404);

    step("the hall of fame reset; a pupil's results deleted; the CSV");
    const table = async () => Buffer.from(await (await fetch(url + "api/table")).arrayBuffer()).toString("latin1");
    assert.match(await table(), /^Anna {20}600Pere {20}590/);
    assert.equal((await form("reset", {})).status, 200);
    assert.equal(await table(), (" ".repeat(24) + "  0").repeat(10));
    const csv = async (headers) => { const r = await fetch(url + "teacher/results.csv", { headers }); return [r.status, await r.text()]; };
    assert.equal((await csv({ Cookie: cookie }))[1].split("\r\n").length, 5, "a heading, three games and the end");
    assert.equal((await form("delete-pupil", { name: "Anna" })).status, 200);
    const [status, text] = await csv({ Authorization: "Basic " + Buffer.from("teacher:" + PASSWORD).toString("base64") });
    assert.equal(status, 200);
    assert.ok(!text.includes("Anna") && text.includes('"Pere"'));

    step("logging out: the session is over");
    assert.equal((await form("logout", {})).status, 303);
    assert.match(await page(), /name="password"/);
    assert.equal((await csv({ Cookie: cookie }))[0], 401);
    step("ok");
  } finally {
    server.proc.kill("SIGTERM");
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
