"use strict";
// The status page: logon, activation, the account's receipts and a file handed in. The session
// is an HttpOnly cookie; every change carries the CSRF token the logon gave.

const api = "/api/v1";
let csrf = "";

const $ = (id) => document.getElementById(id);

function say(text, bad) {
  const m = $("message");
  m.textContent = text;
  m.className = bad ? "bad" : "";
  m.hidden = !text;
}

function show(section) {
  for (const id of ["logon", "activate", "account", "detail"]) $(id).hidden = id !== section;
}

// The service's answer as JSON; a refusal throws its Chinese message.
async function call(method, path, body, type) {
  const headers = {};
  if (type) headers["Content-Type"] = type;
  if (csrf && method !== "GET") headers["X-CSRF-Token"] = csrf;
  let res;
  try {
    res = await fetch(api + path, { method, headers, body, credentials: "same-origin" });
  } catch (e) {
    throw new Error("無法連線到送件服務，請檢查網路後再試");
  }
  const text = await res.text();
  let data = {};
  try { data = text ? JSON.parse(text) : {}; } catch (e) { data = {}; }
  if (!res.ok) {
    const err = new Error(data.message || "送件服務回應錯誤（" + res.status + "）");
    err.status = res.status;
    throw err;
  }
  data.status = res.status;
  return data;
}

function stateBadge(code, name) {
  const s = document.createElement("span");
  s.className = "state state-" + code;
  s.textContent = name || code;
  return s;
}

async function showAccount(account) {
  $("account-name").textContent = account;
  show("account");
  const data = await call("GET", "/applications");
  const list = $("receipts");
  list.replaceChildren();
  $("empty").hidden = data.applications.length > 0;
  for (const r of data.applications) {
    const li = document.createElement("li");
    const a = document.createElement("a");
    a.href = "#" + r.receipt;
    a.dataset.receipt = r.receipt;
    const no = document.createElement("span");
    no.className = "no";
    no.textContent = r.receipt;
    a.append(no, stateBadge(r.state, r.stateName));
    const meta = document.createElement("div");
    meta.className = "meta";
    meta.textContent = "收件日期 " + r.received + "　" + r.fileName + (r.online ? "　線上送件" : "");
    a.append(meta);
    if (r.check) {
      const c = document.createElement("div");
      c.className = "check";
      c.textContent = r.check;
      a.append(c);
    }
    a.addEventListener("click", (e) => { e.preventDefault(); showDetail(r.receipt).catch(fail); });
    li.append(a);
    list.append(li);
  }
}

async function showDetail(receipt) {
  const d = await call("GET", "/applications/" + encodeURIComponent(receipt));
  $("detail-no").textContent = d.receipt;
  $("detail-state").replaceChildren(stateBadge(d.state, d.stateName));
  $("detail-received").textContent = d.received;
  $("detail-file").textContent = d.fileName;
  $("detail-check").textContent = d.check || "通過";
  $("supplement-form").hidden = d.state !== "INCOMPLETE";
  $("supplement-form").dataset.receipt = d.receipt;
  const history = $("history");
  history.replaceChildren();
  for (const h of d.history) {
    const li = document.createElement("li");
    const at = document.createElement("span");
    at.className = "at";
    at.textContent = h.at;
    li.append(at, (h.fromName ? h.fromName + " → " : "") + h.toName);
    if (h.note) li.append("：" + h.note);
    history.append(li);
  }
  const files = $("supplements");
  files.replaceChildren();
  $("supplements-title").hidden = d.supplements.length === 0;
  for (const f of d.supplements) {
    const li = document.createElement("li");
    li.textContent = f.receivedAt + "　" + f.name + "（" + f.size + " 位元組）";
    files.append(li);
  }
  show("detail");
}

function fail(e) {
  if (e.status === 401 && csrf) {
    csrf = "";
    show("logon");
  }
  say(e.message, true);
}

function schemeOf(name) {
  return /\.wld$/i.test(name) ? "QMR1122" : "QMR1121";
}

async function busy(button, work) {
  button.disabled = true;
  try { await work(); } catch (e) { fail(e); } finally { button.disabled = false; }
}

$("logon-form").addEventListener("submit", (e) => {
  e.preventDefault();
  busy(e.submitter || e.target.querySelector("button"), async () => {
    const account = $("logon-account").value.trim();
    const data = await call("POST", "/session",
      JSON.stringify({ account, password: $("logon-password").value, cookie: true }),
      "application/json");
    $("logon-password").value = "";
    csrf = data.csrf;
    say("");
    await showAccount(data.account);
  });
});

$("activate-form").addEventListener("submit", (e) => {
  e.preventDefault();
  busy(e.target.querySelector("button"), async () => {
    if ($("activate-password").value !== $("activate-again").value)
      throw new Error("兩次輸入的新密碼不同");
    const account = $("activate-account").value.trim();
    await call("POST", "/accounts/activate", JSON.stringify({
      account, code: $("activate-code").value.trim(), password: $("activate-password").value,
    }), "application/json");
    for (const id of ["activate-code", "activate-password", "activate-again"]) $(id).value = "";
    $("logon-account").value = account;
    show("logon");
    say("帳號已啟用，請以新密碼登入");
  });
});

$("upload-form").addEventListener("submit", (e) => {
  e.preventDefault();
  busy($("upload-button"), async () => {
    const file = $("upload-file").files[0];
    if (!file) return;
    say("送件中…");
    const r = await call("POST", "/applications?scheme=" + schemeOf(file.name) + "&name=" +
      encodeURIComponent(file.name), await file.arrayBuffer(), "application/octet-stream");
    $("upload-file").value = "";
    say((r.status === 200 ? "此檔案已收件過，收件編號 " : "已收件，收件編號 ") + r.receipt +
      "（" + r.stateName + "）" + (r.check ? "：" + r.check : ""));
    await showAccount($("account-name").textContent);
  });
});

$("supplement-form").addEventListener("submit", (e) => {
  e.preventDefault();
  busy(e.target.querySelector("button"), async () => {
    const file = $("supplement-file").files[0];
    if (!file) return;
    const receipt = e.target.dataset.receipt;
    await call("POST", "/applications/" + encodeURIComponent(receipt) + "/files?name=" +
      encodeURIComponent(file.name), await file.arrayBuffer(), "application/octet-stream");
    $("supplement-file").value = "";
    say("補件已收到，收件編號 " + receipt);
    await showDetail(receipt);
  });
});

$("logoff").addEventListener("click", () => {
  call("DELETE", "/session").catch(() => {}).finally(() => {
    csrf = "";
    show("logon");
    say("已登出");
  });
});

$("to-activate").addEventListener("click", (e) => { e.preventDefault(); say(""); show("activate"); });
$("to-logon").addEventListener("click", (e) => { e.preventDefault(); say(""); show("logon"); });
$("back").addEventListener("click", (e) => {
  e.preventDefault();
  showAccount($("account-name").textContent).catch(fail);
});

// A reload keeps the session its cookie holds.
call("GET", "/session").then((s) => {
  csrf = s.csrf;
  return showAccount(s.account);
}).catch(() => show("logon"));
