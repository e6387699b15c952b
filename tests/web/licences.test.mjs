// SPDX-License-Identifier: GPL-3.0-or-later
// The page carries its licences: links to the project's licence, to the notices of the
// libraries inside the program and to the source it was built from, all served with the site;
// in the single file the texts come inside, and the source lies beside it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { launchBrowser, openPage, root, serveSite, singleFile, tempFolder } from './support.mjs';

const Licence = readFileSync(path.join(root, 'LICENSE'), 'utf8');
// What the notices must hold of each library: its name and words of its licence's text.
const Notices = [
  /libspectrum [\d.]+: the GNU GPL, version 2 or later/,
  /GNU GENERAL PUBLIC LICENSE\s+Version 2, June 1991/,
  /zlib [\d.]+: /,
  /Jean-loup Gailly and Mark Adler[\s\S]*This notice may not be removed or altered/,
  /bzip2 [\d.]+: /,
  /Julian R Seward[\s\S]*The name of the author may not be used to endorse/,
  /Rich Felker[\s\S]*Permission is hereby granted, free of charge/,
];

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

// The page's three links, where they lead, and whether they show.
const links = (page) => page.evaluate(() => [...document.querySelectorAll('#licences a')].map((a) =>
  ({ text: a.textContent, href: a.href, shown: a.checkVisibility() && a.getClientRects().length > 0 })));

// The files of a gzip-packed tar, and the text of one of them.
function unpacked(bytes, name) {
  const archive = path.join(folder, 'source.tar.gz');
  writeFileSync(archive, bytes);
  const list = spawnSync('tar', ['-tzf', archive], { encoding: 'utf8' });
  assert.equal(list.status, 0, list.stderr);
  const files = list.stdout.split('\n').filter(Boolean);
  const member = files.find((file) => file.endsWith('/' + name));
  const text = member && spawnSync('tar', ['-xzOf', archive, member], { encoding: 'utf8' }).stdout;
  return { files, text };
}

test('the site\'s page links its licence, the libraries\' notices and its source, which the ' +
     'site serves', async () => {
  const page = await openPage(browser, server.url);
  const shown = await links(page);
  assert.deepEqual(shown.map((link) => [link.text, link.shown]),
    [['Licence', true], ['Notices', true], ['Source', true]]);
  const fetched = await Promise.all(shown.map(async (link) => {
    const response = await fetch(link.href);
    assert.equal(response.status, 200, link.href);
    return Buffer.from(await response.arrayBuffer());
  }));
  assert.equal(fetched[0].toString(), Licence);
  for (const words of Notices) assert.match(fetched[1].toString(), words);
  const source = unpacked(fetched[2], 'LICENSE');
  assert.equal(source.text, Licence);
  for (const file of ['CMakeLists.txt', 'hosts/web/page/index.html', 'scripts/build-web.sh',
    'scripts/build-web-libraries.sh'])
    assert.ok(source.files.some((f) => f.endsWith('/' + file)), `the source lacks ${file}`);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('the single file holds the licence and the notices, and its source lies beside it', async () => {
  const page = await openPage(browser, pathToFileURL(singleFile).href);
  const shown = await links(page);
  assert.deepEqual(shown.map((link) => link.text), ['Licence', 'Notices', 'Source']);
  const inside = await page.evaluate(() => document.getElementById('licence-texts').textContent);
  for (const link of shown.slice(0, 2)) assert.equal(new URL(link.href).hash, '#licence-texts');
  assert.ok(inside.includes(Licence.trim()), 'the licence is not inside');
  for (const words of Notices) assert.match(inside, words);
  const beside = fileURLToPath(shown[2].href);
  assert.equal(path.dirname(beside), path.dirname(singleFile));
  assert.ok(existsSync(beside), `no ${beside}`);
  assert.equal(unpacked(readFileSync(beside), 'LICENSE').text, Licence);
  await page.close();
});
