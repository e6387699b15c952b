# SPDX-License-Identifier: GPL-3.0-or-later
"""Fills in the service worker: the site's files, and a version made from their contents.

service_worker.py TEMPLATE OUTPUT SITE_DIR FILE...: FILE names are relative to SITE_DIR.
"""
import hashlib
import json
import pathlib
import sys


def main(template, output, site, files):
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    text = template.read_text(encoding="utf-8")
    text = text.replace("@VERSION@", digest.hexdigest()[:16])
    text = text.replace("@FILES@", json.dumps(["./"] + files))
    output.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]),
         sys.argv[4:])
