// SPDX-License-Identifier: GPL-3.0-or-later
// A load taken back by Ctrl+Z returns to the earlier file whole on the page: its bytes are held
// for a save, and the work the page remembers for a reload follows the file the history is on.
import assert from 'node:assert/strict';
import { mkdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  Esc, Right, canvasIndices, demoSnapshot, launchBrowser, newContext, openPage, runHeadless,
  screenDifference, serveSite, settled, tempFolder, type, waitForFile,
} from './support.mjs';

let browser, folder, demo, second;
before(async () => {
  browser = await launchBrowser();
  folder = tempFolder();
  demo = demoSnapshot(folder);
  // Another snapshot, whose map differs from the demo's almost everywhere.
  second = path.join(folder, 'second.sna');
  writeFileSync(second, runHeadless(demo, { keys: 'LE' + 'F'.repeat(300) + Esc + 'S' }).output);
});
after(async () => {
  await browser?.close();
});

async function freshPage(t, name) {
  const server = await serveSite();
  const context = await newContext(browser);
  t.after(async () => {
    await server.close();
    await context.close().catch(() => {});
  });
  const downloads = path.join(folder, name);
  mkdirSync(downloads);
  return { downloads, page: await openPage(context, server.url, downloads) };
}

// A choice the program has answered, even of a name chosen before.
async function choose(page, file) {
  const before = await page.evaluate(() => window.mapeditHost.choices);
  await page.setInputFiles('#file', file);
  await page.waitForFunction((n) => window.mapeditHost.choices > n, before);
  await settled(page);
}

async function control(page, letter) {
  await page.keyboard.down('Control');
  await page.keyboard.press('Key' + letter);
  await page.keyboard.up('Control');
  await settled(page);
}

// Ctrl+Shift+letter, as Tiled's redo (Ctrl+Shift+Z) is typed.
async function controlShift(page, letter) {
  await page.keyboard.down('Control');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Key' + letter);
  await page.keyboard.up('Shift');
  await page.keyboard.up('Control');
  await settled(page);
}

async function reloaded(page) {
  page.removeAllListeners('dialog');
  page.on('dialog', (dialog) => dialog.accept());
  await page.reload();
  await page.waitForFunction(() => window.mapeditHost && window.mapeditHost.running);
  await settled(page);
}

const idle = (page) => page.evaluate(() => window.mapeditHost.store && window.mapeditHost.store.idle());
const heldNames = async (page) =>
  (await page.evaluate(() => window.mapeditHost.files.paths())).map((p) => path.basename(p)).sort();
async function showsHeadless(page, expected, what) {
  assert.equal(screenDifference(await canvasIndices(page, expected.palette), expected.indices), '', what);
}
async function offer(page) {
  await page.waitForSelector('#resume:not([hidden])');
  return page.$eval('#resume-text', (p) => p.textContent);
}

// Two cells changed on the demo's map, then the second file chosen twice: the question about
// the edits, and the load that drops them.
const Edits = 'text LEF\nkey right\ntext U\n';
const Down = '\x00P';
const overEdits = () => Edits + `open ${second}\nopen ${second}\n`;

test('Ctrl+Z after a load returns to the earlier file, which saves, is remembered and goes on; ' +
     'Ctrl+Y loads the later one again', async (t) => {
  const { page, downloads } = await freshPage(t, 'back');
  await choose(page, demo);
  await type(page, 'LEF' + Right + 'U');
  await choose(page, second);
  await choose(page, second);
  assert.deepEqual(await heldNames(page), ['demo.sna', 'second.sna'], 'the history can return to both');

  await control(page, 'Z');
  await showsHeadless(page, runHeadless(demo, { events: overEdits() + 'key ctrl+z\n' }).screen,
    'back on the demo, with its edits');
  await idle(page);
  assert.equal(await page.evaluate(() => window.mapeditHost.unsaved), true);
  await control(page, 'Y');
  await showsHeadless(page, runHeadless(demo, { events: overEdits() + 'key ctrl+z ctrl+y\n' }).screen,
    'the second file again');
  await control(page, 'Z');
  // Ctrl+Shift+Z redoes as Ctrl+Y does.
  await controlShift(page, 'Z');
  await showsHeadless(page, runHeadless(demo, { events: overEdits() + 'key ctrl+z ctrl+y ctrl+z ctrl+y\n' }).screen,
    'the second file again, by Ctrl+Shift+Z');
  await control(page, 'Z');

  await type(page, Esc + 'S');
  const events = overEdits() + 'key ctrl+z ctrl+y ctrl+z ctrl+y ctrl+z esc\ntext S\n';
  const expected = runHeadless(demo, { events });
  assert.equal(expected.code, 0, expected.errors);
  const download = path.join(downloads, 'demo-edited.sna');
  assert.ok((await waitForFile(download)).equals(expected.output), 'the save after the undo');
  rmSync(download);

  // A third cell (the cursor is where the load left it), unsaved, is what a reload goes on with.
  await type(page, 'E' + Down + 'F');
  await idle(page);
  await reloaded(page);
  assert.equal(await offer(page), 'Go on with demo.sna, 3 cells changed');
  await page.click('#resume-go');
  await settled(page);
  await type(page, 'S');
  const more = runHeadless(demo, { events: events + 'text E\nkey down\ntext F\nkey esc\ntext S\n' });
  assert.ok((await waitForFile(download)).equals(more.output), 'the save after going on');
  assert.deepEqual(page.problems, []);
});

test('an undo to a file the page has let go of says so, and the save fails with the edits kept',
  async (t) => {
    const { page } = await freshPage(t, 'let-go');
    // Room for one file of the two.
    await page.evaluate((bytes) => { window.mapeditHost.heldFileBytes = bytes; }, statSync(demo).size);
    await choose(page, demo);
    await type(page, 'LEF' + Right + 'U');
    await choose(page, second);
    await choose(page, second);
    assert.deepEqual(await heldNames(page), ['second.sna']);
    await control(page, 'Z');
    assert.match(await page.$eval('#notice', (p) => p.textContent),
      /^The page no longer holds demo\.sna.*"S" cannot save it and a reload would lose its edits/);
    await type(page, Esc + 'S');
    assert.equal(await page.evaluate(() => window.mapeditHost.running), true);
    assert.equal(await page.$eval('#download', (p) => p.hidden), true, 'nothing saved');
    assert.equal(await page.evaluate(() => window.mapeditHost.unsaved), true, 'the edits are kept');
    // Forward again, the page keeps the second file's work as before.
    await type(page, ' E');
    await control(page, 'Y');
    assert.equal(await page.$eval('#notice', (p) => p.textContent), '', 'the notice goes with the file');
    await idle(page);
    await reloaded(page);
    assert.equal(await offer(page), 'Go on with second.sna, 0 cells changed');
    assert.deepEqual(page.problems, []);
  });
