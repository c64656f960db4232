#!/usr/bin/env python3
"""Writes the Morse code tables of resources/data/morse.tsv as C++ data; the build runs it.

Usage: generate_morse_tables.py morse.tsv OUTPUT.cpp

Each row of the list is one row of a table: the table's name, the row's number in its table, the
character's code point in hexadecimal and its code in ASCII ("." a dot, "-" a dash, "_" the gap
inside an American character). Before it writes anything the script checks that the eight tables
come in their order, each with its known number of rows numbered from 1, and that every code
holds only those three marks.
"""

import sys

from data_lists import DataError, read_tsv, run_generator

TABLES = [("International", 99), ("American", 36), ("Greek", 24), ("Cyrillic", 32),
          ("Hebrew", 22), ("Arabic", 29), ("Farsi", 32), ("Wabun", 50)]


def read_tables(path):
    tables = {}
    for name, number, code_point, code in read_tsv(path, ["Table", "Number", "CodePoint", "Code"]):
        if name not in dict(TABLES):
            raise DataError(f"{path}: unknown table {name!r}")
        if name in tables and list(tables)[-1] != name:
            raise DataError(f"{path}: the rows of {name} are not together")
        try:
            row = (int(number), int(code_point, 16), code)
        except ValueError:
            raise DataError(f"{path}: cannot read the {name} row {number} {code_point} {code}")
        if not code or code.strip("._-"):
            raise DataError(f"{path}: the {name} row {number} has the code {code!r}")
        tables.setdefault(name, []).append(row)
    if list(tables) != [name for name, _ in TABLES]:
        raise DataError(f"{path}: the tables are {list(tables)}, not {[name for name, _ in TABLES]}")
    for name, count in TABLES:
        if [row[0] for row in tables[name]] != list(range(1, count + 1)):
            raise DataError(f"{path}: the table {name} does not hold rows 1 to {count} in order")
    return tables


def describe(code_point):
    if 0x20 < code_point < 0x7F and chr(code_point) not in "\\\"'":
        return chr(code_point)
    return f"U+{code_point:04X}"


def tables_source(path):
    tables = read_tables(path)
    lines = [
        "// Written by the build from resources/data/morse.tsv: change that list, not this file.",
        "#include \"morse/MorseTables.h\"",
        "",
        "#include <array>",
        "",
        "namespace morse {",
        "namespace {",
        "",
    ]
    for name, rows in tables.items():
        lines.append(f"constexpr std::array<MorseRow, {len(rows)}> {name.lower()}Rows = {{{{")
        for number, code_point, code in rows:
            lines.append(f"    {{0x{code_point:04X}, \"{code}\"}}, // {number}: {describe(code_point)}")
        lines.append("}};")
        lines.append("")
    lines.append(f"constexpr std::array<MorseTable, {len(tables)}> tables = {{{{")
    for name in tables:
        lines.append(f"    {{\"{name}\", {name.lower()}Rows}},")
    lines += [
        "}};",
        "",
        "} // namespace",
        "",
        "std::span<const MorseTable> morseTables() {",
        "    return tables;",
        "}",
        "",
        "} // namespace morse",
        "",
    ]
    return "\n".join(lines)


if __name__ == "__main__":
    sys.exit(run_generator(sys.argv, __doc__, tables_source))
