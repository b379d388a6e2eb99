"""war.html, the web build, played in a browser as a player plays it: typed
into the page's line, or sent by a tap or a click on Send, on the
browser's clock, which the test freezes from outside the page. What the
page shows of standard output, line by line, is compared to the byte with
the model drawing from musl's generator, the web build's C library's.

WAR_BROWSER names the engine (browsers.py has one class for each); the
cases are the same for all, and a case that an engine's driver cannot play
is skipped with the reason. One browser serves every test, and dies with
the tests."""

import functools
import http.server
import pathlib
import struct
import threading
import time
import unittest

import browsers
import harness
import model

PAGE = pathlib.Path(harness.program("WAR_PAGE", "the built war.html")).resolve()
OUTPUT = pathlib.Path(harness.program("WAR_WEB_OUTPUT", "a folder for the screenshots"))
ENGINE = harness.program("WAR_BROWSER", f"one of {', '.join(browsers.ENGINES)}")

PHONE = (390, 844)
DESKTOP = (1280, 800)

# WebDriver's keys, as every driver takes them.
ENTER, BACKSPACE, TAB, UP, F1 = "\ue007", "\ue003", "\ue004", "\ue013", "\ue031"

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

# What a player sees: each line of the live region, which a screen reader
# reads as it grows, with its kind (out, typed or error); what has the
# keyboard's focus; and whether the message of the end shows.
VIEW = """
const lines = Array.from(document.querySelectorAll('[role=log][aria-live=polite] > div'),
                         (line) => [line.className, line.textContent]);
const over = document.getElementById('over');
return [lines, document.activeElement === null ? null : document.activeElement.id, over.getClientRects().length > 0];
"""


def at_key_prompt(second):
    """What the program has written when it waits at the key prompt."""
    return model.text(model.walkthrough_lines(second, model.musl_generator)[:-1]).encode()


def at_name_prompt(second):
    """What the program has written when it waits at the name prompt."""
    return at_key_prompt(second) + model.text(["The game engine", *model.GREETING]).encode()


def transcript(second, name):
    return model.transcript(second, name, generator=model.musl_generator).encode()


def written(lines):
    """Standard output as the page shows it: each line of it, in UTF-8, ended."""
    return "".join(text + "\n" for kind, text in lines if kind == "out").encode()


def png_size(data):
    """The width and height of a PNG image, from its header."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG"
    return struct.unpack(">II", data[16:24])


@functools.lru_cache(maxsize=None)
def browser():
    # Only this run's screenshots stay; each engine's test runs beside the others.
    for old in OUTPUT.glob(f"{ENGINE}-*.png"):
        old.unlink(missing_ok=True)
    OUTPUT.mkdir(parents=True, exist_ok=True)
    opened = browsers.ENGINES[ENGINE]()
    unittest.addModuleCleanup(opened.close)
    return opened


class WebTest(unittest.TestCase):
    def setUp(self):
        self.browser = browser()
        self.browser.size(*DESKTOP)
        self.browser.freeze_clock(FROZEN[1])
        self.browser.requests()
        self.browser.console()

    def tearDown(self):
        # Nothing asked for but the page itself, and nothing in the console,
        # where the engine tells them.
        asked = self.browser.requests()
        if asked is not None:
            self.assertEqual([url for url in asked if url != PAGE.as_uri()], [])
        logged = self.browser.console()
        if logged is not None:
            self.assertEqual(logged, [])

    def needs(self, ability, why):
        if not getattr(self.browser, ability):
            self.skipTest(f"{ENGINE}'s driver {why}")

    def open(self):
        """Opens the page from its file, and marks it, so that the test sees
        whether it was loaded again; returns when, by time.monotonic()."""
        started = time.monotonic()
        self.browser.open(PAGE.as_uri())
        self.browser.script("window.openedByTheTest = true;")
        return started

    def view(self):
        return self.browser.script(VIEW)

    def wait_for(self, expected):
        """Waits until the page has shown `expected` of standard output, and
        checks that the keyboard's focus was in the line to type into as
        soon as it showed, that the program then waits, and wrote no more.
        Returns when it first saw it, by time.monotonic()."""
        seen = []

        def shown():
            seen[:] = self.view()
            return len(written(seen[0])) >= len(expected)

        harness.wait_until(shown, lambda: f"the output to be:\n{expected.decode()}\nnot:\n{written(seen[0]).decode()}",
                           pause=0.01)
        when = time.monotonic()
        self.assertEqual(seen[1], "typed", "the focus, as the prompt showed")
        time.sleep(0.2)
        self.assertEqual(written(self.view()[0]), expected)
        return when

    def assert_ended(self, expected, typed, typed_ahead=()):
        """The round is over: the page showed `expected` line by line, with
        the lines `typed` between (and then perhaps some of `typed_ahead`,
        sent past the end), said so with the focus on its message, which is
        announced, and takes no more input."""
        harness.wait_until(lambda: self.view()[2], "the round to end")
        lines, focus, _ = self.view()
        self.assertEqual(written(lines), expected)
        shown_typed = [text for kind, text in lines if kind == "typed"]
        self.assertEqual(shown_typed[:len(typed)], typed)
        self.assertEqual(shown_typed[len(typed):], list(typed_ahead)[:len(shown_typed) - len(typed)])
        self.assertEqual(self.browser.script("""
            const over = document.getElementById('over');
            const field = document.getElementById('typed');
            return [over.getAttribute('role'), over.textContent.trim().replace(/\\s+/g, ' '),
                    over.querySelector('button').textContent, field.getClientRects().length > 0, field.disabled];"""),
            ["status", "The round is over. Play again", "Play again", False, True])
        self.assertEqual(focus, "over")
        # A key pressed now, and a submit by any other way, change nothing.
        self.browser.type("more", ENTER, " ")
        self.browser.script("document.getElementById('line').requestSubmit();")
        time.sleep(0.2)
        self.assertEqual(self.view(), [lines, "over", True])
        self.assertTrue(self.browser.script("return window.openedByTheTest === true;"), "the page was loaded again")


class Rounds(WebTest):
    def test_the_walkthrough_and_the_round_at_three_seconds(self):
        # The date, the name typed, and the page's size, kept in a screenshot.
        rounds = [(DATES[0], "Ann", PHONE, "ann"), (DATES[1], NAME_IN_SCRIPTS, DESKTOP, "scripts"),
                  (DATES[2], LONG_LINE, PHONE, "long-line")]
        for (date, second), name, (width, height), label in rounds:
            with self.subTest(date=date, name=name[:20], size=(width, height)):
                browser = self.browser
                width, height = browser.size(width, height)
                browser.freeze_clock(second)
                started = self.open()
                shown = self.wait_for(at_key_prompt(second))
                browser.type(ENTER)
                self.wait_for(at_name_prompt(second))
                # A line that long comes as a paste does, in one edit: a field
                # that WebKit lays out again at every key would take the square
                # of its length to type. Then a typing slip, mended as in any
                # text field.
                if name == LONG_LINE:
                    browser.script("document.execCommand('insertText', false, arguments[0]);", name)
                    browser.type("x", BACKSPACE, ENTER)
                else:
                    browser.type(name + "x", BACKSPACE, ENTER)
                self.assert_ended(transcript(second, name), ["", name])
                if name == "Ann":
                    print(f"\nwar.html: {PAGE.stat().st_size} bytes; the key prompt showed in {ENGINE} "
                          f"{(shown - started) * 1000:.0f} ms after the page was asked for")
                self.shows_the_last_line(width, height, f"{ENGINE}-{label}-{width}x{height}.png")

    def shows_the_last_line(self, width, height, screenshot):
        """The page fits its width, and the round's last line comes whole
        into its window, and into the screenshot kept of it."""
        browser = self.browser
        self.assertLessEqual(browser.script("return document.documentElement.scrollWidth;"), width)
        last_line = """
            const lines = document.querySelectorAll('#transcript > .out');
            const last = lines[lines.length - 1];
            const box = last.getBoundingClientRect();
            const atItsMiddle = document.elementFromPoint(box.left + 1, (box.top + box.bottom) / 2);
            return [last.textContent, box.top >= 0 && box.bottom <= innerHeight, atItsMiddle === last];"""
        # The page scrolls once a frame.
        seen = harness.wait_until(lambda: (lambda seen: seen[1:] == [True, True] and seen)(browser.script(last_line)),
                                  "the last line to come into view")
        self.assertRegex(seen[0], r"^Computer's Card: (spades|diamonds|clubs|hearts)$")
        image = browser.screenshot()
        (OUTPUT / screenshot).write_bytes(image)
        self.assertEqual(png_size(image), (width, height))


class Keys(WebTest):
    """Keys pressed as players press them, and what the page does with each."""

    def test_a_key_pressed_at_or_past_the_end_keeps_the_round(self):
        # What is typed at the name prompt, in pieces with pauses between:
        # whatever the program does not read is past the end, and gone.
        lines = [f"line {i}" for i in range(19)]
        rows = [
            ("two Enters at once", ["Ann" + ENTER + ENTER], [""]),
            ("a second Enter 300 ms after", ["Ann" + ENTER, 0.3, ENTER], [""]),
            ("a second Enter a second after", ["Ann" + ENTER, 1.0, ENTER], [""]),
            ("an Enter held down", ["Ann" + ENTER * 30], [""] * 29),
            ("twenty lines at once", ["".join(line + ENTER for line in ["Ann", *lines])], lines),
        ]
        second = FROZEN[1]
        for what, pieces, ahead in rows:
            with self.subTest(what):
                self.open()
                self.wait_for(at_key_prompt(second))
                self.browser.type(ENTER)
                self.wait_for(at_name_prompt(second))
                for piece in pieces:
                    if isinstance(piece, float):
                        time.sleep(piece)
                    else:
                        self.browser.type(piece)
                time.sleep(0.5)  # for a reload to come, if one did
                self.assert_ended(transcript(second, "Ann"), ["", "Ann"], ahead)

    def test_playing_again_is_a_tab_and_a_key_away(self):
        self.needs("presses_buttons", "presses keys that activate no button")
        second = FROZEN[1]
        for key in [ENTER, " "]:
            with self.subTest(key=key):
                self.open()
                self.wait_for(at_key_prompt(second))
                self.browser.type("Alice", ENTER)
                # The rest of a word typed at the key prompt is the name.
                self.assert_ended(transcript(second, "lice"), ["Alice"])
                self.browser.type(TAB)
                self.assertEqual(self.browser.script("return document.activeElement.textContent;"), "Play again")
                self.browser.type(key)
                harness.wait_until(lambda: not self.browser.script("return window.openedByTheTest === true;"),
                                   "the page to load again")
                self.wait_for(at_key_prompt(second))
                self.assertEqual(self.view()[0][-1], ["out", model.KEY_PROMPT])


class Send(WebTest):
    """Send, pressed with a finger or a mouse, leaves the focus in the line
    being typed: on a phone, its keyboard stays up."""

    def test_send_sends_the_line_and_keeps_the_focus(self):
        second = FROZEN[1]
        for how in ["tap", "click"]:
            with self.subTest(how):
                if how == "tap":
                    self.needs("taps", "emulates no touch screen")
                self.browser.size(*(PHONE if how == "tap" else DESKTOP))
                press = getattr(self.browser, how)
                self.open()
                self.wait_for(at_key_prompt(second))
                # Counted by the test, from the moment the prompt showed.
                self.browser.script("""
                    window.fieldBlurs = 0;
                    document.getElementById('typed').addEventListener('blur', () => { window.fieldBlurs++; });""")
                self.browser.type("x")
                press("send")
                self.wait_for(at_name_prompt(second))
                self.assertEqual(self.browser.script("return window.fieldBlurs;"), 0)
                self.browser.type("Ann")
                press("send")
                self.assert_ended(transcript(second, "Ann"), ["x", "Ann"])


class TypedAhead(WebTest):
    """A line sent before the program reads it is read ahead, as the console
    reads a terminal's."""

    def test_two_lines_sent_before_the_first_prompt(self):
        self.needs("preloads", "runs no script before a page's own")
        second = FROZEN[1]
        browser = self.browser
        with browser.before_each_page(HOLD_THE_PROGRAM):
            self.open()
            harness.wait_until(lambda: browser.script("return typeof startTheProgram;") == "function",
                               "the page to load")
            browser.type("x", ENTER)
            browser.type("Bob Lee", ENTER)
            self.assertEqual(self.view()[0], [["typed", "x"], ["typed", "Bob Lee"]])
            browser.script("startTheProgram();")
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
        pressed = [("the up arrow", UP, ""), ("F1", F1, "")]
        browser = self.browser
        for what, key, typed in [(what, None, text) for what, text in inserted] + pressed:
            with self.subTest(what):
                self.open()
                self.wait_for(at_key_prompt(second))
                if key is None:
                    browser.script("document.execCommand('insertText', false, arguments[0]);", typed)
                else:
                    browser.type(key)
                browser.type(ENTER)
                self.wait_for(at_name_prompt(second))
                browser.type("Bob", ENTER)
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
            self.browser.open(address)
            self.wait_for(at_key_prompt(FROZEN[1]))
            self.assertEqual(asked, [f"/{PAGE.name}"])
            self.assertIn(self.browser.requests(), ([address], None))
        finally:
            server.shutdown()
            server.server_close()


if __name__ == "__main__":
    unittest.main()
