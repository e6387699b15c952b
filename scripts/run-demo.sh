#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds mapedit and starts it in demo/, on a demo snapshot made the first time.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${BUILD_PACKAGES[@]}"
build "$here/build"
mkdir -p "$here/demo"
cd "$here/demo"
if [ ! -e d1.sna ] && [ -x "$here/build/bin/mapedit-demo-snapshot" ]; then
  "$here/build/bin/mapedit-demo-snapshot" d1.sna
fi
exec "$here/build/bin/mapedit"
