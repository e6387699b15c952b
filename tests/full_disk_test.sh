#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A save onto a full disk (a small tmpfs of a mount namespace of its own): mapedit-headless
# reports it and goes on with the edit kept; once the disk has room, "S" saves the edit.
# Exit code 77 (skipped) where no tmpfs can be mounted.
set -uo pipefail

build="$(cd "${1:-.}" && pwd)"
# The programs of this build, or those MAPEDIT_BIN names (/usr/bin for the installed ones).
bin="${MAPEDIT_BIN:-$build/bin}"
if [ "${MAPEDIT_IN_NAMESPACE:-}" != 1 ]; then
  unshare -m true 2>/dev/null || { echo "SKIP: no mount namespace"; exit 77; }
  MAPEDIT_IN_NAMESPACE=1 exec unshare -m bash "$0" "$build"
fi

work="$(mktemp -d)"
disk="$work/disk"
mkdir "$disk"
mount -t tmpfs -o size=40k tmpfs "$disk" 2>/dev/null || { echo "SKIP: no tmpfs to mount"; exit 77; }
trap 'umount "$disk"; rm -rf "$work"' EXIT
"$bin/mapedit-demo-snapshot" "$work/d1.sna"
cp "$work/d1.sna" "$disk/d1.sna" 2>/dev/null && { echo "FAIL: the small disk took a whole snapshot"; exit 1; }
rm -f "$disk/d1.sna"

fail() {
  echo "FAIL: $*"
  exit 1
}

# The keys come through a pipe, so that the disk can be given room between two of them.
mkfifo "$work/keys"
(cd "$work" && "$bin/mapedit-headless" d1.sna "$disk/d2.sna" <keys 2>errors; echo $? >code) &
exec 3>"$work/keys"
printf 'LEO\033S' >&3
for _ in $(seq 100); do
  [ -s "$work/errors" ] && break
  sleep 0.05
done
[ "$(cat "$work/errors")" = "Runtime error 28 at write $disk/d2.sna." ] ||
  fail "the report: $(cat "$work/errors")"
[ -z "$(ls "$disk")" ] || fail "the full disk holds $(ls "$disk")"

mount -o remount,size=1m "$disk" || fail "the disk cannot be given room"
printf ' SQ' >&3
exec 3>&-
wait
[ "$(cat "$work/code")" = 0 ] || fail "exit code $(cat "$work/code") after the save that worked"
printf 'LEO\033SQ' >"$work/edit.keys"
(cd "$work" && "$bin/mapedit-headless" --keys edit.keys d1.sna reference.sna) ||
  fail "the reference run"
cmp -s "$work/reference.sna" "$disk/d2.sna" || fail "d2.sna is not the edited snapshot"
echo "ok: a full disk keeps the edit until there is room for it"
