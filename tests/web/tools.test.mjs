// SPDX-License-Identifier: GPL-3.0-or-later
// The tool panel, touch painting and zoom, the demo for a first visit, the page's own keys,
// and axe-core's checks at the screens the page is used on.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  canvasIndices, cdpSession, demoSnapshot, launchBrowser, openPage, runHeadless, screenDifference, serveSite,
  settled, tempFolder, type, waitForFile,
} from './support.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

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

const Phone = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// The middle of a map cell (1-based, as the editor counts) in screen pixels.
const cell = (x, y) => [(x - 1) * 5 + 2, (y - 1) * 5 + 2];
// The forest line of the legend.
const Forest = [380, 45];

// A screen pixel as a point of the page, through the picture's box as it is now (zoomed or not).
async function pagePoint(page, [x, y]) {
  const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
  return { x: box.left + (x + 0.5) * box.width / 640, y: box.top + (y + 0.5) * box.height / 480 };
}

// A finger from one screen pixel to another, in steps, as a real drag sends its moves.
async function fingerDrag(page, session, from, to, steps = 8) {
  const [a, b] = [await pagePoint(page, from), await pagePoint(page, to)];
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [a] });
  for (let i = 1; i <= steps; ++i) {
    const at = { x: a.x + (b.x - a.x) * i / steps, y: a.y + (b.y - a.y) * i / steps };
    await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [at] });
  }
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await settled(page);
}

async function tap(page, selector) {
  await page.tap(selector);
  await settled(page);
}

test('on a phone a first visit offers the demo; a finger paints with the legend\'s brush, the ' +
     'rectangle tool fills with one drag, the zoom makes cells finger-sized, and the download ' +
     'equals mapedit-headless\'s', async () => {
  const downloads = path.join(folder, 'phone');
  mkdirSync(downloads);
  const page = await openPage(browser, server.url, downloads, Phone);
  const session = await cdpSession(page);
  assert.equal(await page.$eval('#demo-go', (b) => b.offsetParent !== null && b.getBoundingClientRect().bottom <= innerHeight),
    true, 'no demo offered in view');
  await tap(page, '#demo-go');
  await page.waitForFunction(() => window.mapeditHost.inputName === 'demo.sna');
  await settled(page);
  assert.equal(await page.isVisible('#demo'), false);
  await tap(page, '#touchbar .keys[data-screen="0"] button[data-bytes="76"]');
  await tap(page, '#touchbar .keys[data-screen="0"] button[data-bytes="69"]');

  // The Forest brush from the legend; one finger across row 90, over the city at (13, 90).
  await page.touchscreen.tap(...Object.values(await pagePoint(page, Forest)));
  await settled(page);
  assert.equal(await page.$eval('#brush-name', (e) => e.textContent), 'Brush: Forest');
  assert.equal(await page.isVisible('#brush-swatch'), true);
  await fingerDrag(page, session, cell(10, 90), cell(16, 90));
  // The rectangle tool: one drag fills from corner to corner.
  await tap(page, '#tool-modes [aria-label="Rectangle"]');
  assert.equal(await page.$eval('#tool-modes [aria-label="Rectangle"]', (b) => b.getAttribute('aria-pressed')), 'true');
  await fingerDrag(page, session, cell(20, 80), cell(24, 84));
  await tap(page, '#tool-modes [aria-label="Brush"]');

  // Zoomed in as far as the buttons go, a cell is at least 9 CSS pixels and a tap still lands
  // on the cell under it.
  while (await page.isEnabled('#zoom-in')) await tap(page, '#zoom-in');
  const zoomed = await page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const stage = document.getElementById('stage').getBoundingClientRect();
    return { cell: box.width * 5 / 640, middle: { x: (stage.left + stage.right) / 2, y: (stage.top + stage.bottom) / 2 }, box: box.toJSON() };
  });
  assert.ok(zoomed.cell >= 9, `a cell is ${zoomed.cell} CSS px`);
  const shown = [Math.floor((zoomed.middle.x - zoomed.box.left) * 640 / zoomed.box.width),
    Math.floor((zoomed.middle.y - zoomed.box.top) * 480 / zoomed.box.height)];
  assert.ok(shown[0] < 320, `the zoom shows ${shown}, off the map`);
  const tapped = cell(Math.floor(shown[0] / 5) + 1, Math.floor(shown[1] / 5) + 1);
  await page.touchscreen.tap(...Object.values(await pagePoint(page, tapped)));
  await settled(page);

  const events = ['text LE', `click left ${Forest.join(' ')}`,
    `press left ${cell(10, 90).join(' ')}`, `move ${cell(13, 90).join(' ')}`, `release left ${cell(16, 90).join(' ')}`,
    `press left ${cell(20, 80).join(' ')} shift`, `release left ${cell(24, 84).join(' ')} shift`,
    `click left ${tapped.join(' ')}`].join('\n') + '\n';
  const expected = runHeadless(demo, { events });
  assert.equal(screenDifference(await canvasIndices(page, expected.screen.palette), expected.screen.indices), '',
    'the edit screen differs from headless');
  await tap(page, '#touchbar .keys[data-screen="2"] button[data-bytes="27"]');
  await tap(page, '#touchbar .keys[data-screen="0"] button[data-bytes="83"]');
  const saved = await waitForFile(path.join(downloads, 'demo-edited.sna'));
  const saves = runHeadless(demo, { events: events + 'key esc\ntext S\n' });
  assert.ok(saved.equals(saves.output), 'the download differs from what headless saves');
  assert.ok(!saved.equals(runHeadless(demo, { events: 'text LE\nkey esc\ntext S\n' }).output), 'nothing was painted');
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('two fingers pinch the map larger around them, and neither paints nor clicks', async () => {
  const page = await openPage(browser, server.url, null, Phone);
  const session = await cdpSession(page);
  await tap(page, '#demo-go');
  await page.waitForFunction(() => window.mapeditHost.inputName === 'demo.sna');
  await type(page, 'LE');
  const pixelAt = (point) => page.$eval('#screen', (c, p) => {
    const box = c.getBoundingClientRect();
    return [(p.x - box.left) * 640 / box.width, (p.y - box.top) * 480 / box.height];
  }, point);
  const middle = await pagePoint(page, cell(30, 50));
  const before = await pixelAt(middle);
  const fingers = (apart) => [{ x: middle.x - apart, y: middle.y, id: 1 }, { x: middle.x + apart, y: middle.y, id: 2 }];
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(10) });
  for (const apart of [20, 40, 60]) await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(apart) });
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await settled(page);
  assert.ok(await page.evaluate(() => window.mapeditHost.panel.zoom.scale) > 3, 'the pinch did not zoom');
  const after = await pixelAt(middle);
  assert.ok(Math.hypot(after[0] - before[0], after[1] - before[1]) < 1, `the map moved from ${before} to ${after}`);
  const unchanged = runHeadless(demo, { events: 'text LE\n' }).screen;
  assert.equal(screenDifference(await canvasIndices(page, unchanged.palette), unchanged.indices), '');
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('with the mouse, the Fill tool makes a plain click flood and Select a plain drag select, ' +
     'which copies and pastes as headless does', async () => {
  const downloads = path.join(folder, 'mouse');
  mkdirSync(downloads);
  const page = await openPage(browser, server.url, downloads, { width: 1280, height: 720 });
  await page.click('#demo-go');
  await page.waitForFunction(() => window.mapeditHost.inputName === 'demo.sna');
  await type(page, 'LE');
  const mouse = async (action, [x, y]) => {
    const point = await pagePoint(page, [x, y]);
    if (action === 'move') await page.mouse.move(point.x, point.y);
    else {
      await page.mouse.move(point.x, point.y);
      await page.mouse[action]();
    }
  };
  await mouse('down', Forest);
  await mouse('up', Forest);
  await page.click('#tool-modes [aria-label="Fill"]');
  await mouse('down', cell(30, 40));
  await mouse('up', cell(30, 40));
  await page.click('#tool-modes [aria-label="Select"]');
  await mouse('down', cell(2, 2));
  await mouse('move', cell(6, 5));
  await mouse('up', cell(8, 6));
  await page.click('#tool-modes [aria-label="Brush"]');
  await mouse('down', cell(40, 60));
  await mouse('up', cell(40, 60));
  await type(page, 'T');
  assert.equal(await page.$eval('#tool-state', (e) => e.textContent.replace(/\s+/g, ' ').trim()),
    'Brush: Forest · demo.sna, modified · cell 40, 60 · the map shows the tunnels');
  await type(page, '\x1b');
  await page.keyboard.press('Control+c');
  await type(page, '');
  await mouse('down', cell(50, 50));
  await mouse('up', cell(50, 50));
  await page.keyboard.press('Control+v');
  await type(page, '\x1bS');
  const saved = await waitForFile(path.join(downloads, 'demo-edited.sna'));
  const events = ['text LE', `click left ${Forest.join(' ')}`, `click left ${cell(30, 40).join(' ')} ctrl`,
    `press middle ${cell(2, 2).join(' ')}`, `move ${cell(6, 5).join(' ')}`, `release middle ${cell(8, 6).join(' ')}`,
    `click left ${cell(40, 60).join(' ')}`, 'text T', 'key esc', 'key ctrl+c', `click left ${cell(50, 50).join(' ')}`, 'key ctrl+v',
    'key esc', 'text S'].join('\n') + '\n';
  assert.ok(saved.equals(runHeadless(demo, { events }).output), 'the download differs from what headless saves');
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('held arrow buttons repeat; a tap presses once', async () => {
  const page = await openPage(browser, server.url, null, Phone);
  await tap(page, '#demo-go');
  await page.waitForFunction(() => window.mapeditHost.inputName === 'demo.sna');
  await type(page, 'LE');
  const pushed = () => page.evaluate(() => window.mapeditHost.pushedArrows);
  await page.evaluate(() => {
    const host = window.mapeditHost;
    host.pushedArrows = 0;
    const push = host.pushBytes.bind(host);
    host.pushBytes = (bytes) => { if (bytes[1] === 77) ++host.pushedArrows; push(bytes); };
  });
  const right = '#touchbar .arrows .right';
  await tap(page, right);
  assert.equal(await pushed(), 1);
  const box = await page.$eval(right, (b) => b.getBoundingClientRect().toJSON());
  const session = await cdpSession(page);
  const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await new Promise((resolve) => setTimeout(resolve, 900));
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const held = await pushed() - 1;
  assert.ok(held >= 3, `a held arrow pressed ${held} times`);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await pushed() - 1, held, 'the arrow went on after it was let go');
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('from the keyboard alone: Tab reaches the page\'s controls, Enter presses them, Ctrl+O opens ' +
     'the chooser; on the edit screen Tab is the editor\'s; the help names the tools', async () => {
  const page = await openPage(browser, server.url, null, { width: 1280, height: 720 });
  await page.keyboard.press('Tab');
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return e && e !== document.body ? (e.id || e.textContent.trim()) : null;
  });
  assert.ok(await focused(), 'Tab reached nothing');
  for (let i = 0; i < 12 && (await focused()) !== 'demo-go'; ++i) await page.keyboard.press('Tab');
  assert.equal(await focused(), 'demo-go');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.mapeditHost.inputName === 'demo.sna');
  await settled(page);

  const chooser = page.waitForEvent('filechooser');
  await page.keyboard.press('Control+o');
  await (await chooser).setFiles(demo);
  await page.waitForFunction(() => window.mapeditHost.choices === 2);
  await type(page, 'LE');
  await page.keyboard.press('Tab');
  assert.deepEqual(await page.evaluate(() => window.mapeditHost.lastBytes), [9]);
  const help = await page.$eval('#help', (h) => h.textContent.replace(/\s+/g, ' '));
  for (const word of [/drag/, /rectangle/, /fill/, /copy/]) assert.match(help, word);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('browser zoom makes the picture larger where there is room, never smaller', async () => {
  // [the screen in CSS pixels at the start, its device scale, the zoom]
  const Zooms = [[1920, 1080, 1, 1.25], [1024, 576, 1.25, 1.2], [1920, 1080, 1, 2]];
  for (const [width, height, scale, zoom] of Zooms) {
    const page = await openPage(browser, server.url, null, { width, height, deviceScaleFactor: scale });
    await page.click('#demo-go');
    await page.waitForFunction(() => window.mapeditHost.inputName === 'demo.sna');
    await type(page, 'LE');
    const seen = () => page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return { device: box.width * devicePixelRatio, inside: box.right <= innerWidth + 0.01 && box.bottom <= innerHeight + 0.01 };
    });
    const before = await seen();
    // As the browser zooms: fewer CSS pixels, each of more device pixels.
    const session = await cdpSession(page);
    await session.send('Emulation.setDeviceMetricsOverride', {
      width: Math.round(width / zoom), height: Math.round(height / zoom), deviceScaleFactor: scale * zoom, mobile: false,
    });
    await page.waitForFunction((ratio) => devicePixelRatio === ratio, scale * zoom);
    await page.evaluate(() => new Promise((shown) => requestAnimationFrame(() => shown())));
    const after = await seen();
    assert.ok(after.inside, `zoomed ${zoom}, the picture leaves the viewport`);
    assert.ok(after.device >= before.device - 1, `zoomed ${zoom}, the picture went from ${before.device} to ${after.device} device pixels`);
    if (width === 1920) assert.ok(after.device > before.device + 100, `zoomed ${zoom}, the picture is no larger`);
    assert.deepEqual(page.problems, []);
    await page.close();
  }
});

// [name, CSS width, height, device scale, a phone]
const Viewports = [
  ['390x844', 390, 844, 3, true],
  ['844x390', 844, 390, 3, true],
  ['1024x768', 1024, 768, 1, false],
  ['1280x720@125', 1024, 576, 1.25, false],
  ['1920x1080', 1920, 1080, 1, false],
  ['800x600', 800, 600, 1, false],
];

for (const [name, width, height, deviceScaleFactor, phone] of Viewports) {
  test(`at ${name} axe-core finds no violation, and beside the picture the panel stays in view`, async () => {
    const page = await openPage(browser, server.url, null, {
      width, height, deviceScaleFactor, hasTouch: phone, isMobile: phone,
    });
    await page.addScriptTag({ content: axeSource });
    const check = async (what) => {
      const found = await page.evaluate(async () => {
        const result = await window.axe.run(document);
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
      });
      assert.deepEqual(found, [], what);
    };
    await check('a first visit');
    await page.click('#demo-go');
    await page.waitForFunction(() => window.mapeditHost.inputName === 'demo.sna');
    await type(page, 'LE');
    await check('the edit screen');
    await type(page, '\x1bS');
    await page.waitForSelector('#download:not([hidden])');
    await check('after a save');
    if (!phone) {
      const outside = await page.evaluate(() => ['#choose', '#download-link', '#help summary', '#licences']
        .filter((selector) => {
          const box = document.querySelector(selector).getBoundingClientRect();
          return box.top < 0 || box.bottom > innerHeight || box.right > innerWidth;
        }));
      assert.deepEqual(outside, [], 'out of view');
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  });
}
