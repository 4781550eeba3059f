#!/usr/bin/env python3
"""Tests of jlpt_coverage.py: python3 -m unittest content/tools/test_jlpt_coverage.py"""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_courses  # noqa: E402
import jlpt_coverage  # noqa: E402

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

LIST = """# a comment line
expression,reading
雨,あめ
飴,あめ
終る,おわる
美味しい,おいしい
足; 脚,あし
行く,いく; ゆく
りっぱ,りっぱ
勉強,べんきょう (する)
コピーする,コピーする
キロ; キログラム,キロ; キログラム
～冊,～さつ
～杯,～はい
～たち,～たち
十,(〜を) とお
"""


class MatchingTest(unittest.TestCase):
    def setUp(self):
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".csv", delete=False) as handle:
            handle.write(LIST)
        self.addCleanup(os.remove, handle.name)
        self.entries = jlpt_coverage.read_list(handle.name)

    def taught(self, rows):
        covered, _missing = jlpt_coverage.coverage(self.entries, rows)
        return {entry.expression for entry in covered}

    def test_rows_and_what_they_teach(self):
        cases = [
            ("homophones are told apart by their kanji", [("雨", "あめ")], {"雨"}),
            ("kana alone teaches neither of two homophones", [("", "あめ")], set()),
            ("a kanji form with other okurigana", [("終わる", "おわる")], {"終る"}),
            ("a word usually written in kana", [("", "おいしい")], {"美味しい"}),
            ("one of the alternative forms", [("脚", "あし")], {"足; 脚"}),
            ("one of the alternative readings", [("行く", "いく")], {"行く"}),
            ("a kanji row for an entry written in kana", [("立派", "りっぱ")], {"りっぱ"}),
            ("a する noun", [("勉強", "べんきょう")], {"勉強"}),
            ("the noun of a する verb", [("", "コピー")], {"コピーする"}),
            ("katakana against katakana readings", [("", "キロ")], {"キロ; キログラム"}),
            ("a note in the reading", [("十", "とお")], {"十"}),
            ("a word made with a suffix", [("一冊", "いっさつ")], {"～冊"}),
            ("the suffix itself", [("杯", "はい")], {"～杯"}),
            ("a suffix whose sound changed", [("一杯", "いっぱい")], set()),
            ("a kana suffix in a longer word", [("私たち", "わたしたち")], set()),
            ("the right reading with another kanji", [("足", "あめ")], set()),
            ("another word written with the same kanji", [("雨", "う")], set()),
        ]
        for name, rows, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.taught(rows), expected)

    def test_report_and_threshold(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "catalogue"))
            os.makedirs(os.path.join(root, "words"))
            with open(os.path.join(root, "catalogue", "word-books.tsv"), "w", encoding="utf-8") as handle:
                handle.write("Book\tDBFileName\n大学日语\tdxry.dat\n用户词库\tu_Data.dat\n")
            with open(os.path.join(root, "words", "dxry.tsv"), "w", encoding="utf-8") as handle:
                handle.write("\t".join(check_courses.WORD_HEADER) + "\n")
                handle.write("第1册\t第1课\t雨\tあめ\tame\t①\t名\t雨\tyu3\n")
                handle.write("第1册\t第1课\t終わる\tおわる\towaru\t⓪\t动1\t结束\tjie2 shu4\n")
            with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".csv", delete=False) as handle:
                handle.write(LIST)
            self.addCleanup(os.remove, handle.name)
            for minimum, code in (("10", 0), ("20", 1)):
                with self.subTest(minimum=minimum):
                    output = io.StringIO()
                    with contextlib.redirect_stdout(output):
                        result = jlpt_coverage.main(["--content", root, "--list", handle.name, "--min", minimum,
                                                     "--missing"])
                    self.assertEqual(result, code, output.getvalue())
                    self.assertIn("2 of 14 list entries taught: 14.3 %", output.getvalue())
                    self.assertIn("missing (list line 4): 飴,あめ", output.getvalue())


class DeliveredCourseTest(unittest.TestCase):
    """The word books as delivered teach at least 95 % of the JLPT N5 list."""

    def test_n5_coverage(self):
        entries = jlpt_coverage.read_list(jlpt_coverage.DEFAULT_LIST)
        self.assertGreater(len(entries), 650)
        covered, missing = jlpt_coverage.coverage(entries, jlpt_coverage.read_word_rows(CONTENT))
        share = 100.0 * len(covered) / len(entries)
        self.assertGreaterEqual(share, 95.0, "missing: %s" % ", ".join(map(repr, missing)))


if __name__ == "__main__":
    unittest.main()
