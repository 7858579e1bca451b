#!/usr/bin/python3
"""check_board_shots.py on a few made shots of the board seen from straight above, as at the table: a token is told
from the board under it as the same camera shows it without a token, not from the square's painted colour alone.
Where a player's lane crosses a square's name and price, a dark token there differs from the paint by less than
from the board it stands on: it was reported missing, and an erased one went unseen.

    check_board_shots_test.py
"""

import contextlib
import io
import os
import sys
import tempfile
import unittest

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_board_shots as board  # noqa: E402

SIZE = 400  # pixels; the board's 50 units seen from above, 8 pixels a unit
SCALE = SIZE / 50
# Board x to the picture's columns, board z to its rows (the near side, z > 0, at the bottom).
PROJ = np.array([[1 / 25, 0, 0, 0], [0, 0, -1 / 25, 0], [0, 0.001, 0, 0], [0, 0, 0, 1]])
NAME_BAND = (22.0, 24.8)  # z of the light band along the near side, where the names are printed
NAME_COLOUR = (150, 147, 137)
DARK_TOKEN = (36, 51, 96)  # close to square 5's paint, far from its name band
SEAT = 2
PLAYERS = 4


def pixel(x, z):
    return int((x / 25 + 1) / 2 * SIZE), int((1 + z / 25) / 2 * SIZE)


def matrix(m):
    return " ".join("%g" % v for v in m.flatten(order="F"))


def picture(colours, seat, token_on=None, drawn=True):
    """The board's squares in their paint, the near side's name band, and the token of the seat (its ring in the
    seat's colour, its body unless not drawn) on the square."""
    image = np.zeros((SIZE, SIZE, 3), np.uint8)
    image[:] = (40, 60, 100)
    for s in range(40):
        x, z, w, d = board.square_rect(s)
        (left, top), (right, bottom) = pixel(x, z), pixel(x + w, z + d)
        image[top:bottom, left:right] = colours[s]
        if s // 10 == 0 and s % 10:
            band_top, band_bottom = pixel(0, NAME_BAND[0])[1], pixel(0, NAME_BAND[1])[1]
            image[band_top:band_bottom, left:right] = NAME_COLOUR
    if token_on is not None:
        cx, cy = pixel(*board.lane_point(SEAT, token_on, PLAYERS))
        yy, xx = np.ogrid[:SIZE, :SIZE]
        ring = np.abs(np.hypot(xx - cx, yy - cy) - board.RING_RADIUS * SCALE) <= 1.5
        image[ring] = seat
        if drawn:
            image[cy - 3:cy + 4, cx - 1:cx + 1] = DARK_TOKEN
    return Image.fromarray(image)


class TokenSeenFromAbove(unittest.TestCase):
    def run_check(self, drawn):
        colours, seats = board.painted_colours(), board.seat_colours()
        with tempfile.TemporaryDirectory() as folder:
            lines = []
            # The token on square 5, where its lane crosses the name band, then three shots of it elsewhere.
            for k, square in enumerate((5, 15, 16, 18)):
                name = "turn-%03d.png" % k
                picture(colours, seats[SEAT], square, drawn or square != 5).save(os.path.join(folder, name))
                lines.append("shot %s size %d %d view %s post %s proj %s players %d tokens %d:%d@1.5 covered - "
                             "markers - perhotel 4 buildings - dice - drawn -" %
                             (name, SIZE, SIZE, matrix(np.eye(4)), matrix(np.eye(4)), matrix(PROJ), PLAYERS, SEAT,
                              square))
            with open(os.path.join(folder, "shots.txt"), "w") as f:
                f.write("\n".join(lines) + "\n")
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                shots, mismatches = board.check(folder)
        return shots, mismatches, out.getvalue()

    def test_a_dark_token_on_the_name_band_is_seen(self):
        self.assertEqual(self.run_check(drawn=True), (4, 0, ""))

    def test_a_token_not_drawn_there_is_missed(self):
        shots, mismatches, said = self.run_check(drawn=False)
        self.assertEqual((shots, mismatches), (4, 1), said)
        self.assertIn("turn-000.png: player 2's token on square 5:", said)


if __name__ == "__main__":
    unittest.main()
