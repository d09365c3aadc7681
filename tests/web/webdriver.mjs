// A small client of classic W3C WebDriver over HTTP, enough for the browser
// tests to drive WebKitGTK through Debian's WebKitWebDriver (its MiniBrowser,
// never a downloaded browser). Every request has its limit.
import { spawn } from 'node:child_process';
import net from 'node:net';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A port nobody listens on, from the system.
function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

export class WebDriverError extends Error {
  constructor(method, url, value) {
    super(`${method} ${url}: ${value && value.error}: ${value && value.message}`);
    this.code = value && value.error;
  }
}

export class Session {
  constructor(base, id, capabilities) {
    this.base = base;
    this.id = id;
    this.capabilities = capabilities;
  }

  async cmd(method, p, body, limitMs = 30_000) {
    const url = `${this.base}/session/${this.id}${p}`;
    return request(method, url, body, limitMs);
  }

  goto(url) { return this.cmd('POST', '/url', { url }, 60_000); }
  refresh() { return this.cmd('POST', '/refresh', {}, 60_000); }
  setWindowRect(rect) { return this.cmd('POST', '/window/rect', rect); }

  // Runs fn(arg) in the page, awaiting what it returns (a promise too); the
  // answer as JSON. A throw in the page is thrown here.
  async evaluate(fn, arg) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn})(arguments[0]))
        .then((v) => done({ ok: v === undefined ? null : v }), (e) => done({ error: String(e && e.stack || e) }));`;
    const r = await this.cmd('POST', '/execute/async', { script, args: [arg === undefined ? null : arg] }, 40_000);
    if (r && r.error) throw new Error(`in the page: ${r.error}`);
    return r ? r.ok : r;
  }

  // One pointer's press and release at a viewport point (CSS pixels).
  tap(x, y, pointerType = 'mouse') {
    return this.cmd('POST', '/actions', {
      actions: [{
        type: 'pointer', id: `tap-${pointerType}`, parameters: { pointerType },
        actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
                  { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 30 }, { type: 'pointerUp', button: 0 }],
      }],
    });
  }

  async close() {
    await this.cmd('DELETE', '', undefined, 10_000).catch(() => {});
  }
}

async function request(method, url, body, limitMs) {
  const res = await fetch(url, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(limitMs),
  });
  const text = await res.text();
  let json = null;
  try { json = JSON.parse(text); } catch (e) { /* not JSON: reported below */ }
  if (!res.ok || !json) throw new WebDriverError(method, url, json ? json.value : { error: res.status, message: text });
  return json.value;
}

// Starts the driver binary on a free port of the loopback address and opens
// one session with the given capabilities; close() ends both.
export async function startDriver(binary, capabilities) {
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const proc = spawn(binary, [`--port=${port}`, '--host=local'], { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  proc.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
  const exited = new Promise((resolve) => proc.once('exit', resolve));
  let ready = false;
  for (let k = 0; k < 100 && !ready && proc.exitCode === null; k++) {
    try {
      const st = await request('GET', `${base}/status`, undefined, 2000);
      ready = !!(st && st.ready);
    } catch (e) {
      await sleep(100);
    }
  }
  if (!ready) {
    proc.kill();
    throw new Error(`${binary} did not answer on ${base}: ${log}`);
  }
  let session;
  try {
    const v = await request('POST', `${base}/session`, { capabilities: { alwaysMatch: capabilities } }, 60_000);
    session = new Session(base, v.sessionId, v.capabilities);
  } catch (e) {
    proc.kill();
    throw new Error(`${e.message} ${log}`);
  }
  const close = session.close.bind(session);
  session.close = async () => {
    await close();
    proc.kill();
    await Promise.race([exited, sleep(5000)]);
  };
  session.driverLog = () => log;
  return session;
}
