#!/usr/bin/env python3
"""Times lingobird-data build: cold (empty clip cache) and warm, on the delivered course and on a course three
times its size. Figures only; nothing passes or fails on a time.

Usage: python3 bench/databuilder/bench_build.py [--builder build/bin/lingobird-data] [--content content]
           [--work /tmp/lingobird-bench-build] [--times 3] [--runs 1]

The larger course is the delivered one with every word and sentence book given twice more: each copy in
units and lessons of its own ("…（二）", "…（三）") and with texts of its own, so that every clip of a copy is
synthesised afresh (a Spoken form with a tail added, a Chinese meaning with a particle before it). Each build
prints the wall time, and the processor time of the builder and its speech helpers together.
"""

import argparse
import os
import resource
import shutil
import subprocess
import sys
import time

JA_TAILS = ["", "デス", "ネ"]
ZH_HEADS = [("", ""), ("嗯，", "en4 "), ("好，", "hao3 ")]


def copy_row(fields, copy, words):
    """One copy of a word or sentence row, with names and texts of its own."""
    suffix = "（%s）" % "一二三四五六七八九"[copy]
    unit, lesson = fields[0] + suffix, fields[1] + suffix
    if words:
        hanzhi, jiaming, roman, tone, cixing, ciyi, pinyin = fields[2:9]
        spoken = (fields[9] if len(fields) > 9 and fields[9] else jiaming) + JA_TAILS[copy % 3]
        head, head_pinyin = ZH_HEADS[copy % 3]
        return [unit, lesson, hanzhi, jiaming, roman, tone, cixing, head + ciyi, head_pinyin + pinyin, spoken]
    juzi, reading, juyi, pinyin = fields[2:6]
    spoken = fields[6] if len(fields) > 6 and fields[6] else reading
    # The tail goes before the sentence's last mark, so the punctuation stays that of the reading.
    spoken = spoken[:-1] + JA_TAILS[copy % 3] + spoken[-1]
    head, head_pinyin = ZH_HEADS[copy % 3]
    return [unit, lesson, juzi, reading, head + juyi, head_pinyin + pinyin, spoken]


def make_larger_course(content, target, times):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(content, target)
    for folder, words in (("words", True), ("sentences", False)):
        for name in sorted(os.listdir(os.path.join(target, folder))):
            path = os.path.join(target, folder, name)
            lines = open(path, encoding="utf-8").read().split("\n")
            header = lines[0].split("\t")
            if header[-1] != "Spoken":
                header.append("Spoken")
            rows = [l.split("\t") for l in lines[1:] if l and not l.startswith("#")]
            out = ["\t".join(header)]
            for copy in range(times):
                for fields in rows:
                    if copy == 0:
                        out.append("\t".join(fields))
                    else:
                        out.append("\t".join(copy_row(fields, copy, words)))
            open(path, "w", encoding="utf-8").write("\n".join(out) + "\n")


def build(builder, content, program, cache):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    result = subprocess.run([builder, "build", program, "--content", content, "--cache", cache],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if result.returncode != 0:
        sys.exit("build failed:\n" + result.stderr[-3000:])
    clips = [l for l in result.stderr.split("\n") if "clips:" in l]
    return wall, cpu, clips[-1].split(": ", 1)[-1] if clips else ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--builder", default="build/bin/lingobird-data")
    parser.add_argument("--content", default="content")
    parser.add_argument("--work", default="/tmp/lingobird-bench-build")
    parser.add_argument("--times", type=int, default=3)
    parser.add_argument("--runs", type=int, default=1)
    args = parser.parse_args()
    larger = os.path.join(args.work, "content-x%d" % args.times)
    make_larger_course(args.content, larger, args.times)
    print("%d cores; load average %.1f" % (os.cpu_count(), os.getloadavg()[0]))
    for label, content in (("delivered course", args.content), ("%d× course" % args.times, larger)):
        for run in range(args.runs):
            cache = os.path.join(args.work, "cache")
            program = os.path.join(args.work, "program")
            shutil.rmtree(cache, ignore_errors=True)
            shutil.rmtree(program, ignore_errors=True)
            os.makedirs(program)
            wall, cpu, clips = build(args.builder, content, program, cache)
            print("%s, cold: %.1f s wall, %.1f s processor (%s)" % (label, wall, cpu, clips))
            wall, cpu, clips = build(args.builder, content, program, cache)
            print("%s, warm: %.1f s wall, %.1f s processor (%s)" % (label, wall, cpu, clips))
    shutil.rmtree(args.work, ignore_errors=True)


if __name__ == "__main__":
    main()
