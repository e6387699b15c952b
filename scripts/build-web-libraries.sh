#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the C libraries the web page links, with emscripten, from Debian's own source packages:
# zlib, bzip2 and libspectrum, as static libraries under PREFIX (lib/, include/, lib/pkgconfig/).
#   scripts/build-web-libraries.sh PREFIX
# A second run with the same recipe and compiler costs nothing and needs no network: what was
# built stays in PREFIX with a stamp of what built it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

prefix="$1"
sources=(zlib bzip2 libspectrum)
stamp="$prefix/built-by"
recipe="$(sha256sum "${BASH_SOURCE[0]}" | cut -d' ' -f1) $(emcc --version | head -n1)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
  exit 0
fi


# deb-src lines that mirror the machine's Debian deb entries, one-line and deb822 alike.
debian_source_entries() {
  local lists=()
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] && lists+=("$list")
  done
  [ ${#lists[@]} -gt 0 ] && awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print }' "${lists[@]}"
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      {
        types = uris = suites = components = signed = ""; enabled = "yes"
        for (i = 1; i <= NF; ++i) {
          if ($i ~ /^[ \t#]/ || index($i, ":") == 0) continue
          key = tolower(substr($i, 1, index($i, ":") - 1))
          value = substr($i, index($i, ":") + 1)
          sub(/^[ \t]+/, "", value)
          if (key == "types") types = value
          else if (key == "uris") uris = value
          else if (key == "suites") suites = value
          else if (key == "components") components = value
          else if (key == "signed-by") signed = value
          else if (key == "enabled") enabled = tolower(value)
        }
        if (enabled == "no" || types !~ /(^| )deb( |$)/ || uris !~ /debian/) next
        options = signed == "" ? "" : " [signed-by=" signed "]"
        n = split(uris, uri, " ")
        m = split(suites, suite, " ")
        for (a = 1; a <= n; ++a)
          for (b = 1; b <= m; ++b) print "deb-src" options, uri[a], suite[b], components
      }' "$list"
  done
}

# Makes `apt-get source` know the source packages: where no deb-src entry lists them yet, a
# private apt folder under PREFIX mirrors the Debian entries as deb-src, with lists and cache of
# its own, so nothing of the machine's apt set-up is written or changed. apt_private holds the
# options that point apt there (empty when the machine's own lists know the sources).
apt_private=()
know_sources() {
  apt-cache showsrc libspectrum >/dev/null 2>&1 && return 0
  local private="$prefix/apt"
  local list="$private/sources.list"
  mkdir -p "$private/lists/partial" "$private/cache/archives/partial"
  local entries
  entries="$(debian_source_entries | sort -u)"
  if [ -z "$entries" ]; then
    echo "No Debian entry in /etc/apt to fetch source packages from" >&2
    exit 1
  fi
  printf '# Debian'"'"'s source packages, for scripts/build-web-libraries.sh.\n%s\n' "$entries" >"$list"
  apt_private=(-o Dir::Etc::SourceList="$list" -o Dir::Etc::SourceParts=- \
    -o Dir::State::Lists="$private/lists" -o Dir::Cache="$private/cache")
  # Root's private folder is not the sandbox user's to write; root then fetches as itself.
  [ "$(id -u)" -eq 0 ] && apt_private+=(-o APT::Sandbox::User=root)
  apt-get "${apt_private[@]}" update -qq
}

# Fetches the source package's orig tarball with apt (which checks it against the signed
# index), newest version first; its Debian part may be missing from a mirror, and is not needed.
fetch() {
  local name="$1"
  local versions
  versions="$(apt-cache "${apt_private[@]}" showsrc --only-source "$name" | awk '/^Version:/ { print $2 }' | sort -uVr)"
  local orig=""
  for version in $versions; do
    (cd "$downloads" && apt-get "${apt_private[@]}" source --download-only "$name=$version" \
      >/dev/null 2>&1) || true
    orig="$(ls "$downloads/${name}_"*.orig.tar.* 2>/dev/null | head -n1 || true)"
    [ -n "$orig" ] && break
  done
  if [ -z "$orig" ]; then
    echo "Could not fetch Debian's source package $name (apt-get source --download-only $name)" >&2
    exit 1
  fi
  rm -rf "$work/$name"
  mkdir -p "$work/$name"
  tar -xf "$orig" -C "$work/$name" --strip-components=1
}

install_packages "${WEB_BUILD_PACKAGES[@]}" pkg-config make perl bzip2
# emscripten's optimiser needs Debian's acorn, kept with Debian's other shared Node modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
know_sources
downloads="$prefix/downloads"
work="$prefix/work"
rm -rf "$prefix/lib" "$prefix/include" "$work" "$downloads"
mkdir -p "$downloads" "$work" "$prefix/lib" "$prefix/include"
for name in "${sources[@]}"; do fetch "$name"; done

# Runs a build step in $work/NAME, its output kept in $work/NAME.log and shown when it fails.
step() {
  local name="$1"
  shift
  if ! (cd "$work/$name" && "$@") >>"$work/$name.log" 2>&1; then
    tail -n 30 "$work/$name.log" >&2
    echo "Building $name for the web page failed: $*" >&2
    exit 1
  fi
}

cflags="-Os"
step zlib emconfigure ./configure --static --prefix="$prefix"
step zlib emmake make -j "$jobs" libz.a
step zlib emmake make install
step bzip2 emmake make -j "$jobs" libbz2.a CC=emcc AR=emar RANLIB=emranlib CFLAGS="$cflags"
step bzip2 cp libbz2.a "$prefix/lib/"
step bzip2 cp bzlib.h "$prefix/include/"
# Packed files reach libspectrum already unpacked, so it needs no bzip2 of its own; it needs no
# cryptography or audio either.
step libspectrum emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$prefix" \
  --disable-shared --enable-static --with-fake-glib --without-libgcrypt --without-bzip2 \
  --without-libaudiofile CFLAGS="$cflags" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
step libspectrum emmake make -j "$jobs"
step libspectrum emmake make install
rm -rf "$work" "$downloads"
echo "$recipe" >"$stamp"
