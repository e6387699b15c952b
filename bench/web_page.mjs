// SPDX-License-Identifier: GPL-3.0-or-later
// The page's figures in headless Chromium, beside what they are measured against in the same
// run: the first drawn frame after navigation against a page with an empty 640 x 480 canvas
// (the floor), and the cost of an arrow key in the edit screen (the key event until the
// program waits again) against BM_ArrowKeyFrame of the native mapedit-bench; and the bytes a
// first visit transfers, the service worker's with the page's, against those the page runs.
//   node bench/web_page.mjs MAPEDIT_BENCH DEMO_SNAPSHOT
// MAPEDIT_BENCH_RUNS sets the page loads of each kind (11), MAPEDIT_BENCH_KEYS the arrow keys a
// batch (400; the median of 11 batches after 5 that warm up).
import { execFileSync } from 'node:child_process';
import { statSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { launchBrowser, serveSite, settled, site } from '../tests/web/support.mjs';

const [nativeBench, demo] = process.argv.slice(2);
const runs = Number(process.env.MAPEDIT_BENCH_RUNS || 11);
const keys = Number(process.env.MAPEDIT_BENCH_KEYS || 400);
const WarmBatches = 5;
const MeasuredBatches = 11;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The floor: the same browser showing nothing but an empty canvas, served beside the page.
const Floor = 'bench-floor.html';
writeFileSync(path.join(site, Floor), '<!doctype html>\n<html><head><meta charset="utf-8">' +
  '<title>floor</title></head><body style="margin:0;background:#000">' +
  '<canvas width="640" height="480"></canvas></body></html>\n');

// Milliseconds from the start of navigation to the frame after `shown` happened: for the page
// its first putImageData, for the floor the load of the document.
function watchFirstFrame(byPaint) {
  window.firstFrame = new Promise((resolve) => {
    const frame = () => requestAnimationFrame(() => resolve(performance.now()));
    if (!byPaint) {
      addEventListener('load', frame, { once: true });
      return;
    }
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      CanvasRenderingContext2D.prototype.putImageData = put;
      put.apply(this, args);
      frame();
    };
  });
}

async function firstFrame(browser, url, byPaint) {
  // A context of its own for every load: nothing cached, no service worker, a first visit.
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.addInitScript(watchFirstFrame, byPaint);
  await page.goto(url);
  const ms = await page.evaluate(() => window.firstFrame);
  await context.close();
  return ms;
}

// One batch of arrow keys, Right and Left in turn: the mean milliseconds of each from the key
// event reaching the page (a listener that comes first) to the program's return to the page,
// and from before the event is made to after it. The program runs within the key's handler.
async function arrowKeys(page) {
  return page.evaluate((count) => {
    const host = window.mapeditHost;
    const runOn = host.runOn;
    let arrived = 0;
    let fromEvent = 0;
    const mark = () => { arrived = performance.now(); };
    addEventListener('keydown', mark, { capture: true });
    // Only the runs a key brings: the page may run the program for more than keys.
    host.runOn = function (step) {
      runOn.call(this, step);
      if (arrived !== 0) fromEvent += performance.now() - arrived;
      arrived = 0;
    };
    let whole = 0;
    for (let i = 0; i < count; ++i) {
      const start = performance.now();
      dispatchEvent(new KeyboardEvent('keydown', { key: i % 2 ? 'ArrowLeft' : 'ArrowRight' }));
      whole += performance.now() - start;
    }
    removeEventListener('keydown', mark, { capture: true });
    host.runOn = runOn;
    return { fromEvent: fromEvent / count, whole: whole / count };
  }, keys);
}

// A first visit in a context of its own, served by a server that counts what it sends: the
// page's own files, then what the service worker fetches to keep, once it is ready. `headers`
// go with every file: none, or the caching a static host gives (GitHub Pages: ten minutes).
async function firstVisit(browser, headers) {
  const sent = new Map();
  const counting = await serveSite({
    headers,
    edit: (folder, name, bytes) => {
      sent.set(name, (sent.get(name) || 0) + bytes.length);
      return bytes;
    },
  });
  const context = await browser.newContext();
  const page = await context.newPage();
  const asked = new Set();
  page.on('request', (request) => asked.add(new URL(request.url()).pathname.slice(1) || 'index.html'));
  await page.goto(counting.url);
  await page.waitForFunction(() => window.mapeditHost && window.mapeditHost.running);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(500);
  await context.close();
  await counting.close();
  const total = [...sent.values()].reduce((sum, bytes) => sum + bytes, 0);
  const pageBytes = [...asked].filter((name) => sent.has(name) && name !== 'mapedit-sw.js')
    .reduce((sum, name) => sum + statSync(path.join(site, name)).size, 0);
  return { total, pageBytes };
}

const server = await serveSite();
const browser = await launchBrowser();
try {
  const page = [], floor = [];
  for (let i = 0; i < runs; ++i) {
    floor.push(await firstFrame(browser, server.url + Floor, false));
    page.push(await firstFrame(browser, server.url, true));
  }
  const [p, f] = [median(page), median(floor)];
  console.log(`first frame: page ${p.toFixed(1)} ms / empty canvas ${f.toFixed(1)} ms = ${(p / f).toFixed(2)}`);

  for (const [what, headers] of [['no caching', {}], ['max-age=600', { 'Cache-Control': 'max-age=600' }]]) {
    const visit = await firstVisit(browser, headers);
    console.log(`first visit (${what}): ${visit.total} bytes sent / ${visit.pageBytes} bytes the ` +
      `page runs = ${(visit.total / visit.pageBytes).toFixed(2)}`);
  }

  const tab = await (await browser.newContext()).newPage();
  await tab.goto(server.url);
  await tab.waitForFunction(() => window.mapeditHost && window.mapeditHost.running);
  await settled(tab);
  await tab.setInputFiles('#file', demo);
  await tab.waitForFunction(() => window.mapeditHost.inputName !== '');
  await tab.keyboard.press('l');
  await tab.keyboard.press('e');
  await settled(tab);
  // V8 runs WebAssembly first as its quick baseline compile gives it and optimises the hot
  // functions later, as the native benchmark runs warm: the first batches only warm up.
  const batches = [];
  for (let i = 0; i < WarmBatches + MeasuredBatches; ++i) batches.push(await arrowKeys(tab));
  const warm = batches.slice(WarmBatches);
  const web = median(warm.map((batch) => batch.fromEvent));
  const whole = median(warm.map((batch) => batch.whole));
  console.log(`arrow key, first ${keys} keys of the page: ${(batches[0].fromEvent * 1000).toFixed(1)} µs`);
  console.log(`arrow key with the making and sending of the event: ${(whole * 1000).toFixed(1)} µs`);
  // Prints nothing on its standard output when it has no such benchmark.
  const report = execFileSync(nativeBench, ['--benchmark_filter=^BM_ArrowKeyFrame$',
    '--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true', '--benchmark_format=json'],
  { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'dummy' } });
  const native = report.trim() === '' ? null
    : JSON.parse(report).benchmarks.find((b) => b.aggregate_name === 'median');
  if (!native) {
    console.log(`arrow key: page ${(web * 1000).toFixed(1)} µs; this mapedit-bench has no BM_ArrowKeyFrame`);
  } else {
    const scale = { ns: 1e-3, us: 1, ms: 1e3 }[native.time_unit];
    const nativeUs = native.cpu_time * scale;
    console.log(`arrow key: page ${(web * 1000).toFixed(1)} µs / BM_ArrowKeyFrame ${nativeUs.toFixed(1)} µs = ` +
      `${(web * 1000 / nativeUs).toFixed(2)}`);
  }
} finally {
  await browser.close();
  await server.close();
}
