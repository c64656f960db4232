"""What the generators of C++ data from markdown tables share: reading a pipe table's cells and
writing the generated source in the repository's format."""

import os
import shutil
import subprocess

STYLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".clang-format")


def table_cells(row):
    """The stripped cells of one line of a markdown pipe table."""
    return [cell.strip() for cell in row.strip().strip("|").split("|")]


def write_source(text, path):
    """Writes text to path, formatted like the rest of the sources, so that regenerating gives
    the committed file. Without clang-format the text is written as it stands."""
    if shutil.which("clang-format"):
        text = subprocess.run(["clang-format", f"--style=file:{STYLE}", "--assume-filename=x.cpp"],
                              input=text, capture_output=True, text=True, check=True).stdout
    with open(path, "w", encoding="utf-8") as source:
        source.write(text)
