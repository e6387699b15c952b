// SPDX-License-Identifier: GPL-3.0-or-later
// A phone: the touch bar gives each screen's keys, a tap on the map is a left click and a long
// press a right click, and the help shows the screen in front. The download equals
// mapedit-headless's for the same keys and events.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  cdpSession, choose, demoSnapshot, launchBrowser, openPage, runHeadless, serveSite, settled, tempFolder,
  waitForFile,
} from './support.mjs';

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

// The middle of a map cell (1-based, as the editor counts) in screen pixels.
const cell = (x, y) => [(x - 1) * 5 + 2, (y - 1) * 5 + 2];

test('taps and long presses edit, take, drop, undo and save as the keys and mouse do', async () => {
  const downloads = path.join(folder, 'touch');
  mkdirSync(downloads);
  const page = await openPage(browser, server.url, downloads,
    { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  await choose(page, demo);

  // What the page shows: the screen in front's group of the touch bar and section of the help.
  const shown = () => page.evaluate(() => {
    const visible = (selector) => [...document.querySelectorAll(selector)]
      .filter((e) => e.offsetParent !== null).map((e) => e.dataset.screen);
    return { bar: visible('#touchbar .keys'), help: visible('#help [data-screen]') };
  });
  const tapKey = async (group, label) => {
    const buttons = await page.$$(`#touchbar .keys[data-screen="${group}"] button`);
    for (const button of buttons)
      if ((await button.evaluate((b) => b.getAttribute('aria-label') || b.firstChild.textContent)) === label) {
        await button.tap();
        await settled(page);
        return;
      }
    throw new Error(`no ${label} key on screen ${group}`);
  };
  const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
  const at = ([x, y]) => [box.left + (x + 0.5) * box.width / 640, box.top + (y + 0.5) * box.height / 480];
  const session = await cdpSession(page);
  const longPress = async (point) => {
    const [x, y] = at(point);
    await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await new Promise((resolve) => setTimeout(resolve, 700));
    await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await settled(page);
  };

  assert.deepEqual(await shown(), { bar: ['0'], help: ['0'] });
  // Each screen's keys on the bar, in their places; the help names the painting keys and
  // gestures too.
  assert.deepEqual(await page.$$eval('#touchbar .keys', (groups) => groups.map((group) =>
    [...group.querySelectorAll('button')].map((b) => b.dataset.bytes).join(' '))), [
    '90 69 76 83 81', '27',
    '0,72 0,80 0,75 0,77 67 85 70 89 76 74 73 69 65 82 49 50 51 52 87 79 84 78 71 68 90 26 25 27',
    '0,72 0,80 27',
  ]);
  assert.match(await page.$eval('#help [data-screen="2"]', (h) => h.textContent),
    /Backspace drops the brush[^]*Ctrl\+V pastes[^]*Shift\+drag fills/);
  await tapKey(0, 'L');
  await tapKey(0, 'E');
  assert.deepEqual(await shown(), { bar: ['2'], help: ['2'] });
  await page.touchscreen.tap(...at(cell(12, 90)));
  await settled(page);
  await tapKey(2, 'F');
  await tapKey(2, 'Right');
  await tapKey(2, 'U');
  await tapKey(2, '↶');
  await longPress(cell(7, 95));
  await longPress(cell(9, 93));
  await tapKey(2, 'Z');
  assert.deepEqual(await shown(), { bar: ['3'], help: ['3'] });
  await tapKey(3, '▼');
  await tapKey(3, 'Esc');
  await tapKey(2, 'Esc');
  await tapKey(0, 'S');
  assert.match(await page.$eval('#help', (h) => h.textContent.replace(/\s+/g, ' ')),
    /play-test needs the desktop version/);
  assert.equal(await page.evaluate(() => window.scrollY + document.documentElement.scrollTop), 0);

  const [cx, cy] = cell(12, 90), [gx, gy] = cell(7, 95), [dx, dy] = cell(9, 93);
  const edits = `text LE\nclick left ${cx} ${cy}\ntext F\nkey right\ntext U\nkey ctrl+z\n`;
  const events = edits + `click right ${gx} ${gy}\nclick right ${dx} ${dy}\ntext Z\nkey down\n` +
    'key esc\nkey esc\ntext S\n';
  const expected = runHeadless(demo, { events });
  const saved = await waitForFile(path.join(downloads, 'demo-edited.sna'));
  assert.ok(saved.equals(expected.output), 'the download differs from what headless saves');
  // The long presses took and dropped: without them the save differs.
  const untaken = runHeadless(demo, { events: edits + 'key esc\ntext S\n' });
  assert.ok(!saved.equals(untaken.output), 'the long presses did nothing');
  assert.deepEqual(page.problems, []);
  await page.close();
});
