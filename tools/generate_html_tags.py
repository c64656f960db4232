#!/usr/bin/env python3
"""Writes the built-in HTML tag list of resources/data/html-tags.tsv as C++ data; the build runs it.

Usage: generate_html_tags.py html-tags.tsv OUTPUT.cpp

Each row of the list is one line of the tag list with its number; the line is taken as it stands,
two blanks stay two blanks. Before it writes anything the script checks what the list is known to
hold: 171 lines numbered 1 to 171, 164 different ones, 48 in which the tag name is followed by two
blanks, and exactly seven lines that occur twice, at known positions.
"""

import sys

from data_lists import DataError, read_tsv, run_generator

ELLIPSIS = "\u2026"
EXPECTED_LINES = 171
EXPECTED_DISTINCT = 164
EXPECTED_TWO_BLANKS = 48
EXPECTED_TWICE = [(1, 21), (2, 90), (3, 166), (4, 9), (130, 132), (137, 138), (140, 142)]


def read_lines(path):
    rows = read_tsv(path, ["Number", "Line"])
    if [number for number, _ in rows] != [str(number) for number in range(1, EXPECTED_LINES + 1)]:
        raise DataError(f"{path}: the list does not hold lines 1 to {EXPECTED_LINES} in order")
    return [line for _, line in rows]


def check(lines, path):
    if any(not line for line in lines):
        raise DataError(f"{path}: a line is empty")
    if len(set(lines)) != EXPECTED_DISTINCT:
        raise DataError(f"{path}: {len(set(lines))} different lines, not {EXPECTED_DISTINCT}")
    two_blanks = sum(1 for line in lines if "  " + ELLIPSIS in line)
    if two_blanks != EXPECTED_TWO_BLANKS:
        raise DataError(f"{path}: {two_blanks} lines with two blanks, not {EXPECTED_TWO_BLANKS}")
    positions = {}
    for number, line in enumerate(lines, start=1):
        positions.setdefault(line, []).append(number)
    twice = sorted(tuple(found) for found in positions.values() if len(found) > 1)
    if twice != sorted(EXPECTED_TWICE):
        raise DataError(f"{path}: the lines that occur twice are at {twice}")


def cpp_literal(line):
    return '"' + line.replace("\\", "\\\\").replace('"', '\\"') + '"'


def tag_list_source(path):
    lines = read_lines(path)
    check(lines, path)
    return "\n".join([
        "// Written by the build from resources/data/html-tags.tsv: change that list, not this file.",
        "#include \"settings/HtmlTagList.h\"",
        "",
        "#include <array>",
        "",
        "namespace settings {",
        "namespace {",
        "",
        f"constexpr std::array<std::string_view, {len(lines)}> lines = {{{{",
        *[f"    {cpp_literal(line)}, // {number}" for number, line in enumerate(lines, start=1)],
        "}};",
        "",
        "} // namespace",
        "",
        "std::span<const std::string_view> htmlTagLines() {",
        "    return lines;",
        "}",
        "",
        "} // namespace settings",
        "",
    ])


if __name__ == "__main__":
    sys.exit(run_generator(sys.argv, __doc__, tag_list_source))
