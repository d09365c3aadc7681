// The browser front-end: loads the module, the art package and the
// configuration, then drives the game. Animation frames advance its clock;
// pointer events (mouse and touch), the keyboard-play keys (Tab, Enter,
// Space, the arrows, the page keys, H), Escape and the browser's Back reach
// it as input; the page's visibility and its orientation go to the game,
// which says whether the app is in the foreground (held upright, the page
// shows how to turn the phone instead of a squashed stage, and the app is in
// the background: no frames, no drawing, sound held); the stores live in
// localStorage; sound is Web Audio; a service worker keeps the site for
// playing offline.
//
//   ?ads=simulated   the placeholder advertisements, as on the desktop
//   ?record          the session written down as a script (record.js)

import { CanvasPainter } from './canvas.js';
import { Host } from './host.js';
import { SessionRecording } from './record.js';
import { WebAudioSound } from './sound.js';

const ART_DIR = 'assets/art';
// The art's binary copy, which the module reads many times faster than the
// JSON; the JSON symbol files are fetched only when the site has no copy or
// the module refuses it.
const ART_COPY = `${ART_DIR}/package.bin`;
const CONFIG = 'assets/config.json';

// What lk_start answers: started, or the art's copy refused (the JSON wanted).
const STARTED = 1, WANTS_JSON = 2;
// What lk_tick and the input calls answer (web_main.cpp).
const DRAW = 1, EXITED = 2, HAND = 4, ACTIVE = 8;
const KEY_BACK = 0, KEY_MENU = 1;
// Keyboard play, by the module's numbers (lk_nav_key); only Tab repeats.
const NAV_KEYS = { Tab: 0, Enter: 2, ' ': 3, ArrowLeft: 4, ArrowRight: 5, ArrowUp: 6, ArrowDown: 7, PageUp: 8, PageDown: 9 };
const NAV_SHIFT_TAB = 1;
// Escape closes what is open (a note, a close view, a panel), else it is Back.
const NAV_ESCAPE = 10;
const TWO_FINGER_HOLD_MS = 500;

const params = new URLSearchParams(location.search);
// Each file's version (its content hash), written into the page by the build:
// NAME?v=VERSION may be cached for good, and the service worker has it.
const versions = (() => {
  try { return JSON.parse(document.getElementById('site-files').textContent); } catch (e) { return {}; }
})();
const asset = (path) => (versions[path] ? `${path}?v=${versions[path]}` : path);
const portrait = window.matchMedia('(orientation: portrait)');
const installed = ['fullscreen', 'standalone'].some((m) => window.matchMedia(`(display-mode: ${m})`).matches);
// Milliseconds since navigation started: the script running, the files
// fetched, the game started (art parsed and checked), the first frame drawn.
const timing = { start: performance.now(), fetched: null, started: null, firstFrame: null, frames: 0 };
// Where the art came from: 'copy' (package.bin) or 'json'.
let artFrom = null;
const canvas = document.getElementById('stage');
const notice = document.getElementById('notice');

// The rotate picture is fetched and parsed only when it may be wanted soon:
// held upright, or once the first picture is on show (before that, its bytes
// and its parsing are the first frame's time).
function rotatePicture() {
  const img = document.querySelector('#rotate img[data-src]');
  if (!img) return;
  img.src = img.dataset.src;
  img.removeAttribute('data-src');
}
if (portrait.matches) rotatePicture();
portrait.addEventListener('change', () => { if (portrait.matches) rotatePicture(); });

let host = null;
let lk = null;         // the module's exports
let painter = null;
let sound = null;
let stage = { width: 800, height: 480 };
let ended = false;
let rafId = 0;
let primaryPointer = null;
let secondPointer = null;  // a second finger: the two-finger hold
let holdTimer = 0;
let outlinesHeld = false;
let backArmed = false;
let wakeLock = null;
let recording = null;  // ?record
let active = false;    // the app is in the foreground, as the game last said
let askingFullscreen = false;  // a request under way
let lockMissing = false;       // this browser has no landscape lock
let locked = false;            // held sideways (until the whole screen is left)
const worker = { state: 'none', error: null };  // the service worker, for the tests
const opened = [];     // addresses opened, for the page's tests

function log(line) { console.log(`latchkey: ${line}`); }

async function fetchOk(url) {
  const r = await fetch(url);
  if (!r.ok) throw new Error(`${url}: ${r.status} ${r.statusText}`);
  return r;
}
const fetchText = async (url) => (await fetchOk(url)).text();
const fetchBytes = async (url) => new Uint8Array(await (await fetchOk(url)).arrayBuffer());

async function compileModule() {
  if (WebAssembly.compileStreaming) {
    try {
      return await WebAssembly.compileStreaming(fetchOk(asset('latchkey.wasm')));
    } catch (e) {
      // a server that does not say application/wasm: compile the bytes
    }
  }
  return WebAssembly.compile(await (await fetchOk(asset('latchkey.wasm'))).arrayBuffer());
}

// The page's font for text, if it can come within a moment; else the
// browser's sans-serif draws.
function loadFonts() {
  if (!document.fonts || !document.fonts.load) return Promise.resolve();
  const fonts = Promise.all([document.fonts.load('16px "DejaVu Sans"'), document.fonts.load('bold 16px "DejaVu Sans"')]);
  return Promise.race([fonts.catch(() => {}), new Promise((ok) => setTimeout(ok, 1500))]);
}

function showMessage(title, body, link) {
  document.body.replaceChildren();
  const box = document.createElement('main');
  box.className = 'message';
  const h = document.createElement('h1');
  h.textContent = title;
  box.append(h);
  if (body) {
    const p = document.createElement('pre');
    p.textContent = body;
    box.append(p);
  }
  for (const l of [].concat(link || [])) {
    const a = document.createElement('a');
    a.href = l.href;
    a.textContent = l.text;
    a.id = l.id;
    if (l.download) a.download = l.download;
    box.append(a, ' ');
  }
  document.body.append(box);
}

// --- drawing ---------------------------------------------------------------

// The canvas's backing store is the element's size in device pixels, so the
// picture is crisp on high-density screens.
function fitCanvas(entry) {
  const dpr = window.devicePixelRatio || 1;
  const r = canvas.getBoundingClientRect();
  // Not on show (held upright): the picture is kept for the return, at its size.
  if (r.width === 0 || r.height === 0) return;
  let w = Math.round(r.width * dpr), h = Math.round(r.height * dpr);
  // The exact device pixels where the browser knows them (and agrees with
  // the estimate: an emulated density may not be counted there).
  const exact = entry && entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
  if (exact && Math.abs(exact.inlineSize - w) <= 2 && Math.abs(exact.blockSize - h) <= 2) {
    w = exact.inlineSize;
    h = exact.blockSize;
  }
  w = Math.max(1, w);
  h = Math.max(1, h);
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
    if (lk) lk.lk_canvas_size(w, h);
  }
}

function draw() {
  const mem = lk.memory.buffer;
  const nums = new Float64Array(mem, lk.lk_frame_nums(), lk.lk_frame_nums_len());
  const strs = new Uint8Array(mem, lk.lk_frame_strs(), lk.lk_frame_strs_len());
  if (!painter.draw(nums, strs)) {
    // Encoded for a canvas of another size (it leaves out what lies hidden
    // there), or from a kept copy of a screen this page no longer has:
    // encoded again for this canvas, whole.
    if (painter.missingKept) lk.lk_kept_dropped(painter.missingKept);
    painter.missingKept = 0;
    lk.lk_canvas_size(canvas.width, canvas.height);
    lk.lk_encode_whole();
    const again = lk.memory.buffer;
    painter.draw(new Float64Array(again, lk.lk_frame_nums(), lk.lk_frame_nums_len()),
                 new Uint8Array(again, lk.lk_frame_strs(), lk.lk_frame_strs_len()));
  }
  lk.lk_drawn();
  idleSoon();
  timing.frames++;
  if (timing.firstFrame === null) {
    timing.firstFrame = performance.now();
    log(`first frame after ${Math.round(timing.firstFrame)} ms`);
  }
}

// Idle time, while the stage is on show and the app in the foreground only:
// the page keeps a copy of a new screen once it is at rest (for when it
// comes back: lk_keep_screen), makes the bitmaps of the big fills it drew (so
// that the next frames copy them), then those of the screens one tap away,
// which the module names (lk_fills_ahead) once per screen. Each slice is a
// few bands of rows, a few milliseconds.
// Where the browser has no idle callbacks (WebKit), none of this runs and
// every fill is drawn as a fill: run from timers instead, WebKitGTK's page
// crashed now and then in the browser tests.
const IDLE_SLICE_MS = 6;
const idleCallbacks = typeof window.requestIdleCallback === 'function';
const whenIdle = (f) => window.requestIdleCallback(f);
const cancelIdle = (id) => window.cancelIdleCallback(id);
let idleId = 0;
let aheadFor = -1;  // the screen (the frame it was drawn whole in) whose fills ahead are queued
let keptFor = -1;   // the screen kept (or drawn from a kept copy)
let keepTries = 0;  // of this screen, while it is not at rest
let triesFor = -1;
const KEEP_TRIES = 300;  // some seconds of frames

function idleSoon() {
  if (!idleCallbacks || idleId || ended || !active || !stageOnShow() || !painter) return;
  if (painter.idleWork || painter.screenFrom !== aheadFor || wantsKeeping()) idleId = whenIdle(idle);
}

function wantsKeeping() {
  if (keptFor === painter.screenFrom) return false;
  if (triesFor !== painter.screenFrom) {
    triesFor = painter.screenFrom;
    keepTries = 0;
  }
  if (painter.fromKept) {
    keptFor = painter.screenFrom;
    return false;
  }
  return keepTries < KEEP_TRIES;
}

function idleStop() {
  if (idleId) cancelIdle(idleId);
  idleId = 0;
}

function idle(deadline) {
  idleId = 0;
  if (ended || !active || !stageOnShow()) return;
  const start = performance.now();
  const more = () => performance.now() - start < IDLE_SLICE_MS && (!deadline || deadline.timeRemaining() > 2);
  if (wantsKeeping()) {
    // Copied band by band while no frame is drawn; kept if the game is
    // still at rest when the copy is whole.
    if (!painter.keepJob) {
      if (lk.lk_at_rest()) painter.startKeeping();
      else keepTries++;
    }
    const keepAs = () => {
      const id = lk.lk_keep_screen();
      if (id > 0) keptFor = painter.screenFrom;
      else keepTries++;
      return id;
    };
    while (painter.keepJob && more() && painter.keepStep(keepAs));
  }
  if (!painter.work(more) && painter.screenFrom !== aheadFor) {
    aheadFor = painter.screenFrom;
    const n = lk.lk_fills_ahead();
    if (n > 0) painter.ahead(new Float64Array(lk.memory.buffer, lk.lk_ahead_nums(), n));
  }
  idleSoon();
}

// The picture drawn again whole for a test, the screen on show still the
// one it was (not kept again, nor its screens ahead named again).
function wholeAside() {
  const { screenFrom, fromKept } = painter;
  apply(lk.lk_encode_whole());
  painter.screenFrom = screenFrom;
  painter.fromKept = fromKept;
}

// The stage is on show: the page visible and held sideways. Otherwise
// nothing is drawn; the picture waits (the module keeps it pending), and the
// game draws it whole when it comes back to the foreground.
const stageOnShow = () => document.visibilityState === 'visible' && !portrait.matches;

// What the game answered to a tick or an event.
function apply(flags) {
  if (ended) return;
  if ((flags & EXITED) || exitAsked) {
    end();
    return;
  }
  if ((flags & DRAW) && stageOnShow()) draw();
  const cursor = flags & HAND ? 'pointer' : 'default';
  if (canvas.style.cursor !== cursor) canvas.style.cursor = cursor;
  inForeground((flags & ACTIVE) !== 0);
}

function frame(ms) {
  rafId = 0;
  if (ended) return;
  apply(lk.lk_tick(ms));
  if (!ended && active && !rafId) rafId = requestAnimationFrame(frame);
}

// --- input -----------------------------------------------------------------

function toStage(e) {
  const r = canvas.getBoundingClientRect();
  return [(e.clientX - r.left) * stage.width / Math.max(1, r.width),
          (e.clientY - r.top) * stage.height / Math.max(1, r.height)];
}

// A gesture: sound may start, and Back gets a history entry of its own. A
// touch also asks for the whole screen, held sideways, until it has it. A
// finger counts as a gesture when it lifts (browsers take a touch's
// pointerdown for the start of a scroll, not a tap): its gesture comes from
// pointerup; a mouse's from pointerdown, a key's from keydown.
function gesture(e) {
  sound.unlock();
  if (e && e.pointerType === 'touch') fullscreenSideways();
  if (!backArmed) {
    history.pushState({ latchkey: 'play' }, '');
    backArmed = true;
  }
}

// Holding H, or two fingers for a moment, outlines what can be tapped.
function holdOutlines(on) {
  if (ended || on === outlinesHeld) return;
  outlinesHeld = on;
  apply(lk.lk_outlines(on ? 1 : 0));
}

// A second finger lets the first one's press go off the stage (it taps
// nothing) and starts the hold; lifting either ends it.
function onSecondFinger(e) {
  if (primaryPointer === null || secondPointer !== null) return;
  e.preventDefault();
  secondPointer = e.pointerId;
  primaryPointer = null;
  apply(lk.lk_pointer(2, -1, -1));
  holdTimer = setTimeout(() => { holdTimer = 0; holdOutlines(true); }, TWO_FINGER_HOLD_MS);
}

function endTwoFingers(e) {
  if (secondPointer === null) return false;
  if (e.pointerId === secondPointer || e.isPrimary) {
    secondPointer = null;
    if (holdTimer) clearTimeout(holdTimer);
    holdTimer = 0;
    holdOutlines(false);
  }
  return true;
}

function onPointerDown(e) {
  if (!ended && !e.isPrimary && e.pointerType === 'touch') onSecondFinger(e);
  if (ended || !e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
  e.preventDefault();
  if (e.pointerType !== 'touch') gesture(e);
  primaryPointer = e.pointerId;
  try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* not capturable */ }
  const [x, y] = toStage(e);
  apply(lk.lk_pointer(1, x, y));
}

function onPointerMove(e) {
  if (ended || !e.isPrimary) return;
  const [x, y] = toStage(e);
  apply(lk.lk_pointer(0, x, y));
}

function onPointerUp(e) {
  if (ended || endTwoFingers(e) || e.pointerId !== primaryPointer) return;
  e.preventDefault();
  primaryPointer = null;
  if (e.pointerType === 'touch') gesture(e);
  const [x, y] = toStage(e);
  apply(lk.lk_pointer(2, x, y));
}

// A touch taken over by the browser (a scroll, a system gesture) taps nothing.
function onPointerCancel(e) {
  if (ended || endTwoFingers(e) || e.pointerId !== primaryPointer) return;
  primaryPointer = null;
  apply(lk.lk_pointer(2, -1, -1));
}

function onKeyDown(e) {
  if (ended) return;
  const plain = !e.ctrlKey && !e.altKey && !e.metaKey;
  if (plain && e.key in NAV_KEYS) {
    e.preventDefault();  // Tab stays in the game, Space and the arrows scroll nothing
    if (e.repeat && e.key !== 'Tab') return;
    gesture();
    apply(lk.lk_nav_key(e.key === 'Tab' && e.shiftKey ? NAV_SHIFT_TAB : NAV_KEYS[e.key]));
    return;
  }
  if (plain && (e.key === 'h' || e.key === 'H')) {
    if (!e.repeat) holdOutlines(true);
    return;
  }
  if (e.repeat) return;
  if (e.key === 'Escape') {
    e.preventDefault();
    gesture();
    apply(lk.lk_nav_key(NAV_ESCAPE));
  } else if (e.key === 'ContextMenu') {
    e.preventDefault();
    gesture();
    apply(lk.lk_key(KEY_MENU));
  }
}

function onKeyUp(e) {
  if (!ended && (e.key === 'h' || e.key === 'H')) holdOutlines(false);
}

// The browser's Back (button, key or gesture) pops the entry the game
// pushed: that is the device's Back key. The entry comes back with the next
// gesture, as browsers skip entries that pages push by themselves.
function onPopState() {
  if (ended) return;
  backArmed = false;
  apply(lk.lk_key(KEY_BACK));
  if (!ended) {
    history.pushState({ latchkey: 'play' }, '');
    backArmed = true;
  }
}

// --- lifecycle -------------------------------------------------------------

// The page tells the game whether it is on show and how it is held; the
// game decides whether that is the foreground (app/host_driver.h) and says
// so in every answer. A page going away is not on show, whatever it says.
function viewChanged(shown = document.visibilityState === 'visible') {
  if (ended || !lk) return;
  // Back on show, the canvas takes its size first (the resize observer
  // would tell later), so that the picture is drawn once, at that size.
  if (shown && !portrait.matches) fitCanvas();
  apply(lk.lk_view(shown ? 1 : 0, portrait.matches ? 1 : 0));
}

// Frames run and sound plays only in the foreground; in the background the
// level is stored and paused by the game.
function inForeground(on) {
  if (on === active) return;
  active = on;
  if (on) {
    sound.resume();
    if (!rafId) rafId = requestAnimationFrame(frame);
  } else {
    sound.pause();
    if (rafId) cancelAnimationFrame(rafId);
    rafId = 0;
    idleStop();
  }
}

function onVisibility() {
  viewChanged();
  // A hidden page may never come back: the script so far, with the state now.
  if (recording && !ended && document.visibilityState === 'hidden') {
    lk.lk_record_snapshot();  // into lk_reply, read after it is written
    recording.offer(host.reply().replace(/\n$/, '').split('\n'));
  }
}

// The whole screen and the landscape lock, where the browser grants them
// (from a tap, or in the installed app). Refused, or left, the next tap asks
// again; meanwhile the stage is stretched to the page all the same and the
// rotate picture shows while it is held upright. The lock needs the whole
// screen (or the installed app) in the browsers that have one.
async function fullscreenSideways() {
  if (askingFullscreen) return;
  askingFullscreen = true;
  try {
    const root = document.documentElement;
    if (!installed && !document.fullscreenElement && document.fullscreenEnabled && root.requestFullscreen) {
      try {
        await root.requestFullscreen({ navigationUI: 'hide' });
      } catch (e) { /* refused */ }
    }
    if (!locked && !lockMissing && (installed || document.fullscreenElement) && screen.orientation && screen.orientation.lock) {
      try {
        await screen.orientation.lock('landscape');
        locked = true;
      } catch (e) {
        if (e && e.name === 'NotSupportedError') lockMissing = true;  // the picture asks instead
      }
    }
  } finally {
    askingFullscreen = false;
  }
}

// Offline play: the service worker keeps this build's files (the walkthrough
// pictures once shown).
function registerWorker() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('sw.js').then(() => {
    worker.state = 'registered';
    return navigator.serviceWorker.ready;
  }).then(() => { worker.state = 'ready'; }).catch((e) => {
    worker.state = 'failed';
    worker.error = String(e && e.message ? e.message : e);
    log(`offline play unavailable: ${worker.error}`);
  });
}

async function keepAwake(on) {
  try {
    if (on && !wakeLock && navigator.wakeLock && document.visibilityState === 'visible') {
      wakeLock = await navigator.wakeLock.request('screen');
      wakeLock.addEventListener('release', () => { wakeLock = null; });
    } else if (!on && wakeLock) {
      const lock = wakeLock;
      wakeLock = null;
      await lock.release();
    }
  } catch (e) {
    // refused (no gesture yet, or a page without the permission): the screen may sleep
  }
}

function openUrl(url) {
  let u;
  try { u = new URL(url, document.baseURI); } catch (e) { return; }  // the game's pages are relative to the site
  if (u.protocol !== 'http:' && u.protocol !== 'https:') return;
  opened.push(u.href);
  // An empty tab first, cut from this page, then sent on: with 'noopener'
  // window.open answers null, and a blocked pop-up could not be told apart.
  const tab = window.open('', '_blank');
  if (tab) {
    tab.opener = null;
    tab.location.href = u.href;
  } else {
    // A blocked pop-up (no gesture behind it): offer the link instead.
    notice.replaceChildren();
    const a = document.createElement('a');
    a.href = u.href;
    a.target = '_blank';
    a.rel = 'noopener';
    a.textContent = `Open ${u.host}`;
    a.addEventListener('click', () => { notice.style.display = 'none'; });
    notice.append(a);
    notice.style.display = 'block';
    setTimeout(() => { notice.style.display = 'none'; }, 15000);
  }
}

let exitAsked = false;

// The app asked to end; the page ends it once the current event is over.
function exitApp() { exitAsked = true; }

function end() {
  if (ended) return;
  ended = true;
  if (rafId) cancelAnimationFrame(rafId);
  rafId = 0;
  sound.close();
  keepAwake(false);
  for (const [type, fn] of listeners) (type.startsWith('window:') ? window : document)
    .removeEventListener(type.replace(/^\w+:/, ''), fn);
  portrait.removeEventListener('change', onVisibility);
  document.title = 'Latchkey has ended';
  const links = [{ href: location.pathname + location.search, text: 'Start again', id: 'restart' }];
  if (recording) {
    lk.lk_record_finish();
    recording.offer();
    links.push(recording.link());
  }
  showMessage('Latchkey has ended', '', links);
}

const listeners = [
  ['window:keydown', onKeyDown],
  ['window:keyup', onKeyUp],
  ['window:blur', () => holdOutlines(false)],
  ['window:popstate', onPopState],
  ['window:pagehide', () => viewChanged(false)],
  ['window:pageshow', (e) => { if (e.persisted) viewChanged(); }],
  ['window:online', () => apply(lk.lk_network_changed())],
  ['window:offline', () => apply(lk.lk_network_changed())],
  ['document:visibilitychange', onVisibility],
  // (leaving the whole screen lets the lock go too)
  ['document:fullscreenchange', () => { if (!document.fullscreenElement && !installed) locked = false; }],
];

// --- start -----------------------------------------------------------------

async function boot() {
  const fonts = loadFonts();
  const moduleP = compileModule();
  const copyP = versions[ART_COPY] ? fetchBytes(asset(ART_COPY)).catch((e) => {
    log(`no binary copy of the art (${e.message}): reading the JSON`);
    return null;
  }) : Promise.resolve(null);
  const configP = fetchText(asset(CONFIG));
  const pkgText = await fetchText(asset(`${ART_DIR}/package.json`));
  const pkg = JSON.parse(pkgText);
  if (pkg.stage) stage = { width: pkg.stage.width || 800, height: pkg.stage.height || 480 };
  const files = Array.isArray(pkg.files) ? pkg.files : [];
  const jsonTexts = () => Promise.all(files.map((f) => fetchText(asset(`${ART_DIR}/${f}`))));
  // Without a copy the JSON comes at once.
  const textsP = copyP.then((copy) => (copy ? null : jsonTexts()));
  textsP.catch(() => {});  // (awaited below)
  const [copy, config, module] = await Promise.all([copyP, configP, moduleP]);

  timing.fetched = performance.now();
  const sounds = {};
  for (const [name, file] of Object.entries(pkg.sounds || {})) sounds[name] = asset(`${ART_DIR}/${file}`);
  sound = new WebAudioSound(sounds);

  host = new Host({ sound, openUrl, exitApp, keepAwake, log, recordLine: (line) => recording && recording.line(line) });
  const instance = await WebAssembly.instantiate(module, host.imports(module));
  host.bind(instance);
  lk = instance.exports;
  lk._initialize();

  const putBytes = (name, bytes) => host.withText(name, (np, nl) => host.withBytes(bytes, (bp, bl) => lk.lk_put_file(np, nl, bp, bl)));
  const put = (name, text) => host.withText(name, (np, nl) => host.withText(text, (tp, tl) => lk.lk_put_file(np, nl, tp, tl)));
  put('package.json', pkgText);
  // The sounds are fetched by Web Audio; the package only needs to know they are there.
  for (const file of Object.values(pkg.sounds || {})) put(file, '');
  if (copy) putBytes('package.bin', copy);

  await fonts;
  const simulated = params.get('ads') === 'simulated' ? 1 : 0;
  const start = () => host.withText(ART_DIR, (ap, al) => host.withText(config, (cp, cl) => lk.lk_start(ap, al, cp, cl, simulated)));
  let started = copy ? start() : WANTS_JSON;
  artFrom = 'copy';
  if (started === WANTS_JSON) {
    if (copy) log(`the art's binary copy was refused (${host.reply()}): reading the JSON`);
    const texts = (await textsP) || await jsonTexts();
    files.forEach((f, k) => put(f, texts[k]));
    started = start();
    artFrom = 'json';
  }
  if (started !== STARTED) throw new Error(host.reply());
  timing.started = performance.now();
  if (params.has('record')) {
    recording = new SessionRecording({ param: params.get('record'), ads: simulated ? 'simulated' : 'none',
      online: navigator.onLine, fps: (pkg.stage && pkg.stage.fps) || 30 });
    lk.lk_record_start();
  }

  painter = new CanvasPainter(canvas);
  painter.direct = !idleCallbacks;
  fitCanvas();
  lk.lk_canvas_size(canvas.width, canvas.height);
  if (typeof ResizeObserver === 'function') {
    const ro = new ResizeObserver((entries) => fitCanvas(entries[entries.length - 1]));
    try { ro.observe(canvas, { box: 'device-pixel-content-box' }); } catch (e) { ro.observe(canvas); }
  } else {
    window.addEventListener('resize', () => fitCanvas());
  }
  canvas.addEventListener('pointerdown', onPointerDown);
  canvas.addEventListener('pointermove', onPointerMove);
  canvas.addEventListener('pointerup', onPointerUp);
  canvas.addEventListener('pointercancel', onPointerCancel);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  for (const [type, fn] of listeners) (type.startsWith('window:') ? window : document)
    .addEventListener(type.replace(/^\w+:/, ''), fn);
  portrait.addEventListener('change', onVisibility);
  document.getElementById('rotate').addEventListener('click', () => fullscreenSideways());

  // The entry that the browser's Back pops.
  history.replaceState({ latchkey: 'base' }, '');
  history.pushState({ latchkey: 'play' }, '');
  backArmed = true;

  // A font that arrives after the first picture changes text that later
  // frames, drawn only where they changed, would not touch: draw it all.
  if (document.fonts) document.fonts.addEventListener('loadingdone', () => { if (lk && !ended) lk.lk_redraw(); });
  // The first picture at once, then one per animation frame while in the
  // foreground.
  apply(lk.lk_tick(performance.now()));
  viewChanged();
  if (installed) fullscreenSideways();
  // The sounds and the worker once that picture is on the screen.
  setTimeout(() => {
    rotatePicture();
    if (!ended) sound.load();
    registerWorker();
  }, 0);
}

// For the browser tests and the curious: the game's state, read only.
window.latchkey = {
  timing,
  opened,
  get artFrom() { return artFrom; },
  get sounds() { return sound ? sound.played : []; },
  get audioState() { return sound && sound.ctx ? sound.ctx.state : 'none'; },
  get ended() { return ended; },
  get active() { return active; },
  worker,
  // The picture on the canvas (drawn in parts, frame after frame) against
  // the same display list drawn whole, at once: how many colour channels of
  // its pixels are further off than `tolerance`, and the furthest.
  compareWithWholeRedraw(tolerance = 0) {
    if (!lk || ended) return { error: 'not running' };
    const ctx = canvas.getContext('2d');
    const before = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
    wholeAside();
    const after = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
    let off = 0, furthest = 0;
    for (let k = 0; k < before.length; k++) {
      const d = Math.abs(before[k] - after[k]);
      if (d > tolerance) off++;
      if (d > furthest) furthest = d;
    }
    return { off, furthest, pixels: canvas.width * canvas.height };
  },
  // The big fills kept as bitmaps, and those queued for idle time.
  get fills() {
    if (!painter) return null;
    const f = painter.fills;
    return { kept: f.entries.size, pixels: f.pixels, budget: f.budget, made: f.made, queued: painter.jobs.length,
             ahead: painter.jobs.filter((j) => j.ahead).length, missedWhole: painter.missedWhole,
             screensKept: painter.kept.size, fromKept: painter.fromKept, screenKept: keptFor === painter.screenFrom };
  },
  // Every kept fill forgotten; the screen is drawn again whole (its own
  // fills made again) and the screens ahead are named again.
  forgetFills() {
    painter.fills.clear();
    painter.jobs = [];
    lk.lk_redraw();
  },
  // The picture drawn whole with the kept fills against it drawn whole with
  // every fill drawn as a fill: channels further off than `tolerance`.
  compareWithDirectFills(tolerance = 0) {
    if (!lk || ended) return { error: 'not running' };
    const ctx = canvas.getContext('2d');
    const grab = (direct) => {
      const was = painter.direct;
      painter.direct = direct;
      try {
        wholeAside();
      } finally {
        painter.direct = was;
      }
      return ctx.getImageData(0, 0, canvas.width, canvas.height).data;
    };
    const direct = grab(true);
    const kept = grab(false);
    const copied = painter.lastCopies;  // fills copied from bitmaps in that drawing
    let off = 0, furthest = 0;
    for (let k = 0; k < kept.length; k++) {
      const d = Math.abs(direct[k] - kept[k]);
      if (d > tolerance) off++;
      if (d > furthest) furthest = d;
    }
    return { off, furthest, copied, pixels: canvas.width * canvas.height };
  },
  probe(query) {
    if (!lk) return { error: 'not started' };
    const n = host.withText(JSON.stringify(query), (p, len) => lk.lk_probe(p, len));
    return JSON.parse(host.text(lk.lk_reply(), n));
  },
};

boot().catch((e) => {
  console.error(e);
  showMessage('Latchkey cannot start', String(e && e.message ? e.message : e));
});
