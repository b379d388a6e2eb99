"""war.html, the web build, played in headless Chromium as a player plays it:
with the keyboard alone, typed into the page's line, on the browser's clock,
which the test freezes from outside the page. What the program writes, kept
by the page apart from what was typed, is compared to the byte with the model
drawing from musl's generator, the web build's C library's.

One browser serves every test; its profile and scratch files are in a folder
of the build's own, removed at the end, and the browser dies with the tests."""

import base64
import contextlib
import functools
import http.server
import json
import os
import pathlib
import shutil
import struct
import threading
import time
import unittest

from selenium import webdriver
from selenium.common.exceptions import ElementNotInteractableException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import harness
import model

PAGE = pathlib.Path(harness.program("WAR_PAGE", "the built war.html")).resolve()
OUTPUT = pathlib.Path(harness.program("WAR_WEB_OUTPUT", "a folder for the screenshots"))

PHONE = (390, 844)
DESKTOP = (1280, 800)

# The date of the frozen clock, and the second that the shuffles read. The
# web build's time_t has 32 bits, as its time() does: a second past them
# comes as its low 32 bits, which is the seed that every build takes.
FROZEN = ("2026-03-01 12:00:00", harness.FROZEN_SECOND)
DATES = [
    FROZEN,
    ("2038-01-19 03:14:08", 2**31),  # a negative time(), which the seed takes as 2^31
    ("2106-02-07 06:28:17", 2**32 + 1),  # seed 1: musl's state starts at 0
]

# A name in three scripts, and a line longer than the console's buffers, of
# characters of one, two and three bytes: its first letter puts each edge of
# the buffers' 4096 bytes inside a character, which a read and a write cut.
NAME_IN_SCRIPTS = "Zo\u00eb-\u00d8rsted-\u65e5\u672c\u8a9e"
LONG_LINE = ("Z" + "\u00d8rsted\u65e5\u672c\u8a9e" * 600)[:5000]

# Holds the page's WebAssembly back until the test lets it go, so that lines
# can be sent before the program has started.
HOLD_THE_PROGRAM = """
(() => {
  const instantiate = WebAssembly.instantiate;
  const started = new Promise((resolve) => { window.startTheProgram = resolve; });
  WebAssembly.instantiate = (...args) => started.then(() => instantiate.apply(WebAssembly, args));
})();
"""


def frozen_clock(second):
    """A script that stops the page's clock at `second`: every Date made
    without a time, and Date.now(), give it."""
    return f"""
(() => {{
  const frozen = {second * 1000};
  const RealDate = Date;
  class FrozenDate extends RealDate {{
    constructor(...args) {{ if (args.length === 0) {{ super(frozen); }} else {{ super(...args); }} }}
    static now() {{ return frozen; }}
  }}
  globalThis.Date = FrozenDate;
}})();
"""


def at_key_prompt(second):
    """What the program has written when it waits at the key prompt."""
    return model.text(model.walkthrough_lines(second, model.musl_generator)[:-1]).encode()


def at_name_prompt(second):
    """What the program has written when it waits at the name prompt."""
    return at_key_prompt(second) + model.text(["The game engine", *model.GREETING]).encode()


def transcript(second, name):
    return model.transcript(second, name, generator=model.musl_generator).encode()


def png_size(path):
    """The width and height of a PNG file, from its header."""
    data = path.read_bytes()[:24]
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    return struct.unpack(">II", data[16:24])


class Browser:
    """Headless Chromium under chromedriver, both started by the tests and
    dying with them."""

    def __init__(self):
        self.folder = OUTPUT / "browser"
        shutil.rmtree(self.folder, ignore_errors=True)  # a run that was killed left it
        self.folder.mkdir(parents=True)
        options = webdriver.ChromeOptions()
        harness.program("WAR_CHROMIUM", "Chromium")
        options.binary_location = str(pathlib.Path(__file__).with_name("dies_with_its_parent.py"))
        for argument in ["--headless=new", "--no-sandbox", f"--user-data-dir={self.folder / 'profile'}",
                         "--no-first-run", "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", "--hide-scrollbars"]:
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        # Its scratch files, its home's and the driver's too, go in the folder.
        env = dict(os.environ, TMPDIR=str(self.folder), HOME=str(self.folder))
        service = Service(harness.program("WAR_CHROMEDRIVER", "chromedriver"), env=env,
                          popen_kw={"preexec_fn": harness.dies_with_the_tests(), "start_new_session": True})
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_script_timeout(harness.RUN_TIMEOUT)
        # What the browser did before the first page is not the page's.
        self.driver.get("about:blank")
        self.driver.get_log("performance")
        self.driver.get_log("browser")

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    @contextlib.contextmanager
    def before_each_page(self, script):
        """Runs `script` in every page that loads meanwhile, before the page's own."""
        added = self.cdp("Page.addScriptToEvaluateOnNewDocument", source=script)
        try:
            yield
        finally:
            self.cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=added["identifier"])

    def size(self, width, height):
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                 mobile=width < 600)

    def written(self):
        """Standard output, as the page keeps it."""
        return bytes(self.driver.execute_script("return written.flatMap((chunk) => Array.from(chunk));"))

    def lines(self):
        """Each line that the page shows in its live region, which a screen
        reader reads as it grows, with its kind: out, typed or error."""
        return [tuple(line) for line in self.driver.execute_script(
            "return Array.from(document.querySelectorAll('[role=log][aria-live=polite] > div'),"
            " (line) => [line.className, line.textContent]);")]

    def wait_for(self, expected):
        """Waits until the page has shown `expected` of standard output, and
        checks that the program then waits, and wrote no more. Returns when
        it first saw it, by time.monotonic()."""
        harness.wait_until(lambda: len(self.written()) >= len(expected),
                           lambda: f"the output to be:\n{expected.decode()}\nnot:\n{self.written().decode()}",
                           pause=0.01)
        seen = time.monotonic()
        time.sleep(0.2)
        if self.written() != expected:
            raise AssertionError(f"the output is:\n{self.written().decode()}\nnot:\n{expected.decode()}")
        return seen

    def wait_for_the_end(self):
        harness.wait_until(lambda: self.driver.find_element(By.ID, "over").is_displayed(), "the round to end")

    def type(self, *keys):
        """Types into what has the keyboard's focus, as a player does."""
        self.driver.switch_to.active_element.send_keys(*keys)

    def requests(self):
        """The addresses that the browser asked for since the last call."""
        return [entry["params"]["request"]["url"] for entry in self.logged("performance", "Network.requestWillBeSent")]

    def logged(self, log, method=None):
        """What the browser logged in `log` since the last call; for the
        performance log, the DevTools events `method` alone."""
        entries = self.driver.get_log(log)
        if method is None:
            return entries
        messages = [json.loads(entry["message"])["message"] for entry in entries]
        return [message for message in messages if message["method"] == method]


@functools.lru_cache(maxsize=None)
def browser():
    for old in OUTPUT.glob("*.png"):
        old.unlink()  # only this run's screenshots stay
    opened = Browser()
    unittest.addModuleCleanup(opened.close)
    return opened


class WebTest(unittest.TestCase):
    def setUp(self):
        self.browser = browser()
        self.browser.size(*DESKTOP)
        self.browser.logged("performance")
        self.browser.logged("browser")

    def tearDown(self):
        # Nothing asked for but the page itself, and nothing in the console.
        self.assertEqual([url for url in self.browser.requests() if url != PAGE.as_uri()], [])
        self.assertEqual(self.browser.logged("browser"), [])

    def open(self):
        """Opens the page from its file; returns when, by time.monotonic()."""
        started = time.monotonic()
        self.browser.driver.get(PAGE.as_uri())
        return started

    def assert_ended(self, expected, typed):
        """The round is over: the program wrote `expected`, the page showed it
        line by line in its live region, with the lines `typed` between, and
        it takes no more input."""
        browser = self.browser
        browser.wait_for_the_end()
        self.assertEqual(browser.written(), expected)
        lines = browser.lines()
        self.assertEqual([text for kind, text in lines if kind == "out"], expected.decode().split("\n")[:-1])
        self.assertEqual([text for kind, text in lines if kind == "typed"], typed)
        driver = browser.driver
        self.assertEqual(driver.find_element(By.ID, "end").text, "The round is over.")
        self.assertEqual(driver.switch_to.active_element.text, "Play again")
        field = driver.find_element(By.ID, "typed")
        self.assertEqual((field.is_displayed(), field.is_enabled()), (False, False))
        with self.assertRaises(ElementNotInteractableException):
            field.send_keys("more", Keys.ENTER)
        driver.execute_script("document.getElementById('line').requestSubmit();")
        self.assertEqual((browser.written(), browser.lines()), (expected, lines))


class Rounds(WebTest):
    def test_the_walkthrough_and_the_round_at_three_seconds(self):
        # The date, the name typed, and the page's size, kept in a screenshot.
        rounds = [(DATES[0], "Ann", PHONE, "ann"), (DATES[1], NAME_IN_SCRIPTS, DESKTOP, "scripts"),
                  (DATES[2], LONG_LINE, PHONE, "long-line")]
        for (date, second), name, (width, height), label in rounds:
            with self.subTest(date=date, name=name[:20], size=(width, height)):
                browser = self.browser
                browser.size(width, height)
                with browser.before_each_page(frozen_clock(second)):
                    started = self.open()
                    shown = browser.wait_for(at_key_prompt(second))
                    browser.type(Keys.ENTER)
                    browser.wait_for(at_name_prompt(second))
                    # A typing slip, mended as in any text field.
                    browser.type(name + "x", Keys.BACKSPACE, Keys.ENTER)
                    self.assert_ended(transcript(second, name), ["", name])
                if name == "Ann":
                    print(f"\nwar.html: {PAGE.stat().st_size} bytes; the key prompt showed "
                          f"{(shown - started) * 1000:.0f} ms after the page was asked for")
                self.shows_the_last_line(width, height, f"{label}-{width}x{height}.png")

    def shows_the_last_line(self, width, height, screenshot):
        """The page fits its width, and the round's last line shows whole in
        its window, and in the screenshot kept of it."""
        driver = self.browser.driver
        self.assertLessEqual(driver.execute_script("return document.documentElement.scrollWidth;"), width)
        seen = driver.execute_script("""
            const lines = document.querySelectorAll('#transcript > .out');
            const last = lines[lines.length - 1];
            const box = last.getBoundingClientRect();
            const atItsMiddle = document.elementFromPoint(box.left + 1, (box.top + box.bottom) / 2);
            return [last.textContent, box.top >= 0 && box.bottom <= innerHeight, atItsMiddle === last];""")
        self.assertRegex(seen[0], r"^Computer's Card: (spades|diamonds|clubs|hearts)$")
        self.assertEqual(seen[1:], [True, True])
        path = OUTPUT / screenshot
        path.write_bytes(base64.b64decode(self.browser.cdp("Page.captureScreenshot", format="png")["data"]))
        self.assertEqual(png_size(path), (width, height))


class TypedAhead(WebTest):
    """A line sent before the program reads it is read ahead, as the console
    reads a terminal's."""

    def test_a_word_at_the_key_prompt_gives_its_rest_to_the_name_prompt(self):
        second = FROZEN[1]
        browser = self.browser
        with browser.before_each_page(frozen_clock(second)):
            self.open()
            browser.wait_for(at_key_prompt(second))
            browser.type("Alice", Keys.ENTER)
            self.assert_ended(transcript(second, "lice"), ["Alice"])
            # Play again, from the keyboard: the page starts anew.
            browser.type(Keys.ENTER)
            browser.wait_for(at_key_prompt(second))
            self.assertEqual(browser.lines()[-1], ("out", model.KEY_PROMPT))

    def test_two_lines_sent_before_the_first_prompt(self):
        second = FROZEN[1]
        browser = self.browser
        with browser.before_each_page(frozen_clock(second) + HOLD_THE_PROGRAM):
            self.open()
            harness.wait_until(lambda: browser.driver.execute_script("return typeof startTheProgram;") == "function",
                               "the page to load")
            browser.type("x", Keys.ENTER)
            browser.type("Bob Lee", Keys.ENTER)
            self.assertEqual(browser.written(), b"")
            self.assertEqual(browser.lines(), [("typed", "x"), ("typed", "Bob Lee")])
            browser.driver.execute_script("startTheProgram();")
            self.assert_ended(transcript(second, "Bob"), ["x", "Bob Lee"])


class OneKey(WebTest):
    def test_one_key_and_enter_leave_the_name_to_be_asked(self):
        # A phone's emoji keyboard puts a toned emoji, a ZWJ sequence or a
        # flag in the line in one tap, as insertText does; in the page's line
        # an arrow moves the caret and F1 types nothing. The page sends
        # UTF-8, so no character cut short can be typed.
        second = FROZEN[1]
        inserted = [(what, key.decode()) for what, key in model.KEYS if not key.startswith(b"\x1b")
                    and key != b"\xe6\x97"]
        pressed = [("the up arrow", Keys.UP, ""), ("F1", Keys.F1, "")]
        browser = self.browser
        for what, key, typed in [(what, None, text) for what, text in inserted] + pressed:
            with self.subTest(what), browser.before_each_page(frozen_clock(second)):
                self.open()
                browser.wait_for(at_key_prompt(second))
                if key is None:
                    browser.driver.execute_script("document.execCommand('insertText', false, arguments[0]);", typed)
                else:
                    browser.type(key)
                browser.type(Keys.ENTER)
                browser.wait_for(at_name_prompt(second))
                browser.type("Bob", Keys.ENTER)
                self.assert_ended(transcript(second, "Bob"), [typed, "Bob"])


class Served(WebTest):
    def test_from_a_static_host_it_asks_for_itself_alone(self):
        asked = []

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=str(PAGE.parent), **kwargs)

            def do_GET(self):
                asked.append(self.path)
                super().do_GET()

            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            address = f"http://127.0.0.1:{server.server_address[1]}/{PAGE.name}"
            with self.browser.before_each_page(frozen_clock(FROZEN[1])):
                self.browser.driver.get(address)
                self.browser.wait_for(at_key_prompt(FROZEN[1]))
            self.assertEqual(asked, [f"/{PAGE.name}"])
            self.assertEqual(self.browser.requests(), [address])
        finally:
            server.shutdown()
            server.server_close()


if __name__ == "__main__":
    unittest.main()
