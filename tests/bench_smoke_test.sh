#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mapedit-bench starts, runs one short benchmark and reports it.
build=$1
bench=$build/bench/mapedit-bench
[ -x "$bench" ] || { echo "no $bench"; exit 77; }
out=$("$bench" --benchmark_filter=BM_CopyRows320x480 --benchmark_min_time=0.01 2>&1) || {
  echo "$out"
  exit 1
}
grep -q '^BM_CopyRows320x480 ' <<<"$out" || { echo "$out"; exit 1; }
