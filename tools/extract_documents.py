#!/usr/bin/env python3
"""Write documents/DAY01.txt .. DAY31.txt from the King James text of the
`bible` command (Debian package bible-kjv).

Each day file is:
    January n           the title
    <blank line>
    Book c              a chapter heading
    1 text of verse 1   one verse per line, unwrapped
    ...
    <blank line>        before every further heading

Verse text is taken as printed, with runs of white space made single blanks.
Only characters 20h..7Ah may stand in a day file; the script stops with an
error on anything else rather than guess a replacement.

Run once, without arguments; it writes into the documents/ folder beside
tools/. The build reads the files it writes and needs no bible package.
"""
import pathlib
import re
import subprocess
import sys

# Day -> chapters as (book, first, last).
PLAN = {
    1: [("Matthew", 1, 4), ("Proverbs", 1, 1)],
    2: [("Matthew", 5, 8), ("Proverbs", 2, 2)],
    3: [("Matthew", 9, 11), ("Proverbs", 3, 3)],
    4: [("Matthew", 12, 14), ("Proverbs", 4, 4)],
    5: [("Matthew", 15, 18), ("Proverbs", 5, 5)],
    6: [("Matthew", 19, 21), ("Proverbs", 6, 6)],
    7: [("Matthew", 22, 24), ("Proverbs", 7, 7)],
    8: [("Matthew", 25, 26), ("Proverbs", 8, 8)],
    9: [("Matthew", 27, 28), ("Mark", 1, 1), ("Proverbs", 9, 9)],
    10: [("Mark", 2, 4), ("Proverbs", 10, 10)],
    11: [("Mark", 5, 7), ("Proverbs", 11, 11)],
    12: [("Mark", 8, 10), ("Proverbs", 12, 12)],
    13: [("Mark", 11, 13), ("Proverbs", 13, 13)],
    14: [("Mark", 14, 16), ("Proverbs", 14, 14)],
    15: [("Luke", 1, 2), ("Proverbs", 15, 15)],
    16: [("Luke", 3, 5), ("Proverbs", 16, 16)],
    17: [("Luke", 6, 7), ("Proverbs", 17, 17)],
    18: [("Luke", 8, 9), ("Proverbs", 18, 18)],
    19: [("Luke", 10, 11), ("Proverbs", 19, 19)],
    20: [("Luke", 12, 14), ("Proverbs", 20, 20)],
    21: [("Luke", 15, 18), ("Proverbs", 21, 21)],
    22: [("Luke", 19, 21), ("Proverbs", 22, 22)],
    23: [("Luke", 22, 23), ("Proverbs", 23, 23)],
    24: [("Luke", 24, 24), ("John", 1, 2), ("Proverbs", 24, 24)],
    25: [("John", 3, 5), ("Proverbs", 25, 25)],
    26: [("John", 6, 7), ("Proverbs", 26, 26)],
    27: [("John", 8, 10), ("Proverbs", 27, 27)],
    28: [("John", 11, 12), ("Proverbs", 28, 28)],
    29: [("John", 13, 15), ("Proverbs", 29, 29)],
    30: [("John", 16, 18), ("Proverbs", 30, 30)],
    31: [("John", 19, 21), ("Proverbs", 31, 31)],
}

VERSE = re.compile(r"^\s+(\d+) (.*\S)\s*$")


def chapter_verses(book, chapter):
    """The verses of one chapter as (number, text), checked for order."""
    ref = f"{book} {chapter}"
    out = subprocess.run(["bible", "-l100000", f"{ref}:1-200"],
                         check=True, capture_output=True).stdout
    text = out.decode("ascii")  # raises on anything but ASCII
    lines = [l for l in text.split("\n") if l.strip()]
    if not lines or lines[0].strip() != ref:
        sys.exit(f"{ref}: unexpected output from bible: {lines[:1]!r}")
    verses = []
    for line in lines[1:]:
        m = VERSE.match(line)
        if not m:
            sys.exit(f"{ref}: cannot read line {line!r}")
        number, words = int(m.group(1)), " ".join(m.group(2).split())
        if number != len(verses) + 1:
            sys.exit(f"{ref}: verse {number} out of order")
        bad = sorted({c for c in words if not 0x20 <= ord(c) <= 0x7A})
        if bad:
            sys.exit(f"{ref}:{number}: characters outside 20h-7Ah: {bad!r}")
        verses.append((number, words))
    if not verses:
        sys.exit(f"{ref}: no verses")
    return verses


def day_text(day):
    out = [f"January {day}"]
    for book, first, last in PLAN[day]:
        for chapter in range(first, last + 1):
            out.append("")
            out.append(f"{book} {chapter}")
            out.extend(f"{n} {t}" for n, t in chapter_verses(book, chapter))
    return "\n".join(out) + "\n"


def main():
    folder = pathlib.Path(__file__).resolve().parent.parent / "documents"
    for day in PLAN:
        path = folder / f"DAY{day:02d}.txt"
        path.write_text(day_text(day), encoding="ascii", newline="\n")
        print(path)


if __name__ == "__main__":
    if sys.argv[1:] in (["-h"], ["--help"]):
        print(__doc__.strip())
        sys.exit(0)
    if len(sys.argv) > 1:
        print(f"usage: {sys.argv[0]} (no arguments; -h or --help tells what it does)",
              file=sys.stderr)
        sys.exit(2)
    main()
