// The stage's picture as the browser tests read it and compare it: the
// canvas sampled at each stage pixel's centre, and how far that is from
// cairo's picture of the same screen.
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const STAGE_W = 800, STAGE_H = 480;

// In the page (passed to evaluate, so it stands alone): the canvas's pixels
// at the centre of each stage pixel, RGB, base64.
export function canvasPixelsInPage([W, H]) {
  const c = document.getElementById('stage');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const out = new Uint8Array(W * H * 3);
  for (let y = 0; y < H; y++) {
    const py = Math.min(c.height - 1, Math.floor((y + 0.5) * c.height / H));
    for (let x = 0; x < W; x++) {
      const px = Math.min(c.width - 1, Math.floor((x + 0.5) * c.width / W));
      const i = (py * c.width + px) * 4, o = (y * W + x) * 3;
      out[o] = d[i];
      out[o + 1] = d[i + 1];
      out[o + 2] = d[i + 2];
    }
  }
  let s = '';
  for (let k = 0; k < out.length; k += 0x8000) s += String.fromCharCode.apply(null, out.subarray(k, k + 0x8000));
  return btoa(s);
}

// The colour at a stage point.
export function at(img, sx, sy) {
  const x = Math.min(STAGE_W - 1, Math.max(0, Math.floor(sx)));
  const y = Math.min(STAGE_H - 1, Math.max(0, Math.floor(sy)));
  const i = (y * STAGE_W + x) * 3;
  return [img[i], img[i + 1], img[i + 2]];
}

export const far = (a, b, tol) => a.some((v, k) => Math.abs(v - b[k]) > tol);

// How far the canvas is from cairo's picture of the same screen: the share of
// sampled pixels that differ by more than a small tolerance, and the share
// of 8 x 8 blocks whose mean colours differ. Edges and glyphs are
// antialiased and placed a little differently (the pixel share allows for
// that); a wrong colour, gradient, position or scale shows in the blocks.
export function mismatch(img, ref) {
  let bad = 0, n = 0;
  for (let y = 0; y < STAGE_H; y += 2) {
    for (let x = 0; x < STAGE_W; x += 2) {
      const i = (y * ref.width + x) * 4;
      n++;
      if (far(at(img, x, y), [ref.data[i], ref.data[i + 1], ref.data[i + 2]], 40)) bad++;
    }
  }
  let badBlocks = 0, blocks = 0;
  for (let by = 0; by < STAGE_H; by += 8) {
    for (let bx = 0; bx < STAGE_W; bx += 8) {
      const a = [0, 0, 0], b = [0, 0, 0];
      for (let y = by; y < by + 8; y++) {
        for (let x = bx; x < bx + 8; x++) {
          const c = at(img, x, y), i = (y * ref.width + x) * 4;
          for (let k = 0; k < 3; k++) { a[k] += c[k] / 64; b[k] += ref.data[i + k] / 64; }
        }
      }
      blocks++;
      if (far(a, b, 16)) badBlocks++;
    }
  }
  return { pixels: bad / n, blocks: badBlocks / blocks };
}

// cairo's pictures of the screens tests/web/screens.lks reaches, drawn by the
// native binary from the site's own art, in a new temporary folder.
export function drawReferences(bin, site, script) {
  const refs = mkdtempSync(path.join(os.tmpdir(), 'latchkey-web-refs-'));
  execFileSync(bin, ['--art', path.join(site, 'assets', 'art'), '--config', path.join(site, 'assets', 'config.json'),
                     'run-script', '--screenshots', refs, script],
               { timeout: 60_000, stdio: ['ignore', 'ignore', 'inherit'] });
  return refs;
}
