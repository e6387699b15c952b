# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the page one file: index.html with its style sheet and scripts inside.

inline_page.py INDEX_HTML SCRIPT_DIR OUTPUT: the page's own files come from INDEX_HTML's folder,
mapedit.js (built with the WebAssembly inside) from SCRIPT_DIR.
"""
import pathlib
import re
import sys


def main(index, script_dir, output):
    page_dir = index.parent

    def source(name):
        built = script_dir / name
        return (built if built.exists() else page_dir / name).read_text(encoding="utf-8")

    def script(match):
        # Inside a script element the only thing that can end it early is "</script".
        text = source(match.group(1)).replace("</script", "<\\/script")
        return "<script>\n" + text + "\n</script>"

    def style(match):
        return "<style>\n" + source(match.group(1)) + "\n</style>"

    html = index.read_text(encoding="utf-8")
    html = re.sub(r'<script src="([^"]+)"></script>', lambda m: script(m), html)
    html = re.sub(r'<link rel="stylesheet" href="([^"]+)">', lambda m: style(m), html)
    output.write_text(html, encoding="utf-8")


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]))
