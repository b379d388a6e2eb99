#!/usr/bin/python3
"""Times a round on the page for a long name: from the Enter that sends the
name to the end of the round, shown and laid out, for names of 10,000 and
100,000 characters in three scripts (Latin, Latin with diacritics, CJK), in
each engine that tests/e2e/browsers.py drives and finds installed. Given
several pages (a build of this commit and one of the code before a change),
it prints them side by side, with the ratio of the long name's time to the
short one's: a page whose cost grows with its bytes gives about 10.

usage: bench/long_name.py PAGE [PAGE...] [--engines chromium,firefox,webkit] [--runs N] [--size WxH]

A page of another commit: git worktree add /tmp/before REF, then in
/tmp/before cmake --preset web -DBUILD_TESTING=OFF && cmake --build
build/check/web makes build/check/web/war.html there.
Runs with Debian's python3, which imports the drivers' modules."""

import argparse
import glob
import os
import pathlib
import shutil
import statistics
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "e2e"))

# Where Debian puts each engine's programs, unless the environment says.
DEFAULTS = {
    "WAR_CHROMIUM": shutil.which("chromium"),
    "WAR_CHROMEDRIVER": shutil.which("chromedriver"),
    "WAR_FIREFOX": shutil.which("firefox-esr"),
    "WAR_WEBKITWEBDRIVER": shutil.which("WebKitWebDriver"),
    "WAR_MINIBROWSER": next(iter(glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")), None),
    "WAR_XVFB": shutil.which("Xvfb"),
    "WAR_LIBFAKETIME": next(iter(glob.glob("/usr/lib/*/faketime/libfaketime.so.1")), None),
}
NEEDS = {"chromium": ["WAR_CHROMIUM", "WAR_CHROMEDRIVER"], "firefox": ["WAR_FIREFOX"],
         "webkit": ["WAR_WEBKITWEBDRIVER", "WAR_MINIBROWSER", "WAR_XVFB", "WAR_LIBFAKETIME"]}
for variable, found in DEFAULTS.items():
    if found and not os.environ.get(variable):
        os.environ[variable] = found

import browsers  # noqa: E402  (found only once the path is set)

SCRIPTS = "Zo\u00eb-\u00d8rsted-\u65e5\u672c\u8a9e"
LENGTHS = [10_000, 100_000]
ENTER = "\ue007"
DEADLINE = 300  # seconds for one round, however slow the page

# Sends the name as the page's form sends it, and notes when the round's end
# has shown and been laid out: the frame after the end message appears.
START = """
const field = document.getElementById('typed');
const over = document.getElementById('over');
window.benchDone = null;
new MutationObserver(() => {
  if (!over.hidden && window.benchDone === null) {
    window.benchDone = -1;
    requestAnimationFrame(() => {
      document.getElementById('transcript').getBoundingClientRect();
      window.benchDone = performance.now() - window.benchStart;
    });
  }
}).observe(over, { attributes: true });
field.value = arguments[0];
window.benchStart = performance.now();
document.getElementById('line').requestSubmit();
return true;
"""


def name_of(length):
    return (SCRIPTS * (length // len(SCRIPTS) + 1))[:length]


def poll(browser, source, what):
    """Calls `source` until it gives something true; a page that is busy may
    keep the driver's call waiting, or fail it, meanwhile."""
    deadline = time.monotonic() + DEADLINE
    while time.monotonic() < deadline:
        try:
            result = browser.script(source)
        except Exception:  # the driver's own timeout while the page is busy
            result = None
        if result:
            return result
        time.sleep(0.05)
    raise SystemExit(f"waited {DEADLINE} s for {what}")


def one_round(browser, page, length):
    browser.open(page.as_uri())
    poll(browser, "return document.getElementById('transcript').textContent.includes('Press any key');",
         "the key prompt")
    browser.type(ENTER)
    poll(browser, "return document.getElementById('transcript').textContent.includes('What is your name?');",
         "the name prompt")
    browser.script(START, name_of(length))
    elapsed = poll(browser, "return window.benchDone > 0 ? window.benchDone : null;", "the round's end")
    return elapsed / 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("pages", nargs="+", type=pathlib.Path)
    parser.add_argument("--engines", default="chromium,firefox,webkit")
    parser.add_argument("--runs", type=int, default=1, help="rounds of each, whose median is shown")
    parser.add_argument("--size", default="390x844", help="the page's width and height: a phone's, unless said")
    parser.add_argument("--lengths", default=",".join(map(str, LENGTHS)),
                        help="the names' lengths, in characters; the ratio is the last one's time to the first's")
    args = parser.parse_args()
    pages = [page.resolve() for page in args.pages]
    lengths = [int(length) for length in args.lengths.split(",")]
    print(f"{'engine':<9} {'page':<40} " + " ".join(f"{length:>10,} ch" for length in lengths) + "   ratio")
    for engine in args.engines.split(","):
        missing = [variable for variable in NEEDS[engine] if not os.environ.get(variable)]
        if missing:
            print(f"{engine:<9} skipped: {', '.join(missing)} not found")
            continue
        browser = browsers.ENGINES[engine]()
        try:
            if engine == "chromium":
                browser.driver.set_script_timeout(DEADLINE)
            width, height = browser.size(*map(int, args.size.split("x")))
            print(f"{engine:<9} a page of {width}x{height}")
            for page in pages:
                times = [statistics.median(one_round(browser, page, length) for _ in range(args.runs))
                         for length in lengths]
                label = str(page) if len(str(page)) <= 40 else "..." + str(page)[-37:]
                print(f"{engine:<9} {label:<40} " + " ".join(f"{seconds:>11.3f} s" for seconds in times) +
                      f"   {times[-1] / times[0]:5.1f}", flush=True)
        finally:
            browser.close()


if __name__ == "__main__":
    main()
