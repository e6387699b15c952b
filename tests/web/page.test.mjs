// SPDX-License-Identifier: GPL-3.0-or-later
// The page's own side: which key gives which bytes, the mouse, undo, files it cannot read, and
// the program's end.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  Esc, canvasIndices, cdpSession, choose, demoSnapshot, launchBrowser, openPage, runHeadless, screenDifference,
  serveSite, settled, tempFolder, type, waitForFile,
} from './support.mjs';

const Alt = 1, Ctrl = 2, Meta = 4, Shift = 8;

// [what, the DOM key and code, modifiers, the bytes the window host gives or null when the key
// is left to the browser]
const KeyTable = [
  ['a letter', 'a', 'KeyA', 0, [97]],
  ['a capital', 'A', 'KeyA', Shift, [65]],
  ['a digit', '7', 'Digit7', 0, [55]],
  ['space', ' ', 'Space', 0, [32]],
  ['Esc', 'Escape', 'Escape', 0, [27]],
  ['Enter', 'Enter', 'Enter', 0, [13]],
  ['keypad Enter', 'Enter', 'NumpadEnter', 0, [13]],
  ['Backspace', 'Backspace', 'Backspace', 0, [8]],
  // With nothing to edit (the program has ended here) Tab moves between the page's controls.
  ['Tab', 'Tab', 'Tab', 0, null],
  ['Up', 'ArrowUp', 'ArrowUp', 0, [0, 72]],
  ['Down', 'ArrowDown', 'ArrowDown', 0, [0, 80]],
  ['Left', 'ArrowLeft', 'ArrowLeft', 0, [0, 75]],
  ['Right', 'ArrowRight', 'ArrowRight', 0, [0, 77]],
  ['Home', 'Home', 'Home', 0, [0, 71]],
  ['End', 'End', 'End', 0, [0, 79]],
  ['PgUp', 'PageUp', 'PageUp', 0, [0, 73]],
  ['PgDn', 'PageDown', 'PageDown', 0, [0, 81]],
  ['Insert', 'Insert', 'Insert', 0, [0, 82]],
  ['Delete', 'Delete', 'Delete', 0, [0, 83]],
  ['F1', 'F1', 'F1', 0, [0, 59]],
  ['F10', 'F10', 'F10', 0, [0, 68]],
  ['F11', 'F11', 'F11', 0, [0, 133]],
  ['F12', 'F12', 'F12', 0, [0, 134]],
  ['keypad 8, NumLock off', 'ArrowUp', 'Numpad8', 0, [0, 72]],
  ['keypad 7, NumLock off', 'Home', 'Numpad7', 0, [0, 71]],
  ['keypad 3, NumLock off', 'PageDown', 'Numpad3', 0, [0, 81]],
  ['keypad 0, NumLock off', 'Insert', 'Numpad0', 0, [0, 82]],
  ['keypad ., NumLock off', 'Delete', 'NumpadDecimal', 0, [0, 83]],
  ['keypad 8, NumLock on', '8', 'Numpad8', 0, [56]],
  ['Ctrl+Z, undo', 'z', 'KeyZ', Ctrl, [26]],
  ['Ctrl+Y, redo', 'y', 'KeyY', Ctrl, [25]],
  ['Alt+A', 'a', 'KeyA', Alt, [0, 30]],
  ['Alt+Z', 'z', 'KeyZ', Alt, [0, 44]],
  ['Ctrl+C, copy the selection', 'c', 'KeyC', Ctrl, [3]],
  ['Ctrl+V, paste it', 'v', 'KeyV', Ctrl, [22]],
  ['Ctrl+X, the browser\'s cut', 'x', 'KeyX', Ctrl, null],
  ['Ctrl+F, the browser\'s find', 'f', 'KeyF', Ctrl, null],
  ['Ctrl+Right', 'ArrowRight', 'ArrowRight', Ctrl, null],
  ['Cmd+Z', 'z', 'KeyZ', Meta, null],
  ['Shift by itself', 'Shift', 'ShiftLeft', Shift, null],
];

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

// Chooses a file on the running page and waits until the program has taken the choice.
async function chooseAndSettle(page, file) {
  const before = await page.evaluate(() => window.mapeditHost.choices);
  await page.setInputFiles('#file', file);
  await page.waitForFunction((n) => window.mapeditHost.choices > n, before);
  await settled(page);
}

async function showsHeadless(page, expected, what) {
  assert.equal(screenDifference(await canvasIndices(page, expected.palette), expected.indices), '',
    what);
}

test('Q ends the program; the keys give the window host\'s bytes, and only those the editor ' +
     'may use are kept from the browser; Start again runs afresh', async () => {
  const page = await openPage(browser, server.url);
  await type(page, 'Q');
  assert.equal(await page.evaluate(() => window.mapeditHost.exitCode), 0);
  await showsHeadless(page, runHeadless(null, { keys: 'Q' }).screen, 'the screen Q leaves');
  assert.equal(await page.$eval('#ended', (p) => p.hidden), false);

  const session = await cdpSession(page);
  const wrong = [];
  for (const [what, key, code, modifiers, bytes] of KeyTable) {
    const text = key.length === 1 && !(modifiers & (Ctrl | Alt | Meta)) ? key : undefined;
    await session.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key, code, modifiers });
    if (text) await session.send('Input.dispatchKeyEvent', { type: 'char', key, code, text, modifiers });
    await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, modifiers });
    const seen = await page.evaluate(() =>
      ({ bytes: window.mapeditHost.lastBytes, prevented: window.mapeditHost.lastPrevented }));
    if (JSON.stringify(seen.bytes) !== JSON.stringify(bytes) || seen.prevented !== (bytes !== null))
      wrong.push(`${what}: ${JSON.stringify(seen)}`);
  }
  assert.deepEqual(wrong, []);

  await page.click('#again');
  await settled(page);
  await showsHeadless(page, runHeadless(null, { keys: '' }).screen, 'the title screen again');
  await page.close();
});

test('a click moves the cursor, one on the black border does nothing', async () => {
  const page = await openPage(browser, server.url);
  await choose(page, demo);
  await type(page, 'LE');
  const box = await page.$eval('#screen', (canvas) => {
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const at = (x, y) => [box.left + (x + 0.5) * box.width / 640, box.top + (y + 0.5) * box.height / 480];
  assert.ok(box.left >= 2, 'the page leaves no border beside the picture');
  await page.mouse.click(box.left - 2, box.top + 100);
  await page.mouse.click(...at(97, 147));
  await settled(page);
  await showsHeadless(page, runHeadless(demo, { events: 'text LE\nclick left 97 147\n' }).screen,
    'after the click');
  await page.close();
});

test('a brush from the legend, a stroke, a Shift rectangle and a Ctrl flood paint as headless ' +
     'paints them', async () => {
  const page = await openPage(browser, server.url);
  await choose(page, demo);
  await type(page, 'LE');
  const box = await page.$eval('#screen', (canvas) => {
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const at = (x, y) => [box.left + (x + 0.5) * box.width / 640, box.top + (y + 0.5) * box.height / 480];
  await page.mouse.click(...at(400, 60));
  await page.mouse.move(...at(22, 452));
  await page.mouse.down();
  await page.mouse.move(...at(80, 452), { steps: 3 });
  await page.mouse.move(...at(80, 400));
  await page.mouse.up();
  await page.keyboard.down('Shift');
  await page.mouse.move(...at(150, 300));
  await page.mouse.down();
  await page.mouse.move(...at(200, 350));
  await page.mouse.up();
  await page.keyboard.up('Shift');
  await page.keyboard.down('Control');
  await page.mouse.click(...at(100, 100));
  await page.keyboard.up('Control');
  await settled(page);
  const events = 'text LE\nclick left 400 60\npress left 22 452\nmove 80 452\nmove 80 400\n' +
    'release left 80 400\npress left 150 300 shift\nrelease left 200 350 shift\n' +
    'click left 100 100 ctrl\n';
  await showsHeadless(page, runHeadless(demo, { events }).screen, 'after painting');
  await page.close();
});

test('a 128K SNA, the wheel and a click in the zoom view: saved whole, as headless saves it',
  async () => {
    // The demo's 48K part, then the 128K header (PC, paging port, TR-DOS flag) and five more
    // banks; page 0 at 0xC000.
    const big = path.join(folder, 'big.sna');
    const banks = Buffer.alloc(5 * 16384, 0x5a);
    writeFileSync(big, Buffer.concat([readFileSync(demo), Buffer.from([0, 0x80, 0x10, 0]), banks]));
    const downloads = path.join(folder, 'big');
    mkdirSync(downloads);
    const page = await openPage(browser, server.url, downloads);
    await choose(page, big);
    await type(page, 'LEZ');
    const box = await page.$eval('#screen', (canvas) => {
      const r = canvas.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    const at = (x, y) =>
      [box.left + (x + 0.5) * box.width / 640, box.top + (y + 0.5) * box.height / 480];
    await page.mouse.move(...at(320, 240));
    await page.mouse.wheel(0, 100);
    await settled(page);
    await page.mouse.click(...at(105, 203));
    await settled(page);
    await type(page, 'U' + Esc + 'S');
    const events = 'text LEZ\nwheel down 320 240\nclick left 105 203\ntext U\nkey esc\ntext S\n';
    const expected = runHeadless(big, { events });
    const saved = await waitForFile(path.join(downloads, 'big-edited.sna'));
    assert.equal(saved.length, 131103);
    assert.ok(saved.equals(expected.output), 'the download differs from what headless saves');
    assert.ok(!saved.equals(readFileSync(big)), 'nothing was edited');
    await page.close();
  });

test('Ctrl+Z undoes an edit, and the saved snapshot is the one loaded', async () => {
  const page = await openPage(browser, server.url, folder);
  await choose(page, demo);
  await type(page, 'LEF');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyZ');
  await page.keyboard.up('Control');
  await settled(page);
  const expected = runHeadless(demo, { events: 'text LEF\nkey ctrl+z\n' });
  await showsHeadless(page, expected.screen, 'after the undo');
  await type(page, Esc + 'S');
  const saved = await waitForFile(path.join(folder, 'demo-edited.sna'));
  assert.ok(saved.equals(readFileSync(demo)), 'the undone edit was saved');
  await page.close();
});

test('L before a choice asks for a snapshot and the program goes on; a choice at the menu ' +
     'loads it at once', async () => {
  const page = await openPage(browser, server.url);
  await type(page, 'L');
  assert.equal(await page.evaluate(() => window.mapeditHost.running), true);
  // The title as any other key leaves it: each key draws its pattern anew.
  const title = runHeadless(null, { keys: '#' }).screen;
  const shown = await canvasIndices(page, title.palette);
  const changedRows = new Set();
  for (let i = 0; i < shown.length; ++i)
    if (shown[i] !== title.indices[i]) changedRows.add(Math.floor(i / 640));
  assert.ok(changedRows.size > 0 && [...changedRows].every((y) => y >= 278 && y < 298),
    'only the message under the menu is new: rows ' + [...changedRows].join(' '));
  await chooseAndSettle(page, demo);
  await type(page, 'E');
  await showsHeadless(page, runHeadless(demo, { keys: 'LE' }).screen, 'the chosen file loaded');
  await page.close();
});

test('another file chosen over unsaved edits is never mixed with them', async () => {
  const other = path.join(folder, 'other.sna');
  writeFileSync(other, Buffer.from(Array.from({ length: 49179 }, (_, i) => (i * 7 + 3) & 255)));
  const downloads = path.join(folder, 'mixing');
  mkdirSync(downloads);
  const page = await openPage(browser, server.url, downloads);
  await chooseAndSettle(page, demo);
  const edit = 'LEF' + Esc;
  await type(page, edit);
  // Asked about the edits, "S" keeps them: the save is the first file's.
  await chooseAndSettle(page, other);
  await type(page, 'S');
  const saved = await waitForFile(path.join(downloads, 'demo-edited.sna'));
  assert.ok(saved.equals(runHeadless(demo, { keys: edit + 'S' }).output));
  // With the edits saved, a choice loads at once, and the save is the second file's own.
  await chooseAndSettle(page, other);
  await type(page, 'S');
  const second = await waitForFile(path.join(downloads, 'other-edited.sna'));
  assert.ok(second.equals(readFileSync(other)));
  // Chosen twice, the edits go.
  await type(page, 'EF' + Esc);
  for (let i = 0; i < 2; ++i) {
    await chooseAndSettle(page, demo);
  }
  assert.match(await page.$eval('#input', (p) => p.textContent), /^"L" reads demo\.sna /);
  await type(page, 'E');
  await showsHeadless(page, runHeadless(demo, { keys: 'LE' }).screen, 'the second choice loaded');
  await page.close();
});

test('a snapshot dropped on the page is chosen as the button chooses it', async () => {
  const page = await openPage(browser, server.url, folder);
  const bytes = readFileSync(demo).toString('base64');
  await page.evaluate((base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], 'dropped.sna'));
    for (const type of ['dragenter', 'dragover', 'drop'])
      document.body.dispatchEvent(
        new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, bytes);
  await page.waitForFunction(() => window.mapeditHost.inputName === 'dropped.sna');
  await type(page, 'LEF' + Esc + 'S');
  const saved = await waitForFile(path.join(folder, 'dropped-edited.sna'));
  const dropped = path.join(folder, 'dropped.sna');
  writeFileSync(dropped, readFileSync(demo));
  assert.ok(saved.equals(runHeadless(dropped, { keys: 'LEF' + Esc + 'S' }).output));
  await page.close();
});
