// The art package's sounds through Web Audio. Browsers start audio only
// from a user's gesture: until the first tap or key the sounds asked for are
// dropped, except the looping track, which starts with that gesture.

export class WebAudioSound {
  // urls: sound name -> address of its file.
  constructor(urls) {
    this.Ctx = globalThis.AudioContext || globalThis.webkitAudioContext;
    this.ctx = null;  // made by context()
    this.buffers = new Map();
    this.playing = new Set();
    this.loopName = null;  // the track that should be looping
    this.loopSource = null;
    this.unlocked = false;
    this.played = [];  // names, for the page's tests
    this.urls = urls;
    this.loading = false;
  }

  // The audio context, made at the first need: making one takes longer
  // than a frame, so not before the first frame is on show.
  context() {
    if (!this.ctx && this.Ctx) this.ctx = new this.Ctx();
    return this.ctx;
  }

  // Fetches and decodes the sounds: called once the first frame is on show,
  // so that they do not hold the start back on a slow network.
  load() {
    if (this.loading || !this.context()) return;
    this.loading = true;
    for (const [name, url] of Object.entries(this.urls)) {
      this.buffers.set(name, fetch(url)
        .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(`${url}: ${r.status}`))))
        .then((data) => this.ctx.decodeAudioData(data))
        .then((buffer) => {
          this.buffers.set(name, buffer);
          if (this.loopName === name && !this.loopSource) this.startLoop();
          return buffer;
        })
        .catch((e) => {
          console.warn(`latchkey: sound ${name} cannot be played: ${e.message || e}`);
          this.buffers.delete(name);
        }));
    }
  }

  // Called from the page's pointer and key handlers: a gesture.
  unlock() {
    if (this.unlocked || !this.context()) return;
    this.unlocked = true;
    this.ctx.resume().catch(() => {});
    if (this.loopName && !this.loopSource) this.startLoop();
  }

  ready(name) {
    const b = this.buffers.get(name);
    return b instanceof AudioBuffer ? b : null;
  }

  source(buffer, loop) {
    const s = this.ctx.createBufferSource();
    s.buffer = buffer;
    s.loop = loop;
    s.connect(this.ctx.destination);
    this.playing.add(s);
    s.onended = () => this.playing.delete(s);
    s.start();
    return s;
  }

  play(name) {
    this.played.push(name);
    if (!this.ctx || !this.unlocked) return;
    const b = this.ready(name);
    if (b) this.source(b, false);
  }

  playLoop(name) {
    this.played.push(`loop:${name}`);
    this.stopLoop();
    this.loopName = name;
    this.startLoop();
  }

  startLoop() {
    if (!this.ctx || !this.unlocked || !this.loopName) return;
    const b = this.ready(this.loopName);
    if (b) this.loopSource = this.source(b, true);
  }

  stopLoop() {
    if (this.loopSource) {
      try { this.loopSource.stop(); } catch (e) { /* already stopped */ }
      this.loopSource = null;
    }
    this.loopName = null;
  }

  stopAll() {
    this.played.push('stop');
    this.stopLoop();
    for (const s of this.playing) {
      try { s.stop(); } catch (e) { /* already stopped */ }
    }
    this.playing.clear();
  }

  // The page was hidden or shown: the context is held, not the sounds.
  pause() { if (this.ctx && this.unlocked) this.ctx.suspend().catch(() => {}); }
  resume() { if (this.ctx && this.unlocked) this.ctx.resume().catch(() => {}); }
  close() {
    this.stopAll();
    if (this.ctx) this.ctx.close().catch(() => {});
  }
}
