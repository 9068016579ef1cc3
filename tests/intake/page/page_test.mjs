// The status page in Debian's chromium, driven through the DevTools protocol: activation,
// logon, two files handed in, a supplement, the session cookie's flags, the CSRF token, a
// reload, the logoff and a wrong password, at a phone's width. Run by run_page_test.sh.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

const { URL: base, ACCOUNT, CODE, COMPLETE, INCOMPLETE, SUPPLEMENT, SPKI, SHOTS } = process.env;
const password = "page-password-1";
const profile = mkdtempSync(join(tmpdir(), "zuli-chromium-"));
const args = [
  "--headless=new",
  `--user-data-dir=${profile}`,
  // Our own certificate only; every other certificate is checked as usual.
  `--ignore-certificate-errors-spki-list=${SPKI}`,
  "--no-first-run",
  "--disable-gpu",
  "--lang=zh-TW",
];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args,
  timeout: 60000,
});
let failed = false;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844 });
  page.setDefaultTimeout(20000);
  const visible = (id) => page.$eval("#" + id, (e) => !e.hidden);
  const message = () => page.$eval("#message", (e) => e.textContent);
  const waitMessage = (text) =>
    page.waitForFunction((t) => document.getElementById("message").textContent.includes(t), {}, text);

  await page.goto(base + "/", { waitUntil: "networkidle0" });
  assert.equal(await page.$eval("html", (e) => e.lang), "zh-Hant");
  await page.waitForSelector("#logon:not([hidden])");

  // Activation with the code the institution issued.
  await page.click("#to-activate");
  await page.type("#activate-account", ACCOUNT);
  await page.type("#activate-code", CODE);
  await page.type("#activate-password", password);
  await page.type("#activate-again", password);
  await page.click("#activate-form button");
  await waitMessage("帳號已啟用");
  assert.ok(await visible("logon"));
  assert.equal(await page.$eval("#logon-account", (e) => e.value), ACCOUNT);

  await page.type("#logon-password", password);
  await page.click("#logon-form button");
  await page.waitForSelector("#account:not([hidden])");
  assert.equal(await page.$eval("#account-name", (e) => e.textContent), ACCOUNT);
  await page.waitForSelector("#empty:not([hidden])");

  // The cookie is the session; the page's script cannot read it.
  const cookie = (await page.cookies()).find((c) => c.name === "qmr_session");
  assert.ok(cookie, "no session cookie");
  assert.equal(cookie.httpOnly, true);
  assert.equal(cookie.secure, true);
  assert.equal(cookie.sameSite, "Strict");
  assert.ok(!(await page.evaluate(() => document.cookie)).includes("qmr_session"));

  for (const [file, state] of [[COMPLETE, "已收件"], [INCOMPLETE, "待補件"]]) {
    const input = await page.$("#upload-file");
    await input.uploadFile(file);
    await page.click("#upload-button");
    await waitMessage("收件編號");
    assert.ok((await message()).includes(state), await message());
  }
  await page.waitForFunction(() => document.querySelectorAll("#receipts li").length === 2);
  const states = await page.$$eval("#receipts .state", (s) => s.map((e) => e.textContent));
  assert.deepEqual(states.sort(), ["已收件", "待補件"].sort());
  // Nothing wider than the phone.
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390));
  if (SHOTS) await page.screenshot({ path: join(SHOTS, "intake-page-receipts.png"), fullPage: true });

  // A change without the page's CSRF token is refused, even with the cookie.
  const forged = await page.evaluate(async () =>
    (await fetch("/api/v1/applications?scheme=QMR1121", { method: "POST", body: "x" })).status);
  assert.equal(forged, 403);

  // The receipt waiting for more takes a supplement and goes back to review.
  const waiting = await page.$$eval("#receipts li a", (as) =>
    as.find((a) => a.textContent.includes("待補件")).dataset.receipt);
  await page.click(`#receipts a[data-receipt="${waiting}"]`);
  await page.waitForSelector("#detail:not([hidden])");
  await page.waitForSelector("#supplement-form:not([hidden])");
  assert.ok((await page.$eval("#detail-check", (e) => e.textContent)).length > 2);
  await (await page.$("#supplement-file")).uploadFile(SUPPLEMENT);
  await page.click("#supplement-form button");
  await waitMessage("補件已收到");
  await page.waitForFunction(() => document.getElementById("detail-state").textContent === "審查中");
  const history = await page.$$eval("#history li", (l) => l.map((e) => e.textContent));
  assert.ok(history.some((h) => h.includes("待補件 → 審查中")), history.join(" | "));
  assert.ok(await page.$eval("#supplement-form", (e) => e.hidden));
  if (SHOTS) await page.screenshot({ path: join(SHOTS, "intake-page-detail.png"), fullPage: true });

  // A reload keeps the session.
  await page.reload({ waitUntil: "networkidle0" });
  await page.waitForSelector("#account:not([hidden])");
  await page.waitForFunction(() => document.querySelectorAll("#receipts li").length === 2);

  await page.click("#logoff");
  await page.waitForSelector("#logon:not([hidden])");
  await page.reload({ waitUntil: "networkidle0" });
  await page.waitForSelector("#logon:not([hidden])");
  await page.type("#logon-account", ACCOUNT);
  await page.type("#logon-password", "not-the-password");
  await page.click("#logon-form button");
  await waitMessage("帳號或密碼錯誤");
  assert.ok(await visible("logon"));
  if (SHOTS) await page.screenshot({ path: join(SHOTS, "intake-page-logon.png"), fullPage: true });
  console.log("page test passed");
} catch (e) {
  failed = true;
  console.error(e);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
