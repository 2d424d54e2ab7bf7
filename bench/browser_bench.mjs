// The web page's figures in headless Chromium: its size for an empty and for the tour
// document (and gzipped), the time from the start of loading to the first screen, and the
// CPU the browser uses while the page is idle and while it auto-scrolls.
//
// Usage: node bench/browser_bench.mjs SELFDOC_PROGRAM TOUR_TEXT
// CPU is counted two ways: the page's main thread (DevTools TaskDuration) and every process
// of the browser together (/proc utime + stime), over a fixed wall-clock span.
//
// Beside the page, a plain page of the same text: the whole text in a <pre> of the screen's
// font, in a box of 25 rows that its script scrolls by a line at the auto-scroll's pace. Both
// are timed the same way: the first contentful paint from the start of the navigation, and
// the page's main thread over the same span. The auto-scroll is also put beside a floor page:
// rows of text as the page draws them, changed by a script as little as a line needs.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { Browser, modifier } from "../tests/browser/cdp.mjs";

const [selfdoc, tour] = process.argv.slice(2);
const loads = 10;
const spanSeconds = 10;
const work = fs.mkdtempSync(path.join(os.tmpdir(), "selfdoc-browser-bench-"));

function pack(name, text) {
  const input = path.join(work, `${name}.txt`);
  fs.writeFileSync(input, text);
  const output = path.join(work, `${name}.html`);
  execFileSync(selfdoc, ["pack", "--html", input, "-o", output]);
  return output;
}

function sizeLine(label, file) {
  const bytes = fs.readFileSync(file);
  const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
  return `${label.padEnd(26)} ${String(bytes.length).padStart(8)} bytes, ` +
         `${String(gzipped).padStart(7)} gzipped (-9)`;
}

// CPU seconds of the browser process and every process below it.
function treeCpuSeconds(rootPid) {
  const children = new Map();
  const cpu = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const parent = Number(fields[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
    cpu.set(Number(entry), Number(fields[11]) + Number(fields[12]));
  }
  let ticks = 0;
  const pending = [rootPid];
  while (pending.length) {
    const pid = pending.pop();
    ticks += cpu.get(pid) || 0;
    pending.push(...(children.get(pid) || []));
  }
  return ticks / 100;  // USER_HZ
}

async function cpuOver(browser, page, seconds) {
  const task0 = await page.taskSeconds();
  const tree0 = treeCpuSeconds(browser.child.pid);
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const task = (await page.taskSeconds()) - task0;
  const tree = treeCpuSeconds(browser.child.pid) - tree0;
  return `page main thread ${(100 * task / seconds).toFixed(2)}% of a core, ` +
         `all browser processes ${(100 * tree / seconds).toFixed(2)}%`;
}

// 600 lines of 78 columns of words from a fixed seed, each numbered at its start.
function variedText() {
  let seed = 26;
  const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  let text = "";
  for (let n = 1; n <= 600; ++n) {
    let line = `L${String(n).padStart(4, "0")}`;
    for (;;) {
      let word = "";
      for (let k = 2 + Math.floor(random() * 8); k > 0; --k) {
        word += String.fromCharCode(97 + Math.floor(random() * 26));
      }
      if (line.length + 1 + word.length > 78) break;
      line += " " + word;
    }
    text += line.padEnd(78, ".") + "\n";
  }
  return text;
}

// The plain page: startScroll(ms) moves it a line at that pace.
function plainPage(name, text) {
  const escaped = text.replace(/&/g, "&amp;").replace(/</g, "&lt;");
  const file = path.join(work, `${name}.html`);
  fs.writeFileSync(file, `<!doctype html><html><head><meta charset="utf-8"><title>${name}</title>
<style>html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
body { display: flex; align-items: center; justify-content: center; }
#text { margin: 0; height: 30em; overflow: hidden; color: #fff; background: #00a;
  font-family: "DejaVu Sans Mono", Menlo, Consolas, "Liberation Mono", monospace;
  font-size: 26px; line-height: 1.2; white-space: pre; font-variant-ligatures: none; }</style>
</head><body><pre id="text">${escaped}</pre><script>
function startScroll(ms) {
  const box = document.getElementById("text");
  const line = parseFloat(getComputedStyle(box).fontSize) * 1.2;
  let lines = 0;
  setInterval(() => { box.scrollTop = ++lines * line; }, ms);
}
function topLine() {
  const box = document.getElementById("text");
  return Math.round(box.scrollTop / (parseFloat(getComputedStyle(box).fontSize) * 1.2)) + 1;
}
</script></body></html>`);
  return file;
}

// The floor page: the least a page that draws the screen as rows of text must do for a line
// of auto-scroll, with no viewer at all. The page's rows (a block per row, a span per run of
// one colour, the PC's font and line height); each step moves the top text row to the
// bottom, writes the next line into it and writes the status row's Row digits.
function floorPage(name, text) {
  const file = path.join(work, `${name}.html`);
  fs.writeFileSync(file, `<!doctype html><html><head><meta charset="utf-8"><title>${name}</title>
<style>html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
body { display: flex; flex-direction: column; align-items: center; justify-content: center; }
#screen { font-family: "DejaVu Sans Mono", Menlo, Consolas, "Liberation Mono", monospace;
  font-size: 26px; line-height: 1.2; white-space: pre; font-variant-ligatures: none; }
#screen > div { height: 1.2em; }
#screen span { display: inline-block; height: 1.2em; vertical-align: top; }
.text { color: #ff5; background: #00a; } .bar { color: #000; background: #aaa; }</style>
</head><body><div id="screen"></div><script>
const lines = ${JSON.stringify(text.split("\n").slice(0, -1))};
const screen = document.getElementById("screen");
function row(line, kind) {
  const element = screen.appendChild(document.createElement("div"));
  const span = element.appendChild(document.createElement("span"));
  span.className = kind;
  span.textContent = line.padEnd(80);
  return element;
}
const status = (top) => \`Esc=Quit,T=Write,F=Find,C=Cont,Keys=\u2191,\u2193,\u2192,\u2190,PgUp,PgDn,Home,End,Row=\${
    String(top).padStart(4, "0")},Col=001 \`;
row("floor".padStart(42), "bar");
for (let n = 0; n < 23; ++n) row(lines[n], "text");
const statusRow = row(status(1), "bar");
let shownTop = 1;
function startScroll(ms) {
  setInterval(() => {
    const moved = screen.children[1];
    screen.insertBefore(moved, statusRow);
    moved.firstChild.firstChild.data = lines[(shownTop + 22) % lines.length].padEnd(80);
    statusRow.firstChild.firstChild.data = status(++shownTop);
  }, ms);
}
function topLine() { return shownTop; }
</script></body></html>`);
  return file;
}

// The main thread's CPU and the lines moved over the span, on a page that startScroll(ms)
// scrolls (the plain page and the floor page).
async function scriptedScroll(browser, file, ms) {
  const page = await browser.open(`file://${file}`);
  await page.waitFor("typeof startScroll === 'function'");
  await page.evaluate(`startScroll(${ms})`);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const task0 = await page.taskSeconds();
  const top0 = await page.evaluate("topLine()");
  await new Promise((resolve) => setTimeout(resolve, spanSeconds * 1000));
  const task = (await page.taskSeconds()) - task0;
  const lines = (await page.evaluate("topLine()")) - top0;
  await browser.send("Target.closeTarget", { targetId: page.targetId });
  return { task, lines };
}

// Counts the viewer's wakes from its sleeps (the timer's and the keys').
const countWakes = `(() => {
  const sleep = selfdocPage.sleepUntil;
  window.viewerWakes = 0;
  selfdocPage.sleepUntil = (time, wake) => sleep(time, () => { ++window.viewerWakes; wake(); });
})()`;

const firstContentfulPaint =
    "(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime";

// The first paints of each file, loaded in turns so that a change of the machine's load
// falls on all of them alike; sorted, for each file.
async function firstPaints(browser, files, readies) {
  const times = files.map(() => []);
  for (let i = 0; i < loads; ++i) {
    for (let f = 0; f < files.length; ++f) {
      const page = await browser.open(`file://${files[f]}`);
      await page.waitFor(`(${readies[f]}) && ${firstContentfulPaint} >= 0`);
      times[f].push(await page.evaluate(firstContentfulPaint));
      await browser.send("Target.closeTarget", { targetId: page.targetId });
    }
  }
  for (const fileTimes of times) fileTimes.sort((a, b) => a - b);
  return times;
}

const msPerTick = 65536 * 1000 / 1193182;

const empty = pack("empty", "");
const tourPage = pack("tour", fs.readFileSync(tour));
let lines = "";
for (let n = 1; n <= 1200; ++n) lines += `line ${n} of a long plain text\n`;
const long = pack("long", lines);
const varied = variedText();
const variedPage = pack("varied", varied);
const variedPlain = plainPage("varied-plain", varied);
const variedFloor = floorPage("varied-floor", varied);

console.log("== The web page (selfdoc pack --html)");
console.log(sizeLine("empty document:", empty));
console.log(sizeLine("the tour:", tourPage));

const browser = await Browser.launch();
try {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const page = await browser.open(`file://${tourPage}`);
    await page.waitFor("typeof selfdocPage !== 'undefined' && selfdocPage.firstScreenAt() >= 0");
    times.push(await page.evaluate("selfdocPage.firstScreenAt()"));
    await browser.send("Target.closeTarget", { targetId: page.targetId });
  }
  times.sort((a, b) => a - b);
  console.log(`load to the viewer's first screen (tour, ${loads} loads): median ${times[loads >> 1].toFixed(1)} ms, ` +
              `fastest ${times[0].toFixed(1)} ms, slowest ${times[loads - 1].toFixed(1)} ms`);

  const ready = "typeof selfdocPage !== 'undefined' && selfdocPage.firstScreenAt() >= 0";
  const [paged, plain] = await firstPaints(browser, [variedPage, variedPlain], [ready, "true"]);
  const median = (times) => times[loads >> 1];
  console.log(`first contentful paint, 600 varied lines of 78 columns (${loads} loads): ` +
              `page ${median(paged).toFixed(1)} ms (${paged[0].toFixed(1)} to ${paged[loads - 1].toFixed(1)}), ` +
              `plain page ${median(plain).toFixed(1)} ms (${plain[0].toFixed(1)} to ${plain[loads - 1].toFixed(1)}), ` +
              `${(median(paged) / median(plain)).toFixed(2)}x`);
  for (const ticks of [8, 1]) {
    const page = await browser.open(`file://${variedPage}`);
    await page.waitFor(ready);
    await page.evaluate(countWakes);
    await page.press("s", modifier.ctrl);
    for (let step = 8; step > ticks; step >>= 1) await page.press("Insert");  // 8 -> 4 -> 2 -> 1
    await page.waitForScreen((rows) => !rows[1].startsWith("L0001"));
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const pageTask0 = await page.taskSeconds();
    const pageTop0 = Number((await page.screen())[1].slice(1, 5));
    const wakes0 = await page.evaluate("window.viewerWakes");
    await new Promise((resolve) => setTimeout(resolve, spanSeconds * 1000));
    const pageTask = (await page.taskSeconds()) - pageTask0;
    const pageLines = Number((await page.screen())[1].slice(1, 5)) - pageTop0;
    const wakes = (await page.evaluate("window.viewerWakes")) - wakes0;
    await browser.send("Target.closeTarget", { targetId: page.targetId });
    const plain = await scriptedScroll(browser, variedPlain, ticks * msPerTick);
    const floor = await scriptedScroll(browser, variedFloor, ticks * msPerTick);
    const spent = (figure) => `${(1000 * figure.task).toFixed(1)} ms over ${figure.lines} lines`;
    console.log(`auto-scroll main thread, varied text, ${ticks} tick${ticks > 1 ? "s" : ""} a line ` +
                `(${spanSeconds} s): page ${spent({ task: pageTask, lines: pageLines })} ` +
                `(the viewer woke ${wakes} times); plain page ${spent(plain)}, ` +
                `${(pageTask / plain.task).toFixed(2)}x; floor page ${spent(floor)}, ` +
                `${(pageTask / floor.task).toFixed(2)}x (the floor ${(floor.task / plain.task).toFixed(2)}x ` +
                `the plain page)`);
  }

  const blank = await browser.open("about:blank");
  await new Promise((resolve) => setTimeout(resolve, 1000));
  console.log(`a blank page, for comparison (${spanSeconds} s): ${await cpuOver(browser, blank, spanSeconds)}`);
  await browser.send("Target.closeTarget", { targetId: blank.targetId });

  const idle = await browser.open(`file://${tourPage}`);
  await idle.waitFor("selfdocPage.firstScreenAt() >= 0");
  await new Promise((resolve) => setTimeout(resolve, 1000));
  console.log(`idle on the tour's first screen (${spanSeconds} s): ${await cpuOver(browser, idle, spanSeconds)}`);
  await browser.send("Target.closeTarget", { targetId: idle.targetId });

  const scrolling = await browser.open(`file://${long}`);
  await scrolling.waitFor("selfdocPage.firstScreenAt() >= 0");
  await scrolling.press("s", modifier.ctrl);
  await scrolling.waitForScreen((rows) => rows[1].trimEnd() !== "line 1 of a long plain text");
  const topLine = async () => (await scrolling.screen())[1].trimEnd().split(" ")[1];
  let first = await topLine();
  console.log(`auto-scrolling a plain text, 8 ticks a line (${spanSeconds} s): ` +
              `${await cpuOver(browser, scrolling, spanSeconds)}; lines ${first} to ${await topLine()}`);
  for (let k = 0; k < 3; ++k) await scrolling.press("Insert");  // 8 -> 4 -> 2 -> 1 tick
  first = await topLine();
  console.log(`auto-scrolling a plain text, 1 tick a line (${spanSeconds} s): ` +
              `${await cpuOver(browser, scrolling, spanSeconds)}; lines ${first} to ${await topLine()}`);
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}
