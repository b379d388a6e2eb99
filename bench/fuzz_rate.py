#!/usr/bin/env python3
"""Compares the console fuzzer of a landed commit with the work tree's, side
by side: each is built by its own tree's fuzz preset, and both run on cores
of their own (one process each, or with --cores N, N jobs each, as the fuzz
step runs them), from the same seeds and a copy of the same corpus, for the
same time. Prints each one's sessions a second, and the ratio of the work
tree's to the landed one's.

usage: bench/fuzz_rate.py [--landed REV] [--seconds N] [--seeds N] [--corpus DIR] [--cores N]
"""

import argparse
import concurrent.futures
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def build(tree):
    """Builds fuzz_console with the fuzz preset of `tree`; returns its path."""
    for command in (["cmake", "--preset", "fuzz"], ["cmake", "--build", "--preset", "fuzz", "--target", "fuzz_console"]):
        subprocess.run(command, cwd=tree, check=True, stdout=subprocess.DEVNULL)
    return tree / "build/check/fuzz/fuzz/fuzz_console"


def rate(fuzzer, cpus, seed, seconds, corpus):
    """Sessions a second of one run of `fuzzer` on `cpus`, from a copy of `corpus`:
    one process on one, or a job on each, whose parent counts them all."""
    with tempfile.TemporaryDirectory() as scratch:
        inputs = pathlib.Path(scratch, "corpus")
        shutil.copytree(corpus, inputs)
        jobs = [f"-fork={len(cpus)}"] if len(cpus) > 1 else []
        result = subprocess.run(["taskset", "-c", ",".join(map(str, cpus)), fuzzer, *jobs, f"-seed={seed}",
                                 f"-max_total_time={seconds}", "-max_len=16384", "-timeout=10", "-rss_limit_mb=2048",
                                 "-print_final_stats=1", f"-artifact_prefix={scratch}/", str(inputs)],
                                capture_output=True, text=True, check=True)
    if jobs:
        runs = re.findall(r"^#(\d+):", result.stderr, re.MULTILINE)[-1]
    else:
        runs = re.search(r"stat::number_of_executed_units: *(\d+)", result.stderr).group(1)
    return int(runs) / seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--landed", default="HEAD", help="the commit to compare with (default: HEAD)")
    parser.add_argument("--seconds", type=int, default=20, help="how long each run fuzzes")
    parser.add_argument("--seeds", type=int, default=3, help="how many seeds, each run by both")
    parser.add_argument("--corpus", default=ROOT / "fuzz/console/corpus", type=pathlib.Path)
    parser.add_argument("--cores", type=int, default=1, help="the cores of each fuzzer, a job on each (default: 1)")
    args = parser.parse_args()
    cpus = sorted(os.sched_getaffinity(0))
    if len(cpus) < 2 * args.cores:
        sys.exit(f"fuzz_rate.py needs {2 * args.cores} cores, {args.cores} for each fuzzer")
    shares = [cpus[:args.cores], cpus[args.cores:2 * args.cores]]
    with tempfile.TemporaryDirectory(dir=ROOT / "build") as scratch:
        landed = pathlib.Path(scratch, "landed")
        subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", "-q", landed, args.landed], check=True)
        try:
            fuzzers = {"landed": build(landed), "work tree": build(ROOT)}
            rates = {name: [] for name in fuzzers}
            for seed in range(1, args.seeds + 1):
                # Side by side, each on a core of its own, so that both see the same load.
                with concurrent.futures.ThreadPoolExecutor(len(fuzzers)) as pool:
                    runs = {name: pool.submit(rate, fuzzer, share, seed, args.seconds, args.corpus)
                            for (name, fuzzer), share in zip(fuzzers.items(), shares)}
                for name, run in runs.items():
                    rates[name].append(run.result())
        finally:
            subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", landed], check=False)
    for name, values in rates.items():
        print(f"{name}: {statistics.median(values):.0f} sessions a second (median of {len(values)}: "
              f"{', '.join(f'{value:.0f}' for value in values)})")
    print(f"ratio: {statistics.median(rates['work tree']) / statistics.median(rates['landed']):.2f}")


if __name__ == "__main__":
    main()
