#!/usr/bin/python3
"""The harness's screenshot arithmetic and its reading of the core's pictures, on images and
texts made here: every real-window check stands on these."""
import sys
import unittest

try:
    from PIL import Image
except ImportError:
    print("skipped, not installed: python module PIL")
    sys.exit(77)

from harness import Picture, Rect, Shot

WHITE, BLACK, GREY, YELLOW = (255, 255, 255), (0, 0, 0), (200, 200, 200), (255, 255, 0)


def shot_with(ground, boxes):
    """A 40 x 30 screenshot of one colour with filled (left, top, right, bottom, colour)."""
    image = Image.new("RGB", (40, 30), ground)
    for left, top, right, bottom, colour in boxes:
        image.paste(colour, (left, top, right + 1, bottom + 1))
    return Shot(image)


class ShotTest(unittest.TestCase):
    def test_extent_is_inclusive_and_in_screen_pixels(self):
        shot = shot_with(YELLOW, [(3, 4, 3, 4, BLACK), (10, 2, 12, 20, BLACK)])
        cases = [  # search area, expected extent of the black pixels
            (Rect(0, 0, 40, 30), Rect.corners(3, 2, 12, 20)),
            (Rect(5, 0, 35, 30), Rect.corners(10, 2, 12, 20)),
            (Rect(11, 10, 1, 1), Rect.corners(11, 10, 11, 10)),
            (Rect(13, 0, 27, 30), None),
        ]
        for area, want in cases:
            with self.subTest(area=area):
                self.assertEqual(shot.extent(area, "000000"), want)

    def test_extent_takes_the_exact_colour_only(self):
        shot = shot_with(WHITE, [(0, 0, 5, 5, (254, 255, 0)), (7, 8, 9, 9, YELLOW)])
        self.assertEqual(shot.extent(Rect(0, 0, 40, 30), "FFFF00"), Rect.corners(7, 8, 9, 9))

    def test_pixels_dark_count_and_checksums(self):
        shot = shot_with(WHITE, [(2, 2, 4, 3, BLACK), (20, 20, 20, 20, (127, 127, 127))])
        self.assertEqual(shot.pixel(2, 3), "000000")
        self.assertEqual(shot.pixel(5, 3), "FFFFFF")
        self.assertEqual(shot.count_dark(Rect(0, 0, 40, 30)), 7)
        self.assertEqual(shot.count_dark(Rect(3, 0, 37, 30)), 5)
        self.assertNotEqual(shot.checksum(Rect(0, 0, 10, 10)), shot.checksum(Rect(10, 0, 10, 10)))
        self.assertEqual(shot.checksum(Rect(30, 0, 5, 5)), shot.checksum(Rect(30, 10, 5, 5)))

    def test_entry_looks(self):
        cases = [  # ground, text colour, look
            (WHITE, BLACK, "enabled"),
            (GREY, (150, 150, 150), "disabled"),
            (WHITE, WHITE, "unclear (grey 255 to 255)"),
        ]
        for ground, text, look in cases:
            with self.subTest(look=look):
                shot = shot_with(ground, [(5, 5, 8, 12, text)])
                self.assertEqual(shot.entry_look(Rect(0, 0, 20, 20)), look)


class PictureTest(unittest.TestCase):
    def test_reads_viewports_and_lines_and_skips_console_lines(self):
        picture = Picture("Resolution =  2\n"
                          "probe camera 0 viewport 3 4 100 90\n"
                          "probe camera 0 line 10 20 30 40\n"
                          "probe camera 0 line 30 40 5 60\n"
                          "probe camera 1 viewport 110 4 200 90\n")
        self.assertEqual(picture.viewports[0], Rect.corners(3, 4, 100, 90))
        self.assertEqual(picture.ends(0), [(5, 60), (10, 20), (30, 40)])
        self.assertEqual(picture.line_extent(0), Rect.corners(5, 20, 30, 60))
        self.assertEqual(picture.lines[1], [])
        self.assertIsNone(picture.line_extent(1))


class RectTest(unittest.TestCase):
    def test_corners_centre_and_inset(self):
        r = Rect.corners(10, 20, 29, 24)
        self.assertEqual((r.w, r.h, r.right, r.bottom), (20, 5, 29, 24))
        self.assertEqual(r.centre(), (19, 22))
        self.assertEqual(r.inset(1, 2, 3, 1), Rect.corners(11, 22, 26, 23))
        self.assertEqual(r.moved(-10, 5), Rect.corners(0, 25, 19, 29))


if __name__ == "__main__":
    unittest.main()
