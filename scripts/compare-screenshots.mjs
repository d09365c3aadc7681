#!/usr/bin/env node
// Compares two folders of screenshots (as `ctest` leaves them in
// build/<preset>/screenshots/), file by file: the largest difference of a
// colour channel and the share of pixels that differ at all. Used to check
// that a change to the renderer leaves the picture as it was:
//
//   cp -r build/release/screenshots /tmp/before    # on the old renderer
//   ... change, rebuild, ctest -R script ...
//   node scripts/compare-screenshots.mjs /tmp/before build/release/screenshots [TOLERANCE]
//
// Exits 1 when a file is missing on one side, differs in size, or has a
// channel off by more than TOLERANCE (default 8 of 255).
import { readdirSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { readPng } from '../tests/web/png.mjs';

const [before, after, tol = '8'] = process.argv.slice(2);
if (!before || !after) {
  console.error('usage: compare-screenshots.mjs BEFORE_DIR AFTER_DIR [TOLERANCE]');
  process.exit(2);
}
const tolerance = Number(tol);

function pngs(dir) {
  const out = [];
  for (const name of readdirSync(dir)) {
    const p = join(dir, name);
    if (statSync(p).isDirectory()) out.push(...pngs(p));
    else if (name.endsWith('.png')) out.push(p);
  }
  return out;
}

const a = new Set(pngs(before).map((p) => relative(before, p)));
const b = new Set(pngs(after).map((p) => relative(after, p)));
let bad = 0;
for (const f of [...a].filter((f) => !b.has(f))) console.log(`${f}: only before`), ++bad;
for (const f of [...b].filter((f) => !a.has(f))) console.log(`${f}: only after`), ++bad;
for (const f of [...a].filter((f) => b.has(f)).sort()) {
  const x = readPng(join(before, f)), y = readPng(join(after, f));
  if (x.width !== y.width || x.height !== y.height) {
    console.log(`${f}: ${x.width}x${x.height} before, ${y.width}x${y.height} after`);
    ++bad;
    continue;
  }
  let worst = 0, differing = 0;
  for (let i = 0; i < x.data.length; i += 4) {
    let d = 0;
    for (let c = 0; c < 4; ++c) d = Math.max(d, Math.abs(x.data[i + c] - y.data[i + c]));
    if (d) ++differing;
    worst = Math.max(worst, d);
  }
  const share = (100 * differing) / (x.width * x.height);
  const ok = worst <= tolerance;
  if (!ok) ++bad;
  console.log(`${f}: max ${worst}, ${share.toFixed(2)} % of pixels differ${ok ? '' : '  <-- over the tolerance'}`);
}
process.exit(bad ? 1 : 0);
