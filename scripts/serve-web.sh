#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web page and serves it on this machine only: scripts/serve-web.sh [PORT]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

port="${1:-8014}"
bash "$here/scripts/build-web.sh"
echo "open http://127.0.0.1:$port/   (Ctrl+C stops the server)"
exec python3 "$here/scripts/serve_web.py" "$port" "$here/build-web/site"
