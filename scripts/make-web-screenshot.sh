#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the page's screenshots in the test browser, at the edit screen of the demo snapshot:
# docs/screenshots/web.png, and web-VIEWPORT.png for each screen size the page is tested at.
# Needs the native build and the web build (scripts/test.sh makes both).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

(cd "$here/tests/web" && [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --silent)
MAPEDIT_WEB_SCREENSHOT=docs/screenshots/web.png \
  node --test --test-name-pattern "the canvas shows" "$here/tests/web/typical_run.test.mjs"
MAPEDIT_WEB_SCREENSHOTS=docs/screenshots node --test "$here/tests/web/screens.test.mjs"
