#!/usr/bin/env python3
"""Reads a recorder file as other programs do and prints what they see, as JSON.

    read_record.py FILE DELIMITER

The file is read with Python's csv module (the delimiter given, double quotes as quote
character). Printed: "header" (the first row), "rows" (the others), and, when a column is named
"time", for each row's stamp as datetime.fromisoformat reads it: "ms" (milliseconds since 1970
UTC), "offset" (minutes east of UTC) and "local" (whether that offset is the one this machine's
time zone has at that moment). A stamp that does not parse ends the script with status 1.
"""
import csv
import datetime
import json
import sys


def main():
    path, delimiter = sys.argv[1], sys.argv[2]
    with open(path, newline="", encoding="utf-8") as f:
        table = list(csv.reader(f, delimiter=delimiter, quotechar='"'))
    header, rows = table[0], table[1:]
    out = {"header": header, "rows": rows, "ms": [], "offset": [], "local": []}
    if "time" in header:
        column = header.index("time")
        for row in rows:
            stamp = datetime.datetime.fromisoformat(row[column])
            if stamp.utcoffset() is None:
                sys.exit("no offset: " + row[column])
            seconds = stamp.timestamp()
            local = datetime.datetime.fromtimestamp(seconds).astimezone()
            out["ms"].append(round(seconds * 1000))
            out["offset"].append(int(stamp.utcoffset().total_seconds() // 60))
            out["local"].append(local.utcoffset() == stamp.utcoffset())
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
