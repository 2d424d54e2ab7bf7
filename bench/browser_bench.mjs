// The web page's figures in headless Chromium: its size for an empty and for the tour
// document (and gzipped), the time from the start of loading to the first screen, and the
// CPU the browser uses while the page is idle and while it auto-scrolls.
//
// Usage: node bench/browser_bench.mjs SELFDOC_PROGRAM TOUR_TEXT
// CPU is counted two ways: the page's main thread (DevTools TaskDuration) and every process
// of the browser together (/proc utime + stime), over a fixed wall-clock span.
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

const empty = pack("empty", "");
const tourPage = pack("tour", fs.readFileSync(tour));
let lines = "";
for (let n = 1; n <= 1200; ++n) lines += `line ${n} of a long plain text\n`;
const long = pack("long", lines);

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
  console.log(`load to first screen (tour, ${loads} loads): median ${times[loads >> 1].toFixed(1)} ms, ` +
              `fastest ${times[0].toFixed(1)} ms, slowest ${times[loads - 1].toFixed(1)} ms`);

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
