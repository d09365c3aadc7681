// What the browser tests share: the built site's folder and Debian's
// Chromium (found on PATH, never a downloaded one) launched headless.
import { accessSync, constants, existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '..', '..');
export const site = process.env.LATCHKEY_WEB_SITE || path.join(repo, 'build', 'web', 'site');

export function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const file = path.join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch (e) { /* not here */ }
    }
  }
  return null;
}

function options() {
  const executablePath = findOnPath(['chromium', 'chromium-browser']);
  if (!executablePath) throw new Error('no chromium on PATH');
  return {
    executablePath,
    headless: true,
    timeout: 30_000,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  };
}

export function launchChromium() {
  return chromium.launch(options());
}

// A browser with a profile of its own (in userDataDir) and its one context:
// not incognito, as a page must be for Chromium to call it installable.
export function launchProfile(userDataDir, contextOptions) {
  return chromium.launchPersistentContext(userDataDir, { ...options(), ...contextOptions });
}

// Every file the site serves, as the build lists them: not the compressed
// copies nor the build's stamps.
export function siteFiles(root = site) {
  const out = [];
  const walk = (dir) => {
    for (const e of readdirSync(dir, { withFileTypes: true })) {
      if (e.name.startsWith('.')) continue;
      const file = path.join(dir, e.name);
      if (e.isDirectory()) walk(file);
      else if (!/\.(gz|br|stamp|tmp)$/.test(e.name)) out.push(path.relative(root, file).split(path.sep).join('/'));
    }
  };
  walk(root);
  return out.sort();
}

// The art's JSON symbol files, as package.json lists them, where the site
// has the art's binary copy (the page reads the copy instead); else none.
export function artJsonBesideCopy(root = site) {
  const art = path.join(root, 'assets', 'art');
  if (!existsSync(path.join(art, 'package.bin'))) return [];
  return JSON.parse(readFileSync(path.join(art, 'package.json'), 'utf8')).files.map((f) => `assets/art/${f}`).sort();
}
const artJson = new Set(artJsonBesideCopy());

// The files the service worker keeps only once a page has asked for them,
// not on install: the walkthrough pages' pictures, the art's JSON beside
// its binary copy, and the web app's screenshots (for the install dialog).
export const walkthroughPicture = (file) => file.startsWith('assets/walkthrough/') && /\.(png|jpe?g|webp|gif)$/i.test(file);
export const appScreenshot = (file) => /^screenshots\/[^/]+\.png$/.test(file);
export const onDemand = (file) => walkthroughPicture(file) || artJson.has(file) || appScreenshot(file);
