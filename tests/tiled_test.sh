#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mapedit-export and mapedit-import with Tiled itself: tmxrasterizer draws an exported map (.tmx
# and .tmj) as mapedit-map does, layer by layer, small and large, under a name beyond ASCII as
# under its ASCII twin; maps and CSV and JSON files come back
# unchanged, or with cells changed by hand (and through Tiled's own save in each of its layer
# formats) give the very file the editor's keys give; a table of refusals and troubles, each
# with its line and exit code and nothing written. With MAPEDIT_SHARED_SNA, every real snapshot.
set -euo pipefail

build="$(cd "${1:-.}" && pwd)"
source_dir="$(cd "${2:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"
shared="${MAPEDIT_SHARED_SNA:-}"
# The programs of this build, or those MAPEDIT_BIN names (/usr/bin for the installed ones).
bin="${MAPEDIT_BIN:-$build/bin}"
for program in tmxrasterizer tiled compare python3; do
  command -v "$program" >/dev/null || { echo "$program is not installed"; exit 77; }
done
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# python3 -c with the helpers below: cell bytes by 0-based column and row.
edit() {
  python3 - "$@" <<'EOF'
import base64, gzip, json, re, struct, sys, zlib
def snapshot_cells(path, changes):
    b = bytearray(open(path, 'rb').read())
    for (x, y), v in changes.items():
        b[26651 + y * 64 + x] = v
    open(path, 'wb').write(b)
def csv_rows(path):
    return [[int(v) for v in line.split(',')] for line in open(path).read().splitlines()]
def write_csv(path, rows):
    open(path, 'w').write(''.join(','.join(map(str, r)) + '\n' for r in rows))
def layer_ids(text, name):
    m = re.search(r'name="%s".*?<data encoding="csv">(.*?)</data>' % name, text, re.S)
    return m, [int(v) for v in m.group(1).replace('\n', '').split(',')]
def set_layer(text, name, changes):
    m, ids = layer_ids(text, name)
    for (x, y), v in changes.items():
        ids[y * 64 + x] = v
    rows = ',\n'.join(','.join(map(str, ids[r * 64:r * 64 + 64])) for r in range(96))
    return text[:m.start(1)] + '\n' + rows + '\n' + text[m.end(1):]
def encode_layers(text, how):
    def enc(m):
        ids = [int(v) for v in m.group(1).replace('\n', '').split(',')]
        raw = struct.pack('<%dI' % len(ids), *ids)
        if how == 'base64':
            return '<data encoding="base64">\n   %s\n  </data>' % base64.b64encode(raw).decode()
        packed = zlib.compress(raw) if how == 'zlib' else gzip.compress(raw)
        return '<data encoding="base64" compression="%s">\n   %s\n  </data>' % (
            how, base64.b64encode(packed).decode())
    return re.sub(r'<data encoding="csv">(.*?)</data>', enc, text, flags=re.S)
def tmj_layer(d, name):
    return next(l for l in d['layers'] if l['name'] == name)
def set_tmj_layer(d, name, changes):
    for (x, y), v in changes.items():
        tmj_layer(d, name)['data'][y * 64 + x] = v
    return d
def encode_tmj_layers(d, how):
    for l in d['layers']:
        if l['type'] != 'tilelayer':
            continue
        raw = struct.pack('<%dI' % len(l['data']), *l['data'])
        if how != 'base64':
            raw = zlib.compress(raw) if how == 'zlib' else gzip.compress(raw)
            l['compression'] = how
        l['encoding'] = 'base64'
        l['data'] = base64.b64encode(raw).decode()
    return d
exec(sys.argv[1])
EOF
}

"$bin/mapedit-demo-snapshot" d1.sna
# The demo's marks, and the cells that show a mark the map does not: tunnels under a Gate and a
# Temple (with mist), a tunnel under a Fortress, mist on a City, and bits 4 and 5.
cp d1.sna marks.sna
edit "snapshot_cells('marks.sna', {(30, 10): 0x84, (31, 10): 0xC5, (32, 10): 0x88,
      (33, 10): 0x4C, (34, 10): 0x32, (35, 10): 0xF2})"

# --- Pictures: tmxrasterizer draws each layer as mapedit-map draws the map. ------------------
for size in small large; do
  for map in d1.tmx marks.tmx d1.tmj marks.tmj; do
    snapshot=${map%.*}
    "$bin/mapedit-export" --size "$size" "$snapshot.sna" "$snapshot-$size.${map#*.}" ||
      fail "export of $map, $size"
    while IFS='|' read -r hide options; do
      # shellcheck disable=SC2086
      tmxrasterizer --no-smoothing $hide "$snapshot-$size.${map#*.}" tiled.png 2>/dev/null ||
        fail "tmxrasterizer $snapshot-$size.${map#*.}"
      # shellcheck disable=SC2086
      "$bin/mapedit-map" --size "$size" $options "$snapshot.sna" editor.png
      differ=$(compare -metric AE tiled.png editor.png null: 2>&1 || true)
      [ "$differ" = "0" ] ||
        fail "$map, $size, $hide: $differ pixels differ from mapedit-map $options"
    done <<'EOF'
--hide-layer tunnels --hide-layer mist|
--hide-layer mist|--tunnels
--hide-layer tunnels|--mist
|--tunnels --mist
EOF
  done
done
[ "$failures" -gt 0 ] || echo "ok: tmxrasterizer draws what mapedit-map draws"

# --- Names beyond ASCII: the map names its tileset, and the tileset its picture, exactly. -------
for ending in tmx tmj; do
  "$bin/mapedit-export" --size large d1.sna "café.$ending" || fail "export of café.$ending"
  "$bin/mapedit-export" --size large d1.sna "cafe.$ending"
  tileset="café-tiles.ts${ending: -1}"
  edit "import xml.etree.ElementTree as ET
if '$ending' == 'tmx':
    names = [ET.parse('café.tmx').find('tileset').get('source'),
             ET.parse('$tileset').find('image').get('source')]
else:
    names = [json.load(open('café.tmj'))['tilesets'][0]['source'], json.load(open('$tileset'))['image']]
assert names == ['$tileset', 'café-tiles.png'], names" || fail "café.$ending: $(head -c 300 "café.$ending")"
  tmxrasterizer --no-smoothing "café.$ending" café.png 2>/dev/null || fail "tmxrasterizer café.$ending"
  tmxrasterizer --no-smoothing "cafe.$ending" cafe.png 2>/dev/null
  differ=$(compare -metric AE café.png cafe.png null: 2>&1 || true)
  [ "$differ" = "0" ] || fail "café.$ending: $differ pixels differ from cafe.$ending"
done
# What XML cannot hold of a snapshot's name becomes "?"; the map still loads.
odd="$(printf 'odd\001\377.sna')"
cp d1.sna "$odd"
"$bin/mapedit-export" "$odd" odd.tmx || fail "export of an odd name"
edit "import xml.etree.ElementTree as ET
v = ET.parse('odd.tmx').find('properties/property').get('value')
assert v == 'odd??.sna', v" || fail "odd.tmx: $(head -c 300 odd.tmx)"
[ "$failures" -gt 0 ] || echo "ok: names beyond ASCII"

# check NAME CODE TEXT ARGS...: mapedit-import's exit code, TEXT among what it printed, and,
# unless it exits 0, nothing written.
check() {
  local name=$1 code=$2 text=$3
  shift 3
  rm -f out.sna
  local got=0
  "$bin/mapedit-import" "$@" >"$name.out" 2>&1 || got=$?
  [ "$got" -eq "$code" ] || fail "$name: exit $got, not $code: $(cat "$name.out")"
  grep -qF -- "$text" "$name.out" || fail "$name: printed $(cat "$name.out")"
  if [ "$code" -ne 0 ] && [ -e out.sna ]; then fail "$name: wrote out.sna"; fi
  return 0
}

# --- Round trips without changes. ------------------------------------------------------------
for ending in tmx tmj csv json; do
  "$bin/mapedit-export" marks.sna "same.$ending" || fail "export .$ending"
  check "unchanged .$ending" 0 "summary: no cell differs; nothing written" marks.sna "same.$ending"
  [ ! -e marks-edited.sna ] || fail "unchanged .$ending: wrote marks-edited.sna"
done

# --- Changes by hand give what the keys give. --------------------------------------------------
# From the start cell (4,94): Mountains; up, mist; up, a tunnel; up twice, a Gate; up, a tunnel
# and then Hills on the tunnel-marked Gate at 4,89 (the keys: "W" refused, so "U" first).
edit "snapshot_cells('marks.sna', {(4, 89): 0x84})"
printf 'LEY\0HO\0HW\0H\0HL\0HU\0W\033SQ' >edit.keys
"$bin/mapedit-headless" --keys edit.keys marks.sna keys.sna || fail "the keys ended with $?"
"$bin/mapedit-export" marks.sna base.csv
"$bin/mapedit-export" marks.sna base.tmx
"$bin/mapedit-export" marks.sna base.json
"$bin/mapedit-export" marks.sna base.tmj
edit "r = csv_rows('base.csv')
r[94][4] = 0x01; r[93][4] |= 0x40; r[92][4] |= 0x80; r[90][4] = 0x04; r[89][4] = 0x03
write_csv('edited.csv', r)"
check "edited CSV" 0 "summary: 5 cells differ, 0 refused; out.sna written" marks.sna edited.csv out.sna
cmp -s out.sna keys.sna || fail "edited CSV: out.sna is not what the keys write"
edit "t = open('base.tmx').read()
t = set_layer(t, 'terrain', {(4, 94): 2, (4, 90): 5, (4, 89): 4})
t = set_layer(t, 'mist', {(4, 93): 19})
t = set_layer(t, 'tunnels', {(4, 92): 17, (4, 89): 0})
open('edited.tmx', 'w').write(t)"
check "edited TMX" 0 "summary: 5 cells differ, 0 refused; out.sna written" marks.sna edited.tmx out.sna
cmp -s out.sna keys.sna || fail "edited TMX: out.sna is not what the keys write"
edit "d = json.load(open('base.tmj'))
set_tmj_layer(d, 'terrain', {(4, 94): 2, (4, 90): 5, (4, 89): 4})
set_tmj_layer(d, 'mist', {(4, 93): 19})
set_tmj_layer(d, 'tunnels', {(4, 92): 17, (4, 89): 0})
json.dump(d, open('edited.tmj', 'w'))"
check "edited TMJ" 0 "summary: 5 cells differ, 0 refused; out.sna written" marks.sna edited.tmj out.sna
cmp -s out.sna keys.sna || fail "edited TMJ: out.sna is not what the keys write"
# A script changes terrain and marks in one cell, the byte in another.
edit "d = json.load(open('base.json'))
m = d['map']
m[94][4]['terrain'] = 1; m[93][4]['marks'] = ['mist']; m[92][4]['byte'] = 0x80
m[90][4]['terrain'] = 4; m[89][4] = {'terrain': 3, 'marks': []}
json.dump(d, open('edited.json', 'w'))"
check "edited JSON" 0 "summary: 5 cells differ, 0 refused; out.sna written" marks.sna edited.json out.sna
cmp -s out.sna keys.sna || fail "edited JSON: out.sna is not what the keys write"
# The default OUTPUT, beside INPUT.
check "default output" 0 "marks-edited.sna written" marks.sna edited.csv
cmp -s marks-edited.sna keys.sna || fail "default output: marks-edited.sna differs"
[ "$failures" -gt 0 ] || echo "ok: edited CSV, TMX, TMJ and JSON give what the keys give"

# --- Maps saved by Tiled itself, in each of its layer formats. ----------------------------------
for format in csv base64 zlib gzip; do
  edit "t = open('edited.tmx').read()
open('$format.tmx', 'w').write(t if '$format' == 'csv' else encode_layers(t, '$format'))"
  tiled --export-map tmx "$format.tmx" "tiled-$format.tmx" 2>/dev/null || fail "tiled saving $format"
  grep -q 'tiledversion=' "tiled-$format.tmx" || fail "tiled-$format.tmx was not written by Tiled"
  check "Tiled's $format" 0 "5 cells differ, 0 refused; out.sna written" marks.sna "tiled-$format.tmx" out.sna
  cmp -s out.sna keys.sna || fail "Tiled's $format: out.sna is not what the keys write"
done
tiled --export-map tmx --embed-tilesets edited.tmx embedded.tmx 2>/dev/null
check "Tiled's embedded tileset" 0 "out.sna written" marks.sna embedded.tmx out.sna
cmp -s out.sna keys.sna || fail "Tiled's embedded tileset: out.sna is not what the keys write"
# The same in Tiled's JSON format: from each layer format, from mapedit's own .tmj, with the
# tileset in the map, and under the .json name Tiled gave its maps before 1.5.
for format in csv base64 zlib gzip; do
  tiled --export-map json "$format.tmx" "tiled-$format.tmj" 2>/dev/null || fail "tiled saving $format as .tmj"
  grep -q '"tiledversion"' "tiled-$format.tmj" || fail "tiled-$format.tmj was not written by Tiled"
  check "Tiled's $format .tmj" 0 "5 cells differ, 0 refused; out.sna written" marks.sna "tiled-$format.tmj" out.sna
  cmp -s out.sna keys.sna || fail "Tiled's $format .tmj: out.sna is not what the keys write"
done
edit "json.dump(encode_tmj_layers(json.load(open('edited.tmj')), 'zlib'), open('zlib.tmj', 'w'))"
for map in edited.tmj zlib.tmj; do
  tiled --export-map json --embed-tilesets "$map" "embedded-$map" 2>/dev/null || fail "tiled reading $map"
  grep -q '"tiles"' "embedded-$map" || fail "embedded-$map holds no tileset"
  check "Tiled's $map, tileset embedded" 0 "5 cells differ, 0 refused; out.sna written" marks.sna "embedded-$map" out.sna
  cmp -s out.sna keys.sna || fail "Tiled's $map, tileset embedded: out.sna is not what the keys write"
done
cp tiled-csv.tmj tiled-csv.json
check "Tiled's map as .json" 0 "5 cells differ, 0 refused; out.sna written" marks.sna tiled-csv.json out.sna
cmp -s out.sna keys.sna || fail "Tiled's map as .json: out.sna is not what the keys write"
[ "$failures" -gt 0 ] || echo "ok: maps saved by Tiled import"

# --- Refusals (1) and troubles (2). -----------------------------------------------------------
# Cell 6,94 is the Fortress of character 20; 9,92 that of character 5 (a fixed one); 5,91 the
# fixed place; 30,10 a tunnel-marked Gate.
refuse() {
  local name=$1 code=$2 text=$3 file=$4 script=$5
  edit "$script"
  check "$name" "$code" "$text" marks.sna "$file" out.sna
}
while IFS='|' read -r name code text file script; do
  refuse "$name" "$code" "$text" "$file" "$script"
done <<'EOF'
stronghold created|1|refused cell 4,94: Plains -> Fortress (0x00 -> 0x08): a stronghold may not appear|bad.csv|r = csv_rows('base.csv'); r[94][4] = 8; write_csv('bad.csv', r)
stronghold removed|1|refused cell 6,94: Fortress of Belgaren -> Plains (0x08 -> 0x00): a stronghold may not disappear|bad.csv|r = csv_rows('base.csv'); r[94][6] = 0; write_csv('bad.csv', r)
stronghold moved|1|5,94: Plains -> Fortress (0x00 -> 0x08): a stronghold may not appear|bad.tmx|open('bad.tmx', 'w').write(set_layer(open('base.tmx').read(), 'terrain', {(6, 94): 1, (5, 94): 9}))
fixed place|1|refused cell 5,91: Plains -> Forest (0x00 -> 0x02): the fixed place keeps its terrain|bad.csv|r = csv_rows('base.csv'); r[91][5] = 2; write_csv('bad.csv', r)
fixed character|1|the stronghold of a fixed character keeps its terrain (Gorskon)|bad.json|d = json.load(open('base.json')); d['map'][92][9]['terrain'] = 0; json.dump(d, open('bad.json', 'w'))
tunnel of a Gate|1|refused cell 30,10: Gate [tunnel] -> Gate (0x84 -> 0x04): Gate, Temple, Pit and Palace keep their tunnel mark|bad.tmx|open('bad.tmx', 'w').write(set_layer(open('base.tmx').read(), 'tunnels', {(30, 10): 0}))
bits 4 and 5|1|bits 4 and 5 are the game's own|bad.csv|r = csv_rows('base.csv'); r[94][4] = 0x10; write_csv('bad.csv', r)
character moved|1|refused character 20 Belgaren: 6,94 -> 7,94/6,94: a character moves only with its stronghold|bad.tmx|t = open('base.tmx').read(); open('bad.tmx', 'w').write(t.replace('name="Belgaren" type="character" x="32.5"', 'name="Belgaren" type="character" x="37.5"'))
second position changed|1|refused character 20 Belgaren: 6,94 -> 6,94/0,94|bad.json|d = json.load(open('base.json')); d['characters'][19]['x2'] = 0; json.dump(d, open('bad.json', 'w'))
63 columns|2|bad.csv: line 1: 63 cells, not 64|bad.csv|r = csv_rows('base.csv'); r[0].pop(); write_csv('bad.csv', r)
95 lines|2|bad.csv: 95 lines, not 96|bad.csv|r = csv_rows('base.csv'); r.pop(); write_csv('bad.csv', r)
not a byte|2|bad.csv: line 3: cell 7 "256" is no byte 0..255|bad.csv|r = csv_rows('base.csv'); r[2][7] = 256; write_csv('bad.csv', r)
63-column map|2|bad.tmx: the map is 63 x 96 tiles, not 64 x 96|bad.tmx|open('bad.tmx', 'w').write(open('base.tmx').read().replace('<map version="1.8" orientation="orthogonal" renderorder="right-down" width="64"', '<map version="1.8" orientation="orthogonal" renderorder="right-down" width="63"', 1))
unknown tile id|2|bad.tmx: layer terrain, cell 3,2: tile 40 is none of mapedit's tiles|bad.tmx|open('bad.tmx', 'w').write(set_layer(open('base.tmx').read(), 'terrain', {(3, 2): 40}))
tile of another layer|2|bad.tmx: layer mist, cell 3,2: tile id 16 does not belong in this layer|bad.tmx|open('bad.tmx', 'w').write(set_layer(open('base.tmx').read(), 'mist', {(3, 2): 17}))
flipped tile|2|bad.tmx: layer terrain, cell 8,1: a flipped or rotated tile|bad.tmx|open('bad.tmx', 'w').write(set_layer(open('base.tmx').read(), 'terrain', {(8, 1): 0x80000001}))
no terrain|2|bad.tmx: layer terrain, cell 0,0: no tile|bad.tmx|open('bad.tmx', 'w').write(set_layer(open('base.tmx').read(), 'terrain', {(0, 0): 0}))
truncated map|2|bad.tmx: line |bad.tmx|t = open('base.tmx').read(); open('bad.tmx', 'w').write(t[:len(t) // 2])
truncated gzip|2|bad.tmx: layer terrain: its gzip data are damaged or cut short|bad.tmx|t = encode_layers(open('base.tmx').read(), 'gzip'); m = re.search(r'compression="gzip">\s*(\S+)', t); d = base64.b64decode(m.group(1)); open('bad.tmx', 'w').write(t.replace(m.group(1), base64.b64encode(d[:len(d) // 2]).decode(), 1))
zlib bomb|2|bad.tmx: layer terrain: its data unpack to more bytes than 64 x 96 tiles take|bad.tmx|t = encode_layers(open('base.tmx').read(), 'zlib'); m = re.search(r'compression="zlib">\s*(\S+)', t); open('bad.tmx', 'w').write(t.replace(m.group(1), base64.b64encode(zlib.compress(bytes(64 << 20), 9)).decode(), 1))
bytes after zlib|2|bad.tmx: layer terrain: bytes follow the end of its zlib data|bad.tmx|t = encode_layers(open('base.tmx').read(), 'zlib'); m = re.search(r'compression="zlib">\s*(\S+)', t); d = base64.b64decode(m.group(1)); open('bad.tmx', 'w').write(t.replace(m.group(1), base64.b64encode(d + b'junk').decode(), 1))
two gzip members|2|bad.tmx: layer terrain: bytes follow the end of its gzip data|bad.tmx|t = encode_layers(open('base.tmx').read(), 'gzip'); m = re.search(r'compression="gzip">\s*(\S+)', t); d = base64.b64decode(m.group(1)); open('bad.tmx', 'w').write(t.replace(m.group(1), base64.b64encode(d + d).decode(), 1))
zstd layers|2|bad.tmx: layer terrain: "zstd" compression, which mapedit does not read|bad.tmx|open('bad.tmx', 'w').write(open('base.tmx').read().replace('<data encoding="csv">', '<data encoding="base64" compression="zstd">', 1))
63-column TMJ|2|bad.tmj: the map is 63 x 96 tiles, not 64 x 96|bad.tmj|d = json.load(open('base.tmj')); d['width'] = 63; json.dump(d, open('bad.tmj', 'w'))
TMJ tile of another layer|2|bad.tmj: layer mist, cell 3,2: tile id 16 does not belong in this layer|bad.tmj|json.dump(set_tmj_layer(json.load(open('base.tmj')), 'mist', {(3, 2): 17}), open('bad.tmj', 'w'))
TMJ flipped tile|2|bad.tmj: layer terrain, cell 8,1: a flipped or rotated tile|bad.tmj|json.dump(set_tmj_layer(json.load(open('base.tmj')), 'terrain', {(8, 1): 0x80000001}), open('bad.tmj', 'w'))
TMJ tile id past 32 bits|2|bad.tmj: layer terrain: tile 7 has no tile id|bad.tmj|json.dump(set_tmj_layer(json.load(open('base.tmj')), 'terrain', {(6, 0): 1 << 32}), open('bad.tmj', 'w'))
TMJ short layer|2|bad.tmj: layer tunnels: 6143 tiles, not 64 x 96 = 6144|bad.tmj|d = json.load(open('base.tmj')); tmj_layer(d, 'tunnels')['data'].pop(); json.dump(d, open('bad.tmj', 'w'))
TMJ without a layer|2|bad.tmj: no tile layer "mist"|bad.tmj|d = json.load(open('base.tmj')); d['layers'] = [l for l in d['layers'] if l['name'] != 'mist']; json.dump(d, open('bad.tmj', 'w'))
TMJ infinite|2|bad.tmj: an infinite map|bad.tmj|d = json.load(open('base.tmj')); d['infinite'] = True; json.dump(d, open('bad.tmj', 'w'))
TMJ isometric|2|bad.tmj: an isometric map: mapedit's is orthogonal|bad.tmj|d = json.load(open('base.tmj')); d['orientation'] = 'isometric'; json.dump(d, open('bad.tmj', 'w'))
TMJ zstd layers|2|bad.tmj: layer terrain: "zstd" compression, which mapedit does not read|bad.tmj|d = encode_tmj_layers(json.load(open('base.tmj')), 'zlib'); d['layers'][0]['compression'] = 'zstd'; json.dump(d, open('bad.tmj', 'w'))
TMJ truncated gzip|2|bad.tmj: layer terrain: its gzip data are damaged or cut short|bad.tmj|d = encode_tmj_layers(json.load(open('base.tmj')), 'gzip'); l = d['layers'][0]; b = base64.b64decode(l['data']); l['data'] = base64.b64encode(b[:len(b) // 2]).decode(); json.dump(d, open('bad.tmj', 'w'))
TMJ zlib bomb|2|bad.tmj: layer terrain: its data unpack to more bytes than 64 x 96 tiles take|bad.tmj|d = encode_tmj_layers(json.load(open('base.tmj')), 'zlib'); d['layers'][0]['data'] = base64.b64encode(zlib.compress(bytes(64 << 20), 9)).decode(); json.dump(d, open('bad.tmj', 'w'))
TMJ character moved|1|refused character 20 Belgaren: 6,94 -> 7,94/6,94: a character moves only with its stronghold|bad.tmj|d = json.load(open('base.tmj')); o = next(o for o in d['layers'][3]['objects'] if o['name'] == 'Belgaren'); o['x'] += 5; json.dump(d, open('bad.tmj', 'w'))
TMJ character twice|2|bad.tmj: characters: character 1 twice|bad.tmj|d = json.load(open('base.tmj')); os = d['layers'][3]['objects']; os.append(os[0]); json.dump(d, open('bad.tmj', 'w'))
truncated TMJ|2|bad.tmj: line |bad.tmj|t = open('base.tmj').read(); open('bad.tmj', 'w').write(t[:len(t) // 2])
TMJ of mapedit's own JSON|2|bad.tmj: no Tiled map: its "type" is not "map"|bad.tmj|open('bad.tmj', 'w').write(open('base.json').read())
JSON of the wrong shape|2|bad.json: "map" has 95 rows, not 96|bad.json|d = json.load(open('base.json')); d['map'].pop(); json.dump(d, open('bad.json', 'w'))
JSON cell of the wrong shape|2|bad.json: cell 2,1: "terrain" is no whole number 0..15|bad.json|d = json.load(open('base.json')); d['map'][1][2]['terrain'] = 'Forest'; json.dump(d, open('bad.json', 'w'))
no JSON|2|bad.json: line 1: no JSON here|bad.json|open('bad.json', 'w').write('{"map": [')
Tiled's JSON as .json|2|bad.json: no Tiled map: its "type" is not "map"|bad.json|open('bad.json', 'w').write('{"layers": [], "width": 64}')
EOF
check "no snapshot" 2 "mapedit-import: cannot open missing.sna" missing.sna base.csv out.sna
check "no map file" 2 "mapedit-import: cannot open missing.csv" marks.sna missing.csv out.sna
check "wrong command line" 2 "usage: mapedit-import" marks.sna map.png out.sna
check "output over the map file" 2 "would be written over the map file" marks.sna base.csv base.csv
# --skip-refused applies the rest: the CSV's own cells and a stronghold that may not appear.
edit "r = csv_rows('edited.csv'); r[80][4] = 8; write_csv('skip.csv', r)"
check "skip refused" 0 "summary: 6 cells differ, 1 refused; out.sna written" --skip-refused marks.sna skip.csv out.sna
cmp -s out.sna keys.sna || fail "skip refused: out.sna is not what the keys write"
check "refused, not skipped" 1 "summary: 6 cells differ, 1 refused; nothing written" marks.sna skip.csv out.sna
[ "$failures" -gt 0 ] || echo "ok: refusals and troubles"

# --- mapedit-export's own troubles. ------------------------------------------------------------
code=0
"$bin/mapedit-export" d1.sna map.png 2>/dev/null || code=$?
[ "$code" -eq 64 ] || fail "export to .png: exit $code, not 64"
code=0
cp d1.sna snapshot.json
"$bin/mapedit-export" snapshot.json snapshot.json 2>/dev/null || code=$?
[ "$code" -eq 64 ] || fail "export over its input: exit $code, not 64"
code=0
"$bin/mapedit-export" missing.sna map.tmx 2>/dev/null || code=$?
[ "$code" -eq 2 ] || fail "export of a missing snapshot: exit $code, not 2"
[ ! -e map.tmx ] || fail "export of a missing snapshot wrote map.tmx"

# --- Real snapshots: each exports, and comes back unchanged. -------------------------------------
if [ -n "$shared" ] && [ -d "$shared" ]; then
  for snapshot in "$shared"/*; do
    name=$(basename "$snapshot")
    case "$name" in
      *.sna | *.z80 | *.szx) ;;
      *.tap)
        # A tape holds no map: one line, the editor's own exit code, nothing written.
        code=0
        "$bin/mapedit-export" "$snapshot" tape.tmx 2>tape.out || code=$?
        { [ "$code" -ne 0 ] && grep -qF "not a snapshot" tape.out && [ ! -e tape.tmx ] &&
          [ ! -e tape-tiles.tsx ]; } || fail "export of $name: exit $code, $(cat tape.out)"
        continue
        ;;
      *) continue ;;
    esac
    for ending in tmx tmj csv json; do
      "$bin/mapedit-export" "$snapshot" "real.$ending" || fail "export of $name as .$ending"
      check "$name as .$ending" 0 "summary: no cell differs; nothing written" "$snapshot" "real.$ending" out.sna
    done
  done
  [ "$failures" -gt 0 ] || echo "ok: real snapshots"
fi

[ "$failures" -eq 0 ] || exit 1
echo "all passed"
