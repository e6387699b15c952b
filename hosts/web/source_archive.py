# SPDX-License-Identifier: GPL-3.0-or-later
"""Packs the source the page is built from, for the page's "source" link.

source_archive.py SOURCE_DIR PREFIX OUTPUT...: a gzip-packed tar of SOURCE_DIR's committed tree
(git archive of HEAD), or of its files where it is no git checkout (as when built from such an
archive), each under PREFIX/. An OUTPUT that holds the same bytes already is left as it is, so
that nothing built from it is made again.
"""
import gzip
import io
import pathlib
import subprocess
import sys
import tarfile

# Where the source is no checkout: what its builds and tests leave in it.
LEFT_OUT = {".git", "node_modules", "__pycache__"}


def committed_tree(source, prefix):
    def git(*arguments):
        return subprocess.run(["git", "-C", str(source), *arguments], check=True,
                              capture_output=True).stdout

    try:
        if git("rev-parse", "--show-toplevel").decode().strip() != str(source.resolve()):
            return None
        tar = git("archive", "--format=tar", "--prefix=" + prefix + "/", "HEAD")
    except (OSError, subprocess.CalledProcessError):
        return None
    if git("status", "--porcelain", "--untracked-files=no"):
        print("source_archive.py: the source archive is of HEAD; changes not committed are not in it",
              file=sys.stderr)
    return tar


def files_of(source, prefix):
    packed = io.BytesIO()
    with tarfile.open(fileobj=packed, mode="w", format=tarfile.PAX_FORMAT) as tar:
        for path in sorted(source.rglob("*")):
            relative = path.relative_to(source)
            if relative.parts[0].startswith("build") or LEFT_OUT & set(relative.parts):
                continue
            if path.is_file() and not path.is_symlink():
                info = tar.gettarinfo(path, prefix + "/" + relative.as_posix())
                info.uid = info.gid = 0
                info.uname = info.gname = ""
                with path.open("rb") as file:
                    tar.addfile(info, file)
    return packed.getvalue()


def main(source, prefix, outputs):
    tar = committed_tree(source, prefix)
    if tar is None:
        tar = files_of(source, prefix)
    packed = gzip.compress(tar, mtime=0)
    for output in outputs:
        if output.exists() and output.read_bytes() == packed:
            continue
        output.parent.mkdir(parents=True, exist_ok=True)
        partial = output.with_name(output.name + ".partial")
        partial.write_bytes(packed)
        partial.replace(output)


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]), sys.argv[2], [pathlib.Path(name) for name in sys.argv[3:]])
