#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The mapedit module on the demo snapshot named on the command line."""
import os
import shutil
import sys
import tempfile
import unittest
import warnings

import mapedit

SNAPSHOT = os.path.abspath(sys.argv.pop(1))
CELLS = [(x, y) for y in range(mapedit.ROWS) for x in range(mapedit.COLUMNS)]
FIXED_PLACE = (5, 91)
# The block's place in an SNA file: memory from 0x4000 after a 27-byte header.
BLOCK_START = 27 + 0x9BFD - 0x4000
BLOCK_SIZE = 9219


def first(doc, terrain):
    return next(c for c in CELLS if doc.terrain(*c) == terrain)


def read(path):
    with open(path, "rb") as file:
        return file.read()


def whole_map(doc):
    return [doc.cell(*c) for c in CELLS]


class DocumentTest(unittest.TestCase):
    def setUp(self):
        self.doc = mapedit.open(SNAPSHOT)
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)

    def path(self, name):
        return os.path.join(self.folder, name)

    def test_reads_the_map_as_the_readout_names_it(self):
        doc = self.doc
        self.assertEqual(len(mapedit.TERRAINS), 16)
        self.assertEqual(doc.terrain(6, 94), "Fortress")
        self.assertEqual(doc.cell(6, 94) & 0x0F, mapedit.TERRAINS.index("Fortress"))
        who = doc.character_at(6, 94)
        self.assertEqual((who.number, who.name, who.x, who.y), (20, "Belgaren", 6, 94))
        self.assertIsNone(doc.character_at(4, 94))
        characters = doc.characters()
        self.assertEqual([c.number for c in characters], list(range(1, 129)))
        self.assertEqual(characters[19], who)
        fixed = [c for c in characters if c.fixed]
        self.assertEqual([c.number for c in fixed], [1, 2, 5, 55, 110, 118, 128])

    def test_refusals_name_the_rule_and_the_cell_and_change_nothing(self):
        doc = self.doc
        city, gate = first(doc, "City"), first(doc, "Gate")
        fixed = next(c for c in doc.characters() if c.fixed)
        cases = [
            (lambda: doc.paint(*city, "Plains"), city, "a stronghold may not disappear"),
            (lambda: doc.paint(4, 94, "City"), (4, 94), "a stronghold may not appear"),
            (lambda: doc.paint(*FIXED_PLACE, "Hills"), FIXED_PLACE, "the fixed place keeps its terrain"),
            (lambda: doc.paint(fixed.x, fixed.y, "Hills"), (fixed.x, fixed.y),
             "the stronghold of a fixed character keeps its terrain"),
            (lambda: doc.mark(*gate, "tunnel"), gate, "Gate, Temple, Pit and Palace keep their tunnel mark"),
            (lambda: doc.take(fixed.x, fixed.y), (fixed.x, fixed.y),
             "the stronghold of a fixed character keeps its terrain"),
            (lambda: doc.drop(4, 94), (4, 94), "no cell is held"),
            (lambda: doc.flood(*city, "Forest"), city, "a stronghold may not disappear"),
            (lambda: doc.rectangle(0, 0, 63, 95, "Forest"), None, None),
        ]
        before = whole_map(doc)
        for edit, cell, reason in cases:
            with self.subTest(reason=reason, cell=cell):
                with self.assertRaises(mapedit.Refused) as caught:
                    edit()
                if cell is not None:
                    self.assertEqual((caught.exception.x, caught.exception.y), cell)
                    self.assertEqual(caught.exception.reason, reason)
                    self.assertEqual(str(caught.exception), f"{cell[0]},{cell[1]}: {reason}")
                self.assertEqual(whole_map(doc), before)
                self.assertEqual(doc.undo_count, 0)
        doc.take(4, 94)
        with self.assertRaises(mapedit.Refused) as caught:
            doc.drop(*city)
        self.assertEqual(caught.exception.reason, "only open land receives a dropped cell")
        self.assertEqual(doc.held, (4, 94))

    def test_take_and_drop_move_the_character_as_one_step(self):
        doc = self.doc
        doc.take(6, 94)
        self.assertEqual(doc.held, (6, 94))
        doc.drop(5, 94)
        self.assertIsNone(doc.held)
        self.assertEqual((doc.terrain(5, 94), doc.terrain(6, 94)), ("Fortress", "Plains"))
        moved = doc.characters()[19]
        self.assertEqual((moved.x, moved.y, moved.x2, moved.y2), (5, 94, 5, 94))
        self.assertEqual(doc.undo_count, 1)
        self.assertTrue(doc.undo())
        self.assertEqual(doc.character_at(6, 94).number, 20)
        self.assertEqual(whole_map(doc), whole_map(mapedit.open(SNAPSHOT)))
        self.assertTrue(doc.redo())
        self.assertEqual(doc.character_at(5, 94).number, 20)
        self.assertFalse(doc.redo())

    def test_undo_keeps_the_held_cell(self):
        doc = self.doc
        doc.paint(4, 94, "Hills")
        doc.take(4, 94)
        with self.assertRaises(mapedit.Refused) as caught:
            doc.undo()
        self.assertIsNone(caught.exception.x)
        self.assertEqual(doc.terrain(4, 94), "Hills")
        doc.drop(3, 94)
        self.assertTrue(doc.undo())
        self.assertTrue(doc.undo())
        self.assertFalse(doc.undo())
        self.assertEqual(whole_map(doc), whole_map(mapedit.open(SNAPSHOT)))

    def test_cell_sets_are_one_step_all_or_nothing_unless_partial(self):
        doc = self.doc
        strongholds = [c for c in CELLS if doc.terrain(*c) in ("Fortress", "City")]
        left = doc.rectangle(63, 95, 0, 0, "Forest", partial=True)
        # The fixed place too, unless it is a stronghold itself.
        self.assertEqual(left, len(set(strongholds) | {FIXED_PLACE}))
        self.assertEqual(doc.undo_count, 1)
        self.assertEqual(sum(doc.terrain(*c) == "Forest" for c in CELLS), 6144 - left)
        for c in strongholds:
            self.assertIn(doc.terrain(*c), ("Fortress", "City"))
        doc.undo()
        forest = first(doc, "Forest")
        self.assertEqual(doc.flood(*forest, "Mountains"), 0)
        self.assertEqual(doc.terrain(*forest), "Mountains")
        self.assertEqual(doc.undo_count, 1)

    def test_marks(self):
        doc = self.doc
        doc.mark(4, 94, "mist")
        doc.mark(4, 94, "tunnel")
        self.assertEqual(doc.cell(4, 94), mapedit.MIST | mapedit.TUNNEL)
        doc.mark(4, 94, "mist", on=False)
        self.assertEqual(doc.cell(4, 94), mapedit.TUNNEL)
        self.assertEqual(doc.undo_count, 3)

    def test_hostile_arguments_are_refused_before_anything_is_touched(self):
        doc = self.doc
        cases = [
            (IndexError, lambda: doc.cell(64, 0)),
            (IndexError, lambda: doc.cell(0, 96)),
            (IndexError, lambda: doc.terrain(-1, 0)),
            (IndexError, lambda: doc.paint(2**70, 0, "Plains")),
            (IndexError, lambda: doc.rectangle(0, 0, 0, -(2**70), "Plains")),
            (TypeError, lambda: doc.cell(1.5, 0)),
            (TypeError, lambda: doc.cell("1", 0)),
            (TypeError, lambda: doc.paint(0, 0, 3)),
            (ValueError, lambda: doc.paint(0, 0, "Lava")),
            (ValueError, lambda: doc.paint(0, 0, "Plains\0")),
            (ValueError, lambda: doc.paint(0, 0, "x" * 100000)),
            (ValueError, lambda: doc.mark(0, 0, "Tunnel")),
            (ValueError, lambda: doc.mark(0, 0, None)),
            (ValueError, lambda: mapedit.open("")),
            (ValueError, lambda: mapedit.open("d1.sna\0junk")),
            (ValueError, lambda: doc.save(self.path("a\0b"))),
            (TypeError, lambda: mapedit.open(None)),
            (OSError, lambda: mapedit.open(self.path("missing.sna"))),
            (OSError, lambda: mapedit.open(self.folder)),
            (OSError, lambda: mapedit.open(os.fsencode(self.folder) + b"/\xff.sna")),
            (OSError, lambda: doc.save(self.path("no/such/folder/d2.sna"))),
            (OSError, lambda: doc.save(self.folder)),
        ]
        before = whole_map(doc)
        for error, call in cases:
            with self.subTest(error=error.__name__):
                with self.assertRaises(error) as caught:
                    call()
                self.assertLess(len(str(caught.exception)), 300)
        self.assertEqual(whole_map(doc), before)
        self.assertEqual(os.listdir(self.folder), [])
        with self.assertRaises(OSError) as caught:
            mapedit.open(self.path("missing.sna"))
        self.assertEqual(caught.exception.exit_code, 2)

    def test_files_that_are_no_snapshot(self):
        cases = {"junk.z80": b"junk" * 100, "cut.sna.gz": b"\x1f\x8b\x08\0"}
        for name, data in cases.items():
            with self.subTest(name=name):
                with open(self.path(name), "wb") as out:
                    out.write(data)
                with self.assertRaises((mapedit.SnapshotError, OSError)) as caught:
                    mapedit.open(self.path(name))
                if isinstance(caught.exception, mapedit.SnapshotError):
                    self.assertGreater(caught.exception.exit_code, 0)

    def test_save_changes_only_the_block_and_replaces_whole(self):
        doc = self.doc
        self.assertFalse(doc.unsaved)
        doc.paint(4, 94, "Forest")
        self.assertTrue(doc.unsaved)
        out = self.path("d2.sna")
        with open(out, "wb") as old:
            old.write(b"an older file, longer than nothing" * 4000)
        doc.save(out)
        self.assertFalse(doc.unsaved)
        original, saved = read(SNAPSHOT), read(out)
        self.assertEqual(len(saved), len(original))
        differ = [i for i in range(len(saved)) if saved[i] != original[i]]
        self.assertEqual(differ, [BLOCK_START + 3075 + 94 * 64 + 4])
        self.assertEqual(mapedit.open(out).terrain(4, 94), "Forest")

    def test_other_formats_load_and_save(self):
        self.doc.paint(4, 94, "Hills")
        z80 = self.path("edited.z80")
        with warnings.catch_warnings(record=True) as notices:
            warnings.simplefilter("always")
            self.doc.save(z80)
        # What the format cannot hold is a warning, not a refusal.
        for notice in notices:
            self.assertTrue(str(notice.message).startswith("mapedit: "), notice.message)
        again = mapedit.open(z80)
        self.assertEqual(whole_map(again), whole_map(self.doc))
        again.paint(4, 93, "Forest")
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            again.save(z80)
        self.assertEqual(mapedit.open(z80).terrain(4, 93), "Forest")


if __name__ == "__main__":
    unittest.main(verbosity=1)
