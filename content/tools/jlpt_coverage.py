#!/usr/bin/env python3
"""How much of a JLPT vocabulary list the word books teach.

Usage: python3 content/tools/jlpt_coverage.py [--content DIR] [--list FILE] [--min PERCENT] [--missing]

Reads the word books named in catalogue/word-books.tsv and the list (by default jlpt_n5_words.csv beside
this script), prints the number and share of list entries that some word row teaches, and with --missing
the entries that none does. Exits 1 when the share is below --min, 0 otherwise. Standard library only,
no network.

A list entry is "expression,reading"; either may give alternatives separated by "; " (足; 脚 / いく; ゆく),
notes in brackets are ignored (べんきょう (する)), and a verb made with する (コピーする) is also taught by its
noun (コピー), as the books teach it tagged 名・动3. A word row teaches an entry when its kana are one of the
entry's readings and its written form agrees with the entry:
  - the row's kanji form is one of the entry's expressions, or shares a kanji with one (終わる teaches
    終る, ご飯 teaches 御飯, 入り口 teaches 入口), or the entry is written in kana only (りっぱ);
  - a row written in kana only teaches the entry when the entry is also written that way, or when no
    other entry of the list has the same reading (おいしい teaches 美味しい, but あめ alone teaches
    neither 雨 nor 飴).
"～" marks an affix: ～冊 is taught by a row of 冊 itself or by a word made with it, written and read with
it at the same end (一冊 いっさつ; not 一杯 いっぱい for ～杯 はい, whose sound changed). An affix written in
kana (～たち, ～がる) is taught only by a row of its own.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_courses  # noqa: E402

DEFAULT_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "jlpt_n5_words.csv")
AFFIX_MARKS = "～〜"


class Entry:
    def __init__(self, line, expression, reading):
        self.line = line
        self.expression = expression
        self.reading = reading
        self.forms = _with_stems([f for f in (_clean(x) for x in expression.split(";")) if f])
        self.readings = _with_stems([r for r in (_clean(x) for x in reading.split(";")) if r])
        self.affix = any(mark in expression + reading for mark in AFFIX_MARKS)
        # where the affix attaches: "～冊" is a suffix, "お～" a prefix
        self.suffix = self.affix and expression.lstrip().startswith(tuple(AFFIX_MARKS))
        self.prefix = self.affix and not self.suffix

    def written_in_kana(self):
        return any(all(check_courses.is_kana(ch) for ch in form) for form in self.forms)

    def __repr__(self):
        return "%s,%s" % (self.expression, self.reading)


def _clean(text):
    text = re.sub(r"\([^)]*\)", "", text)
    for mark in AFFIX_MARKS:
        text = text.replace(mark, "")
    return check_courses.katakana_to_hiragana(text.strip())


def _with_stems(texts):
    """The texts, and for a verb made with する (コピーする) its noun as well: the books teach such a verb as
    the noun tagged with both classes (名・动3)."""
    out = list(texts)
    for text in texts:
        if text.endswith("する") and len(text) > 2:
            out.append(text[:-2])
    return out


def read_list(path):
    """The entries of a list file: a header line, then "expression,reading" lines; # starts a comment."""
    entries = []
    with open(path, encoding="utf-8") as handle:
        lines = handle.read().split("\n")
    seen_header = False
    for number, raw in enumerate(lines, start=1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if not seen_header:
            seen_header = True
            continue
        parts = line.split(",")
        if len(parts) != 2:
            raise ValueError("%s:%d: expected two fields, found %d" % (path, number, len(parts)))
        entries.append(Entry(number, parts[0].strip(), parts[1].strip()))
    return entries


def read_word_rows(content):
    """(HanZhi, JiaMing) of every row of the word books the catalogue names."""
    report = check_courses.Report()
    rows = []
    catalogue = os.path.join(content, "catalogue", "word-books.tsv")
    for _book, dbfile in check_courses.read_catalogue(catalogue, report):
        path = os.path.join(content, "words", dbfile[:-len(".dat")] + ".tsv")
        if dbfile == check_courses.USER_LIBRARY or not os.path.exists(path):
            continue
        for _number, fields in check_courses.read_tsv(path, check_courses.WORD_HEADER, report,
                                                      [check_courses.SPOKEN]):
            rows.append((fields[2], fields[3]))
    # A row the reader had to leave out would silently lower the coverage: say which instead.
    if report.problems:
        raise ValueError("\n".join(report.problems))
    return rows


def _has_kanji(text):
    return any(check_courses.is_han(ch) for ch in text)


def teaches_affix(hanzhi, jiaming, entry):
    """Whether a word row is a word made with the affix entry: longer than the affix, written with it and read
    with one of its readings at the same end."""
    kana = check_courses.katakana_to_hiragana(jiaming)
    written = check_courses.katakana_to_hiragana(hanzhi or jiaming)
    for form in entry.forms:
        if not _has_kanji(form):
            continue  # a kana affix (～たち, ～がる) cannot be told from a word that merely ends alike
        for reading in entry.readings:
            if entry.suffix and len(kana) > len(reading) and kana.endswith(reading) and written.endswith(form):
                return True
            if entry.prefix and len(kana) > len(reading) and kana.startswith(reading) and written.startswith(form):
                return True
    return False


def teaches(hanzhi, jiaming, entry, shared_readings):
    """Whether a word row (HanZhi, JiaMing) teaches the entry; shared_readings are the readings that more
    than one entry of the list has."""
    kana = check_courses.katakana_to_hiragana(jiaming)
    if entry.affix:
        return (hanzhi or jiaming) in entry.forms and kana in entry.readings or \
            teaches_affix(hanzhi, jiaming, entry)
    if kana not in entry.readings:
        return False
    if hanzhi:
        if hanzhi in entry.forms or entry.written_in_kana():
            return True
        kanji = {ch for ch in hanzhi if check_courses.is_han(ch)}
        return any(kanji & {ch for ch in form if check_courses.is_han(ch)} for form in entry.forms)
    if kana in entry.forms:
        return True
    return kana not in shared_readings and all(_has_kanji(form) for form in entry.forms)


def coverage(entries, rows):
    """The entries some row teaches and those none does."""
    count = {}
    for entry in entries:
        for reading in set(entry.readings):
            count[reading] = count.get(reading, 0) + 1
    shared = {reading for reading, n in count.items() if n > 1}
    by_kana = {}
    for hanzhi, jiaming in rows:
        by_kana.setdefault(check_courses.katakana_to_hiragana(jiaming), []).append((hanzhi, jiaming))
    covered, missing = [], []
    for entry in entries:
        candidates = [row for reading in entry.readings for row in by_kana.get(reading, [])]
        if entry.affix:
            candidates = rows
        if any(teaches(h, j, entry, shared) for h, j in candidates):
            covered.append(entry)
        else:
            missing.append(entry)
    return covered, missing


def main(argv=None):
    parser = argparse.ArgumentParser(description="Report how much of a JLPT word list the word books teach.")
    parser.add_argument("--content", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--list", default=DEFAULT_LIST)
    parser.add_argument("--min", type=float, default=0.0, metavar="PERCENT")
    parser.add_argument("--missing", action="store_true", help="name the entries no word row teaches")
    args = parser.parse_args(argv)
    entries = read_list(args.list)
    rows = read_word_rows(os.path.normpath(args.content))
    covered, missing = coverage(entries, rows)
    share = 100.0 * len(covered) / len(entries) if entries else 0.0
    words = [e for e in entries if not e.affix]
    words_covered = [e for e in covered if not e.affix]
    print("%d word rows; %d of %d list entries taught: %.1f %%"
          % (len(rows), len(covered), len(entries), share))
    if words:
        print("without the %d affix entries (～): %d of %d, %.1f %%"
              % (len(entries) - len(words), len(words_covered), len(words), 100.0 * len(words_covered) / len(words)))
    if args.missing:
        for entry in missing:
            print("  missing (list line %d): %r" % (entry.line, entry))
    if share < args.min:
        print("below the required %.1f %%" % args.min)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
