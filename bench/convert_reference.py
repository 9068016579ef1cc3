#!/usr/bin/env python3
"""The reference for `qmrtool convert IN.json OUT`, for qmrtool_bench.

Usage: convert_reference.py IN.json OUT SECTION=COUNTKEY ...
Loads the JSON dump, writes the application file it describes (VERSION first, then each section
in the JSON's order, a list's count key before its rows, TO_ORG last in the last section), in
code page 950 with CR LF line ends, to a temporary file beside OUT that is synced and renamed
over OUT, the folder synced after, as the tool saves.
"""
import json
import os
import sys


def main():
    source, target = sys.argv[1], sys.argv[2]
    counts = dict(arg.split("=", 1) for arg in sys.argv[3:])
    with open(source, "rb") as f:
        app = json.load(f)
    lines = ["[VERSION]", "Ver=1.0"]
    for name, value in app.items():
        if name in ("scheme", "TO_ORG"):
            continue
        lines.append(f"[{name}]")
        if isinstance(value, list):
            lines.append(f"{counts[name]}={len(value)}")
            for number, row in enumerate(value, 1):
                lines.extend(f"{key}{number}={text}" for key, text in row.items())
        else:
            lines.extend(f"{key}={text}" for key, text in value.items())
    if "TO_ORG" in app:
        lines.append(f"TO_ORG={app['TO_ORG']}")
    data = ("\r\n".join(lines) + "\r\n").encode("cp950")
    folder = os.path.dirname(os.path.abspath(target))
    temp = os.path.join(folder, "." + os.path.basename(target) + ".tmp")
    with open(temp, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.rename(temp, target)
    fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    os.fsync(fd)
    os.close(fd)


if __name__ == "__main__":
    main()
