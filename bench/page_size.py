#!/usr/bin/env python3
"""Prints the size of war.html beside that of a page built with the same
flags from a one-line echo (bench/echoLine.cpp), and of each one's parts:
the WebAssembly and emscripten's runtime, as the linker wrote them.

usage: bench/page_size.py WEB_BUILD   (a build of the web preset, such as build/check/web)"""

import pathlib
import subprocess
import sys


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = pathlib.Path(sys.argv[1])
    subprocess.run(["cmake", "--build", str(build), "--target", "page", "echo_page"], check=True,
                   stdout=subprocess.DEVNULL)
    rows = [("war", "war.html", "war.wasm", "war.js"), ("echo", "echo-line.html", "echo_line.wasm", "echo_line.js")]
    print(f"{'page':<6} {'page bytes':>11} {'wasm bytes':>11} {'runtime bytes':>14}")
    sizes = {}
    for name, *files in rows:
        sizes[name] = [(build / file).stat().st_size for file in files]
        print(f"{name:<6} {sizes[name][0]:>11,} {sizes[name][1]:>11,} {sizes[name][2]:>14,}")
    print(f"the game adds {sizes['war'][0] - sizes['echo'][0]:,} bytes to the echo's page "
          f"({sizes['war'][0] / sizes['echo'][0]:.2f} times its size)")


if __name__ == "__main__":
    main()
