#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages as a user gets them: made by cpack from this build folder and made again,
# byte for byte, by a second build of the same sources in a temporary folder with the other of
# CMake's two generators (Ninja, Makefiles); checked by lintian;
# installed with dpkg -i (as root, when no mapedit package is installed already; else unpacked
# with dpkg -x), their programs, debug symbols, man pages, desktop entry, file types, previews
# and icons used from the installed files, and removed again without a trace. Skipped in a
# sanitized build, whose programs are no package's. All under umask 077, as a hardened system
# has it: what is packaged or installed is everyone's to read all the same.
set -euo pipefail
umask 077

# One package test at a time on a machine: each may install and remove the one mapedit package.
if [ -z "${MAPEDIT_PACKAGE_TEST_LOCKED:-}" ] && command -v flock >/dev/null; then
  export MAPEDIT_PACKAGE_TEST_LOCKED=1
  exec flock "${TMPDIR:-/tmp}/mapedit-package-test.lock" bash "$0" "$@"
fi

build="$(cd "${1:-.}" && pwd)"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
source_dir="$(cd "${2:-$(cached mapedit_SOURCE_DIR)}" && pwd)"
if grep -q '^MAPEDIT_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "a sanitized build makes no package"
  exit 77
fi
for tool in cpack lintian dpkg-deb dpkg-shlibdeps dpkg-parsechangelog dpkg-buildpackage dh dh_python3 \
  desktop-file-validate appstreamcli man scdoc \
  convert compare file gdb readelf xdg-mime mimetype update-mime-database update-desktop-database; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done

version="$(cached CMAKE_PROJECT_VERSION)"
arch="$(dpkg --print-architecture)"
programs=(mapedit mapedit-headless mapedit-map mapedit-diff mapedit-demo-snapshot mapedit-export mapedit-import
  mapedit-patch mapedit-merge)

work="$(mktemp -d)"
installed=no
cleanup() {
  if [ "$installed" = yes ]; then dpkg --purge mapedit-dbgsym mapedit >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
ok() { [ "$failures" -gt 0 ] || echo "ok: $*"; }

# --- The packages and their fields. -------------------------------------------------------------
cpack -G DEB -B "$work/cpack" --config "$build/CPackConfig.cmake" >cpack.log 2>&1 ||
  { cat cpack.log; exit 1; }
deb="$work/cpack/mapedit_${version}_${arch}.deb"
ddeb="$work/cpack/mapedit-dbgsym_${version}_${arch}.ddeb"
for package in "$deb" "$ddeb"; do
  [ -f "$package" ] || { fail "no $(basename "$package"): $(ls "$work/cpack")"; exit 1; }
done
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = mapedit ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ "$(field Maintainer)" = "The mapedit team <me@example.org>" ] || fail "Maintainer: $(field Maintainer)"
[ "$(field Suggests)" = "fuse-emulator-sdl | fuse-emulator-gtk, opense-basic" ] ||
  fail "Suggests: $(field Suggests)"
# The libraries the programs link, as dpkg-shlibdeps found them.
for dependency in libc6 libstdc++6 libpng16-16 libspectrum8 libsdl2-2.0-0; do
  field Depends | grep -q "\b$dependency (>=" || fail "Depends lacks $dependency: $(field Depends)"
done
# A synopsis, and a long description of more than one paragraph.
[ -n "$(field Description | head -1)" ] && [ "$(field Description | grep -c '^ \.$')" -ge 1 ] ||
  fail "Description: $(field Description)"
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sort | tr '\n' ' ')" = "./ ./control ./md5sums " ] ||
  fail "control files: $(dpkg-deb --ctrl-tarfile "$deb" | tar -t | tr '\n' ' ')"
[ "$(dpkg-deb -f "$ddeb" Package)" = mapedit-dbgsym ] &&
  [ "$(dpkg-deb -f "$ddeb" Depends)" = "mapedit (= $version)" ] &&
  [ "$(dpkg-deb -f "$ddeb" Section)" = debug ] || fail "the dbgsym package: $(dpkg-deb -f "$ddeb")"
for package in "$deb" "$ddeb"; do
  ar t "$package" | grep -qx data.tar.xz || fail "$(basename "$package"): $(ar t "$package" | tr '\n' ' ')"
done
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >contents
dpkg-deb -c "$ddeb" | awk '{print $6}' | sed 's|^\./|/|' >dbgsym-contents
# Nothing a test or benchmark needs, nor the build-time icon maker.
if grep -E 'test|bench|gtest|make-icon|\.a$|include/' contents; then fail "the package holds the above"; fi
ok "the packages' names and fields"

# Folders 0755, files 0644 but for the programs, 0755, whatever the umask; the ar members too.
for package in "$deb" "$ddeb"; do
  dpkg-deb -c "$package" >listing
  dpkg-deb --ctrl-tarfile "$package" | tar -tv >>listing
  awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" ||
       $1 ~ /^-/ && $1 != "-rw-r--r--" && !($1 == "-rwxr-xr-x" && $6 ~ /^\.\/usr\/bin\//)' listing >strays
  [ ! -s strays ] || fail "$(basename "$package"): modes: $(head -3 strays)"
  ar tv "$package" | awk '$1 != "rw-r--r--"' >strays
  [ ! -s strays ] || fail "$(basename "$package"): ar members: $(cat strays)"
done
# cmake --install gives the same modes to what it makes, and plain files: the licence, the
# documents and man pages as they are, nothing of Debian's.
DESTDIR="$work/staged" cmake --install "$build" --prefix /usr >install.log 2>&1 ||
  { cat install.log; exit 1; }
[ -f "$work/staged/usr/share/doc/mapedit/LICENSE" ] && [ -f "$work/staged/usr/share/man/man1/mapedit.1" ] &&
  [ -f "$work/staged/usr/share/doc/mapedit/README.md" ] || fail "cmake --install: no LICENSE, man page or README"
(cd "$work/staged" && find . -name '*.gz' -o -path '*/lintian*' -o -name copyright) >strays
[ ! -s strays ] || fail "cmake --install installs Debian's own files: $(head -3 strays | xargs)"
find "$work/staged" \( -type d ! -perm 0755 \) -o \( -type f ! -perm 0644 ! -path '*/usr/bin/*' \) \
  -o \( -type f -path '*/usr/bin/*' ! -perm 0755 \) >strays
[ ! -s strays ] || fail "cmake --install under umask 077: $(head -3 strays | xargs stat -c '%a %n')"
rm -rf "$work/staged"
ok "modes that do not follow the umask"

# Every file owned by root, dated by the release (the newest changelog entry's time, unless the
# build was given another), and in name order.
release_time="$(cached MAPEDIT_RELEASE_TIME)"
changelog_time="$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -S Timestamp)"
released="$(TZ=UTC date -d "@${release_time:-$changelog_time}" '+%Y-%m-%d %H:%M')"
for package in "$deb" "$ddeb"; do
  TZ=UTC dpkg-deb -c "$package" >listing
  awk -v released="$released" '$2 != "root/root" || ($4 " " $5) != released' listing >strays
  [ ! -s strays ] || fail "$(basename "$package"): not root's or not of $released: $(head -3 strays)"
  # Name order as a tree: a folder's files before the names that sort after the folder's.
  awk '{print $6}' listing | tr '/' '\001' | LC_ALL=C sort -c 2>/dev/null ||
    fail "$(basename "$package"): the files are not in name order"
done
# Neither the source nor the build folder is named in what the programs or their symbols hold.
dpkg-deb -x "$deb" unpacked
dpkg-deb -x "$ddeb" unpacked
if grep -rlF -e "$source_dir" -e "$build" unpacked >named; then fail "these name the build: $(cat named)"; fi
rm -rf unpacked
ok "owned by root, dated by the changelog, sorted, no build folder"

# The same sources built again in a folder of their own, later, without the tests and by the
# other generator: the same packages to the byte. The sources are copied as the commit and the
# work on it have them, with new file times.
jobs="$(nproc)"
[ "$jobs" -le 8 ] || jobs=8
mkdir -p second/src
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' name; do [ -f "$name" ] && printf '%s\0' "$name"; done |
    xargs -0 cp --parents -t "$work/second/src")
else
  tar -C "$source_dir" --exclude='./build*' -cf - . | tar -C second/src -xf -
fi
generator="$(cached CMAKE_GENERATOR)"
if [ "$generator" = Ninja ] && command -v make >/dev/null; then
  generator="Unix Makefiles"
elif [ "$generator" = "Unix Makefiles" ] && command -v ninja >/dev/null; then
  generator=Ninja
fi
{
  env -u SOURCE_DATE_EPOCH cmake -S second/src -B second/build -G "$generator" \
    -DCMAKE_BUILD_TYPE="$(cached CMAKE_BUILD_TYPE)" -DCMAKE_CXX_COMPILER="$(cached CMAKE_CXX_COMPILER)" \
    -DCMAKE_CXX_FLAGS="$(cached CMAKE_CXX_FLAGS)" -DMAPEDIT_LIBSPECTRUM="$(cached MAPEDIT_LIBSPECTRUM)" \
    -DMAPEDIT_HARDENING="$(cached MAPEDIT_HARDENING)" -DMAPEDIT_RELEASE_TIME="$release_time" \
    -DMAPEDIT_TESTS=OFF -DMAPEDIT_BENCH=OFF &&
    env -u SOURCE_DATE_EPOCH cmake --build second/build --parallel "$jobs" &&
    env -u SOURCE_DATE_EPOCH cpack -G DEB -B "$work/second/cpack" --config second/build/CPackConfig.cmake
} >second.log 2>&1 || { tail -30 second.log; exit 1; }
for package in "$deb" "$ddeb"; do
  again="second/cpack/$(basename "$package")"
  first_sum="$(sha256sum <"$package")"
  [ -f "$again" ] && [ "$(sha256sum <"$again")" = "$first_sum" ] && continue
  fail "$(basename "$package") differs when built in another folder by $generator"
  mkdir -p "differs/1" "differs/2"
  dpkg-deb -R "$package" differs/1 && dpkg-deb -R "$again" differs/2 && diff -rq differs/1 differs/2 || true
done
ok "built again elsewhere: the same packages"

# lintian at its most particular is silent, but for the tags the package's overrides name, each
# with the reason why beside it.
if ! lintian --pedantic --display-info "$deb" "$ddeb" >lintian.log 2>lintian.err || [ -s lintian.log ]; then
  cat lintian.log lintian.err
  fail "lintian"
fi
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/lintian/overrides/mapedit >overrides
awk '/^$/ { said = 0 } /^#/ { said = 1 } /^[^#]/ && !said' overrides >unsaid
[ ! -s unsaid ] || fail "lintian overrides without a reason: $(cat unsaid)"
ok "lintian"

# --- The Debian source package. ----------------------------------------------------------------
# packaging/debian as the debian/ folder of the sources, built as Debian builds its binary
# packages, but for the tests that this suite runs anyway. lintian at its most particular is
# silent on what it makes (an upload of upstream's own packaging closes no bug that asked for
# it); it holds what the CPack package holds, and its autopkgtests pass on its programs.
[ "$(dpkg-parsechangelog -l "$source_dir/packaging/debian/changelog" -S Version)" = "$version-1" ] ||
  fail "packaging/debian/changelog is not of version $version-1"
mkdir debian-build
cp -a second/src debian-build/mapedit
cp -rL "$source_dir/packaging/debian" debian-build/mapedit/debian
(cd debian-build/mapedit &&
  env -u SOURCE_DATE_EPOCH DEB_BUILD_OPTIONS="nocheck parallel=$jobs" DEB_BUILD_PROFILES=nocheck \
    dpkg-buildpackage -us -uc -b) >debian-build.log 2>&1 </dev/null || { tail -30 debian-build.log; exit 1; }
changes="debian-build/mapedit_${version}-1_${arch}.changes"
built="debian-build/mapedit_${version}-1_${arch}.deb"
[ -f "$changes" ] && [ -f "$built" ] && [ -f "debian-build/mapedit-dbgsym_${version}-1_${arch}.deb" ] ||
  { fail "dpkg-buildpackage made $(ls debian-build)"; exit 1; }
if ! lintian --pedantic --display-info --suppress-tags initial-upload-closes-no-bugs "$changes" \
  >lintian.log 2>lintian.err || [ -s lintian.log ]; then
  cat lintian.log lintian.err
  fail "lintian on the Debian build"
fi
dpkg-deb -c "$built" | awk '{print $6}' | sed 's|^\./|/|' | grep -vx /usr/share/doc/mapedit/changelog.Debian.gz |
  diff contents - >/dev/null || fail "the Debian build holds other files than the CPack package"
for name in Section Priority Maintainer Homepage Suggests Description; do
  [ "$(dpkg-deb -f "$built" "$name")" = "$(field "$name")" ] ||
    fail "the Debian build's $name differs from CPack's: $(dpkg-deb -f "$built" "$name")"
done
dpkg-deb -x "$built" debian-build/root
mkdir debian-build/autopkgtest
PATH="$work/debian-build/root/usr/bin:$PATH" AUTOPKGTEST_TMP="$work/debian-build/autopkgtest" \
  sh "$source_dir/packaging/debian/tests/installed-programs" >autopkgtest.log 2>&1 ||
  { cat autopkgtest.log; fail "the autopkgtest on the Debian build"; }
# The source's tests of the programs that the autopkgtest runs on /usr/bin: the quick ones here
# on the Debian build's programs, by the same MAPEDIT_BIN.
while read -r script; do
  [ -f "$source_dir/$script" ] || fail "packaging/debian/tests/control names $script, which is not there"
done < <(grep -o 'tests/[a-z_]*_test\.sh' "$source_dir/packaging/debian/tests/control")
for script in diff_test play_test_headless_test snapshot_formats_test; do
  code=0
  MAPEDIT_BIN="$work/debian-build/root/usr/bin" bash "$source_dir/tests/$script.sh" >"$script.log" 2>&1 ||
    code=$?
  [ "$code" -eq 0 ] || [ "$code" -eq 77 ] ||
    { cat "$script.log"; fail "$script on the Debian build's programs: exit $code"; }
done
# The Debian build's Python module, where the package puts it.
python_modules=/usr/lib/python3/dist-packages
if compgen -G "$build/python/mapedit.*.so" >/dev/null; then
  PYTHONPATH="$work/debian-build/root$python_modules" MAPEDIT_BIN="$work/debian-build/root/usr/bin" \
    bash "$source_dir/tests/python_test.sh" >python_test.log 2>&1 ||
    { cat python_test.log; fail "python_test on the Debian build's module"; }
fi
rm -rf debian-build
ok "the Debian source package"

# --- Installed. --------------------------------------------------------------------------------
# dpkg waits for no one: while another install holds its lock, try again.
dpkg_waiting() {
  local tries=0
  until dpkg "$@" >dpkg.log 2>&1; do
    grep -q 'lock' dpkg.log && [ "$tries" -lt 150 ] || { cat dpkg.log; return 1; }
    tries=$((tries + 1))
    sleep 2
  done
}
if [ "$(id -u)" -eq 0 ] && ! dpkg-query -W -f='${Status}' mapedit 2>/dev/null | grep -q installed; then
  installed=yes
  dpkg_waiting -i "$deb" "$ddeb" || exit 1
  root=""
else
  echo "installing with dpkg -x into $work/root (not root, or mapedit is installed already)"
  dpkg -x "$deb" "$work/root"
  dpkg -x "$ddeb" "$work/root"
  root="$work/root"
fi
bin="$root/usr/bin"

# The programs go stripped; gdb finds their symbols in the dbgsym package by their build ids.
for program in "${programs[@]}"; do
  readelf -S --wide "$bin/$program" | grep -q '\.debug_info' && fail "$program holds its debug information"
  id="$(readelf -n "$bin/$program" | sed -n 's/^ *Build ID: //p')"
  [ -f "$root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] || fail "no debug file for $program ($id)"
done
# The Python module likewise, and it imports from where it is installed.
if compgen -G "$build/python/mapedit.*.so" >/dev/null; then
  module="$(compgen -G "$root$python_modules/mapedit.*.so")" || fail "the Python module is not installed"
  readelf -S --wide "$module" | grep -q '\.debug_info' && fail "the Python module holds its debug information"
  id="$(readelf -n "$module" | sed -n 's/^ *Build ID: //p')"
  [ -f "$root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] || fail "no debug file for the Python module"
  PYTHONPATH="$root$python_modules" MAPEDIT_BIN="$bin" bash "$source_dir/tests/python_test.sh" \
    >python_test.log 2>&1 || { cat python_test.log; fail "python_test on the installed module"; }
fi
debug_files=()
[ -z "$root" ] || debug_files=(-iex "set debug-file-directory $root/usr/lib/debug")
gdb -nx -batch "${debug_files[@]}" -ex 'info functions editScreen' "$bin/mapedit" >gdb.log 2>&1
grep -q '^File \./screens/edit_screen\.cpp:$' gdb.log && grep -q 'EditScreen::editScreen()' gdb.log ||
  { cat gdb.log; fail "gdb finds no editScreen in mapedit"; }
ok "debug symbols"

for program in "${programs[@]}"; do
  [ -x "$bin/$program" ] || fail "$program is not installed"
  page="$root/usr/share/man/man1/$program.1.gz"
  [ -f "$page" ] || { fail "no man page $page"; continue; }
  warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$program.txt")"
  [ -z "$warnings" ] || fail "man -l $program: $warnings"
  grep -q "^NAME" "$program.txt" && grep -q "^       $program - " "$program.txt" ||
    fail "man page of $program has no NAME line"
  for section in SYNOPSIS DESCRIPTION FILES "EXIT STATUS" EXAMPLE; do
    grep -q "^$section" "$program.txt" || fail "man page of $program has no $section"
  done
done
grep -q "^KEYS" mapedit.txt && grep -q "^MOUSE" mapedit.txt || fail "mapedit(1) lacks its keys or mouse"
ok "the programs and their man pages"

# The installed README's pictures and links find their files beside it, gzipped as Debian keeps
# its documents or as they are.
doc="$root/usr/share/doc/mapedit"
[ ! -e "$doc/README.md" ] || fail "the README is not gzipped"
for link in $(zcat "$doc/README.md.gz" | grep -o '](docs/[^)]*)' | sed 's/^](//; s/)$//; s/#.*//' | sort -u); do
  [ -f "$doc/$link" ] || [ -f "$doc/$link.gz" ] || fail "the installed README links to $link, which is not installed"
done
ok "the installed README's links"

# --version from every installed program that takes it.
for program in "${programs[@]}"; do
  got="$("$bin/$program" --version)" || fail "$program --version exits with $?"
  [ "$got" = "$program $version" ] || fail "$program --version says $got"
done
ok "--version"

# The typical run on the demo snapshot: take the Fortress two right of the start, drop it one
# left, make the start cell Mountains and give the cell above it mist; save.
"$bin/mapedit-demo-snapshot" d1.sna
printf 'LE\0M\0MG\0KD\0KY\0HO\033SQ' >typical.keys
"$bin/mapedit-headless" --keys typical.keys --screenshot end.png || fail "the typical run: exit $?"
code=0
"$bin/mapedit-diff" d1.sna d2.sna >typical.diff || code=$?
[ "$code" -eq 1 ] || fail "mapedit-diff after the typical run: exit $code"
diff - typical.diff <<'EOF' || fail "the typical run changed other things"
cell 4,93: Plains -> Plains [mist] (0x00 -> 0x40)
cell 4,94: Plains -> Mountains (0x00 -> 0x01)
cell 5,94: Plains -> Fortress of Belgaren (0x00 -> 0x08)
cell 6,94: Fortress of Belgaren -> Plains (0x08 -> 0x00)
character 20 Belgaren the Brennoch: 6,94 -> 5,94
summary: 4 cells and 1 character changed; 0 warnings
EOF
file end.png | grep -q "640 x 480" || fail "screenshot: $(file end.png)"
"$bin/mapedit-map" d2.sna map.png || fail "mapedit-map: exit $?"
file map.png | grep -q "320 x 480" || fail "map: $(file map.png)"
# The man page's event script does what its key file does.
mkdir events && cd events
"$bin/mapedit-demo-snapshot" d1.sna
printf 'text LE\nkey right right g left d esc\ntext SQ\n' >run.events
printf 'LE\0M\0MG\0KD\033SQ' >run.keys
"$bin/mapedit-headless" --events run.events d1.sna by-events.sna || fail "--events: exit $?"
"$bin/mapedit-headless" --keys run.keys d1.sna by-keys.sna || fail "--keys: exit $?"
"$bin/mapedit-diff" by-keys.sna by-events.sna >/dev/null || fail "the man page's two examples differ"
cd "$work"
ok "the typical run on the demo snapshot"

# --- Desktop entry, its metainfo and icons. ----------------------------------------------------
id=org.mapedit.MapEdit
entry="$root/usr/share/applications/$id.desktop"
alias="$root/usr/share/applications/mapedit.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
desktop-file-validate "$alias" || fail "desktop-file-validate $alias"
exec_line="$(sed -n 's/^Exec=//p' "$entry")"
[ -x "$bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
grep -q '^Icon=mapedit$' "$entry" && grep -q '^Categories=.*Utility;' "$entry" && grep -q '^Keywords=' "$entry" ||
  fail "the entry lacks Icon, Categories or Keywords"
# The old name still starts the editor, hidden and offered for nothing.
[ "$(sed -n 's/^Exec=//p' "$alias")" = "$exec_line" ] && grep -q '^NoDisplay=true$' "$alias" &&
  ! grep -q '^MimeType=' "$alias" || fail "the old name's entry: $(cat "$alias")"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >appstream.log 2>&1 || { cat appstream.log; fail "appstreamcli validate"; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo launches no $id.desktop"
release_day="$(TZ=UTC date -d "@$changelog_time" +%Y-%m-%d)"
grep -q "<release version=\"$version\" date=\"$release_day\">" "$metainfo" ||
  fail "the metainfo has no release $version of $release_day: $(grep '<release ' "$metainfo")"
# One list of file types: the MIME file's, the entry's, the previews' and the metainfo's.
types_of() { sed -n "s/^MimeType=//p" "$1" | tr ';' '\n' | sed '/^$/d' | sort; }
sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$root/usr/share/mime/packages/mapedit.xml" | sort >mime.types
types_of "$entry" | diff - mime.types >/dev/null || fail "the entry's types are not the MIME file's"
types_of "$root/usr/share/thumbnailers/mapedit.thumbnailer" | diff - mime.types >/dev/null ||
  fail "the previews' types are not the MIME file's"
sed -n 's/.*<mediatype>\(.*\)<\/mediatype>.*/\1/p' "$metainfo" | sort | diff - mime.types >/dev/null ||
  fail "the metainfo's types are not the MIME file's"
# The Fortress sprite (a yellow top row over black, with a yellow pixel at every second place of
# row two) blown up by a whole factor and centred on a transparent square. Each row: size,
# factor, margin.
while read -r size factor margin; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/mapedit.png"
  [ "$(convert "$icon" -format '%w %h' info:)" = "$size $size" ] || { fail "$icon size"; continue; }
  pixel() { convert "$icon" -format "%[pixel:p{$1,$2}]" info:; }
  edge=$((margin + 10 * factor))
  for at in "0 0" "$((margin - 1)) $((size / 2))" "$edge $edge"; do
    [ "$(convert "$icon" -format "%[fx:p{${at% *},${at#* }}.a]" info:)" = 0 ] ||
      fail "$size: pixel $at is not transparent"
  done
  yellow="$(pixel "$margin" "$margin")"
  black="$(pixel $((edge - 1)) $((edge - 1)))"
  [ "$yellow" = "srgba(255,255,85,1)" ] || [ "$yellow" = "srgb(255,255,85)" ] || fail "$size: top left is $yellow"
  [ "$black" = "srgba(0,0,0,1)" ] || [ "$black" = "srgb(0,0,0)" ] || fail "$size: bottom right is $black"
  # Row two of the sprite, "cdcdc": each letter two pixels wide, times the factor.
  row=$((margin + 2 * factor))
  for column in 0 4 8; do
    [ "$(pixel $((margin + column * factor)) $row)" = "$black" ] || fail "$size: row two, $column"
  done
  for column in 2 6; do
    [ "$(pixel $((margin + column * factor)) $row)" = "$yellow" ] || fail "$size: row two, $column"
  done
  # Crisp: no colour but the sprite's two and the transparent ground.
  [ "$(convert "$icon" -format '%k' info:)" -le 3 ] || fail "$size: blended colours"
done <<'EOF'
16 1 3
22 2 1
24 2 2
32 3 1
48 4 4
64 6 2
128 12 4
256 25 3
EOF
ok "the desktop entries, the metainfo and the icons"

# --- File types and previews. ------------------------------------------------------------------
# As a desktop without a session of its own sees them; unpacked, through the package's files
# only, as dpkg's triggers would have made them.
export XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID XDG_DATA_DIRS
applications="$root/usr/share/applications"
if [ -n "$root" ]; then
  export XDG_DATA_DIRS="$root/usr/share"
  update-mime-database "$root/usr/share/mime"
  update-desktop-database "$applications"
fi
mkdir types
shared="${MAPEDIT_SHARED_SNA:-}"
if [ -n "$shared" ] && [ -f "$shared/gospeccy_hello.sna" ] && [ -f "$shared/gospeccy_hello.z80" ]; then
  cp "$shared/gospeccy_hello.sna" "$shared/gospeccy_hello.z80" types/
else
  # SNA and Z80 have no signature: their endings name them.
  "$bin/mapedit-demo-snapshot" types/gospeccy_hello.sna
  cp types/gospeccy_hello.sna types/gospeccy_hello.z80
fi
# An SZX is known by its signature even without its ending.
printf 'ZXST\001\004\000\000' >types/saved-state
cp types/saved-state types/saved.zx-state
cp types/gospeccy_hello.sna types/old.sp
cp types/gospeccy_hello.z80 types/levels.slt
while read -r name type; do
  got="$(xdg-mime query filetype "types/$name")"
  [ "$got" = "$type" ] || fail "the type of $name is $got"
  grep -q "^$type=\(.*;\)\?$id\.desktop;" "$applications/mimeinfo.cache" ||
    fail "mapedit is not offered for $type: $(grep "^$type=" "$applications/mimeinfo.cache")"
done <<'EOF'
gospeccy_hello.sna application/x-spectrum-sna
gospeccy_hello.z80 application/x-spectrum-z80
saved-state application/x-spectrum-szx
saved.zx-state application/x-spectrum-szx
old.sp application/x-spectrum-sp
levels.slt application/x-spectrum-slt
EOF
! grep -q '[=;]mapedit\.desktop;' "$applications/mimeinfo.cache" || fail "the old name is offered for files"
# The default for its types, unless another program claims them.
others="$(grep -l '^MimeType=.*application/x-spectrum-z80;' "$applications"/*.desktop |
  grep -v "/$id\.desktop\$" || true)"
if [ -z "$others" ]; then
  got="$(xdg-mime query default application/x-spectrum-z80)"
  [ "$got" = "$id.desktop" ] || fail "the default for Z80 snapshots is $got"
else
  echo "not the default for Z80 snapshots, which $others claims"
fi
ok "file types"

# The thumbnailer's command as a file manager runs it: each field replaced by its one word.
thumbnailer="$root/usr/share/thumbnailers/mapedit.thumbnailer"
thumbnail() {
  local word words=() run=()
  read -ra words <<<"$(sed -n 's/^Exec=//p' "$thumbnailer")"
  for word in "${words[@]}"; do
    case "$word" in
      %i) run+=("$1") ;;
      %o) run+=("$2") ;;
      %s) run+=("$3") ;;
      %u) run+=("file://$1") ;;
      *) run+=("$word") ;;
    esac
  done
  PATH="$bin:$PATH" "${run[@]}"
}
mkdir previews
cp d2.sna "previews/the map.sna"
thumbnail "$work/previews/the map.sna" "$work/previews/map.png" 128 || fail "the thumbnailer: exit $?"
width="$(convert previews/map.png -format '%w' info:)"
height="$(convert previews/map.png -format '%h' info:)"
[ "$width" -le 128 ] && [ "$height" -eq 128 ] || fail "the preview is $width x $height"
# The whole map as mapedit-map draws it, each pixel of the preview the mean of its part.
"$bin/mapedit-map" d2.sna full.png
convert full.png -scale "${width}x${height}!" -depth 8 PNG24:scaled.png
[ "$(compare -metric AE -fuzz 1% previews/map.png scaled.png null: 2>&1)" = 0 ] ||
  fail "the preview is not the map scaled"
if [ -n "$shared" ] && [ -f "$shared/gospeccy_hello.tap" ]; then
  cp "$shared/gospeccy_hello.tap" types/tape.tap
else
  # A header block: a program named "hello".
  printf '\023\000\000\000hello     \012\000\000\000\012\000\046' >types/tape.tap
fi
rm previews/map.png
code=0
thumbnail "$work/types/tape.tap" "$work/previews/tape.png" 128 2>tape.err || code=$?
[ "$code" -ne 0 ] || fail "a preview of a tape image"
[ -z "$(ls previews | grep -v '^the map\.sna$')" ] || fail "a tape image left $(ls previews)"
# A snapshot that is not the game's gets none either: its "map" would be noise.
head -c 49179 /dev/zero >types/zeros.sna
others=(types/zeros.sna)
[ -z "$shared" ] || [ ! -f "$shared/gospeccy_hello.sna" ] || others+=(types/gospeccy_hello.sna)
for other in "${others[@]}"; do
  code=0
  thumbnail "$work/$other" "$work/previews/other.png" 128 2>other.err || code=$?
  [ "$code" -eq 200 ] || fail "a preview of $other: exit $code"
done
[ -z "$(ls previews | grep -v '^the map\.sna$')" ] || fail "another snapshot left $(ls previews)"
ok "previews"

# --- Removed. ----------------------------------------------------------------------------------
if [ "$installed" = yes ]; then
  dpkg_waiting -r mapedit-dbgsym mapedit || fail "dpkg -r"
  dpkg_waiting --purge mapedit-dbgsym mapedit || fail "dpkg --purge"
  installed=no
  for package in mapedit mapedit-dbgsym; do
    ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed || fail "$package still installed"
  done
  while read -r path; do
    [ -d "$path" ] && [ ! -L "$path" ] && continue
    [ ! -e "$path" ] && [ ! -L "$path" ] || fail "$path remains"
  done < <(cat contents dbgsym-contents)
  [ ! -e /usr/share/doc/mapedit ] || fail "/usr/share/doc/mapedit remains"
  ! grep -q "$id\.desktop" /usr/share/applications/mimeinfo.cache || fail "mimeinfo.cache still offers mapedit"
  ok "removed"
fi

[ "$failures" -eq 0 ]
