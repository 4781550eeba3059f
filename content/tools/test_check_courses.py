#!/usr/bin/env python3
"""Tests of check_courses.py: python3 -m unittest content/tools/test_check_courses.py"""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_courses  # noqa: E402


class RomajiTest(unittest.TestCase):
    def test_spellings(self):
        cases = [
            ("がっこう", "gakkou"),
            ("せんせい", "sensei"),
            ("コーヒー", "koohii"),
            ("きんえん", "kin'en"),
            ("てんいん", "ten'in"),
            ("こんやく", "kon'yaku"),
            ("おとうさん", "otousan"),
            ("まっちゃ", "matcha"),
            ("しゅっちょう", "shutchou"),
            ("ざっし", "zasshi"),
            ("みっつ", "mittsu"),
            ("ちぢむ", "chijimu"),
            ("つづく", "tsuzuku"),
            ("をかし", "okashi"),
            ("ぢゃ", "ja"),
            ("きゃく", "kyaku"),
            ("じゃあね", "jaane"),
            ("ふじさん", "fujisan"),
            ("こんにちは", "konnichiha"),
            ("おおきい", "ookii"),
            ("パーティー", "paatii"),
            ("ファイル", "fairu"),
            ("シェフ", "shefu"),
        ]
        for kana, expected in cases:
            with self.subTest(kana=kana):
                self.assertEqual(check_courses.kana_to_romaji(kana), expected)

    def test_unspellable(self):
        for kana in ["っ", "あっ", "ーあ", "んー", "かa", "ゃ"]:
            with self.subTest(kana=kana):
                with self.assertRaises(ValueError):
                    check_courses.kana_to_romaji(kana)


class PinyinTest(unittest.TestCase):
    def test_accepted(self):
        for text, pinyin in [("对不起；劳驾", "dui4 bu5 qi3 lao2 jia4"), ("女儿", "nv3 er2"),
                             ("你好吗？", "ni3 hao3 ma5"), ("（雨、雪）下，降", "yu3 xue3 xia4 jiang4")]:
            with self.subTest(text=text):
                self.assertEqual(check_courses.pinyin_problems(text, pinyin, check_courses.CIYI_PUNCT + "？"), [])

    def test_rejected(self):
        cases = [
            ("学生", "xue2", "2 Han characters but 1"),
            ("学生", "xue2 sheng", "not letters followed by a tone digit"),
            ("学生", "xue2 sheng6", "not letters followed by a tone digit"),
            ("女", "nü3", "not letters followed by a tone digit"),
            ("学生", "xue2 shang7", "not letters followed by a tone digit"),
            ("好", "hau3", "not a pinyin syllable"),
            ("三个", "san1 ge4 ", "stray spaces"),
            ("第1课", "di4 ke4", "characters other than Han"),
            ("苹果（红）", "ping2 guo3 hong2", "characters other than Han"),
            ("", "", "empty"),
            ("，下雨", "xia4 yu3", "starts with punctuation"),
        ]
        for text, pinyin, message in cases:
            with self.subTest(text=text, pinyin=pinyin):
                problems = check_courses.pinyin_problems(text, pinyin, "；，")
                self.assertTrue(any(message in p for p in problems), problems)


WORD_HEADER = "\t".join(check_courses.WORD_HEADER)
SENTENCE_HEADER = "\t".join(check_courses.SENTENCE_HEADER)


class FileTest(unittest.TestCase):
    """Runs the whole check on a small content folder and looks for the expected problems."""

    def write(self, root, name, lines):
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as handle:
            handle.write("\n".join(lines) + "\n")

    def run_check(self, files, *args):
        with tempfile.TemporaryDirectory() as root:
            for name, lines in files.items():
                self.write(root, name, lines)
            output = io.StringIO()
            with contextlib.redirect_stdout(output):
                code = check_courses.main(["--content", root, *args])
            return code, output.getvalue()

    def base(self):
        return {
            "catalogue/word-books.tsv": ["Book\tDBFileName", "大学日语\tdxry.dat", "用户词库\tu_Data.dat"],
            "catalogue/sentence-books.tsv": ["Book\tDBFileName", "常用日语\tcyjz.dat", "用户句子\tu_Data.dat"],
            "words/dxry.tsv": [
                WORD_HEADER,
                "# a comment line",
                "第1册\t第1课\t学校\tがっこう\tgakkou\t⓪\t名\t学校\txue2 xiao4",
                "",
                "第1册\t第1课\t\tコーヒー\tkoohii\t③\t名\t咖啡\tka1 fei1",
            ],
            "sentences/cyjz.tsv": [
                SENTENCE_HEADER,
                "常用日语1\t道歉与应答\t遅れてすみません。\tおくれてすみません。\t对不起，我来晚了。"
                "\tdui4 bu5 qi3 wo3 lai2 wan3 le5",
            ],
        }

    def test_clean_files_pass(self):
        code, output = self.run_check(self.base())
        self.assertEqual(code, 0, output)
        self.assertIn("大学日语 (dxry.dat): 2", output)
        self.assertIn("0 problems", output)

    def test_word_row_faults(self):
        cases = [
            ("第1册\t第1课\t先生\tせんせい\tsensee\t③\t名\t老师\tlao3 shi1", "Roman 'sensee'"),
            ("第1册\t第1课\t先生\tせん生\tsensei\t③\t名\t老师\tlao3 shi1", "characters other than kana"),
            ("第1册\t第1课\t先生\tせんせい\tsensei\t3\t名\t老师\tlao3 shi1", "Tone '3'"),
            ("第1册\t第1课\t先生\tせんせい\tsensei\t③③\t名\t老师\tlao3 shi1", "Tone '③③'"),
            ("第1册\t第1课\t先生\tせんせい\tsensei\t③\t名词\t老师\tlao3 shi1", "CiXing '名词'"),
            ("第1册\t第1课\t勉強\tべんきょう\tbenkyou\t⓪\t名・名\t学习\txue2 xi2", "CiXing '名・名'"),
            ("第1册\t第1课\t勉強\tべんきょう\tbenkyou\t⓪\t名・动4\t学习\txue2 xi2", "CiXing '名・动4'"),
            ("第1册\t第1课\t勉強\tべんきょう\tbenkyou\t⓪\t名・\t学习\txue2 xi2", "CiXing '名・'"),
            ("第1册\t第1课\t勉強\tべんきょう\tbenkyou\t⓪\t名/动3\t学习\txue2 xi2", "CiXing '名/动3'"),
            ("第1册\t第1课\t勉強\tべんきょう\tbenkyou\t⓪\t名・动3・副\t学习\txue2 xi2", "CiXing '名・动3・副'"),
            ("第1册\t第1课\t先生\tせんせい\tsensei\t③\t名\t\t", "empty Chinese text"),
            ("第1册\t第1课\t食べる\tのむ\tnomu\t①\t动1\t喝\the1", "ends with 'べる'"),
            ("第1册\t第1课\tせんせい\tせんせい\tsensei\t③\t名\t老师\tlao3 shi1", "HanZhi repeats JiaMing"),
            ("第1册\t第1课\t学校\tがっこう\tgakkou\t⓪\t名\t学校\txue2 xiao4", "already in lesson"),
            ("第1册\t第1课\t先生\tせんせい\tsensei\t③\t名", "7 columns"),
            ("第2册\t第1课\t先生\tせんせい\tsensei\t③\t名\t老师\tlao3 shi1", "already belongs to unit"),
        ]
        for row, message in cases:
            with self.subTest(message=message):
                files = self.base()
                files["words/dxry.tsv"] = files["words/dxry.tsv"] + [row]
                code, output = self.run_check(files)
                self.assertEqual(code, 1, output)
                self.assertIn(message, output)

    def test_sentence_row_faults(self):
        cases = [
            ("常用日语1\t问候\tおはよう。\tおはよう\t早上好。\tzao3 shang5 hao3", "different punctuation"),
            ("常用日语1\t问候\t学校へ行く。\tがっこう行く。\t去学校。\tqu4 xue2 xiao4", "other than kana"),
            ("常用日语1\t问候\t学校へ行く。\tがっこうにいく。\t去学校。\tqu4 xue2 xiao4", "kana 'へ'"),
            ("常用日语1\t问候\t三時です。\tさんじです。\t三点。\tsan1", "1 pinyin syllables"),
            ("常用日语1\t问候\t三時です。\tさんじです。\t3点。\tdian3", "characters other than Han"),
            ("常用日语1\t问候\t3時です。\tさんじです。\t三点。\tsan1 dian3", "JuZi holds"),
            ("常用日语1\t问候\t三時です\tさんじです\t三点。\tsan1 dian3", "does not end with"),
        ]
        for row, message in cases:
            with self.subTest(message=message):
                files = self.base()
                files["sentences/cyjz.tsv"] = files["sentences/cyjz.tsv"] + [row]
                code, output = self.run_check(files)
                self.assertEqual(code, 1, output)
                self.assertIn(message, output)

    def test_spoken_column(self):
        """The optional last column Spoken: kana as said, left empty or out on most rows."""
        files = self.base()
        files["words/dxry.tsv"] = [
            WORD_HEADER + "\tSpoken",
            "第1册\t第1课\t学校\tがっこう\tgakkou\t⓪\t名\t学校\txue2 xiao4\tガッコー",
            "第1册\t第1课\t\tコーヒー\tkoohii\t③\t名\t咖啡\tka1 fei1",
            "第1册\t第1课\t四\tよん\tyon\t①\t数\t四\tsi4\t",
        ]
        files["sentences/cyjz.tsv"] = [
            SENTENCE_HEADER + "\tSpoken",
            "常用日语1\t问候\t私は学生です。\tわたしはがくせいです。\t我是学生。\two3 shi4 xue2 sheng1"
            "\tワタシワガクセーデス。",
        ]
        code, output = self.run_check(files)
        self.assertEqual(code, 0, output)

        word = "第1册\t第1课\t先生\tせんせい\tsensei\t③\t名\t老师\tlao3 shi1\t"
        sentence = "常用日语1\t问候\t私は学生です。\tわたしはがくせいです。\t我是学生。\two3 shi4 xue2 sheng1\t"
        cases = [
            ("words/dxry.tsv", word + "セン生", "Spoken 'セン生' holds '生'"),
            ("words/dxry.tsv", word + "センセー。", "a word has none"),
            ("words/dxry.tsv", word + "ーセ", "ー does not follow a vowel"),
            ("words/dxry.tsv", word + "ゃ", "cannot spell"),
            ("sentences/cyjz.tsv", sentence + "ワタシワガクセーデス", "different punctuation"),
            ("sentences/cyjz.tsv", sentence + "。", "has no kana"),
            ("words/dxry.tsv", word + "センセー\textra", "11 columns, expected 9 to 10"),
        ]
        for name, row, message in cases:
            with self.subTest(message=message):
                broken = dict(files)
                broken[name] = files[name] + [row]
                code, output = self.run_check(broken)
                self.assertEqual(code, 1, output)
                self.assertIn(message, output)

        # Without the column in the header, a row cannot bring the field.
        files = self.base()
        files["words/dxry.tsv"] = files["words/dxry.tsv"] + [word + "センセー"]
        code, output = self.run_check(files)
        self.assertEqual(code, 1, output)
        self.assertIn("10 columns, expected 9", output)

    def test_catalogue_faults(self):
        files = self.base()
        files["catalogue/word-books.tsv"] = files["catalogue/word-books.tsv"] + ["常用日语\tcyry.dat"]
        code, output = self.run_check(files)
        self.assertEqual(code, 1)
        self.assertIn("book '常用日语' has no file", output)

        files = self.base()
        files["catalogue/word-books.tsv"] = files["catalogue/word-books.tsv"] + ["常用日语\tcyry.dat"]
        files["words/cyry.tsv"] = [WORD_HEADER, "第1册\t问候\t\tはい\thai\t①\t感\t是\tshi4"]
        code, output = self.run_check(files)
        self.assertEqual(code, 1)
        self.assertIn("unit '第1册' already belongs to book '大学日语'", output)

        files = self.base()
        files["words/extra.tsv"] = [WORD_HEADER]
        code, output = self.run_check(files)
        self.assertEqual(code, 1)
        self.assertIn("no book in", output)

        files = self.base()
        files["catalogue/sentence-books.tsv"][0] = "Book\tFile"
        code, output = self.run_check(files)
        self.assertEqual(code, 1)
        self.assertIn("header is", output)

    def test_two_parts_of_speech(self):
        files = self.base()
        files["words/dxry.tsv"] = files["words/dxry.tsv"] + [
            "第1册\t第1课\t勉強\tべんきょう\tbenkyou\t⓪\t名・动3\t学习\txue2 xi2",
            "第1册\t第1课\t\tきれい\tkirei\t①\t形2\t漂亮\tpiao4 liang5",
        ]
        code, output = self.run_check(files)
        self.assertEqual(code, 0, output)

    def test_same_unit_name_in_word_and_sentence_catalogue_is_allowed(self):
        files = self.base()
        files["words/dxry.tsv"] = [WORD_HEADER, "常用日语1\t道歉与应答\t\tすみません\tsumimasen\t④\t词组\t对不起\tdui4 bu5 qi3"]
        code, output = self.run_check(files)
        self.assertEqual(code, 0, output)

    def test_lesson_size(self):
        code, output = self.run_check(self.base(), "--word-lesson-size", "3:5")
        self.assertEqual(code, 1)
        self.assertIn("lesson '第1课' has 2 rows, outside 3-5", output)

    def test_split_lesson(self):
        files = self.base()
        files["words/dxry.tsv"] = files["words/dxry.tsv"] + [
            "第1册\t第2课\t\tはい\thai\t①\t感\t是\tshi4",
            "第1册\t第1课\t\tいいえ\tiie\t③\t感\t不\tbu4",
        ]
        code, output = self.run_check(files)
        self.assertEqual(code, 1)
        self.assertIn("rows of lesson '第1课' are not together", output)


if __name__ == "__main__":
    unittest.main()
