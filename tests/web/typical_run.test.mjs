// SPDX-License-Identifier: GPL-3.0-or-later
// The page against mapedit-headless: the same keys save the same bytes and show the same
// screen, served from 127.0.0.1 and as the single file opened from disk.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  Esc, Right, Up, canvasIndices, choose, demoSnapshot, launchBrowser, openPage, root,
  runHeadless, screenDifference, serveSite, singleFile, site, tempFolder, type, waitForFile,
} from './support.mjs';

// Onto a stronghold of the demo map, take it, two cells right and up, drop it.
const Moves = Right.repeat(2);
const TypicalKeys = 'LE' + Moves + 'G' + Right.repeat(2) + Up.repeat(2) + 'D' + Esc + 'S';

let server, browser, folder, demo;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
  folder = tempFolder();
  demo = demoSnapshot(folder);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// The browser's stack switching is taken away: the page never needs it. With `fromDemo`, the
// snapshot is the one "Try the demo" gives.
const withoutStackSwitching = () => {
  delete WebAssembly.Suspending;
  delete WebAssembly.promising;
};

async function typicalRun(url, name, { fromDemo } = {}) {
  const downloads = path.join(folder, name);
  mkdirSync(downloads);
  const page = await openPage(browser, url, downloads, undefined, withoutStackSwitching);
  assert.equal(await page.evaluate(() => typeof WebAssembly.Suspending), 'undefined');
  if (fromDemo) {
    await page.click('#demo-go');
    await page.waitForFunction(() => window.mapeditHost.inputName === 'demo.sna');
  } else {
    await choose(page, demo);
  }
  assert.match(await page.$eval('#input', (p) => p.textContent),
    /^"L" reads demo\.sna \(49,179 bytes\), "S" offers demo-edited\.sna\.$/);
  await type(page, TypicalKeys);
  const saved = await waitForFile(path.join(downloads, 'demo-edited.sna'));
  const expected = runHeadless(demo, { keys: TypicalKeys });
  assert.ok(expected.output, 'mapedit-headless saved nothing');
  assert.ok(saved.equals(expected.output), 'the download differs from what mapedit-headless saves');
  assert.ok(!saved.equals(readFileSync(demo)), 'the download is the unedited snapshot');
  assert.equal(await page.$eval('#download-link', (link) => link.textContent),
    'Download demo-edited.sna');
  assert.deepEqual(page.problems, []);
  assert.deepEqual(page.foreign, [], 'the page asked for something not its own');
  await page.close();
}

test('the typical run downloads what mapedit-headless saves, under the edited name', async () => {
  await typicalRun(server.url, 'site');
});

test('a server that sends the program as application/octet-stream still gives the typical run',
  async (t) => {
    const untyped = await serveSite({ types: { '.wasm': 'application/octet-stream' } });
    t.after(() => untyped.close());
    await typicalRun(untyped.url, 'untyped');
  });

// One program for every browser: no second build, and nothing that suspends or unwinds it.
test('the site holds one program, with no ASYNCIFY or stack-switching glue', () => {
  assert.deepEqual(readdirSync(site).filter((name) => name.endsWith('.wasm')), ['mapedit.wasm']);
  for (const file of [path.join(site, 'mapedit.js'), path.join(site, 'mapedit-host.js'), singleFile]) {
    const text = readFileSync(file, 'utf8');
    for (const glue of ['Asyncify', 'handleSleep', 'Suspending', 'promising'])
      assert.ok(!text.includes(glue), path.basename(file) + ' holds ' + glue);
  }
});

test('the single HTML file opened from disk runs the typical run too, on the demo it holds', async () => {
  await typicalRun(pathToFileURL(singleFile).href, 'single', { fromDemo: true });
});

test('the canvas shows what mapedit-headless shows, repainting only what changed', async () => {
  const page = await openPage(browser, server.url);
  await choose(page, demo);
  const editKeys = 'LE' + Moves;
  await type(page, editKeys);
  const edit = runHeadless(demo, { keys: editKeys }).screen;
  assert.equal(screenDifference(await canvasIndices(page, edit.palette), edit.indices), '',
    'the edit screen');
  if (process.env.MAPEDIT_WEB_SCREENSHOT)
    await page.screenshot({ path: path.resolve(root, process.env.MAPEDIT_WEB_SCREENSHOT) });

  // One step of the cursor changes a few cells and the readout, not the screen.
  await page.evaluate(() => { window.mapeditHost.paintLog = []; });
  await type(page, Right);
  const painted = await page.evaluate(() => window.mapeditHost.paintLog);
  assert.ok(painted.length > 0, 'nothing was painted');
  const area = painted.reduce((sum, r) => sum + (r.right - r.left) * (r.bottom - r.top), 0);
  assert.ok(area < 640 * 480 / 8, `a cursor step painted ${area} pixels`);

  await type(page, 'Z');
  const zoom = runHeadless(demo, { keys: editKeys + Right + 'Z' }).screen;
  assert.equal(screenDifference(await canvasIndices(page, zoom.palette), zoom.indices), '',
    'the zoom view');
  await page.close();
});
