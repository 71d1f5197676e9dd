// Two pupils' devices (chromium) on quilm-class: each plays a game of the class's one-answer theme;
// both names are in the class's table as both devices show it and both games in results.csv
// (401 without the password or with a wrong one); the server killed with SIGKILL and started again
// has lost nothing; a device that played while the server was down sends its game when it is
// back, once. With a PostgreSQL address, the two devices use two servers on the one database.
// Usage: node class_e2e.test.js QUILM_CLASS_BIN SITE DATA_A DATA_B [postgresql://...]
"use strict";
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const { start: startServer } = require("./server.js");
const path = require("node:path");
const { chromium } = require(path.join(__dirname, "../web/node_modules/playwright-core"));

// The page's own test gives the reading of the screen and the player's clicks.
const web = require("../web/play.test.js");
const { chromiumPath, GREEN, PAPER, RED, BLACK, BLUE, GREY, region, count, click, titleScreen } = web;

const [bin, site, dataA, dataB, db] = process.argv.slice(2);
const PASSWORD = "a teacher's secret";

function step(text) { console.log(`class: ${text}`); }

function start(data, port = 0) {
  const args = ["--data", data, "--port", String(port), "--site", site].concat(db ? ["--db", db] : []);
  return startServer(bin, args);
}
function kill(server) {
  return new Promise((resolve) => { server.proc.on("exit", resolve); server.proc.kill("SIGKILL"); });
}

const until = (what, test, ms = 30000) => web.until(what, test, ms);

// From the title screen: a key, the one theme's answer A clicked, the end panel, the name typed.
async function playOneGame(page, name) {
  await page.keyboard.press("Space");
  await until("the board", async () => count(await region(page, 270, 190, 80, 10), PAPER) === 0 &&
    count(await region(page, 300, 229, 40, 6), PAPER) > 15);
  await page.waitForTimeout(300);
  await click(page, 27, 407);
  await until("the revealed letter", async () => {
    const r = await region(page, 300, 200, 40, 34);
    return count(r, RED) >= 30 && count(r, BLACK) >= 60;
  });
  await until("the end-of-game panel", async () => count(await region(page, 200, 452, 240, 12), BLUE) === 2880);
  await page.mouse.move(5, 5);
  // The scroll of the table: paper where the names are written (the key again if it came too soon).
  await until("the hall of fame", async () => {
    if (count(await region(page, 120, 90, 200, 25), PAPER) > 2000) return true;
    await page.keyboard.press("Space");
    await page.waitForTimeout(400);
    return false;
  });
  await page.waitForTimeout(1500);
  await page.keyboard.type(name);
  await page.keyboard.press("Enter");
  await until("the play-again question", async () => count(await region(page, 510, 445, 30, 14), GREY) > 300);
}

async function openDevice(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1300, height: 1040 }, locale: "ca-ES" });
  const page = await context.newPage();
  page.on("pageerror", (e) => { throw e; });
  page.on("console", (m) => { if (m.type() === "warning" || m.type() === "error") console.log(`page: ${m.text()}`); });
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.quilmClass && Module.quilmFirstFrameMs);
  const kept = await page.locator("#class .class-kept").textContent();
  assert.match(kept, /ordinador del mestre/, "the page says who keeps the class's games");
  await titleScreen(page);
  return page;
}
const outbox = (page) => page.evaluate(() => JSON.parse(localStorage.getItem("quilm-class-outbox") || "[]").length);
async function shownTable(page) {
  await page.evaluate(() => Module.quilmClassFlush());
  return page.evaluate(() => Module.quilmClassTable || []);
}
async function csv(url, auth) {
  const headers = auth ? { Authorization: "Basic " + Buffer.from(auth).toString("base64") } : {};
  const r = await fetch(url + "teacher/results.csv", { headers });
  return { status: r.status, text: await r.text() };
}
function lines(text, name) { return text.split("\r\n").filter((l) => l.includes(`"${name}"`)).length; }

async function main() {
  const theme = "Prova\r\nA\r\nx\r\n";
  for (const d of [dataA, dataB]) {
    require("node:fs").mkdirSync(path.join(d, "themes/ca"), { recursive: true });
    require("node:fs").writeFileSync(path.join(d, "themes/ca/PROVA.TVK"), theme, "latin1");
    execFileSync(bin, ["--data", d, "password"], { input: PASSWORD + "\n" });
  }
  let a = await start(dataA), b = db ? await start(dataB) : a;
  step(`servers at ${a.url}${db ? " and " + b.url + " on " + db.replace(/:[^:@/]*@/, "@") : ""}`);
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  const browser = await chromium.launch({ executablePath: chromiumPath, args });
  try {
    const one = await openDevice(browser, a.url), two = await openDevice(browser, b.url);
    step("a game on each device");
    await playOneGame(one, "ANNA");
    await until("the first device's game sent", async () => (await outbox(one)) === 0);
    await playOneGame(two, "PERE");
    await until("the second device's game sent", async () => (await outbox(two)) === 0);
    for (const page of [one, two]) {
      const t = await until("both names in the table", async () => {
        const rows = await shownTable(page);
        return rows.some((r) => r.startsWith("ANNA ")) && rows.some((r) => r.startsWith("PERE ")) && rows;
      });
      assert.equal(t.length, 10);
    }

    step("results.csv: 401 without the password and with a wrong one, both games with it");
    assert.equal((await csv(a.url)).status, 401);
    assert.equal((await csv(a.url, "teacher:wrong password")).status, 401);
    const got = await csv(b.url, "teacher:" + PASSWORD);
    assert.equal(got.status, 200);
    assert.equal(lines(got.text, "ANNA"), 1);
    assert.equal(lines(got.text, "PERE"), 1);

    step("the server killed with SIGKILL and started again");
    await kill(a);
    a = await start(dataA, a.port);
    if (!db) b = a;
    const after = await csv(a.url, "teacher:" + PASSWORD);
    assert.equal(lines(after.text, "ANNA") + lines(after.text, "PERE"), 2, "nothing lost");
    assert.ok((await shownTable(one)).some((r) => r.startsWith("PERE ")));

    step("a game played while the server is down, sent when it is back, once");
    await kill(a);
    await click(one, 522, 451);  // SI: another game
    await titleScreen(one);
    await playOneGame(one, "MARC");
    await one.waitForTimeout(1000);
    assert.equal(await outbox(one), 1, "the game waits in the browser");
    assert.match(await one.locator("#class .class-waiting").textContent(), /1/);
    a = await start(dataA, a.port);
    await until("the kept game sent", async () => (await outbox(one)) === 0, 30000);
    await one.evaluate(() => Module.quilmClassFlush());
    const last = await csv(a.url, "teacher:" + PASSWORD);
    assert.equal(lines(last.text, "MARC"), 1, "stored once");
    assert.equal(lines(last.text, "ANNA") + lines(last.text, "PERE"), 2);
    step("ok");
  } finally {
    await browser.close();
    for (const s of new Set([a, b])) s.proc.kill("SIGKILL");
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
