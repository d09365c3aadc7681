// ?record: the session written down as a script of the game's own language
// (docs/script-language.md), offered as a download when the page is hidden
// and when the game ends. The module writes the lines (record_line); this
// side adds the header and keeps the records the session started from, which
// are offered beside the script.
//
//   ?record            the script is latchkey-session.lks
//   ?record=NAME.lks   ... NAME.lks

const STORE_PREFIX = 'latchkey/';

function fileName(param) {
  const name = (param || '').replace(/[^\w.-]/g, '');
  return /\.lks$/.test(name) && name.length > 4 ? name : 'latchkey-session.lks';
}

// The stores' records now in localStorage: [[file name, text], ...].
function storedRecords() {
  const out = [];
  try {
    for (let k = 0; k < localStorage.length; k++) {
      const key = localStorage.key(k);
      if (key.startsWith(STORE_PREFIX) && key.endsWith('.json') && !key.slice(STORE_PREFIX.length).includes('/'))
        out.push([key.slice(STORE_PREFIX.length), localStorage.getItem(key)]);
    }
  } catch (e) { /* storage turned off: nothing stored */ }
  return out.sort();
}

function download(name, text) {
  const url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.style.display = 'none';
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

export class SessionRecording {
  // options: { param, ads ('none'|'simulated'), online, fps, version }
  constructor(options) {
    this.name = fileName(options.param);
    this.records = storedRecords();
    const folder = this.name.replace(/\.lks$/, '.records');
    const when = new Date().toISOString().replace('T', ' ').replace(/\.\d+Z$/, ' UTC');
    this.lines = [
      `# A session recorded in the browser by latchkey ?record, ${when}.`,
      `# Replay it with: latchkey run-script ${this.name}`,
      '# data folder: the page\'s localStorage (latchkey/...)',
    ];
    if (this.records.length) {
      const names = this.records.map(([file]) => file.replace(/\.json$/, '')).join(' ');
      this.lines.push(`# It started from the stored levels ${names}, downloaded with it: put them in ${folder}/ beside this file.`);
      this.lines.push(`# records: ${folder}`);
    } else {
      this.lines.push('# It started from no stored level.');
    }
    this.lines.push(`# ads: ${options.ads}`, `# network: ${options.online ? 'online' : 'offline'}`,
      `# Each wait counts display frames (${options.fps} a second) on the game's clock.`, '');
    this.ended = false;
  }

  line(text) { this.lines.push(text); }
  text(tail) { return this.lines.concat(tail || []).join('\n') + '\n'; }

  // The script so far with `tail` (the state now), and the records it
  // started from, as downloads.
  offer(tail) {
    download(this.name, this.text(tail));
    for (const [file, text] of this.records) download(file, text);
  }

  // The end page's link to the finished script.
  link() {
    return { href: URL.createObjectURL(new Blob([this.text()], { type: 'text/plain' })), download: this.name,
      text: 'Download the recorded session', id: 'recording' };
  }
}
