// The browsers the engine table (engines.test.mjs) plays in, each Debian's
// own, behind one small interface: Firefox ESR over WebDriver BiDi
// (puppeteer-core), WebKitGTK's MiniBrowser over classic WebDriver
// (WebKitWebDriver, webdriver.mjs), and Chromium (puppeteer-core over CDP, to
// try the table itself where the other tests already pass).
//
//   goto(url), reload()       load and wait for the page's load event
//   evaluate(fn, arg)         fn(arg) in the page, awaited, as JSON
//   click(x, y), touch(x, y)  a mouse click, a finger's tap at a viewport point
//   resize(w, h)              the page's size (CSS pixels; the window's in WebKitGTK)
//   screenshot()              what the page shows, as PNG bytes (device pixels)
//   hide(), show()            the page really hidden (another tab in front, the
//                             window minimised) and shown again
//   errors()                  the page errors so far (WebKitGTK: only those after
//                             each load, which classic WebDriver cannot hear)
//   close()
//
// `can` says what the engine does in CI, as the table expects it (audioGated:
// Web Audio waits for a gesture); a case an engine cannot do is skipped with
// its reason, never passed.
import { existsSync } from 'node:fs';

import puppeteer from 'puppeteer-core';

import { findOnPath } from './chromium.mjs';
import { startDriver } from './webdriver.mjs';

export const ENGINES = {
  firefox: {
    label: 'Firefox ESR (Gecko), headless, WebDriver BiDi',
    binary: () => findOnPath(['firefox-esr', 'firefox']),
    // Headless in CI there is no sound output: the context's resume() never
    // settles and it stays suspended (autoplay allowed or not).
    can: {
      touch: true, serviceWorker: true, dpr: 2, audioGated: true,
      audio: false, audioWhy: 'no sound output in headless CI: Firefox keeps the AudioContext suspended',
    },
    launch: launchFirefox,
  },
  webkit: {
    label: 'WebKitGTK MiniBrowser, under Xvfb, WebKitWebDriver',
    binary: () => findOnPath(['WebKitWebDriver']),
    // The driver's touch actions come to the page as a mouse's events (an X
    // server has no touch screen).
    can: {
      touch: false, touchWhy: 'WebKitWebDriver under X sends touch actions as mouse events',
      serviceWorker: true, audio: true, audioGated: true, dpr: 1,
    },
    launch: launchWebKit,
  },
  chromium: {
    label: 'Chromium, headless, CDP (puppeteer-core)',
    binary: () => findOnPath(['chromium', 'chromium-browser']),
    // Headless, it lets Web Audio run before any gesture.
    can: { touch: true, serviceWorker: true, audio: true, audioGated: false, dpr: 2 },
    launch: launchChromium,
  },
};

function puppeteerDriver(browser, page, dpr) {
  page.setDefaultTimeout(20_000);
  const errors = [];
  let other = null;
  page.on('pageerror', (e) => errors.push(String(e && e.message ? e.message : e)));
  if (process.env.LATCHKEY_CONSOLE) page.on('console', (m) => console.log(`# console ${m.type()}: ${m.text()}`));
  return {
    errors: async () => errors.slice(),
    async goto(url) { await page.goto(url, { waitUntil: 'load', timeout: 30_000 }); },
    async reload() { await page.reload({ waitUntil: 'load', timeout: 30_000 }); },
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    click: (x, y) => page.mouse.click(x, y),
    touch: (x, y) => page.touchscreen.tap(x, y),
    screenshot: async () => Buffer.from(await page.screenshot({ type: 'png' })),
    resize: (width, height) => page.setViewport({ width, height, deviceScaleFactor: dpr, hasTouch: true }),
    // another tab in front, as when the player switches tabs
    async hide() {
      other = await browser.newPage();
      await other.bringToFront();
    },
    async show() {
      await page.bringToFront();
      if (other) await other.close();
      other = null;
    },
    close: () => browser.close().catch(() => {}),
  };
}

async function launchFirefox(viewport) {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: ENGINES.firefox.binary(),
    headless: true,
    timeout: 60_000,
    // no updates, telemetry or first-run pages: nothing but our server
    extraPrefsFirefox: {
      'app.update.enabled': false,
      'browser.shell.checkDefaultBrowser': false,
      'datareporting.policy.dataSubmissionEnabled': false,
      'toolkit.telemetry.enabled': false,
      'network.captive-portal-service.enabled': false,
      'network.connectivity-service.enabled': false,
    },
  });
  const page = (await browser.pages())[0] || await browser.newPage();
  await page.setViewport({ ...viewport, deviceScaleFactor: ENGINES.firefox.can.dpr, hasTouch: true });
  return puppeteerDriver(browser, page, ENGINES.firefox.can.dpr);
}

async function launchChromium(viewport) {
  const browser = await puppeteer.launch({
    browser: 'chrome',
    executablePath: ENGINES.chromium.binary(),
    headless: true,
    timeout: 60_000,
    // as playwright-core launches it for the other tests (no sandbox: CI runs as root)
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  const page = (await browser.pages())[0] || await browser.newPage();
  await page.setViewport({ ...viewport, deviceScaleFactor: ENGINES.chromium.can.dpr, hasTouch: true });
  return puppeteerDriver(browser, page, ENGINES.chromium.can.dpr);
}

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

async function launchWebKit(viewport) {
  if (!process.env.DISPLAY) throw new Error('WebKitGTK needs an X display: run under xvfb-run');
  // Sound waits for a gesture, as on a phone.
  const caps = {
    'webkitgtk:browserOptions': {
      args: ['--automation', '--autoplay-policy=deny'],
      ...(existsSync(MINIBROWSER) ? { binary: MINIBROWSER } : {}),
    },
  };
  const s = await startDriver(ENGINES.webkit.binary(), caps);
  try {
    // The window's outer size: the page is what is left inside it.
    await s.setWindowRect({ x: 0, y: 0, ...viewport });
  } catch (e) {
    await s.close();
    throw e;
  }
  // Classic WebDriver hears no page errors: each page, once loaded, keeps
  // its own, read before it is left.
  const errors = [];
  const collect = async () => {
    const seen = await s.evaluate(() => (window.testErrors ? window.testErrors.splice(0) : [])).catch(() => []);
    errors.push(...seen);
  };
  const listen = () => s.evaluate(() => {
    window.testErrors = [];
    addEventListener('error', (e) => window.testErrors.push(String(e.message || e)));
    addEventListener('unhandledrejection', (e) => window.testErrors.push(`unhandled: ${e.reason}`));
  });
  return {
    async goto(url) { await collect(); await s.goto(url); await listen(); },
    async reload() { await collect(); await s.refresh(); await listen(); },
    evaluate: (fn, arg) => s.evaluate(fn, arg),
    async errors() { await collect(); return errors.slice(); },
    click: (x, y) => s.tap(x, y, 'mouse'),
    touch: (x, y) => s.tap(x, y, 'touch'),
    screenshot: async () => Buffer.from(await s.cmd('GET', '/screenshot'), 'base64'),
    resize: (width, height) => s.setWindowRect({ x: 0, y: 0, width, height }),
    // minimised, as when the player goes to the home screen; a window size
    // restores it
    hide: () => s.cmd('POST', '/window/minimize', {}),
    show: () => s.setWindowRect({ x: 0, y: 0, ...viewport }),
    close: () => s.close(),
  };
}
