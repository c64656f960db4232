"""Reading our lists in resources/data/ (UTF-8 TSV files with a header row, '#' comment lines above
it) and the command line of the generators that write C++ from them."""

import csv
import os
import sys


class DataError(Exception):
    pass


def read_tsv(path, columns):
    """Rows of a UTF-8 TSV file whose header is exactly `columns`; '#' lines and blank lines are skipped."""
    with open(path, encoding="utf-8", newline="") as source:
        lines = [line for line in source if line.strip() and not line.startswith("#")]
    reader = csv.reader(lines, delimiter="\t", quoting=csv.QUOTE_NONE)
    header = next(reader)
    if header != columns:
        raise DataError(f"{path}: header {header} is not {columns}")
    rows = []
    for number, row in enumerate(reader, start=2):
        if len(row) != len(columns) or any(cell != cell.strip() for cell in row):
            raise DataError(f"{path}: row {number} {row!r} needs {len(columns)} trimmed fields")
        rows.append(row)
    return rows


def run_generator(arguments, usage, make_source):
    """Runs a generator's command line, LIST OUTPUT: make_source(LIST) gives the C++ text, which is
    written to OUTPUT. A list that fails its checks writes nothing and ends with its reason."""
    if len(arguments) != 3:
        sys.stderr.write(usage)
        return 2
    try:
        text = make_source(arguments[1])
        with open(arguments[2], "w", encoding="utf-8") as source:
            source.write(text)
    except (DataError, OSError) as error:
        print(f"{os.path.basename(arguments[0])}: {error}", file=sys.stderr)
        return 1
    return 0
