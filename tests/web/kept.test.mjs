// SPDX-License-Identifier: GPL-3.0-or-later
// What the page keeps, and what it lets go: its own files for a reload without a network, the
// chosen snapshot and its edits for a reload (asked about first while unsaved), and of the
// files chosen one after another only the last.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  Esc, Right, Up, cdpSession, choose, demoSnapshot, launchBrowser, newContext, openPage, runHeadless,
  serveSite, settled, tempFolder, type, waitForFile,
} from './support.mjs';

let browser, folder, demo;
before(async () => {
  browser = await launchBrowser();
  folder = tempFolder();
  demo = demoSnapshot(folder);
});
after(async () => {
  await browser?.close();
});

// A page in a browser context of its own (its own storage and service workers), with
// downloads going to a folder of its own; the context and `server` go when test `t` ends, passed
// or not.
async function freshPage(t, server, name) {
  const context = await newContext(browser);
  t.after(async () => {
    await server.close();
    await context.close().catch(() => {});
  });
  const url = server.url;
  const downloads = path.join(folder, name);
  mkdirSync(downloads);
  const page = await openPage(context, url, downloads);
  return { context, page, downloads };
}

async function reloaded(page) {
  await page.reload();
  await page.waitForFunction(() => window.mapeditHost && window.mapeditHost.running);
  await settled(page);
}

test('after a first load the page can be installed, and reloads and runs with the server gone', async (t) => {
  const server = await serveSite();
  const { context, page, downloads } = await freshPage(t, server, 'offline');
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
  });
  const session = await cdpSession(page);
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  // A context of its own is an incognito one, where nothing installs: all else must hold.
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
  await server.close();
  await reloaded(page);
  assert.equal(await page.evaluate(() => window.mapeditHost.screen), 0, 'the title screen');
  await choose(page, demo);
  const keys = 'LE' + Right.repeat(2) + 'G' + Right.repeat(2) + Up.repeat(2) + 'D' + Esc + 'S';
  await type(page, keys);
  const saved = await waitForFile(path.join(downloads, 'demo-edited.sna'));
  assert.ok(saved.equals(runHeadless(demo, { keys }).output));
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('two copies of the page on one origin keep their own files, and a new build of one drops ' +
     'only its own old ones', async (t) => {
  let rebuilt = false;
  const server = await serveSite({
    folders: ['one/', 'two/'],
    edit: (folder, name, bytes) => (rebuilt && folder === 'one/' && name === 'mapedit-sw.js'
      ? Buffer.from(bytes.toString().replace(/const Version = '[^']*'/, "const Version = 'rebuilt'"))
      : bytes),
  });
  const context = await newContext(browser);
  t.after(async () => {
    await server.close();
    await context.close().catch(() => {});
  });
  const controlled = (page) => page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
  });
  // Each cache by name, with the files it holds.
  const kept = (page) => page.evaluate(async () => Object.fromEntries(await Promise.all(
    (await caches.keys()).map(async (name) => [name, (await (await caches.open(name)).keys()).length]))));
  const one = await openPage(context, server.url + 'one/');
  await controlled(one);
  const two = await openPage(context, server.url + 'two/');
  await controlled(two);
  const before = await kept(one);
  const names = Object.keys(before);
  assert.equal(names.length, 2, names.join(', '));
  const [ones, twos] = ['one/', 'two/'].map((f) => names.find((n) => n.includes(server.url + f + ' ')));
  assert.ok(ones && twos && before[ones] > 0 && before[ones] === before[twos], JSON.stringify(before));

  rebuilt = true;
  await one.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing || registration.waiting;
    if (worker && worker.state !== 'activated') await new Promise((resolve) => worker.addEventListener('statechange', () => {
      if (worker.state === 'activated') resolve();
    }));
  });
  const after = await kept(one);
  const rebuiltName = ones.replace(/ [^ ]*$/, ' rebuilt');
  assert.deepEqual(Object.keys(after).sort(), [rebuiltName, twos].sort());
  assert.equal(after[twos], before[twos]);
  assert.deepEqual([...one.problems, ...two.problems], []);
});

test('a reload offers to go on with the edits, which then save as without the reload', async (t) => {
  const server = await serveSite();
  const { context, page, downloads } = await freshPage(t, server, 'kept');
  await choose(page, demo);
  const edits = 'LEF' + Right + 'U';
  await type(page, edits);
  await page.evaluate(() => window.mapeditHost.store.idle());
  // Unsaved edits: the browser asks before the page goes.
  const asked = [];
  page.on('dialog', (dialog) => {
    asked.push(dialog.type());
    dialog.accept();
  });
  await reloaded(page);
  assert.deepEqual(asked, ['beforeunload']);
  await page.waitForSelector('#resume:not([hidden])');
  assert.equal(await page.$eval('#resume-text', (p) => p.textContent),
    'Go on with demo.sna, 2 cells changed');
  await page.click('#resume-go');
  await settled(page);
  await type(page, 'S');
  const saved = await waitForFile(path.join(downloads, 'demo-edited.sna'));
  assert.ok(saved.equals(runHeadless(demo, { keys: edits + Esc + 'S' }).output));

  // Saved, the work reloads without asking; "Start fresh" forgets it.
  await reloaded(page);
  assert.deepEqual(asked, ['beforeunload']);
  await page.waitForSelector('#resume:not([hidden])');
  await page.click('#resume-fresh');
  await page.evaluate(() => window.mapeditHost.store.idle());
  await reloaded(page);
  assert.equal(await page.$eval('#resume', (p) => p.hidden), true);
  assert.equal(await page.evaluate(() => window.mapeditHost.inputName), '');
  assert.deepEqual(page.problems, []);
  await server.close();
  await context.close();
});

test('of files chosen one after another, only those within the held bytes stay in memory', async (t) => {
  const server = await serveSite();
  const { context, page } = await freshPage(t, server, 'memory');
  const session = await cdpSession(page);
  const heap = async () => {
    await page.evaluate(() => window.mapeditHost.store && window.mapeditHost.store.idle());
    await session.send('HeapProfiler.collectGarbage');
    const usage = await session.send('Runtime.getHeapUsage');
    return usage.usedSize + (usage.backingStorageSize || 0);
  };
  // As large as a file the editor reads (an SNA file that long is one still).
  const Size = await page.evaluate(() => window.mapeditHost.snapshotSizeCap);
  // The history could return to every one; room for two of them.
  await page.evaluate((bytes) => { window.mapeditHost.heldFileBytes = bytes; }, 2 * Size);
  let first = 0;
  for (let i = 0; i < 5; ++i) {
    const file = path.join(folder, `big${i}.sna`);
    writeFileSync(file, Buffer.alloc(Size, i + 1));
    await choose(page, file);
    await settled(page);
    if (i === 0) first = await heap();
  }
  const last = await heap();
  assert.deepEqual((await page.evaluate(() => window.mapeditHost.files.paths())).sort(),
    ['/chosen/4/big3.sna', '/chosen/5/big4.sna']);
  assert.ok(first > Size, `one file's ${first} bytes of heap do not hold it`);
  assert.ok(last - first < 2 * Size, `${first} bytes with one file, ${last} after five`);
  await server.close();
  await context.close();
});
