// What the module imports (frontends/web/web_host.h), and the few WASI
// calls its C library makes. Texts cross as UTF-8 in the module's memory.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

const WASI_EBADF = 8;
const WASI_ENOSYS = 52;

export class Host {
  // page: { sound, openUrl(url), exitApp(), keepAwake(on), log(line), recordLine(line) }
  constructor(page) {
    this.page = page;
    this.exports = null;
    this.pendingRecord = null;
    this.stdio = ['', '', ''];
  }

  bind(instance) { this.exports = instance.exports; }
  bytes() { return new Uint8Array(this.exports.memory.buffer); }
  text(ptr, len) { return len ? decoder.decode(this.bytes().subarray(ptr, ptr + len)) : ''; }

  // Calls fn(ptr, len) with str copied into the module's memory.
  withText(str, fn) { return this.withBytes(encoder.encode(str), fn); }

  // The same with bytes (a Uint8Array).
  withBytes(data, fn) {
    const ptr = this.exports.lk_alloc(data.length);
    this.bytes().set(data, ptr);
    try {
      return fn(ptr, data.length);
    } finally {
      this.exports.lk_free(ptr);
    }
  }

  reply() { return this.text(this.exports.lk_reply(), this.exports.lk_reply_len()); }

  imports(module) {
    const latchkey = {
      log: (p, n) => this.page.log(this.text(p, n)),
      sound_play: (p, n, loop) => {
        const name = this.text(p, n);
        if (loop) this.page.sound.playLoop(name);
        else this.page.sound.play(name);
      },
      sound_stop: () => this.page.sound.stopAll(),
      open_url: (p, n) => this.page.openUrl(this.text(p, n)),
      exit_app: () => this.page.exitApp(),
      keep_awake: (on) => this.page.keepAwake(on !== 0),
      online: () => (navigator.onLine ? 1 : 0),
      record_line: (p, n) => this.page.recordLine && this.page.recordLine(this.text(p, n)),
      store_read: (k, kn) => {
        let value = null;
        try { value = localStorage.getItem(this.text(k, kn)); } catch (e) { value = null; }
        if (value === null) return -1;
        this.pendingRecord = encoder.encode(value);
        return this.pendingRecord.length;
      },
      store_take: (out) => {
        if (this.pendingRecord) this.bytes().set(this.pendingRecord, out);
        this.pendingRecord = null;
      },
      store_write: (k, kn, t, tn) => {
        try {
          localStorage.setItem(this.text(k, kn), this.text(t, tn));
          return 1;
        } catch (e) {
          return 0;  // full, or storage turned off
        }
      },
      store_remove: (k, kn) => {
        try {
          const key = this.text(k, kn);
          const had = localStorage.getItem(key) !== null;
          localStorage.removeItem(key);
          return had ? 1 : 0;
        } catch (e) {
          return 0;
        }
      },
    };

    // The C library's side: output to the console, no files, no arguments.
    const view = () => new DataView(this.exports.memory.buffer);
    const wasi = {
      fd_write: (fd, iovs, count, written) => {
        const dv = view();
        let total = 0;
        for (let k = 0; k < count; k++) {
          const ptr = dv.getUint32(iovs + 8 * k, true), len = dv.getUint32(iovs + 8 * k + 4, true);
          if (fd === 1 || fd === 2) this.stdio[fd] += this.text(ptr, len);
          total += len;
        }
        dv.setUint32(written, total, true);
        if (fd === 1 || fd === 2) {
          const lines = this.stdio[fd].split('\n');
          this.stdio[fd] = lines.pop();
          for (const line of lines) this.page.log(line);
          return 0;
        }
        return WASI_EBADF;
      },
      environ_sizes_get: (count, size) => {
        view().setUint32(count, 0, true);
        view().setUint32(size, 0, true);
        return 0;
      },
      environ_get: () => 0,
      args_sizes_get: (count, size) => {
        view().setUint32(count, 0, true);
        view().setUint32(size, 0, true);
        return 0;
      },
      args_get: () => 0,
      fd_prestat_get: () => WASI_EBADF,  // no folders are open
      fd_close: () => 0,
      clock_time_get: (id, precision, out) => {
        view().setBigUint64(out, BigInt(Math.round(performance.now() * 1e6)), true);
        return 0;
      },
      random_get: (ptr, len) => {
        crypto.getRandomValues(this.bytes().subarray(ptr, ptr + len));
        return 0;
      },
      proc_exit: (code) => { throw new Error(`the module exited (${code})`); },
    };
    // Whatever else the module asks of WASI is not there.
    for (const imp of WebAssembly.Module.imports(module)) {
      if (imp.module === 'wasi_snapshot_preview1' && !(imp.name in wasi)) wasi[imp.name] = () => WASI_ENOSYS;
    }
    return { latchkey, wasi_snapshot_preview1: wasi };
  }
}
