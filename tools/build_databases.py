#!/usr/bin/env python3
"""Builds the five reference databases that the play window reads, from our lists in resources/data/ and
the King James Bible of Debian's bible-kjv package.

  build_databases.py --data resources/data --out DIR [--bible /usr/bin/bible] [--bible-data-dir /usr/lib]

Same inputs give the same bytes: every file is made anew with a fixed page size, rows go in sorted (or
canonical) order, nothing records a time, and each file is vacuumed before it is moved into place.
"""
import argparse
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
from pathlib import Path

from data_lists import DataError, read_tsv

LANGUAGES = ["Danish", "Dutch", "English", "Finnish", "French", "German", "Hungarian", "Italian",
             "Norwegian", "Portuguese", "Romanian", "Russian", "Spanish", "Swedish"]
COUNTRIES = ["England", "Northern Ireland", "Scotland", "United States of America", "Wales"]

# The 66 books in canonical order: the bible command's abbreviation and the name we show.
BOOKS = [
    ("Ge", "Genesis"), ("Exo", "Exodus"), ("Lev", "Leviticus"), ("Num", "Numbers"),
    ("Deu", "Deuteronomy"), ("Josh", "Joshua"), ("Jdgs", "Judges"), ("Ruth", "Ruth"),
    ("1Sm", "1 Samuel"), ("2Sm", "2 Samuel"), ("1Ki", "1 Kings"), ("2Ki", "2 Kings"),
    ("1Chr", "1 Chronicles"), ("2Chr", "2 Chronicles"), ("Ezra", "Ezra"), ("Neh", "Nehemiah"),
    ("Est", "Esther"), ("Job", "Job"), ("Psa", "Psalms"), ("Prv", "Proverbs"),
    ("Eccl", "Ecclesiastes"), ("SSol", "Song of Solomon"), ("Isa", "Isaiah"), ("Jer", "Jeremiah"),
    ("Lam", "Lamentations"), ("Eze", "Ezekiel"), ("Dan", "Daniel"), ("Hos", "Hosea"),
    ("Joel", "Joel"), ("Amos", "Amos"), ("Obad", "Obadiah"), ("Jonah", "Jonah"), ("Mic", "Micah"),
    ("Nahum", "Nahum"), ("Hab", "Habakkuk"), ("Zep", "Zephaniah"), ("Hag", "Haggai"),
    ("Zec", "Zechariah"), ("Mal", "Malachi"),
    ("Mat", "Matthew"), ("Mark", "Mark"), ("Luke", "Luke"), ("John", "John"), ("Acts", "Acts"),
    ("Rom", "Romans"), ("1Cor", "1 Corinthians"), ("2Cor", "2 Corinthians"), ("Gal", "Galatians"),
    ("Eph", "Ephesians"), ("Phi", "Philippians"), ("Col", "Colossians"),
    ("1Th", "1 Thessalonians"), ("2Th", "2 Thessalonians"), ("1Tim", "1 Timothy"),
    ("2Tim", "2 Timothy"), ("Titus", "Titus"), ("Phmn", "Philemon"), ("Heb", "Hebrews"),
    ("Jas", "James"), ("1Pet", "1 Peter"), ("2Pet", "2 Peter"), ("1Jn", "1 John"), ("2Jn", "2 John"),
    ("3Jn", "3 John"), ("Jude", "Jude"), ("Rev", "Revelation"),
]
OLD_TESTAMENT_BOOKS = 39
KJV_VERSES = 31102
VERSE_LINE = re.compile(r"^([1-3]?[A-Za-z]+)(\d+):(\d+) (.+)$")


def bible_verses(bible_command, data_dir):
    """(BookNumber, BookName, Chapter, VerseNumber, Verse) of every verse, in canonical order."""
    command = [bible_command, "-f"]
    if data_dir:
        command += ["-p", str(data_dir)]
    # The bible command also looks for its data in the working folder; run it where there is none.
    with tempfile.TemporaryDirectory() as empty:
        text = subprocess.run(command + ["Gen1:1-Rev22:21"], cwd=empty, check=True,
                              capture_output=True, encoding="utf-8").stdout
    numbers = {abbreviation: index for index, (abbreviation, _) in enumerate(BOOKS)}
    verses = []
    for line in text.splitlines():
        match = VERSE_LINE.match(line)
        if not match or match.group(1) not in numbers:
            raise DataError(f"unexpected line from the bible command: {line!r}")
        index = numbers[match.group(1)]
        testament = "OT" if index < OLD_TESTAMENT_BOOKS else "NT"
        verse = " ".join(match.group(4).split())
        verses.append((f"{testament}{index + 1:02d}", BOOKS[index][1], int(match.group(2)),
                       int(match.group(3)), verse))
    books = {verse[0] for verse in verses}
    if len(verses) != KJV_VERSES or len(books) != len(BOOKS):
        raise DataError(f"the bible command gave {len(verses)} verses in {len(books)} books, "
                        f"not {KJV_VERSES} in {len(BOOKS)}")
    return verses


def write_database(path, schema, table, rows):
    """Makes `path` anew holding `rows` in the order given; replaces the file only once it is complete."""
    path.parent.mkdir(parents=True, exist_ok=True)
    temporary = path.with_name(path.name + ".tmp")
    if temporary.exists():
        temporary.unlink()
    connection = sqlite3.connect(temporary, isolation_level=None)
    try:
        connection.execute("PRAGMA page_size = 4096")
        connection.execute("PRAGMA journal_mode = DELETE")
        connection.execute("BEGIN")
        connection.execute(schema)
        columns = len(rows[0])
        connection.executemany(f"INSERT INTO {table} VALUES ({', '.join('?' * columns)})", rows)
        connection.execute("COMMIT")
        connection.execute("VACUUM")
    finally:
        connection.close()
    os.replace(temporary, path)


def build_bible(out, bible_command, bible_data_dir):
    write_database(out / "Bible.data",
                   "CREATE TABLE VLSTable (BookNumber TEXT NOT NULL, BookName TEXT NOT NULL, "
                   "Chapter INTEGER NOT NULL, VerseNumber INTEGER NOT NULL, Verse TEXT NOT NULL)",
                   "VLSTable", bible_verses(bible_command, bible_data_dir))


def build_census(data, out):
    rows = read_tsv(data / "names.tsv", ["Name", "Gender"])
    for name, gender in rows:
        if gender not in ("F", "M"):
            raise DataError(f"names.tsv: {name} has gender {gender!r}, not F or M")
    write_database(out / "Census.data",
                   "CREATE TABLE VLSTable (Name TEXT NOT NULL, Gender TEXT NOT NULL)",
                   "VLSTable", sorted({tuple(row) for row in rows}))


def build_postcodes(data, out):
    rows = read_tsv(data / "places.tsv", ["Country", "State", "City"])
    unknown = {row[0] for row in rows} - set(COUNTRIES)
    if unknown:
        raise DataError(f"places.tsv: unknown countries {sorted(unknown)}")
    write_database(out / "Postcodes.data",
                   "CREATE TABLE VLSTable (Country TEXT NOT NULL, State TEXT NOT NULL, "
                   "City TEXT NOT NULL)",
                   "VLSTable", sorted({tuple(row) for row in rows}))


def build_dictionary(data, out):
    """One row per distinct spelling, flagged 1 in the column of every language that has the word."""
    languages_of = {}
    for row in read_tsv(data / "words.tsv", LANGUAGES):
        for language, word in zip(LANGUAGES, row):
            if not word:
                raise DataError(f"words.tsv: no {language} word in {row}")
            languages_of.setdefault(word, set()).add(language)
    flags = ", ".join(f"Language{language} INTEGER NOT NULL" for language in LANGUAGES)
    rows = [(word, *(1 if language in languages_of[word] else 0 for language in LANGUAGES))
            for word in sorted(languages_of)]
    write_database(out / "Dictionary.data",
                   f"CREATE TABLE Dictionary (DictWord TEXT NOT NULL, {flags})", "Dictionary", rows)


def build_html_codes(data, out):
    rows = []
    for code, entity, description in read_tsv(data / "symbols.tsv",
                                              ["CodePoint", "Entity", "Description"]):
        number = int(code, 16)
        rows.append((number, chr(number), description, f"&{entity};" if entity else "",
                     f"&#{number};"))
    rows.sort()
    write_database(out / "HTMLcodes.data",
                   "CREATE TABLE VLSTable (Symbol TEXT NOT NULL, Description TEXT NOT NULL, "
                   "EntityName TEXT NOT NULL, EntityNumber TEXT NOT NULL)",
                   "VLSTable", [row[1:] for row in rows])


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", type=Path, required=True, help="folder of the TSV lists")
    parser.add_argument("--out", type=Path, required=True, help="folder that receives the .data files")
    parser.add_argument("--bible", default="bible", help="the bible command of bible-kjv")
    parser.add_argument("--bible-data-dir", help="folder of bible.data, when not the command's default")
    args = parser.parse_args(argv[1:])
    try:
        build_census(args.data, args.out)
        build_postcodes(args.data, args.out)
        build_bible(args.out, args.bible, args.bible_data_dir)
        build_html_codes(args.data, args.out)
        build_dictionary(args.data, args.out)
    except (DataError, OSError, subprocess.CalledProcessError, sqlite3.Error) as error:
        print(f"build_databases.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
