#!/usr/bin/env python3
"""Times Python's configparser on the benchmark's INI file, for a side-by-side ratio.

Usage: ini_configparser.py FILE REPEATS OUTFILE
Prints "read_seconds=<best> write_seconds=<best> keys=<count>".
Reading: the bytes are read, decoded from cp950, parsed, and every key is read.
Writing: every key is set into a fresh parser, written and encoded back to cp950.
"""
import configparser
import sys
import time


def load(path):
    with open(path, "rb") as f:
        text = f.read().decode("cp950")
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str  # keep key names as written, like the profile functions
    parser.read_string(text)
    count = 0
    total = 0
    for name in parser.sections():
        section = parser[name]
        for key in section:
            total += len(section[key])
            count += 1
    return parser, count, total


def write(parser, out):
    fresh = configparser.ConfigParser(interpolation=None)
    fresh.optionxform = str
    for name in parser.sections():
        fresh.add_section(name)
        for key, value in parser.items(name):
            fresh.set(name, key, value)
    with open(out, "w", encoding="cp950", newline="\r\n") as f:
        fresh.write(f, space_around_delimiters=False)


def main():
    path, repeats, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    best_read = best_write = float("inf")
    parser = None
    count = 0
    for _ in range(repeats):
        start = time.perf_counter()
        parser, count, _total = load(path)
        best_read = min(best_read, time.perf_counter() - start)
    for _ in range(repeats):
        start = time.perf_counter()
        write(parser, out)
        best_write = min(best_write, time.perf_counter() - start)
    print(f"read_seconds={best_read:.6f} write_seconds={best_write:.6f} keys={count}")


if __name__ == "__main__":
    main()
