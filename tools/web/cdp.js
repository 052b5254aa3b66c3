// Headless Chromium driven through the DevTools protocol over a pipe
// (--remote-debugging-pipe: JSON messages ended by NUL bytes on file
// descriptors 3 and 4), with node's own modules only.
//   const browser = await launch();
//   const page = await browser.newPage(url);
//   await page.send('Runtime.evaluate', { expression: '1 + 1' });
//   page.on('Runtime.consoleAPICalled', (params) => ...);
//   await browser.close();
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// WebGL 2 on SwiftShader, the CPU renderer Chromium ships.
const chromiumFlags = [
  '--headless=new',
  '--remote-debugging-pipe',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-extensions',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist',
  '--mute-audio',
  '--window-size=1280,720',
  '--hide-scrollbars',
];

class Session {
  constructor(browser, id) {
    this.browser = browser;
    this.id = id;
    this.handlers = new Map();
  }
  send(method, params = {}) {
    return this.browser.send(method, params, this.id);
  }
  on(event, handler) {
    if (!this.handlers.has(event)) this.handlers.set(event, []);
    this.handlers.get(event).push(handler);
  }
  emit(event, params) {
    for (const handler of this.handlers.get(event) || []) handler(params);
  }
  // The value of a page expression (awaited when it is a promise).
  async evaluate(expression) {
    const reply = await this.send('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true });
    if (reply.exceptionDetails)
      throw new Error(`${expression}: ${reply.exceptionDetails.exception
        ? reply.exceptionDetails.exception.description : reply.exceptionDetails.text}`);
    return reply.result.value;
  }
}

class Browser {
  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.sessions = new Map();
    this.root = new Session(this, undefined);
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
    this.exited = new Promise((resolve) => child.on('exit', resolve));
  }
  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!waiter) return;
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    const session = message.sessionId ? this.sessions.get(message.sessionId) : this.root;
    if (session) session.emit(message.method, message.params);
  }
  send(method, params, sessionId) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }
  // A new tab at about:blank, attached; navigate with Page.navigate.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const session = new Session(this, sessionId);
    this.sessions.set(sessionId, session);
    return session;
  }
  async close() {
    try {
      await Promise.race([this.send('Browser.close', {}),
                          new Promise((resolve) => setTimeout(resolve, 2000))]);
    } catch (e) { /* already gone */ }
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(timer);
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

async function launch({ binary = process.env.CHROMIUM || 'chromium', flags = [] } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanis-chromium-'));
  const args = [...chromiumFlags, `--user-data-dir=${profile}`, ...flags];
  // Chromium's sandbox needs user namespaces, which a root shell or a
  // container may not give.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const child = spawn(binary, [...args, 'about:blank'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-4000); });
  const browser = new Browser(child, profile);
  browser.stderr = () => stderr;
  await Promise.race([
    browser.send('Browser.getVersion', {}),
    browser.exited.then((code) => { throw new Error(`chromium exited (${code}): ${stderr}`); }),
  ]);
  return browser;
}

module.exports = { launch };
