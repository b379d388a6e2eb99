#!/usr/bin/python3
"""Audits the built war.html, served from http://127.0.0.1 as a static host
serves it, in Debian's Chromium:
- Lighthouse, on its simulated phone: performance at least 0.90,
  accessibility and best practices 1.00;
- axe-core's rules of WCAG 2 at levels A, AA and AAA, at the key prompt
  and at the end of a round, in the light colour scheme and the dark.
Prints what each found, and fails when one falls short.

usage: audit_page.py WEB_BUILD NODE_MODULES
with WAR_CHROMIUM and WAR_CHROMEDRIVER naming Chromium and its driver."""

import functools
import http.server
import json
import pathlib
import subprocess
import sys
import threading

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e"))
import browsers  # noqa: E402  (found once the path is set)
import harness  # noqa: E402

LEAST = {"performance": 0.90, "accessibility": 1.0, "best-practices": 1.0}
AXE_TAGS = ["wcag2a", "wcag2aa", "wcag2aaa", "wcag21a", "wcag21aa", "wcag22aa"]
ENTER = "\ue007"


def serve(folder):
    """A static host of `folder` on a free port of 127.0.0.1, in a thread."""
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=str(folder)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def lighthouse(modules, address):
    """Lighthouse's scores of the page, by category, and its report's metrics."""
    scratch = browsers.Scratch("lighthouse")
    try:
        report = scratch.path / "report.json"
        env = dict(scratch.env(), CHROME_PATH=str(HERE.parent / "e2e" / "dies_with_its_parent.py"))
        subprocess.run(["node", str(modules / "lighthouse" / "cli" / "index.js"), address, "--quiet",
                        "--chrome-flags=--headless=new --no-sandbox --no-first-run --disable-background-networking",
                        f"--only-categories={','.join(LEAST)}", "--output=json", f"--output-path={report}"],
                       env=env, check=True, timeout=300, start_new_session=True,
                       preexec_fn=harness.dies_with_the_tests())
        result = json.loads(report.read_text())
    finally:
        scratch.close()
    scores = {name: category["score"] for name, category in result["categories"].items()}
    metrics = {name: result["audits"][name]["displayValue"] for name in
               ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "speed-index",
                "cumulative-layout-shift"]}
    return scores, metrics


def axe(modules, address):
    """axe-core's violations of the page at the key prompt and at the end,
    in each colour scheme: a list of (where, rule, what)."""
    source = (modules / "axe-core" / "axe.min.js").read_text()
    browser = browsers.Chromium()
    found = []
    try:
        for scheme in ["light", "dark"]:
            browser._cdp("Emulation.setEmulatedMedia", features=[{"name": "prefers-color-scheme", "value": scheme}])
            browser.open(address)
            harness.wait_until(lambda: browser.script(
                "return document.querySelector('#transcript').textContent.includes('Press any key');"),
                "the key prompt")
            for state in ["the key prompt", "the end"]:
                if state == "the end":
                    browser.type(ENTER)
                    browser.type("Ann", ENTER)
                    harness.wait_until(lambda: browser.script("return !document.getElementById('over').hidden;"),
                                       "the end")
                browser.script(source)
                results = browser.script("return axe.run(document, {runOnly: {type: 'tag', values: arguments[0]},"
                                         " resultTypes: ['violations']});", AXE_TAGS)
                found += [(f"{state}, {scheme}", violation["id"],
                           f"{' '.join(node['target'])}: {node['failureSummary'].splitlines()[-1].strip()}")
                          for violation in results["violations"] for node in violation["nodes"]]
    finally:
        browser.close()
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build, modules = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
    server = serve(build)
    try:
        address = f"http://127.0.0.1:{server.server_address[1]}/war.html"
        scores, metrics = lighthouse(modules, address)
        violations = axe(modules, address)
    finally:
        server.shutdown()
        server.server_close()
    print("Lighthouse, on a simulated phone:", ", ".join(f"{name} {score:.2f}" for name, score in scores.items()))
    print("  " + ", ".join(f"{name} {value}" for name, value in metrics.items()))
    print(f"axe-core ({', '.join(AXE_TAGS)}): {len(violations)} violations")
    for where, rule, what in violations:
        print(f"  at {where}: {rule}: {what}")
    short = [name for name, least in LEAST.items() if scores[name] < least]
    if short or violations:
        sys.exit(f"the page falls short: {', '.join(short + ['axe-core'] * bool(violations))}")


if __name__ == "__main__":
    main()
