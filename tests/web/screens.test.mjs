// SPDX-License-Identifier: GPL-3.0-or-later
// The page on every screen: the picture fits whole, at a whole factor of device pixels or
// nearest-neighbour, the page never scrolls, and the panel goes under the picture where that
// gives the larger picture. MAPEDIT_WEB_SCREENSHOTS=DIR keeps a screenshot of each.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { choose, demoSnapshot, launchBrowser, openPage, root, serveSite, tempFolder, type } from './support.mjs';

// [name, CSS width, height, device scale, a phone (touch), the panel under the picture]
const Viewports = [
  ['1920x1080', 1920, 1080, 1, false, false],
  ['1920x1080@2x', 1920, 1080, 2, false, false],
  // A 1280 x 720 screen at 125 %.
  ['1280x720@125', 1024, 576, 1.25, false, false],
  ['800x600', 800, 600, 1, false, false],
  ['phone-390x844', 390, 844, 3, true, true],
  ['phone-844x390', 844, 390, 3, true, false],
];

let server, browser, demo;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
  demo = demoSnapshot(tempFolder());
});
after(async () => {
  await browser?.close();
  await server?.close();
});

for (const [name, width, height, ratio, phone, stacked] of Viewports) {
  test(`at ${name} the picture fits whole and crisp, and the page does not scroll`, async () => {
    const page = await openPage(browser, server.url, null, {
      width, height, deviceScaleFactor: ratio, hasTouch: phone, isMobile: phone,
    });
    await choose(page, demo);
    await type(page, 'LE');
    const seen = await page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      const side = document.getElementById('side').getBoundingClientRect();
      const root = document.documentElement;
      return {
        box: { left: box.left, top: box.top, right: box.right, bottom: box.bottom,
          width: box.width, height: box.height },
        side: { left: side.left, top: side.top },
        scrollWidth: root.scrollWidth, scrollHeight: root.scrollHeight,
        innerWidth, innerHeight, ratio: devicePixelRatio,
        rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
        touchbar: !document.getElementById('touchbar').hidden,
        whole: window.mapeditHost.wholeScale, scale: window.mapeditHost.scale,
      };
    });
    const { box } = seen;
    assert.equal(seen.ratio, ratio);
    assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width + 0.01 && box.bottom <= height + 0.01,
      `the picture ${JSON.stringify(box)} leaves the viewport`);
    assert.ok(seen.scrollWidth <= width && seen.scrollHeight <= height, 'the page scrolls');
    // Device pixels a screen pixel: the same both ways, whole where the page says so.
    const across = box.width * ratio / 640;
    const down = box.height * ratio / 480;
    assert.ok(Math.abs(across - down) * 640 < 1.5, `not 4:3: ${box.width} x ${box.height}`);
    // Layout rounds CSS sizes to 1/64 px, which a device scale of 3 does not divide: within half
    // a device pixel of the whole factor is that factor as painted.
    if (seen.whole) assert.ok(Math.abs(box.width * ratio - Math.round(across) * 640) < 0.5, `factor ${across}`);
    else assert.equal(seen.rendering, 'pixelated');
    // Never much smaller than the room allows.
    const room = stacked ? { width, height: height - 240 } : { width: width - 240, height };
    const largest = Math.min(room.width / 640, room.height / 480);
    assert.ok(box.width / 640 >= 0.75 * largest - 1e-6, `the picture is ${box.width} wide`);
    assert.equal(seen.side.top >= box.bottom - 0.5, stacked, 'where the panel lies');
    assert.equal(seen.touchbar, phone, 'the touch bar');
    if (process.env.MAPEDIT_WEB_SCREENSHOTS)
      await page.screenshot({ path: path.resolve(root, process.env.MAPEDIT_WEB_SCREENSHOTS, `web-${name}.png`) });
    await page.close();
  });
}
