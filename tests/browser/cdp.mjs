// A small client of the Chrome DevTools protocol over --remote-debugging-pipe: starts
// Debian's headless Chromium with a fresh profile, opens pages, sends keys and reads the
// page back. Messages are JSON texts ended by a zero byte: commands on the browser's fd 3,
// replies and events from its fd 4.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

// Every time here is as on a quick machine, scaled by the build's factor (the sanitizers')
// times SELFDOC_TEST_TIME_FACTOR, which raises it for a slow or busy machine.
function factorFrom(name) {
  const text = process.env[name];
  if (text === undefined || text === "") return 1;
  if (!/^[1-9][0-9]*$/.test(text) || Number(text) > 1000) {
    throw new Error(`${name} must be a whole number from 1 to 1000, not "${text}"`);
  }
  return Number(text);
}
export const timeFactor = factorFrom("SELFDOC_BUILD_TIME_FACTOR") * factorFrom("SELFDOC_TEST_TIME_FACTOR");
export const scaledMs = (ms) => ms * timeFactor;
const factorNote = `(times the factor ${timeFactor}; SELFDOC_TEST_TIME_FACTOR raises it)`;

const commandTimeoutMs = scaledMs(20000);

export class Browser {
  static async launch({ width = 1280, height = 800 } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "selfdoc-chromium-"));
    const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
      "--remote-debugging-pipe", `--window-size=${width},${height}`, "about:blank"];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // root has no sandbox
    const child = spawn(process.env.SELFDOC_CHROMIUM || "chromium", args,
                        { stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"] });
    const browser = new Browser(child, profile);
    await browser.send("Target.setDiscoverTargets", { discover: true });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.buffer = "";
    child.stdio[4].setEncoding("utf8");
    child.stdio[4].on("data", (chunk) => this.receive(chunk));
    child.on("exit", () => {
      for (const { reject } of this.pending.values()) reject(new Error("the browser has ended"));
      this.pending.clear();
    });
  }

  receive(chunk) {
    this.buffer += chunk;
    let end;
    while ((end = this.buffer.indexOf("\0")) >= 0) {
      const message = JSON.parse(this.buffer.slice(0, end));
      this.buffer = this.buffer.slice(end + 1);
      if (message.id !== undefined && this.pending.has(message.id)) {
        const { resolve, reject, timer } = this.pending.get(message.id);
        clearTimeout(timer);
        this.pending.delete(message.id);
        if (message.error) reject(new Error(message.error.message));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of this.listeners) listener(message);
      }
    }
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`${method}: no answer in ${commandTimeoutMs} ms ${factorNote}`));
      }, commandTimeoutMs);
      this.pending.set(id, { resolve, reject, timer });
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  // The next event of that name for which the test holds, within the time.
  waitForEvent(method, test = () => true, quickTimeoutMs = 10000) {
    const timeoutMs = scaledMs(quickTimeoutMs);
    return new Promise((resolve, reject) => {
      const listener = (message) => {
        if (message.method === method && test(message.params)) {
          this.listeners = this.listeners.filter((l) => l !== listener);
          clearTimeout(timer);
          resolve(message.params);
        }
      };
      const timer = setTimeout(() => {
        this.listeners = this.listeners.filter((l) => l !== listener);
        reject(new Error(`no ${method} in ${timeoutMs} ms ${factorNote}`));
      }, timeoutMs);
      this.listeners.push(listener);
    });
  }

  // A new tab showing the URL; with touch, as a phone's touch screen (no mouse) shows it.
  async open(url, { touch = false } = {}) {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    await page.send("Page.enable");
    await page.send("Runtime.enable");
    await page.send("Performance.enable");
    if (touch) {
      await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
    }
    await page.send("Page.navigate", { url });
    return page;
  }

  async close() {
    try {
      await this.send("Browser.close");
    } catch {
      // it may be gone already
    }
    const ended = new Promise((resolve) => {
      if (this.child.exitCode !== null) resolve();
      else this.child.on("exit", resolve);
    });
    const timer = setTimeout(() => this.child.kill("SIGKILL"), scaledMs(5000));
    await ended;
    clearTimeout(timer);
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

// The keys a test presses, as the browser's key events name them.
const namedKeys = {
  Escape: { code: "Escape", vk: 27 }, Enter: { code: "Enter", vk: 13, text: "\r" },
  Backspace: { code: "Backspace", vk: 8 }, Tab: { code: "Tab", vk: 9 },
  Home: { code: "Home", vk: 36 }, End: { code: "End", vk: 35 },
  PageUp: { code: "PageUp", vk: 33 }, PageDown: { code: "PageDown", vk: 34 },
  ArrowUp: { code: "ArrowUp", vk: 38 }, ArrowDown: { code: "ArrowDown", vk: 40 },
  ArrowLeft: { code: "ArrowLeft", vk: 37 }, ArrowRight: { code: "ArrowRight", vk: 39 },
  Insert: { code: "Insert", vk: 45 }, Delete: { code: "Delete", vk: 46 },
};
for (let n = 1; n <= 12; ++n) namedKeys[`F${n}`] = { code: `F${n}`, vk: 111 + n };

function codeOfCharacter(c) {
  if (/^[a-z]$/i.test(c)) return `Key${c.toUpperCase()}`;
  if (/^[0-9]$/.test(c)) return `Digit${c}`;
  return { " ": "Space", ".": "Period", "/": "Slash", "-": "Minus", ",": "Comma" }[c] || "";
}

export const modifier = { alt: 1, ctrl: 2, shift: 8 };

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async evaluate(expression) {
    const reply = await this.send("Runtime.evaluate", { expression, returnByValue: true });
    if (reply.exceptionDetails) throw new Error(`${expression}: ${reply.exceptionDetails.text}`);
    return reply.result.value;
  }

  // Waits until the expression gives a true value; returns that value.
  async waitFor(expression, quickTimeoutMs = 10000) {
    const timeoutMs = scaledMs(quickTimeoutMs);
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      let value;
      try {
        value = await this.evaluate(expression);
      } catch {
        value = undefined;  // the page is still loading
      }
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`waited ${timeoutMs} ms ${factorNote} for ${expression}`);
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
  }

  screen() {
    return this.evaluate("selfdocPage.screenText()");
  }

  // Waits until a row of the screen passes the test; gives the whole screen.
  async waitForScreen(test, quickTimeoutMs = 10000) {
    const timeoutMs = scaledMs(quickTimeoutMs);
    const deadline = Date.now() + timeoutMs;
    let rows = [];
    for (;;) {
      try {
        rows = await this.screen();
      } catch {
        rows = [];
      }
      if (rows.length === 25 && test(rows)) return rows;
      if (Date.now() > deadline) {
        throw new Error(`the screen did not change as awaited in ${timeoutMs} ms ${factorNote}; ` +
                        `it shows:\n${rows.join("\n")}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
  }

  // A key by its name (Escape, F1, PageDown...) or a character, with modifiers.
  async press(name, modifiers = 0) {
    const named = namedKeys[name];
    const key = named ? name : name;
    const code = named ? named.code : codeOfCharacter(name);
    const vk = named ? named.vk : name.toUpperCase().charCodeAt(0);
    const text = named ? named.text : (modifiers & (modifier.ctrl | modifier.alt)) ? undefined : name;
    const event = { key, code, windowsVirtualKeyCode: vk, modifiers };
    await this.send("Input.dispatchKeyEvent", { type: text ? "keyDown" : "rawKeyDown", text, ...event });
    await this.send("Input.dispatchKeyEvent", { type: "keyUp", ...event });
  }

  // A keypad key with Num Lock on: the digit, from the keypad's place.
  async pressKeypad(digit, code) {
    const event = { key: digit, code, windowsVirtualKeyCode: 96 + Number(digit), location: 3 };
    await this.send("Input.dispatchKeyEvent", { type: "keyDown", text: digit, ...event });
    await this.send("Input.dispatchKeyEvent", { type: "keyUp", ...event });
  }

  // A one-finger swipe from one height of the page to another, in the middle of its width.
  async swipe(fromY, toY) {
    const x = 300;
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y: fromY }] });
    for (let step = 1; step <= 4; ++step) {
      const y = fromY + ((toY - fromY) * step) / 4;
      await this.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x, y }] });
    }
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }

  // A finger's tap in the middle of the element that the expression gives.
  async tap(element) {
    const { x, y } = await this.evaluate(`(() => {
      const box = (${element}).getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    })()`);
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }

  async type(text) {
    for (const c of text) await this.press(c);
  }

  async close() {
    await this.browser.send("Target.closeTarget", { targetId: this.targetId });
  }

  async screenshot(file) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    fs.writeFileSync(file, Buffer.from(data, "base64"));
  }

  // The time the page's main thread has spent working, in seconds.
  async taskSeconds() {
    const { metrics } = await this.send("Performance.getMetrics");
    return metrics.find((m) => m.name === "TaskDuration").value;
  }
}
