"""war.exe, built for Windows, plays under Wine the same game as the model,
drawing from the Windows C runtime's generator, with CR LF line ends. On a
Wine console, on a tmux pane, a window that would close waits for Enter, and
the replay question clears the screen; on pipes neither happens."""

import contextlib
import os
import re
import subprocess
import tempfile
import unittest

import harness
import model
import wine

# The date of the frozen clock, and the second that the shuffles read.
DATES = [
    ("2026-03-01 12:00:00", harness.FROZEN_SECOND),
    ("1970-01-01 00:00:01", 1),
    ("2001-09-09 01:46:40", 1000000000),
    ("2038-01-19 03:14:08", 2**31),  # the first second that a 32-bit time() cannot give
    ("2040-01-01 00:00:00", 2208988800),  # past 2^31: a signed seed would go wrong
    ("2106-02-07 06:28:17", 2**32 + 1),  # past 32 bits the seed wraps to 1
]

# What is typed, the name taken, and whether the name was asked for again:
# the Windows text that war.exe reads itself. How the engine meets the end
# of input is the same on every platform, and shown there.
SCRIPTS = [
    (b"\r\nAnn Lee\r\n", "Ann", False),  # a Windows console's line ends
    (b"\xef\xbb\xbf\r\nAnn\r\n", "Ann", False),  # a UTF-8 byte-order mark first, from an editor
    (b"\r\n" + b"a" * 5000 + b"\r\n", "a" * 5000, False),  # a name's line longer than the output buffer
    ("\r\n\u65e5\u672c\u8a9e\r\n".encode(), "\u65e5\u672c\u8a9e", False),  # UTF-8, byte for byte on a pipe
    ("\u00e9\r\nAnn\r\n".encode(), "Ann", False),  # a key of two bytes in UTF-8 is one character
    ("\ufeff\r\nAnn\r\n".encode("utf-16-le"), "Ann", False),  # UTF-16 after its BOM, as PowerShell 5.1 writes
]


def type_in_pieces(console, keys):
    """Types `keys`, a long one in pieces of whole characters: Wine's console
    reads the terminal's UTF-8 in chunks of its own, and a character that a
    chunk cuts in two comes through as two U+FFFD."""
    pieces = [key[start:start + 500] for key in keys for start in range(0, len(key), 500)]
    if len(pieces) == len(keys):
        console.type(keys)  # all at once, as typed ahead
        return
    for piece in pieces:
        console.type([piece])


QUESTION = model.REPLAY_QUESTION
NAME_PROMPT = model.GREETING[-1]
HOLD = "Press Enter to close this window."



class UnderWine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine = wine.Wine()

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def play(self, data, date, **kwargs):
        return harness.run(data, argv=self.wine.war(date), env=self.wine.env, **kwargs)

    def test_the_same_game_as_the_model(self):
        # Each date with one script, and each script at one date.
        runs = [(date, (b"\nBob\n", "Bob", False)) for date in DATES] + [(DATES[0], script) for script in SCRIPTS]
        for (date, second), (stdin, name, asked_again) in runs:
            with self.subTest(date=date, stdin=stdin):
                result = self.play(stdin, date)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                expected = model.transcript(second, name, asked_again, model.windows_generator)
                self.assertEqual(result.stdout, expected.replace("\n", "\r\n").encode())

    def test_bytes_that_are_not_utf8_reach_a_pipe_as_they_were_read(self):
        # A name saved in code page 1252, whose code page war cannot tell.
        result = self.play(b"\r\nJos\xe9\r\n", harness.FROZEN_DATE)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        expected = model.transcript(harness.FROZEN_SECOND, "Jos\udce9", generator=model.windows_generator)
        self.assertEqual(result.stdout, expected.replace("\n", "\r\n").encode("utf-8", "surrogateescape"))

    def test_one_key_at_the_key_prompt_on_a_pipe(self):
        # Each of a key's bytes is the key's: after Enter the name is the next
        # line's, and alone before the end of input the key leaves no name.
        for what, key in model.KEYS:
            for typed, name, asked_again in [(key + b"\r\nBob\r\n", "Bob", False), (key, "Player", True)]:
                with self.subTest(what, typed=typed):
                    result = self.play(typed, harness.FROZEN_DATE)
                    self.assertEqual((result.returncode, result.stderr), (0, b""))
                    expected = model.transcript(harness.FROZEN_SECOND, name, asked_again, model.windows_generator)
                    self.assertEqual(result.stdout, expected.replace("\n", "\r\n").encode())

    def test_ctrl_z_ends_the_input_on_a_pipe_and_in_a_file(self):
        cases = [
            # what, what is typed, whether from a file (or a pipe), the name taken, whether it was asked for again
            ("at the key prompt, on a pipe", b"\x1a\r\nBob\r\n", False, "Player", True),
            ("inside a name, in a file", b"\r\nBo\x1ab\r\n", True, "Bo", False),
        ]
        for what, typed, in_a_file, name, asked_again in cases:
            with self.subTest(what):
                if in_a_file:
                    with harness.file_holding(typed) as file:
                        result = self.play(b"", harness.FROZEN_DATE, stdin=file)
                else:
                    result = self.play(typed, harness.FROZEN_DATE)
                expected = model.transcript(harness.FROZEN_SECOND, name, asked_again, model.windows_generator)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(result.stdout, expected.replace("\n", "\r\n").encode())

    def test_what_was_not_taken_is_left_in_the_file(self):
        cases = [
            # what, the file, what the next reader gets; the unit tests read each kind of text from a file
            ("one byte", b"\nBob\n", b"\n"),
            ("a byte-order mark first, counted in the file's bytes", b"\xef\xbb\xbf\r\nBob rest\r\n", b" rest\r\n"),
            ("Ctrl+Z ends the name and stays", b"\r\nBo\x1ab rest\r\n", b"\x1ab rest\r\n"),
            ("UTF-16 after its BOM, counted in the file's own bytes", "\ufeff\r\nBob rest\r\n".encode("utf-16-le"),
             " rest\r\n".encode("utf-16-le")),
        ]
        for what, data, rest in cases:
            with self.subTest(what), harness.file_holding(data) as file:
                argv = ["sh", "-c", '{ "$@" >/dev/null; cat; }', "sh", *self.wine.war()]
                result = harness.run(argv=argv, stdin=file, env=self.wine.env)
                self.assertEqual((result.returncode, result.stderr, result.stdout), (0, b"", rest))

    @contextlib.contextmanager
    def small_disk(self):
        """A folder on a disk of 64 KiB with 4 KiB left, unmounted when the row
        ends, or when the tests end, however they end."""
        disk = tempfile.mkdtemp(dir=self.wine.prefix)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk], check=True,
                       timeout=harness.RUN_TIMEOUT)
        watchdog = harness.when_the_tests_end(["umount", disk])
        try:
            with open(os.path.join(disk, "filler"), "wb") as filler:
                filler.write(bytes(60 * 1024))
            yield disk
        finally:
            subprocess.run(["umount", disk], check=True, timeout=harness.RUN_TIMEOUT)
            os.close(watchdog)
            os.rmdir(disk)

    def test_each_lost_output_keeps_its_own_reason(self):
        # A name of 1 MiB makes the run write long after the output was lost.
        full = "war: write error: No space left on device"
        # A file whose size limit the game's first line meets, after the key
        # prompt's read has failed: Wine takes the error of a write that
        # Windows took short from the thread's last one, here the failed
        # read's, so the write clears it first. Inside the line the write
        # comes back short; at its start it fails with Unix's EFBIG.
        game = len(model.text(model.walkthrough_lines(harness.FROZEN_SECOND, model.windows_generator)).replace(
            "\n", "\r\n"))
        limited = ('trap "" XFSZ; out=$(mktemp -p "$WINEPREFIX"); prlimit --fsize={} "$@" </ >"$out"; status=$?; '
                   'rm "$out"; exit $status')
        failed_read = "war: read error: Invalid argument"
        rows = [
            # what, the shell command that runs war.exe with its output where $0 says, and its error
            # lines, or why Wine cannot show what Windows does
            ("a disk that fills during the run", '"$@" >"$0/out"', [full]),
            ("output full from the start", '"$@" >/dev/full', [full]),
            ("a reader that has gone", '"$@" | head -c 10 >/dev/null; exit "${PIPESTATUS[0]}"',
             ["war: write error: Broken pipe"]),
            ("a file size limit inside a line, after a failed read, SIGXFSZ ignored", limited.format(game + 5),
             [failed_read, full]),
            ("a file size limit at a line's end, after a failed read, SIGXFSZ ignored", limited.format(game),
             "Windows has no size limit on a process's files: Wine turns Unix's EFBIG into ERROR_GEN_FAILURE, "
             "which no write to a file gives on Windows"),
        ]
        # The error lines that the Windows manual gives as examples are among the write errors here.
        with open(harness.program("WAR_MANUAL", "war.6, the Windows manual"), encoding="utf-8") as page:
            examples = set(re.findall(r'"(war: [^"]*)"', page.read()))
        self.assertLessEqual(examples, {line for _, _, lines in rows if not isinstance(lines, str)
                                        for line in lines if "write error" in line})
        for what, command, lines in rows:
            with self.subTest(what), contextlib.ExitStack() as stack:
                if isinstance(lines, str):
                    self.skipTest(lines)  # what Wine cannot show, with the reason
                disk = ""
                if '"$0' in command:
                    if os.geteuid() != 0:
                        self.skipTest("mounting a small disk needs root")
                    disk = stack.enter_context(self.small_disk())
                argv = ["bash", "-c", command, disk, *self.wine.war()]
                with harness.file_holding(b"\n" + b"a" * (1 << 20) + b"\n") as file:
                    result = harness.run(argv=argv, stdin=file, env=self.wine.env)
                errors = "".join(f"{line}\r\n" for line in lines).encode()
                self.assertEqual((result.returncode, result.stderr), (1, errors))

    def console(self, argv, **kwargs):
        console = wine.Console(argv, self.wine.env, self.wine.prefix, **kwargs)
        self.addCleanup(console.close)
        return console

    def test_replay_on_pipes_writes_no_escape_sequence(self):
        result = harness.run(b"maybe\r\nyes\nY\n", argv=self.wine.driver("replay"), env=self.wine.env)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(result.stdout, ((QUESTION + "\r\n") * 3 + "again\r\n").encode())

    def test_each_replay_question_on_a_console_clears_the_screen_first(self):
        # What was on the screen before, and each answer typed, is gone when the question shows.
        console = self.console(["sh", "-c", 'echo on the screen before; "$@"', "sh", *self.wine.driver("replay")])
        self.assertTrue(console.waits_showing([QUESTION]))
        console.type(["maybe", "Enter"])
        self.assertTrue(console.waits_showing([QUESTION]))
        console.type(["n", "Enter"])
        self.assertEqual(console.wait_for(HOLD), [QUESTION + "n", "", "Goodbye!", "done", HOLD])
        console.type(["Enter"])
        self.assertEqual(console.finish(), 0)

    def test_a_clear_turns_on_the_console_s_escape_sequences(self):
        # Wine's console takes escape sequences in any mode, a Windows console only when asked.
        console = self.console(self.wine.driver("console-mode"))
        self.assertEqual(console.wait_for(HOLD), ["escape sequences: on", HOLD])
        console.type(["Enter"])
        self.assertEqual(console.finish(), 0)
        result = harness.run(argv=self.wine.driver("console-mode"), env=self.wine.env)
        self.assertEqual((result.returncode, result.stdout), (0, b"escape sequences: no console\r\n"))

    def test_the_window_waits_only_when_alone_on_its_console(self):
        # On a pty, Wine gives the program a console of its own, as a double-click
        # does. Started by cmd, it shares cmd's console, which stays when it ends.
        war, cmd = self.wine.war(), self.wine.war_by_cmd()
        long_name = "\u00e9" * 3000  # longer than the read buffer in UTF-8
        cases = [
            # what, the command, the keys typed for the name, the name's line as the console echoes it,
            # the name taken, the lines after the game (the question, when the window waits)
            ("the rest of the name's line typed ahead", war, ["Ann Lee", "Enter"], "Ann Lee", "Ann", [HOLD]),
            ("an extra Enter typed ahead", war, ["Ann", "Enter", "Enter"], "Ann", "Ann", [HOLD]),
            ("a whole line typed ahead", war, ["Ann", "Enter", "more", "Enter"], "Ann", "Ann", [HOLD]),
            ("a name's line longer than the read buffer", war, ["Ann " + "x" * 4200, "Enter"], "Ann " + "x" * 4200,
             "Ann", [HOLD]),
            ("started by cmd /c", cmd, ["Ann Lee", "Enter"], "Ann Lee", "Ann", []),
            ("started by cmd /c, then another command", self.wine.war_by_cmd("&", "echo", "back"), ["Ann", "Enter"],
             "Ann", "Ann", ["back"]),
            # Names in other scripts are read and written in UTF-16.
            ("a name in Latin-1", war, ["Jos\u00e9", "Enter"], "Jos\u00e9", "Jos\u00e9", [HOLD]),
            ("a name with a diaeresis", war, ["Zo\u00eb", "Enter"], "Zo\u00eb", "Zo\u00eb", [HOLD]),
            ("a name outside every Western code page", war, ["\u0141ukasz", "Enter"], "\u0141ukasz", "\u0141ukasz",
             [HOLD]),
            ("a name in CJK", war, ["\u65e5\u672c\u8a9e", "Enter"], "\u65e5\u672c\u8a9e", "\u65e5\u672c\u8a9e",
             [HOLD]),
            ("a name longer than the read buffer in UTF-8", war, [long_name, "Enter"], long_name, long_name, [HOLD]),
        ]
        for what, argv, keys, echo, name, after in cases:
            with self.subTest(what):
                game = model.transcript(harness.FROZEN_SECOND, name, generator=model.windows_generator).split("\n")
                game = game[:-1]
                key_prompt = game.index(model.KEY_PROMPT) + 1
                name_prompt = game.index(NAME_PROMPT) + 1
                # The console echoes what is typed; every line shows in rows
                # as wide as the pane, and keeps no blanks at its end.
                screen = game[:key_prompt] + [""] + game[key_prompt:name_prompt] + [echo] + game[name_prompt:] + after
                screen = [row.rstrip(" ") for line in screen
                          for row in ([line[start:start + wine.WIDTH] for start in range(0, len(line), wine.WIDTH)]
                                      or [""])]
                console = self.console(argv, height=len(screen) + 2)
                console.wait_for(model.KEY_PROMPT)
                console.type(["Enter"])
                console.wait_for(NAME_PROMPT)
                type_in_pieces(console, keys)
                if after == [HOLD]:
                    # What was typed before the question is no answer to it.
                    self.assertEqual(console.wait_for(HOLD), screen)
                    self.assertTrue(console.still_waits())
                    console.type(["Enter"])
                    self.assertEqual(console.finish(), 0)
                else:
                    self.assertEqual(console.finish(timeout=20), 0)
                    self.assertEqual(console.screen(scrolled_off=True), screen)
                console.close()

    def test_a_name_typed_at_a_console_is_written_to_a_file_in_utf8(self):
        log = os.path.join(self.wine.prefix, "written")
        for name in ["Jos\u00e9", "\u65e5\u672c\u8a9e", "A\U0001F600b", "\u00e9" * 3000]:
            with self.subTest(name=name[:8]):
                console = self.console(["sh", "-c", '"$@" >"$0"', log, *self.wine.war()])
                console.wait_for(model.KEY_PROMPT, lambda: wine.lines_of(log))
                console.type(["Enter"])
                console.wait_for(NAME_PROMPT, lambda: wine.lines_of(log))
                type_in_pieces(console, [name, "Enter"])
                self.assertEqual(console.finish(timeout=20), 0)
                console.close()
                with open(log, "rb") as written:
                    expected = model.transcript(harness.FROZEN_SECOND, name, generator=model.windows_generator)
                    self.assertEqual(written.read(), expected.replace("\n", "\r\n").encode())
                os.remove(log)

    def test_a_console_that_goes_away_is_a_read_error(self):
        # The window is closed while the replay question waits: its read of
        # the console fails. The program's shell ignores the hang-up, so that
        # it can say how the program ended.
        ended = os.path.join(self.wine.prefix, "ended")
        console = self.console(["sh", "-c", 'trap "" HUP; "$@" 2>"$0.err"; echo $? >"$0.status"', ended,
                                *self.wine.driver("replay")])
        self.assertTrue(console.waits_showing([QUESTION]))
        console.close()
        status = harness.wait_until(lambda: wine.lines_of(ended + ".status") != [""] and
                                    wine.lines_of(ended + ".status"), "the program to end", timeout=30)
        with open(ended + ".err", "rb") as errors:
            self.assertEqual((status, errors.read()), (["1"], b"war: read error: Input/output error\r\n"))

    def test_a_name_read_from_a_file_shows_on_a_console(self):
        cases = [
            # what, the file, the name as the console shows it
            ("UTF-8", "\r\nJos\u00e9\r\n".encode(), "Jos\u00e9"),
            ("a byte that is not UTF-8, as code page 1252 writes \u00e9", b"\r\nJos\xe9\r\n", "Jos\ufffd"),
            ("a sequence cut short: one U+FFFD for all of it", b"\r\nJos\xe6\x97x\r\n", "Jos\ufffdx"),
            ("UTF-16 after its BOM", "\ufeff\r\nJos\u00e9\r\n".encode("utf-16-le"), "Jos\u00e9"),
        ]
        for what, data, shown in cases:
            with self.subTest(what), harness.file_holding(data) as file:
                console = self.console(["sh", "-c", '"$@" <"$0"', file.name, *self.wine.war()])
                self.assertEqual(console.finish(timeout=20), 0)
                self.assertIn(f"{shown} deck size: 26", console.screen(scrolled_off=True))
                console.close()

    def test_one_key_at_a_console_leaves_the_name_to_be_asked(self):
        # What tmux sends for each key. A console reads UTF-16, so no
        # character cut short can be typed at one; an arrow or F1 is the
        # console's own line editing, which sends no text.
        keys = {"an emoji with a skin tone": "\U0001F44D\U0001F3FD", "a ZWJ sequence": "\U0001F469\u200d\U0001F4BB",
                "a flag": "\U0001F1EB\U0001F1F7", "e typed as e and a combining accent": "e\u0301",
                "the up arrow on a terminal": "Up", "F1 on a terminal": "F1"}
        log = os.path.join(self.wine.prefix, "key")
        for what, key in [("a letter outside ASCII", "\u00e9")] + [(what, keys[what]) for what, _ in model.KEYS
                                                                   if what in keys]:
            with self.subTest(what):
                console = self.console(["sh", "-c", '"$@" >"$0"', log, *self.wine.war()])
                console.wait_for(model.KEY_PROMPT, lambda: wine.lines_of(log))
                console.type([key, "Enter"])
                console.wait_for(NAME_PROMPT, lambda: wine.lines_of(log))
                self.assertTrue(console.still_waits())
                console.type(["Bob", "Enter"])
                self.assertEqual(console.finish(timeout=20), 0)
                console.close()
                with open(log, "rb") as written:
                    expected = model.transcript(harness.FROZEN_SECOND, "Bob", generator=model.windows_generator)
                    self.assertEqual(written.read(), expected.replace("\n", "\r\n").encode())
                os.remove(log)

    def test_ctrl_z_after_text_on_a_console_line_ends_that_line_only(self):
        # Wine's console drops a Ctrl+Z typed at the terminal: the launcher
        # puts the keys into the console's input. The name's line holds text,
        # then Ctrl+Z: the name is asked for again, and waited for.
        cases = [
            ("a blank, then Ctrl+Z", [" ", "C-z"]),
            # The line is longer than one read of the console, which Ctrl+Z ends: its rest goes too.
            ("4,095 blanks, then Ctrl+Z and a name", [" " * 4095, "C-z", "Bob"]),
        ]
        log = os.path.join(self.wine.prefix, "ctrl-z")
        for what, line in cases:
            with self.subTest(what):
                console = self.console(["sh", "-c", '"$@" >"$0"', log,
                                        *self.wine.launcher("type", "Enter", *line, "Enter", "--")])
                console.wait_for(model.ASK_AGAIN, lambda: wine.lines_of(log))
                self.assertTrue(console.still_waits())
                console.type(["Ann", "Enter"])
                self.assertEqual(console.finish(timeout=20), 0)
                console.close()
                with open(log, "rb") as written:
                    expected = model.transcript(harness.FROZEN_SECOND, "Ann", True, model.windows_generator)
                    self.assertEqual(written.read(), expected.replace("\n", "\r\n").encode())
                os.remove(log)

    def test_a_console_write_that_fails_keeps_its_reason(self):
        # Standard output is the console's input handle: GetConsoleMode
        # answers, and WriteConsoleW fails.
        errors = os.path.join(self.wine.prefix, "write-error")
        console = self.console(["sh", "-c", 'printf "\\nAnn\\n" | "$@" 2>"$0"', errors,
                                *self.wine.launcher("output-to-input")])
        self.assertEqual(console.finish(timeout=20), 1)
        with open(errors, "rb") as written:
            self.assertEqual(written.read(), b"war: write error: Input/output error\r\n")

    def test_with_a_stream_redirected_the_window_closes_at_once(self):
        # Someone else reads or writes that stream, and nobody waits at the window.
        log = os.path.join(self.wine.prefix, "redirected")
        screen = "the screen"
        cases = [
            # what, how the shell starts war, where its prompts show
            ("input from a pipe", 'printf "\\nAnn\\n" | "$@"', None),
            ("output to a file", '"$@" >"$0"', log),
            ("error output to a file", '"$@" 2>"$0"', screen),
        ]
        for what, command, prompts in cases:
            with self.subTest(what):
                console = self.console(["sh", "-c", command, log, *self.wine.war()])
                shows = console.screen if prompts == screen else lambda: wine.lines_of(log)
                if prompts:
                    for prompt, keys in [(model.KEY_PROMPT, ["Enter"]),
                                         (NAME_PROMPT, ["Ann", "Enter"])]:
                        console.wait_for(prompt, shows)
                        console.type(keys)
                self.assertEqual(console.finish(timeout=20), 0)
                self.assertNotIn(HOLD, console.screen() + wine.lines_of(log))
                console.close()
                with contextlib.suppress(FileNotFoundError):
                    os.remove(log)


if __name__ == "__main__":
    unittest.main()
