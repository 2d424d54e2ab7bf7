// The web page of a packed document, driven in headless Chromium as a reader would drive it:
// the screen is read back from the page's text, keys go in as the browser's key events.
// Run by CTest: node --test page_test.mjs, with SELFDOC_BINARY naming the selfdoc program.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Browser, modifier, scaledMs } from "./cdp.mjs";

const selfdoc = process.env.SELFDOC_BINARY;
const sourceDir = process.env.SELFDOC_SOURCE_DIR;
const artifacts = process.env.SELFDOC_ARTIFACTS || os.tmpdir();
let browser;
let work;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), "selfdoc-page-test-"));
  browser = await Browser.launch();
});
after(async () => {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// Packs the text (LF line ends) as a page and opens it, once its first screen is shown.
async function openDocument(name, text, options = {}) {
  const input = path.join(work, `${name}.txt`);
  fs.writeFileSync(input, text);
  const output = path.join(work, `${name}.html`);
  execFileSync(selfdoc, ["pack", "--html", input, "-o", output]);
  return openPage(output, options);
}

async function openPage(file, options = {}) {
  const page = await browser.open(`file://${file}`, options);
  await page.waitFor("typeof selfdocPage !== 'undefined' && selfdocPage.firstScreenAt() >= 0");
  return page;
}

function numberedLines(count, special = {}) {
  let text = "";
  for (let n = 1; n <= count; ++n) text += (special[n] ?? `line ${n}`) + "\n";
  return text;
}

const row = (rows, n) => rows[n];
const rowField = (rows) => rows[24].slice(63, 71);  // "Row=0001"
const colField = (rows) => rows[24].slice(72, 79);  // "Col=001"

test("the first screen shows the title, 23 lines and the status row", async () => {
  const page = await openDocument("first", numberedLines(40));
  const rows = await page.screen();
  assert.equal(rows.length, 25);
  assert.ok(rows.every((r) => [...r].length === 80));
  assert.match(rows[0], /^ *first *$/);
  assert.equal(rows[1].trimEnd(), "line 1");
  assert.equal(rows[23].trimEnd(), "line 23");
  assert.equal(rows[24], "Esc=Quit,T=Write,F=Find,C=Cont,Keys=\u2191,\u2193,\u2192,\u2190," +
                         "PgUp,PgDn,Home,End,Row=0001,Col=001 ");
});

test("the viewer's WebAssembly is kept out of the scripts the page runs", async () => {
  const page = await openDocument("inert", numberedLines(3));
  const file = fs.readFileSync(path.join(work, "inert.html"), "utf8");
  const scripts = [...file.matchAll(/<script( type="[^"]*")?[^>]*>([^]*?)<\/script>/g)];
  const run = scripts.filter((script) => !script[1]).map((script) => script[2]);
  assert.ok(run.length > 0);
  assert.ok(run.every((text) => !/[A-Za-z0-9+/]{4096}/.test(text)), "base64 in a script");
  assert.equal((await page.screen())[1].trimEnd(), "line 1");
});

// The rows and the cursor as the page shows them.
const shownState = `JSON.stringify({
  rows: [...document.querySelectorAll("#screen > div:not(#cursor)")].map((e) => e.outerHTML),
  cursor: ["className", "cssText"].map((k) => k === "cssText"
      ? document.getElementById("cursor").style.cssText : document.getElementById("cursor")[k]) })`;

test("the page draws its first screen as it is read, the one its viewer then shows", async () => {
  const documents = {
    tour: fs.readFileSync(new URL("../../examples/tour.txt", import.meta.url), "latin1"),
    colours: "~1Ewhite~0E and ~1Cred~0E\n" + numberedLines(30),
    wait: "one\ntwo~/W\nthree\n",
    command: "~/X{echo hello}\nmore\n",
  };
  for (const [name, text] of Object.entries(documents)) {
    const input = path.join(work, `${name}-first.txt`);
    fs.writeFileSync(input, text, "latin1");
    const file = path.join(work, `${name}-first.html`);
    execFileSync(selfdoc, ["pack", "--html", input, "-o", file]);
    // The same page with its viewer taken out shows what the page draws on its own.
    const withViewer = fs.readFileSync(file, "utf8");
    const held = path.join(work, `${name}-held.html`);
    fs.writeFileSync(held, withViewer.replace(
        /<script type="text\/plain" id="selfdoc-viewer">[^]*?<\/script>/, ""));
    const drawn = await browser.open(`file://${held}`);
    await drawn.waitFor("document.readyState === 'complete'");
    const before = await drawn.evaluate(shownState);
    assert.equal(await drawn.evaluate("selfdocPage.firstScreenAt()"), -1, name);
    await drawn.close();
    const page = await openPage(file);
    assert.equal(before, await page.evaluate(shownState), name);
    await page.close();
  }
});

test("every navigation key moves the view as in the terminal", async () => {
  const long = "x".repeat(30) + "right end";
  const page = await openDocument("moves", numberedLines(100, { 1: long }));
  const steps = [
    ["PageDown", "Row=0024", "line 24"], ["PageUp", "Row=0001", long.slice(0, 80)],
    ["ArrowDown", "Row=0002", "line 2"], ["ArrowUp", "Row=0001", long.slice(0, 80)],
    ["End", "Row=0078", "line 78"], ["Home", "Row=0001", long.slice(0, 80)],
  ];
  for (const [key, field, first] of steps) {
    await page.press(key);
    const rows = await page.waitForScreen((r) => rowField(r) === field);
    assert.equal(rows[1].trimEnd(), first, key);
  }
  await page.press("ArrowRight");
  let rows = await page.waitForScreen((r) => colField(r) === "Col=021");
  assert.equal(rows[1].trimEnd(), "x".repeat(10) + "right end");
  await page.press("ArrowLeft");
  rows = await page.waitForScreen((r) => colField(r) === "Col=001");
  // The keypad's keys with Num Lock on give digits with the cursor keys' scan codes.
  await page.pressKeypad("2", "Numpad2");
  await page.waitForScreen((r) => rowField(r) === "Row=0002");
  await page.pressKeypad("3", "Numpad3");
  await page.waitForScreen((r) => rowField(r) === "Row=0025");
});

test("keys pressed faster than the viewer draws are all taken", async () => {
  const page = await openDocument("typeahead", numberedLines(100));
  for (let k = 0; k < 30; ++k) await page.press("ArrowDown");
  await page.waitForScreen((r) => rowField(r) === "Row=0031");
});

test("a swipe up is PgDn and a swipe down PgUp", async () => {
  const page = await openDocument("swipe", numberedLines(100));
  await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
  await page.swipe(400, 200);
  await page.waitForScreen((r) => rowField(r) === "Row=0024");
  await page.swipe(200, 400);
  await page.waitForScreen((r) => rowField(r) === "Row=0001");
});

// The keys that the row under the screen shows on a touch screen, and where the row is.
const keyRowState = `(() => {
  const row = document.getElementById("keys");
  const screen = document.getElementById("screen").getBoundingClientRect();
  const box = row.getBoundingClientRect();
  return { shown: box.height > 0, labels: [...row.children].map((b) => b.textContent),
           below: box.top >= screen.bottom, bottom: box.bottom, inner: innerHeight,
           shape: screen.width / screen.height };
})()`;
const touchKey = (label) => `[...document.querySelectorAll("#keys button")]
    .find((b) => b.textContent === ${JSON.stringify(label)})`;

test("on a touch screen a row of keys under the screen gives the keys it lacks", async () => {
  const menu = numberedLines(80, { 1: "Menu: F1 part one, F2 part two~/P", 40: "~#1Part one~/R",
                                   50: "a needle here", 60: "~#2Part two" });
  const page = await openDocument("touch", menu, { touch: true });
  const row = await page.evaluate(keyRowState);
  assert.ok(row.shown && row.below && row.bottom <= row.inner, JSON.stringify(row));
  assert.deepEqual(row.labels, ["Esc", "T", "F", "C", "Enter", "abc", "\u2191", "\u2193",
                                "\u2192", "\u2190", "PgUp", "PgDn", "Home", "End", "F1", "F2", "F3",
                                "F4", "F5", "F6", "F7", "F8", "F9", "F10"]);
  // The menu's lock lets only function keys and Esc through: PgDn does nothing, F1 leaves.
  await page.tap(touchKey("PgDn"));
  await page.tap(touchKey("F1"));
  await page.waitForScreen((r) => rowField(r) === "Row=0040");
  const steps = [["PgDn", "Row=0058"], ["PgUp", "Row=0035"], ["\u2191", "Row=0034"],
                 ["\u2193", "Row=0035"], ["End", "Row=0058"], ["Home", "Row=0001"],
                 ["F1", "Row=0040"]];
  for (const [label, field] of steps) {
    await page.tap(touchKey(label));
    await page.waitForScreen((r) => rowField(r) === field);
  }
  // F, then the phone's keyboard: what it types (and deletes) goes into the prompt.
  await page.tap(touchKey("F"));
  await page.waitForScreen((r) => r[24].startsWith("Enter string:"));
  await page.tap(touchKey("abc"));
  await page.send("Input.insertText", { text: "NEEDLX" });
  await page.press("Backspace");
  await page.send("Input.insertText", { text: "E" });
  await page.waitForScreen((r) => /^Enter string: *NEEDLE /.test(r[24]));
  await page.press("Enter");
  await page.waitForScreen((r) => rowField(r) === "Row=0050");
  assert.equal((await page.evaluate(keyRowState)).shown, true);
  await page.tap(touchKey("F"));
  await page.waitForScreen((r) => r[24].startsWith("Enter string:"));
  await page.tap(touchKey("Esc"));
  await page.waitForScreen((r) => r[24].startsWith("Esc=Quit"));
  // T, a name from the phone's keyboard, and the row's Enter: the document is offered.
  const downloads = fs.mkdtempSync(path.join(work, "touch-downloads-"));
  await browser.send("Browser.setDownloadBehavior",
                     { behavior: "allow", downloadPath: downloads, eventsEnabled: true });
  await page.tap(touchKey("T"));
  await page.waitForScreen((r) => r[5].includes("ENTER:"));
  await page.tap(touchKey("abc"));
  await page.send("Input.insertText", { text: "menu.txt" });
  await page.waitForScreen((r) => r[5].includes("menu.txt"));
  const done = browser.waitForEvent("Browser.downloadProgress", (p) => p.state === "completed");
  await page.tap(touchKey("Enter"));
  await done;
  assert.deepEqual(fs.readdirSync(downloads), ["menu.txt"]);
  await page.waitForScreen((r) => r[24].startsWith("Esc=Quit"));
  await page.tap(touchKey("Esc"));
  await page.waitFor("selfdocPage.ended()");
  await page.close();
});

test("the row of keys stays hidden where a keyboard is the input", async () => {
  const page = await openDocument("keyboard", numberedLines(30));
  const plain = await page.evaluate(keyRowState);
  assert.equal(plain.shown, false);
  await page.close();
  // A touch screen with a keyboard: a key pressed gives the row's room back to the screen,
  // which keeps its shape; a touch brings the row back.
  const touch = await openDocument("keyboard", numberedLines(30), { touch: true });
  const withRow = await touch.evaluate(keyRowState);
  assert.ok(withRow.shown, JSON.stringify(withRow));
  await touch.press("ArrowDown");
  await touch.waitForScreen((r) => rowField(r) === "Row=0002");
  const typed = await touch.evaluate(keyRowState);
  assert.equal(typed.shown, false);
  for (const shape of [withRow.shape, typed.shape]) {
    assert.ok(Math.abs(shape - plain.shape) < 0.03 * plain.shape, `${shape} ${plain.shape}`);
  }
  await touch.swipe(400, 200);
  await touch.waitForScreen((r) => rowField(r) === "Row=0008");
  assert.equal((await touch.evaluate(keyRowState)).shown, true);
  await touch.close();
});

test("the screen scales to the window and keeps its 80x25 shape", async () => {
  const page = await openDocument("scale", numberedLines(10));
  const box = () => page.evaluate(`(() => {
    const b = document.getElementById("screen").getBoundingClientRect();
    return { width: b.width, height: b.height, inner: [innerWidth, innerHeight] };
  })()`);
  const shapes = [];
  for (const [width, height] of [[1280, 800], [640, 400], [400, 800]]) {
    await page.send("Emulation.setDeviceMetricsOverride",
                    { width, height, deviceScaleFactor: 1, mobile: false });
    await new Promise((resolve) => setTimeout(resolve, scaledMs(100)));
    const b = await box();
    assert.ok(b.width <= width && b.height <= height, `${width}x${height}: ${JSON.stringify(b)}`);
    assert.ok(b.width >= 0.9 * width || b.height >= 0.85 * height, `${width}x${height} fills`);
    shapes.push(b.width / b.height);
  }
  for (const shape of shapes) assert.ok(Math.abs(shape - shapes[0]) < 0.03 * shapes[0], shapes);
});

test("a function key jumps to its label", async () => {
  const page = await openDocument("labels", numberedLines(60, { 45: "~#1Label target" }));
  await page.press("F1");
  const rows = await page.waitForScreen((r) => rowField(r) === "Row=0045");
  assert.equal(rows[1].trimEnd(), "Label target");
});

test("the find and go-to-line prompts take typed text", async () => {
  const page = await openDocument("prompts", numberedLines(80, { 57: "a needle here" }));
  await page.press("f");
  await page.waitForScreen((r) => r[24].startsWith("Enter string:"));
  await page.type("NEEDLE");
  await page.press("Enter");
  let rows = await page.waitForScreen((r) => rowField(r) === "Row=0057");
  assert.equal(rows[1].trimEnd(), "a needle here");
  await page.press("n");
  await page.waitForScreen((r) => r[24].startsWith("Enter line number:"));
  await page.type("33");
  await page.press("Enter");
  rows = await page.waitForScreen((r) => rowField(r) === "Row=0033");
  assert.equal(rows[1].trimEnd(), "line 33");
});

test("a wait in the middle of a screen halts the drawing until a key", async () => {
  const page = await openDocument("wait", numberedLines(30, { 5: "before~/Wafter" }));
  let rows = await page.waitForScreen((r) => r[5].startsWith("before"));
  assert.equal(rows[5].trimEnd(), "before");
  assert.equal(rows[6].trim(), "");
  assert.equal(rows[24].trim(), "");  // no status row has been drawn yet
  await page.press("x");
  rows = await page.waitForScreen((r) => r[6].startsWith("line 6"));
  assert.equal(rows[5].trimEnd(), "beforeafter");
  assert.equal(rowField(rows), "Row=0001");
});

test("auto-scroll moves by itself and a key stops it", async () => {
  const page = await openDocument("scroll", numberedLines(200));
  await page.press("s", modifier.ctrl);
  await page.waitForScreen((r) => r[1].trimEnd() === "line 4", 8000);
  await page.press("x");  // not a key of the viewer: it stops the run and is ignored
  const stopped = await page.waitForScreen((r) => rowField(r) !== "Row=0001");
  const top = Number(rowField(stopped).slice(4));
  assert.equal(stopped[1].trimEnd(), `line ${top}`);
  await new Promise((resolve) => setTimeout(resolve, scaledMs(700)));
  assert.deepEqual(await page.screen(), stopped);
});

test("the viewer sleeps until its tick is due, never waking before it", async () => {
  const page = await openDocument("ticks", numberedLines(400));
  await page.evaluate(`(() => {
    const sleep = selfdocPage.sleepUntil;
    window.earlyWakes = [];
    window.wakes = 0;
    selfdocPage.sleepUntil = (time, wake) => sleep(time, () => {
      ++window.wakes;
      const byKey = selfdocPage.peekKey() >= 0;  // a key ends a sleep at once
      if (time >= 0 && !byKey && performance.now() < time) {
        window.earlyWakes.push(time - performance.now());
      }
      wake();
    });
  })()`);
  await page.press("s", modifier.ctrl);
  for (let k = 0; k < 3; ++k) await page.press("Insert");  // a line every tick
  await new Promise((resolve) => setTimeout(resolve, scaledMs(1500)));
  const { early, wakes } = await page.evaluate("({ early: window.earlyWakes, wakes: window.wakes })");
  assert.ok(wakes > 10, `${wakes} wakes`);
  assert.deepEqual(early, []);
});

// The row elements, what changed in them since the last call, and whether they are what
// drawing every row afresh from the cells last shown gives.
const domState = `(() => {
  const elements = [...document.querySelectorAll("#screen > div:not(#cursor)")];
  const before = window.rowsBefore || [];
  const changes = (window.rowChanges || []).splice(0);
  if (!window.rowChanges) {
    window.rowChanges = [];
    new MutationObserver((records) => {
      for (const r of records) window.rowChanges.push(r.type);
    }).observe(document.getElementById("screen"), { subtree: true, childList: true, characterData: true });
  }
  window.rowsBefore = elements;
  return { fresh: JSON.stringify(elements.map((e) => e.outerHTML)) ===
                  JSON.stringify(selfdocPage.freshRowsHtml()),
           kept: elements.map((e) => before.indexOf(e)), changes };
})()`;

test("scrolls move row elements and a changed cell changes its text: as drawn afresh", async () => {
  const page = await openDocument("rows", numberedLines(120, { 3: "~1Ewhite~0E and ~1Cred~0E" }));
  await page.evaluate(domState);
  await page.press("ArrowDown");
  await page.waitForScreen((r) => rowField(r) === "Row=0002");
  let state = await page.evaluate(domState);
  assert.ok(state.fresh, "a scroll up");
  // The text rows moved up by one; the row opened at the bottom is the one that left the top.
  assert.deepEqual(state.kept, [0, ...Array.from({ length: 22 }, (_, k) => k + 2), 1, 24]);
  const steps = [["ArrowUp", "Row=0001"], ["PageDown", "Row=0024"], ["ArrowDown", "Row=0025"],
                 ["ArrowRight", "Row=0025"], ["End", "Row=0098"], ["Home", "Row=0001"]];
  for (const [key, field] of steps) {
    await page.press(key);
    await page.waitForScreen((r) => rowField(r) === field && (key !== "ArrowRight" ||
                                                              colField(r) === "Col=021"));
    assert.ok((await page.evaluate(domState)).fresh, key);
  }
  // One cell: the mark of insert mode on the status row, which only a prompt shows; a
  // prompt's typed letter changes one cell and nothing else.
  await page.press("f");
  await page.waitForScreen((r) => r[24].startsWith("Enter string:"));
  await page.evaluate(domState);
  await page.type("x");
  await page.waitForScreen((r) => /^Enter string: *x/.test(r[24]));
  state = await page.evaluate(domState);
  assert.ok(state.fresh, "one cell");
  assert.deepEqual(state.changes, ["characterData"]);
  await page.press("Escape");
  // Auto-scroll: every step a scroll and the status row's digits.
  await page.press("s", modifier.ctrl);
  await page.waitForScreen((r) => r[1].trimEnd() === "line 4", 8000);
  assert.ok((await page.evaluate(domState)).fresh, "auto-scroll");
});

test("the screen is text a reader can select and copy", async () => {
  const page = await openDocument("select", numberedLines(30, { 3: "copy this line" }));
  await page.press("f");
  await page.waitForScreen((r) => r[24].startsWith("Enter string:"));
  await page.type("LINE");
  await page.press("Enter");
  await page.waitForScreen((r) => rowField(r) === "Row=0002");
  const selected = await page.evaluate(`(() => {
    const range = document.createRange();
    range.selectNodeContents(document.querySelectorAll("#screen > div")[2]);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    return String(getSelection());
  })()`);
  assert.equal(selected.trimEnd(), "copy this line");
  // Ctrl+C over a selection copies it; to the viewer it would be C, find the next match.
  await page.press("c", modifier.ctrl);
  await page.press("ArrowUp");
  await page.waitForScreen((r) => rowField(r) === "Row=0001");
});

test("colours are the PC's, read back from the page", async () => {
  const page = await openPage(path.join(process.env.SELFDOC_BUILD_DIR, "docs", "tour.html"));
  const colours = await page.evaluate(`(() => {
    const rows = document.querySelectorAll("#screen > div");
    const style = (r, text) => {
      const span = [...rows[r].querySelectorAll("span")].find((s) => s.textContent.includes(text));
      const c = getComputedStyle(span);
      return [c.color, c.backgroundColor];
    };
    return { header: style(0, "tour"), text: style(3, "Welcome"), key: style(9, "F1"),
             status: style(24, "Esc") };
  })()`);
  assert.deepEqual(colours.header, ["rgb(0, 0, 0)", "rgb(170, 170, 170)"]);
  assert.deepEqual(colours.text, ["rgb(255, 255, 255)", "rgb(0, 0, 170)"]);
  assert.deepEqual(colours.key, ["rgb(255, 255, 85)", "rgb(0, 0, 170)"]);
  assert.deepEqual(colours.status, ["rgb(0, 0, 0)", "rgb(170, 170, 170)"]);
  fs.mkdirSync(artifacts, { recursive: true });
  await page.screenshot(path.join(artifacts, "tour-first-screen.png"));
});

test("T offers the document as a download, as stored or as UTF-8", async () => {
  const downloads = fs.mkdtempSync(path.join(work, "downloads-"));
  await browser.send("Browser.setDownloadBehavior",
                     { behavior: "allow", downloadPath: downloads, eventsEnabled: true });
  const text = "Box \u2554\u2550\u2557\n~1Ecolour\n";
  const page = await openDocument("download", text);
  const cases = [["OUT.DOC", Buffer.from([0x42, 0x6F, 0x78, 0x20, 0xC9, 0xCD, 0xBB, 0x0D, 0x0A,
                                          0x7E, 0x31, 0x45, ...Buffer.from("colour"), 0x0D, 0x0A]),
                  /code page 437/],
                 ["out.txt", Buffer.from(text), /UTF-8/]];  // converted: LF line ends
  for (const [name, expected, description] of cases) {
    await page.press("t");
    await page.waitForScreen((r) => r[5].includes("ENTER:"));
    for (let k = 0; k < 64; ++k) await page.press("Backspace");
    await page.type(name);
    const done = browser.waitForEvent("Browser.downloadProgress", (p) => p.state === "completed");
    await page.press("Enter");
    await done;
    assert.deepEqual(fs.readFileSync(path.join(downloads, name)), expected);
    assert.match(await page.evaluate("document.getElementById('note').textContent"), description);
  }
});

test("LPT1 goes to the print dialog and the view comes back", async () => {
  const page = await openDocument("printer", numberedLines(5));
  await page.press("t");
  await page.waitForScreen((r) => r[5].includes("ENTER:"));
  await page.type("LPT1");
  await page.press("Enter");
  await page.waitFor("document.getElementById('note').textContent.includes('print dialog')");
  assert.equal(await page.evaluate("document.getElementById('printout').textContent"),
               "line 1\nline 2\nline 3\nline 4\nline 5\n");
  await page.waitForScreen((r) => r[1].trimEnd() === "line 1");
});

test("a command is not run and the screen names it", async () => {
  const page = await openDocument("command", "~/X{echo hello}\nmore\n");
  const rows = await page.waitForScreen((r) => r.join("").includes("echo hello"));
  assert.match(rows.join("\n"), /This document asks to run the command: echo hello/);
  assert.match(rows.join("\n"), /It was not run. A web page cannot run commands/);
  assert.match(rows.join("\n"), /Press any key to continue/);
});

test("Esc ends the viewer, leaves the last screen and says how to start again", async () => {
  const page = await openDocument("leave", numberedLines(30));
  await page.press("Escape");
  await page.waitFor("selfdocPage.ended()");
  const rows = await page.screen();
  assert.equal(rows[1].trimEnd(), "line 1");
  assert.equal(rows[24].trim(), "");
  assert.match(await page.evaluate("document.getElementById('note').textContent"),
               /ended.*Reload the page/);
  const blank = await page.evaluate(
      "getComputedStyle(document.querySelectorAll('#screen > div')[24].firstChild).backgroundColor");
  assert.equal(blank, "rgb(0, 0, 170)");  // 17h
});

test("a page whose document was changed says so instead of showing it", async () => {
  const input = path.join(work, "damaged.txt");
  fs.writeFileSync(input, numberedLines(5));
  const file = path.join(work, "damaged.html");
  execFileSync(selfdoc, ["pack", "--html", input, "-o", file]);
  const page = fs.readFileSync(file, "latin1");
  const start = page.indexOf('id="selfdoc-document">') + 'id="selfdoc-document">'.length;
  const flipped = page[start + 120] === "A" ? "B" : "A";  // inside the text: the checksum fails
  fs.writeFileSync(file, page.slice(0, start + 120) + flipped + page.slice(start + 121), "latin1");
  const opened = await browser.open(`file://${file}`);
  const note = await opened.waitFor("document.getElementById('note').textContent");
  assert.match(note, /^This page cannot be shown: its document is damaged .*checksum/);
  // Nothing of the document stays on view: the screen the page drew is cleared.
  assert.ok((await opened.screen()).every((r) => r.trim() === ""));
  // A page whose description of its screen is damaged says so, and starts no viewer.
  const screenStart = page.indexOf('id="selfdoc-screen">') + 'id="selfdoc-screen">'.length;
  fs.writeFileSync(file, page.slice(0, screenStart) + "{" + page.slice(screenStart), "latin1");
  const undrawn = await browser.open(`file://${file}`);
  assert.match(await undrawn.waitFor("document.getElementById('note').textContent"),
               /^This page cannot be shown: its description of the screen is damaged\.$/);
});

// The table of base64 texts that the codec's unit test reads: the browser and the command
// line must take and refuse each alike, with the same fault named.
function base64Cases() {
  const table = fs.readFileSync(new URL("../fixtures/base64_cases.txt", import.meta.url),
                                "latin1");
  const bytesOf = (field) => Buffer.from(field === "-" ? "" : field.replace(
      /\\x([0-9a-f]{2})/gi, (_, hex) => String.fromCharCode(parseInt(hex, 16))), "latin1");
  return table.split("\n").filter((line) => line && !line.startsWith("#")).map((line) => {
    const [name, text, outcome] = line.split("\t");
    return { name, text: bytesOf(text), outcome };
  });
}

// A packed page with another text in its document element.
function withDocumentText(page, text) {
  const sign = Buffer.from('id="selfdoc-document">');
  const start = page.indexOf(sign) + sign.length;
  const end = page.indexOf("</script>", start);
  return Buffer.concat([page.subarray(0, start), text, page.subarray(end)]);
}

async function pageNote(file) {
  const page = await browser.open(`file://${file}`);
  const note = await page.waitFor(
      "selfdocPage.ended() && document.getElementById('note').textContent");
  await page.close();
  return note;
}

test("the browser and the command line read a page's base64 by one rule", async () => {
  const input = path.join(work, "rule.txt");
  fs.writeFileSync(input, "one pad\n");
  const packed = path.join(work, "rule.html");
  execFileSync(selfdoc, ["pack", "--html", input, "-o", packed]);
  const page = fs.readFileSync(packed);
  const file = path.join(work, "case.html");
  for (const c of base64Cases()) {
    fs.writeFileSync(file, withDocumentText(page, c.text));
    const note = await pageNote(file);
    const prefix = "This page cannot be shown: ";
    assert.ok(note.startsWith(prefix), `${c.name}: ${note}`);
    const fault = note.slice(prefix.length);
    if (c.outcome.startsWith("!")) {
      assert.ok(fault.startsWith("its document is not base64 text: it ") &&
                fault.includes(c.outcome.slice(1)), `${c.name}: ${fault}`);
    } else {
      const length = c.outcome === "-" ? 0 : c.outcome.length / 2;
      assert.equal(fault, `its document is too short to be one (${length} bytes)`, c.name);
    }
    let err = "";
    try {
      execFileSync(selfdoc, ["info", file], { stdio: ["ignore", "ignore", "pipe"] });
    } catch (e) {
      err = e.stderr.toString();
    }
    assert.ok(err.trimEnd().endsWith(`: not a usable packed document: ${fault}`),
              `${c.name}: the command line says ${err}`);
  }

  // The two texts the readers once disagreed on: base64 with line breaks is shown, and a
  // document with its last "=" cut is refused.
  const sign = 'id="selfdoc-document">';
  const source = page.toString("latin1");
  const start = source.indexOf(sign) + sign.length;
  const base64 = source.slice(start, source.indexOf("</script>", start));
  assert.ok(base64.endsWith("=") && !base64.endsWith("=="), base64);
  fs.writeFileSync(file, withDocumentText(page, Buffer.from(base64.replace(/.{1,76}/g, "$&\r\n"))));
  const wrapped = await openPage(file);
  assert.equal((await wrapped.screen())[1].trimEnd(), "one pad");
  await wrapped.close();
  fs.writeFileSync(file, withDocumentText(page, Buffer.from(base64.slice(0, -1))));
  assert.match(await pageNote(file), /not base64 text: it is not whole groups of four/);
});

test("a document that ends itself with ~/Q leaves its screen the same way", async () => {
  const page = await openDocument("quit", "last words~/Q\nnot drawn\n");
  await page.waitFor("selfdocPage.ended()");
  const rows = await page.screen();
  assert.equal(rows[1].trimEnd(), "last words");
  assert.equal(rows[2].trim(), "");
});
