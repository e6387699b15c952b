// SPDX-License-Identifier: GPL-3.0-or-later
// Every format libspectrum reads, on the page as on the desktop: real Z80 and SZX snapshots
// (from ../shared/sna, where it is) chosen, edited and saved give what mapedit-headless saves;
// a file that is no snapshot is refused as the desktop refuses it; a long name is shortened in the
// middle, and the page's title names the chosen file.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  Esc, Right, canvasIndices, choose, launchBrowser, openPage, root, runHeadless, screenDifference,
  serveSite, settled, tempFolder, type, waitForFile,
} from './support.mjs';

const Shared = process.env.MAPEDIT_SHARED_SNA || path.resolve(root, '../shared/sna');
const skip = existsSync(Shared) ? false : 'no ../shared/sna';
// Forest, two cells right, hills, back to the menu, save.
const Keys = 'LEF' + Right.repeat(2) + 'U' + Esc + 'S';

let server, browser, folder;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
  folder = tempFolder();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// [the shared file, the name it is chosen under]
const Snapshots = [
  ['gospeccy_hello.z80', 'hello.z80'],
  ['rustzx_nmi.szx', 'nmi.szx'],
];

for (const [file, name] of Snapshots) {
  test(`a ${path.extname(name)} snapshot is edited and saved as mapedit-headless saves it`, { skip }, async () => {
    const input = path.join(folder, name);
    writeFileSync(input, readFileSync(path.join(Shared, file)));
    const downloads = path.join(folder, 'down-' + name);
    mkdirSync(downloads);
    const page = await openPage(browser, server.url, downloads);
    await choose(page, input);
    await type(page, Keys);
    const edited = name.replace(/(\.[^.]*)$/, '-edited$1');
    const saved = await waitForFile(path.join(downloads, edited));
    const expected = runHeadless(input, { keys: Keys });
    assert.equal(expected.code, 0, expected.errors);
    assert.ok(saved.equals(expected.output), 'the download differs from what headless saves');
    assert.ok(!saved.equals(readFileSync(input)), 'nothing was edited');
    assert.deepEqual(page.problems, []);
    await page.close();
  });
}

test('a tape image chosen at the menu is refused as the desktop refuses it, and the program goes on',
  { skip }, async () => {
  const page = await openPage(browser, server.url);
  const tape = path.join(folder, 'hello.tap');
  writeFileSync(tape, readFileSync(path.join(Shared, 'gospeccy_hello.tap')));
  await choose(page, tape);
  await settled(page);
  const expected = runHeadless(null, { events: 'open ' + tape + '\n' }).screen;
  assert.equal(screenDifference(await canvasIndices(page, expected.palette), expected.indices), '');
  assert.equal(await page.evaluate(() => window.mapeditHost.exitCode ?? null), null);
  await page.close();
});

test('the chooser takes the snapshot endings; a long name is shortened in the middle and ' +
     'titles the page', async () => {
  const page = await openPage(browser, server.url);
  const accept = await page.$eval('#file', (input) => input.accept.split(','));
  for (const ending of ['.sna', '.z80', '.szx', '.sp', '.snp', '.zxs', '.mgtsnp', '.gz'])
    assert.ok(accept.includes(ending), ending);
  const long = path.join(folder, 'the-northern-marches-after-the-long-winter-campaign-v2.sna');
  writeFileSync(long, Buffer.alloc(49179));
  await choose(page, long);
  const [title, line] = await page.evaluate(() =>
    [document.title, document.getElementById('input').textContent]);
  assert.match(title, /^the-northern-march.*….*campaign-v2\.sna — mapedit$/);
  assert.ok(line.startsWith('"L" reads the-northern') && line.includes('…') &&
    line.includes('campaign-v2.sna (49,179 bytes)'), line);
  await page.close();
});
