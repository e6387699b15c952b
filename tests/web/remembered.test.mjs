// SPDX-License-Identifier: GPL-3.0-or-later
// The work the page remembers belongs to the file it was made from: a choice the editor holds
// back changes nothing kept, a second tab keeps nothing over the first's, and what the page
// cannot keep or read back, or a file too large to be a snapshot, is said on the page.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  Esc, Right, choose, demoSnapshot, launchBrowser, newContext, openPage, runHeadless, serveSite,
  settled, tempFolder, type, waitForFile,
} from './support.mjs';

let browser, folder, demo, second;
// Two cells changed on the demo's map.
const Edits = 'LEF' + Right + 'U';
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

// A browser context of its own (its own storage) with the site served for it; both go when
// test `t` ends.
async function freshContext(t, name) {
  const server = await serveSite();
  const context = await newContext(browser);
  t.after(async () => {
    await server.close();
    await context.close().catch(() => {});
  });
  const downloads = path.join(folder, name);
  mkdirSync(downloads);
  return { context, downloads, open: (viewport, prepare) =>
    openPage(context, server.url, downloads, viewport, prepare) };
}

async function reloaded(page) {
  page.removeAllListeners('dialog');
  page.on('dialog', (dialog) => dialog.accept());
  await page.reload();
  await page.waitForFunction(() => window.mapeditHost && window.mapeditHost.running);
  await settled(page);
}

async function offer(page) {
  await page.waitForSelector('#resume:not([hidden])');
  return page.$eval('#resume-text', (p) => p.textContent);
}

const idle = (page) => page.evaluate(() => window.mapeditHost.store && window.mapeditHost.store.idle());

test('a second file held back by the question keeps the first file\'s work, which goes on and saves as without it', async (t) => {
  const { open, downloads } = await freshContext(t, 'held-back');
  const page = await open();
  await choose(page, demo);
  await type(page, Edits);
  await choose(page, second);
  await settled(page);
  await idle(page);
  // The page lets the second file go, as the editor did.
  assert.deepEqual((await page.evaluate(() => window.mapeditHost.files.paths())).map((p) => path.basename(p)),
    ['demo.sna']);
  assert.equal(await page.evaluate(() => window.mapeditHost.unsaved), true);

  await reloaded(page);
  assert.equal(await offer(page), 'Go on with demo.sna, 2 cells changed');
  await page.click('#resume-go');
  await settled(page);
  await type(page, 'S');
  const saved = await waitForFile(path.join(downloads, 'demo-edited.sna'));
  assert.ok(saved.equals(runHeadless(demo, { keys: Edits + Esc + 'S' }).output));

  // Asked again, the second file is taken, and it is what a reload offers, unchanged.
  await type(page, 'E');
  await choose(page, second);
  await settled(page);
  await idle(page);
  await reloaded(page);
  assert.equal(await offer(page), 'Go on with second.sna, 0 cells changed');
  assert.deepEqual(page.problems, []);
});

test('after "Q", "Start again" offers the work kept', async (t) => {
  const { open } = await freshContext(t, 'again');
  const page = await open();
  await choose(page, demo);
  await type(page, Edits + Esc + 'Q');
  await page.waitForSelector('#ended:not([hidden])');
  await page.click('#again');
  assert.equal(await offer(page), 'Go on with demo.sna, 2 cells changed');
  assert.deepEqual(page.problems, []);
});

test('a second tab says that the first holds the work, and keeps none over it', async (t) => {
  const { open } = await freshContext(t, 'tabs');
  const first = await open();
  await choose(first, demo);
  await type(first, Edits);
  const other = await open();
  await other.waitForSelector('#keeping:not([hidden])');
  assert.match(await other.$eval('#keeping', (p) => p.textContent), /^Another tab holds this page's work/);
  await choose(other, second);
  await type(other, 'LEFFF');
  assert.equal(await other.evaluate(() => window.mapeditHost.store), null);
  await idle(first);
  await reloaded(first);
  assert.equal(await offer(first), 'Go on with demo.sna, 2 cells changed');
  assert.equal(await first.$eval('#keeping', (p) => p.hidden), true);
  assert.deepEqual([...first.problems, ...other.problems], []);
});

test('a failed write of the work is shown beside the picture', async (t) => {
  const { open } = await freshContext(t, 'full');
  for (const viewport of [{ width: 390, height: 844 }, { width: 1024, height: 768 }]) {
    const page = await open(viewport, () => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The store is full', 'QuotaExceededError');
      };
    });
    await choose(page, demo);
    await type(page, Edits);
    await idle(page);
    const line = await page.waitForSelector('#keeping:not([hidden])');
    assert.match(await line.evaluate((p) => p.textContent), /could not keep the work.*QuotaExceededError/);
    const [box, canvas] = [await line.boundingBox(), await (await page.$('#screen')).boundingBox()];
    const apart = box.x >= canvas.x + canvas.width || box.y >= canvas.y + canvas.height ||
      box.x + box.width <= canvas.x || box.y + box.height <= canvas.y;
    assert.ok(apart, `the line ${JSON.stringify(box)} lies over the picture ${JSON.stringify(canvas)}`);
    assert.deepEqual(page.problems, []);
    await page.close();
  }
});

// What another page, or damage, may leave in the store: [what, the snapshot entry, the work
// entry], bytes given as {bytes: length}.
const Damaged = [
  ['a name that is no string', { name: 7, bytes: { bytes: 49179 } }, undefined],
  ['a name with a folder', { name: '../demo.sna', bytes: { bytes: 49179 } }, undefined],
  ['bytes that are text', { name: 'demo.sna', bytes: 'abc' }, undefined],
  ['bytes larger than any snapshot', { name: 'demo.sna', bytes: { bytes: 5 << 20 } }, undefined],
  ['a block of the wrong size', { name: 'demo.sna', bytes: { bytes: 49179 } },
    { name: 'demo.sna', block: { bytes: 10 }, cells: 1, saved: false }],
  ['a count that is no number', { name: 'demo.sna', bytes: { bytes: 49179 } },
    { name: 'demo.sna', block: { bytes: 9219 }, cells: '2', saved: false }],
  ['work without a snapshot', undefined, { name: 'demo.sna', block: { bytes: 9219 }, cells: 1, saved: true }],
  ['an entry that is no record', null, undefined],
];

test('entries the page cannot read are dropped with a notice', async (t) => {
  const { open } = await freshContext(t, 'damaged');
  const page = await open();
  for (const [what, snapshot, work] of Damaged) {
    await page.evaluate(async (entries) => {
      const made = (value) => (value && typeof value === 'object' && 'bytes' in value &&
        typeof value.bytes === 'number' ? new Uint8Array(value.bytes) : value);
      await window.mapeditHost.store.idle();
      const db = await new Promise((resolve, reject) => {
        const opening = indexedDB.open('mapedit', 1);
        opening.onsuccess = () => resolve(opening.result);
        opening.onerror = () => reject(opening.error);
      });
      await new Promise((resolve, reject) => {
        const t = db.transaction('session', 'readwrite');
        const store = t.objectStore('session');
        store.clear();
        for (const [key, entry] of Object.entries(entries)) {
          if (entry === undefined) continue;
          const value = entry && typeof entry === 'object' ? Object.fromEntries(
            Object.entries(entry).map(([field, v]) => [field, made(v)])) : entry;
          store.put(value, key);
        }
        t.oncomplete = resolve;
        t.onerror = () => reject(t.error);
      });
      db.close();
    }, { snapshot, work });
    await reloaded(page);
    await page.waitForFunction(() => document.getElementById('notice').textContent !== '');
    assert.equal(await page.$eval('#notice', (p) => p.textContent),
      'The page dropped the work it had kept, which it could not read.', what);
    assert.equal(await page.$eval('#resume', (p) => p.hidden), true, what);
    await idle(page);
    assert.equal(await page.evaluate(() => window.mapeditHost.store.read({ mostBytes: 4 << 20, blockSize: 9219 })),
      null, what);
    assert.deepEqual(page.problems, [], what);
  }
});

test('a file larger than the editor reads is refused before it is held or kept', async (t) => {
  const { open } = await freshContext(t, 'large');
  const page = await open();
  const large = path.join(folder, 'large.sna');
  writeFileSync(large, Buffer.alloc(5 << 20, 1));
  await choose(page, large);
  assert.match(await page.$eval('#notice', (p) => p.textContent),
    /^large\.sna is 5,242,880 bytes: larger than any snapshot mapedit reads \(4,194,304 bytes\)/);
  assert.deepEqual(await page.evaluate(() => window.mapeditHost.files.paths()), []);
  assert.equal(await page.evaluate(() => window.mapeditHost.inputName), '');
  await idle(page);
  await reloaded(page);
  assert.equal(await page.$eval('#resume', (p) => p.hidden), true);
  assert.deepEqual(page.problems, []);
});
