#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every JSON document the tools write, checked against its schema in docs/schema: the export's
# map, a patch, and mapedit-diff's report with changed cells, a moved character and warnings;
# and a patch out of range, which the schema must refuse as mapedit-patch does.
set -euo pipefail

build="$(cd "${1:-.}" && pwd)"
source_dir="$(cd "${2:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"
bin="${MAPEDIT_BIN:-$build/bin}"
schemas="$source_dir/docs/schema"
python3 -c 'import jsonschema' 2>/dev/null || { echo "python3-jsonschema is not installed"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# poke FILE OFFSET: flips every bit of one byte of FILE.
poke() {
  python3 -c 'import sys; p, o = sys.argv[1], int(sys.argv[2]); b = bytearray(open(p, "rb").read()); b[o] ^= 0xFF; open(p, "wb").write(b)' "$1" "$2"
}

"$bin/mapedit-demo-snapshot" d1.sna
printf 'LE\0M\0MG\0KD\0KY\0HO\033SQ' >typical.keys
"$bin/mapedit-headless" --keys typical.keys d1.sna d2.sna
"$bin/mapedit-export" d2.sna export.json >/dev/null
"$bin/mapedit-patch" make d1.sna d2.sna typical.patch >/dev/null
"$bin/mapedit-diff" --json d1.sna d2.sna >diff.json || [ $? -eq 1 ]
# A byte of a table no edit changes, and one of RAM outside the block (SNA offsets).
cp d2.sna odd.sna
poke odd.sna $((27 + 0x9BFD - 0x4000 + 0x300))
poke odd.sna $((27 + 0x6000 - 0x4000))
"$bin/mapedit-diff" --json d1.sna odd.sna >warnings.json || [ $? -eq 1 ]
sed 's/"x":4,"y":93/"x":64,"y":93/' typical.patch >outside.patch

python3 - "$schemas" <<'PY'
import json, sys
import jsonschema

schemas = sys.argv[1]
failures = 0
def check(document, schema, valid=True):
    global failures
    kind = json.load(open(f"{schemas}/{schema}.schema.json"))
    jsonschema.Draft202012Validator.check_schema(kind)
    errors = list(jsonschema.Draft202012Validator(kind).iter_errors(json.load(open(document))))
    if bool(errors) == valid:
        failures += 1
        print(f"FAIL: {document} against {schema}: {errors[0].message if errors else 'valid'}")
    else:
        print(f"ok: {document} against {schema}")

check("export.json", "export")
check("typical.patch", "patch")
check("diff.json", "diff")
check("warnings.json", "diff")
kinds = {w["kind"] for w in json.load(open("warnings.json"))["warnings"]}
if kinds != {"block", "ram"}:
    failures += 1
    print(f"FAIL: the warnings are {kinds}")
check("outside.patch", "patch", valid=False)
sys.exit(1 if failures else 0)
PY
