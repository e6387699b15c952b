// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests share: the site served on 127.0.0.1, a headless Chromium, the page's
// events, and the native programs that say what the page should do.
import { execFileSync, spawnSync } from 'node:child_process';
import { createReadStream, mkdtempSync, readFileSync, writeFileSync, existsSync, statSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const site = path.join(root, 'build-web/site');
export const singleFile = path.join(root, 'build-web/mapedit.html');
const bin = path.join(root, 'build/bin');
const browserPath = process.env.MAPEDIT_BROWSER || '/usr/bin/chromium';

// Key bytes as the native tests spell them.
export const Esc = '\x1b';
export const Up = '\x00H';
export const Right = '\x00M';

export function tempFolder() {
  return mkdtempSync(path.join(os.tmpdir(), 'mapedit-web-'));
}

// The demo snapshot, made by the native tool.
export function demoSnapshot(folder, name = 'demo.sna') {
  const file = path.join(folder, name);
  execFileSync(path.join(bin, 'mapedit-demo-snapshot'), [file]);
  return file;
}

// mapedit-headless with the given key bytes or event script, on a copy of `input` in a folder
// of its own (so that it saves under the edited name, as the page does), or on nothing at all
// (the default names, as the page before a snapshot is chosen). Its exit code, error lines,
// output snapshot and the indices of its screenshot.
export function runHeadless(input, { keys, events }) {
  const folder = tempFolder();
  const args = [];
  let output = path.join(folder, 'd2.sna');
  if (input) {
    const name = path.basename(input);
    writeFileSync(path.join(folder, name), readFileSync(input));
    args.push(name);
    output = path.join(folder, name.replace(/(\.[^.]*)?$/, '-edited$1'));
  }
  const script = path.join(folder, keys !== undefined ? 'keys' : 'events');
  writeFileSync(script, keys !== undefined ? Buffer.from(keys, 'latin1') : events);
  const shot = path.join(folder, 'screen.png');
  const run = spawnSync(path.join(bin, 'mapedit-headless'),
    [keys !== undefined ? '--keys' : '--events', script, '--screenshot', shot, ...args],
    { cwd: folder, encoding: 'latin1' });
  return {
    code: run.status,
    errors: run.stderr,
    output: existsSync(output) ? readFileSync(output) : null,
    screen: readIndexedPng(shot),
  };
}

// The headless screenshot: a 4-bit palette PNG whose pixel values are the colour indices.
export function readIndexedPng(file) {
  const bytes = readFileSync(file);
  let at = 8;
  let width = 0, height = 0, depth = 0;
  const data = [];
  let palette = null;
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      if (body[9] !== 3 || depth !== 4 || body[12] !== 0) throw new Error('not a 4-bit palette PNG');
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = Math.ceil(width * depth / 8);
  const indices = new Uint8Array(width * height);
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    unfilter(filter, row, previous);
    for (let x = 0; x < width; ++x) indices[y * width + x] = (row[x >> 1] >> (x & 1 ? 0 : 4)) & 15;
    previous = row;
  }
  return { width, height, indices, palette };
}

// PNG's row filters, with one byte a pixel step (a 4-bit image has less than a byte a pixel).
function unfilter(filter, row, previous) {
  for (let i = 0; i < row.length; ++i) {
    const left = i > 0 ? row[i - 1] : 0;
    const up = previous[i];
    const upLeft = i > 0 ? previous[i - 1] : 0;
    let add = 0;
    if (filter === 1) add = left;
    else if (filter === 2) add = up;
    else if (filter === 3) add = (left + up) >> 1;
    else if (filter === 4) {
      const p = left + up - upLeft;
      const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
      add = a <= b && a <= c ? left : b <= c ? up : upLeft;
    }
    row[i] = (row[i] + add) & 0xFF;
  }
}

// The site, served from 127.0.0.1 on a free port: at the root, or as a copy in each of
// `folders` ('one/'). `types` gives other types by file ending; `edit(folder, name, bytes)`, where
// given, gives the bytes to send of a file; `headers` go with every file.
export async function serveSite({ types: retyped = {}, folders = [''], edit, headers = {} } = {}) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
    '.txt': 'text/plain; charset=utf-8', ...retyped };
  const server = http.createServer((request, response) => {
    const asked = decodeURIComponent(new URL(request.url, 'http://localhost').pathname).slice(1);
    const folder = folders.find((f) => asked.startsWith(f));
    const name = folder === undefined ? '' : asked.slice(folder.length) || 'index.html';
    const file = path.join(site, name);
    if (!name || !file.startsWith(site + path.sep) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', ...headers });
    if (edit) response.end(edit(folder, name, readFileSync(file)));
    else createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    // At once, even with the browser's connections open; a second close does nothing.
    close: () => new Promise((resolve) => {
      server.close(() => resolve());
      server.closeAllConnections();
    }),
  };
}

// Debian's Chromium, driven by Playwright (which downloads no browser of its own).
export async function launchBrowser() {
  const args = ['--window-size=1600,1000'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: browserPath, headless: true, args });
}

const DefaultViewport = { width: 1600, height: 1000 };

// A browser context of its own (its own storage and service workers); `viewport` may also give
// deviceScaleFactor, hasTouch and isMobile, which a context fixes for all its pages.
export async function newContext(browser, viewport = {}) {
  const { width, height, ...device } = { ...DefaultViewport, ...viewport };
  return browser.newContext({ viewport: { width, height }, ...device });
}

// The Chrome DevTools Protocol, for what Playwright does not do itself.
export function cdpSession(page) {
  return page.context().newCDPSession(page);
}

// The page at `url`, running, with downloads going to `downloads`; every request that is not
// the page's own is recorded in `foreign`. Opened on a browser, the page has a context of its
// own, which goes with it; opened in a context, a viewport gives only its size.
// `prepare` runs in the page before any of its own scripts.
export async function openPage(target, url, downloads, viewport, prepare) {
  let page;
  if (typeof target.newContext === 'function') {
    const context = await newContext(target, viewport);
    page = await context.newPage();
    page.on('close', () => context.close().catch(() => {}));
  } else {
    page = await target.newPage();
    if (viewport) await page.setViewportSize({ width: viewport.width, height: viewport.height });
  }
  if (prepare) await page.addInitScript(prepare);
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.foreign = [];
  page.on('request', (request) => {
    const target = request.url();
    if (!target.startsWith(url.replace(/[^/]*$/, '')) && !target.startsWith('data:') &&
        !target.startsWith('blob:')) page.foreign.push(target);
  });
  page.problems = problems;
  if (downloads) {
    page.on('download', (download) => {
      download.saveAs(path.join(downloads, download.suggestedFilename()))
        .catch((failure) => problems.push('download: ' + failure.message));
    });
  }
  await page.goto(url);
  await page.waitForFunction(() => window.mapeditHost && window.mapeditHost.running);
  await settled(page);
  return page;
}

// Until the program waits for the page's next event with nothing queued: it has shown all of
// its screen.
export async function settled(page) {
  await page.waitForFunction(() => {
    const host = window.mapeditHost;
    if (document.documentElement.classList.contains('starting')) return false;
    return !host.running || (!host.waking && host.queue.length === 0);
  });
}

export async function choose(page, file) {
  await page.setInputFiles('#file', file);
  await page.waitForFunction((name) =>
    window.mapeditHost.inputName === name || document.getElementById('notice').textContent !== '',
  path.basename(file));
}

// Types key bytes as the keys that give them: a 0 and a scan code as the arrow key.
const ScanKeyNames = { 72: 'ArrowUp', 80: 'ArrowDown', 75: 'ArrowLeft', 77: 'ArrowRight' };
const NamedBytes = { 27: 'Escape', 13: 'Enter', 8: 'Backspace', 9: 'Tab' };
export async function type(page, bytes) {
  for (let i = 0; i < bytes.length; ++i) {
    const byte = bytes.charCodeAt(i);
    if (byte === 0) await page.keyboard.press(ScanKeyNames[bytes.charCodeAt(++i)]);
    else if (byte in NamedBytes) await page.keyboard.press(NamedBytes[byte]);
    else await page.keyboard.press(bytes[i]);
  }
  await settled(page);
}

// Page 0 as the canvas shows it, mapped back to colour indices through `palette` (RGB
// triples); -1 for a colour that is none of them.
export async function canvasIndices(page, palette) {
  const rgba = await page.evaluate(async () => {
    // The page shows what the program painted at the next animation frame.
    await new Promise((shown) => requestAnimationFrame(() => shown()));
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return Array.from(data);
  });
  const byColour = new Map();
  for (let i = 0; i < 16; ++i)
    byColour.set((palette[3 * i] << 16) | (palette[3 * i + 1] << 8) | palette[3 * i + 2], i);
  const indices = new Int8Array(rgba.length / 4);
  for (let i = 0; i < indices.length; ++i) {
    const colour = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
    indices[i] = byColour.has(colour) ? byColour.get(colour) : -1;
  }
  return indices;
}

// Where two screens differ, for a message: the count and the first pixel.
export function screenDifference(actual, expected, width = 640) {
  let count = 0, first = -1;
  for (let i = 0; i < expected.length; ++i)
    if (actual[i] !== expected[i]) {
      if (first < 0) first = i;
      ++count;
    }
  if (count === 0) return '';
  return `${count} pixels differ, the first at (${first % width}, ${Math.floor(first / width)}): ` +
    `${actual[first]} instead of ${expected[first]}`;
}

export async function waitForFile(file, timeout = 10000) {
  const end = Date.now() + timeout;
  // The browser may still be writing it: done once its size holds for a moment.
  let size = -1;
  while (Date.now() < end) {
    const now = existsSync(file) ? statSync(file).size : -1;
    if (now > 0 && now === size) return readFileSync(file);
    size = now;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`no download ${file}`);
}
