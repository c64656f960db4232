#!/usr/bin/env python3
"""Runs every query that the play window sends to the reference databases against the built files, with
each value the preferences window can give, and checks what the content promises (the whole Bible, every US
state). Exits non-zero and names each failing check.

  check_databases.py DIR    (DIR holds Census.data, Postcodes.data, Bible.data, HTMLcodes.data, Dictionary.data)
"""
import sqlite3
import sys
from pathlib import Path

COUNTRIES = ["England", "Northern Ireland", "Scotland", "United States of America", "Wales"]
LANGUAGES = ["Danish", "Dutch", "English", "Finnish", "French", "German", "Hungarian", "Italian",
             "Norwegian", "Portuguese", "Romanian", "Russian", "Spanish", "Swedish"]
US_STATES = [
    "Alabama", "Alaska", "Arizona", "Arkansas", "California", "Colorado", "Connecticut", "Delaware",
    "Florida", "Georgia", "Hawaii", "Idaho", "Illinois", "Indiana", "Iowa", "Kansas", "Kentucky",
    "Louisiana", "Maine", "Maryland", "Massachusetts", "Michigan", "Minnesota", "Mississippi", "Missouri",
    "Montana", "Nebraska", "Nevada", "New Hampshire", "New Jersey", "New Mexico", "New York",
    "North Carolina", "North Dakota", "Ohio", "Oklahoma", "Oregon", "Pennsylvania", "Rhode Island",
    "South Carolina", "South Dakota", "Tennessee", "Texas", "Utah", "Vermont", "Virginia", "Washington",
    "West Virginia", "Wisconsin", "Wyoming",
]


def play_window_queries():
    """(database file, SQL text exactly as the play window builds it, number of columns it reads)."""
    verse = ("SELECT BookName, Chapter, VerseNumber, Verse  FROM VLSTable WHERE BookNumber LIKE '{}%' "
             "ORDER BY RANDOM() LIMIT 1")
    queries = [("Bible.data", verse.format(testament), 4) for testament in ("OT", "NT")]
    queries.append(("Census.data", "SELECT Name FROM VLSTable ORDER BY RANDOM() LIMIT 1", 1))
    for country in COUNTRIES:
        for column in ("City", "State"):
            queries.append(("Postcodes.data",
                            f"SELECT {column} FROM VLSTable WHERE Country = '{country}' "
                            f"GROUP BY {column} ORDER BY RANDOM() LIMIT 1", 1))
    for language in LANGUAGES:
        queries.append(("Dictionary.data",
                        f"SELECT DictWord FROM Dictionary WHERE Language{language} = 1 "
                        "ORDER BY RANDOM() LIMIT 1", 1))
    queries.append(("HTMLcodes.data",
                    "SELECT Symbol, Description FROM VLSTable WHERE Symbol <> '' AND Description <> '' "
                    "ORDER BY RANDOM() LIMIT 1", 2))
    return queries


def content_checks():
    """(database file, SQL text, expected single value, what it means)."""
    states = ", ".join(f"'{state}'" for state in US_STATES)
    return [
        ("Bible.data", "SELECT COUNT(DISTINCT BookNumber) FROM VLSTable", 66, "books of the Bible"),
        ("Bible.data", "SELECT COUNT(*) FROM VLSTable", 31102, "verses of the King James Version"),
        ("Bible.data", "SELECT COUNT(DISTINCT BookNumber) FROM VLSTable WHERE BookNumber LIKE 'OT%'", 39,
         "books of the Old Testament"),
        ("Bible.data", "SELECT COUNT(*) FROM VLSTable WHERE BookNumber NOT LIKE 'OT%' "
         "AND BookNumber NOT LIKE 'NT%'", 0, "verses outside both testaments"),
        ("Postcodes.data", f"SELECT COUNT(DISTINCT State) FROM VLSTable WHERE Country = "
         f"'United States of America' AND State IN ({states})", 50, "US states with a city"),
        ("Postcodes.data", "SELECT COUNT(DISTINCT Country) FROM VLSTable", len(COUNTRIES), "countries"),
    ]


def open_read_only(folder, name):
    path = folder / name
    if not path.is_file():
        raise FileNotFoundError(f"{path} is missing")
    return sqlite3.connect(f"file:{path}?mode=ro", uri=True)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = Path(argv[1])
    failures = []
    connections = {}

    def run(name, sql):
        if name not in connections:
            connections[name] = open_read_only(folder, name)
        return connections[name].execute(sql).fetchall()

    for name, sql, columns in play_window_queries():
        try:
            rows = run(name, sql)
        except (OSError, sqlite3.Error) as error:
            failures.append(f"{name}: {sql}: {error}")
            continue
        if len(rows) != 1 or len(rows[0]) != columns or any(str(value) == "" for value in rows[0]):
            failures.append(f"{name}: {sql}: gave {rows!r}, not one row of {columns} non-empty values")
    for name, sql, expected, meaning in content_checks():
        try:
            value = run(name, sql)[0][0]
        except (OSError, sqlite3.Error) as error:
            failures.append(f"{name}: {sql}: {error}")
            continue
        if value != expected:
            failures.append(f"{name}: {value} {meaning}, expected {expected}")
    for connection in connections.values():
        connection.close()

    checked = len(play_window_queries()) + len(content_checks())
    for failure in failures:
        print(f"FAILED {failure}", file=sys.stderr)
    print(f"{checked - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
