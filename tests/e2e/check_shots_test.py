#!/usr/bin/python3
"""check_shots.py's image check on a shot of the game: the heat map's shortest bar at a table seat turned half
round, its top cap squeezed into 9.5 rows from row 167.5, which the dump's window rounds to 10 rows from 167. It
is drawn right, and was taken for a mismatch (9 of its 150 pixels differed).

    check_shots_test.py      (QV_BINARY_DIR: the build, whose content pack holds the pictures)
"""

import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_shots  # noqa: E402

UI = os.path.join(os.environ.get("QV_BINARY_DIR", os.path.join(HERE, "..", "..", "build")), "app", "native",
                  "Quorvane", "content_full_zerirad", "ui_zerirad", "ui.bundle")


class SqueezedPicture(unittest.TestCase):
    def test_a_bar_cap_squeezed_to_a_fractional_height_matches(self):
        self.assertTrue(os.path.exists(os.path.join(UI, "ai_bar_cap_top.png")), UI)
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(os.path.join(HERE, "fixtures", "heatmap-bar.png"), os.path.join(folder, "heatmap.png"))
            with open(os.path.join(HERE, "fixtures", "heatmap-bar.dump"), encoding="utf-8") as f:
                dump = f.read().replace("{ui}", UI)
            with open(os.path.join(folder, "heatmap.dump"), "w", encoding="utf-8") as f:
                f.write(dump)
            good, total, failures = check_shots.check_one(folder, "heatmap", 0)
        self.assertEqual((good, total), (1, 1), failures)


if __name__ == "__main__":
    unittest.main()
