"""Reading our lists in resources/data/: UTF-8 TSV files with a header row, '#' comment lines above it."""

import csv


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
