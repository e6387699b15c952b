# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the page one file: index.html with its style sheet, scripts and favicon inside.

inline_page.py --style-only INDEX_HTML OUTPUT: only the style sheet goes inside (the site's page).

inline_page.py INDEX_HTML SCRIPT_DIR FAVICON LICENSE NOTICES DEMO OUTPUT: the page's own files come
from INDEX_HTML's folder, mapedit.js (built with the WebAssembly inside) from SCRIPT_DIR. Opened
from disk, the page is not installed, has no service worker and fetches no program, so the links
for those go; the licence and the notices come inside, where the links to them then lead, and
so does the demo snapshot.
"""
import base64
import html as markup
import pathlib
import re
import sys


def with_style_inside(html, page_dir):
    def style(match):
        return "<style>\n" + (page_dir / match.group(1)).read_text(encoding="utf-8") + "\n</style>"

    return re.sub(r'<link rel="stylesheet" href="([^"]+)">', style, html)


def with_licences_inside(html, licence, notices):
    texts = "\n\n".join(markup.escape(path.read_text(encoding="utf-8")) for path in (licence, notices))
    inside = ('<details id="licence-texts"><summary>Licence and notices</summary><pre>' + texts +
              "</pre></details>\n")
    html, count = re.subn(r'href="(?:LICENSE|THIRD-PARTY-NOTICES)\.txt" target="_blank" rel="noopener"',
                          'href="#licence-texts"', html)
    assert count == 2, "index.html has no links to the licence and the notices"
    html, count = re.subn(r'(<p id="licences">.*?</p>\n)', lambda m: m.group(1) + inside, html,
                          flags=re.S)
    assert count == 1, "index.html has no licences line"
    return html


def main(index, script_dir, favicon, licence, notices, demo, output):
    page_dir = index.parent

    def source(name):
        built = script_dir / name
        return (built if built.exists() else page_dir / name).read_text(encoding="utf-8")

    def script(match):
        # Inside a script element the only thing that can end it early is "</script".
        text = source(match.group(1)).replace("</script", "<\\/script")
        return "<script>\n" + text + "\n</script>"

    html = index.read_text(encoding="utf-8")
    html = re.sub(r'<script (?:defer )?src="([^"]+)"></script>', lambda m: script(m), html)
    html = with_style_inside(html, page_dir)
    html = with_licences_inside(html, licence, notices)
    html = re.sub(r'<link rel="(manifest|apple-touch-icon)" href="[^"]+">\n', "", html)
    # The program goes in where the page would fetch it, its WebAssembly inside.
    program = "<script>\n" + source("mapedit.js").replace("</script", "<\\/script") + "\n</script>\n"
    html, count = re.subn(r'<!-- The program is fetched.*?</script>\n', lambda m: program, html,
                          flags=re.S)
    assert count == 1, "index.html has no program to put in"
    icon = "data:image/png;base64," + base64.b64encode(favicon.read_bytes()).decode()
    html = re.sub(r'(<link rel="icon"[^>]* href=")[^"]+', lambda m: m.group(1) + icon, html)
    snapshot = "data:application/octet-stream;base64," + base64.b64encode(demo.read_bytes()).decode()
    html, count = re.subn(r'data-snapshot="[^"]+"', lambda m: 'data-snapshot="' + snapshot + '"', html)
    assert count == 1, "index.html has no demo to put in"
    output.write_text(html, encoding="utf-8")


if __name__ == "__main__":
    if sys.argv[1] == "--style-only":
        index, output = pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
        output.write_text(with_style_inside(index.read_text(encoding="utf-8"), index.parent),
                          encoding="utf-8")
    else:
        main(*(pathlib.Path(argument) for argument in sys.argv[1:8]))
