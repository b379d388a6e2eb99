#!/usr/bin/env python3
"""Compares a whole run of `war` with a program that only prints its transcript.

The comparison program is generated from a real transcript: every line written
with `std::cout << ... << std::endl`, and the same two reads (one character at
the key prompt, one word at the name prompt). Both run under a frozen clock on
the same scripted input; the script prints callgrind's total instruction count
and the peak resident memory of each, and the two ratios war / plain.

usage: bench/whole_run.py WAR_BINARY [--cxx COMPILER] [--date "YYYY-MM-DD HH:MM:SS"]
"""

import argparse
import glob
import os
import pathlib
import re
import signal
import statistics
import subprocess
import sys
import tempfile

# The prompts, written once for the tests and the benchmarks, in the tests' model.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "e2e"))
import harness  # noqa: E402  (found only once the path is set)
import model  # noqa: E402

INPUT = b"\nBob\n"
# The reads follow these lines, as in the game.
KEY_PROMPT = model.KEY_PROMPT
NAME_PROMPT = model.GREETING[-1]


def cxx_literal(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def plain_program(transcript):
    body = []
    for line in transcript.split("\n")[:-1]:
        body.append(f"    std::cout << {cxx_literal(line)} << std::endl;")
        if line == KEY_PROMPT:
            body.append("    std::cin.get();")
        elif line == NAME_PROMPT:
            body.append("    std::string name;\n    std::cin >> name;")
    return "#include <iostream>\n#include <string>\n\nint main() {\n" + "\n".join(body) + "\n}\n"


DATE = []  # the frozen clock's, set from --date in main()


def frozen(argv):
    return harness.on_libfaketime(argv, DATE[0])


def run(argv, env):
    return subprocess.run(argv, input=INPUT, capture_output=True, env=env, check=True, timeout=600)


def instructions(binary, env):
    # The count is in its report on standard error; its profile and its
    # gdbserver's FIFOs are not needed, and a kill would leave them behind.
    result = run(frozen(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", "--vgdb=no", binary]), env)
    return int(re.search(rb"Collected : (\d+)", result.stderr).group(1))


def peak_kib(binary, env, runs=9):
    """The median peak, since the resident size of a run varies by a few pages."""
    peaks = []
    for _ in range(runs):
        result = run(["/usr/bin/time", "-v"] + frozen([binary]), env)
        peaks.append(int(re.search(rb"Maximum resident set size \(kbytes\): (\d+)", result.stderr).group(1)))
    return statistics.median(peaks)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("war")
    parser.add_argument("--cxx", default=os.environ.get("CXX", "c++"))
    parser.add_argument("--date", default=harness.FROZEN_DATE, help="the frozen clock (UTC)")
    args = parser.parse_args()
    # Ended by TERM, as a timeout ends it, it still removes its folder.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    DATE[:] = [args.date]
    # Debian's libfaketime, which the package faketime brings, unless the environment names one.
    os.environ.setdefault("WAR_LIBFAKETIME", next(iter(glob.glob("/usr/lib/*/faketime/libfaketime.so.1")), ""))
    env = dict(os.environ, TZ="UTC")

    transcript = run(frozen([args.war]), env).stdout.decode()
    with tempfile.TemporaryDirectory() as work:
        source = pathlib.Path(work, "plain.cpp")
        source.write_text(plain_program(transcript))
        plain = str(pathlib.Path(work, "plain"))
        subprocess.run([args.cxx, "-std=c++17", "-O2", "-o", plain, str(source)], check=True)
        if run(frozen([plain]), env).stdout.decode() != transcript:
            sys.exit("the comparison program does not print the same transcript")

        war_ins, plain_ins = instructions(args.war, env), instructions(plain, env)
        war_kib, plain_kib = peak_kib(args.war, env), peak_kib(plain, env)

    print(f"instructions: war {war_ins}, plain {plain_ins}, ratio {war_ins / plain_ins:.4f}")
    print(f"peak RSS KiB (median of 9 runs): war {war_kib}, plain {plain_kib}, ratio {war_kib / plain_kib:.4f}")


if __name__ == "__main__":
    main()
