#!/usr/bin/env python3
"""Times Python's configparser opening an application file, for application_file_bench.

Usage: application_file_configparser.py FILE REPEATS
Prints "read_seconds=<best> keys=<count>". One run reads the bytes, decodes them from cp950,
parses them and reads every key of every section, as opening an application reads them all.
"""
import configparser
import sys
import time


def open_application(path):
    with open(path, "rb") as f:
        text = f.read().decode("cp950")
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str  # key names as written, like the profile functions
    parser.read_string(text)
    count = 0
    for name in parser.sections():
        section = parser[name]
        for key in section:
            _ = section[key]
            count += 1
    return count


def main():
    path, repeats = sys.argv[1], int(sys.argv[2])
    best = float("inf")
    count = 0
    for _ in range(repeats):
        start = time.perf_counter()
        count = open_application(path)
        best = min(best, time.perf_counter() - start)
    print(f"read_seconds={best:.6f} keys={count}")


if __name__ == "__main__":
    main()
