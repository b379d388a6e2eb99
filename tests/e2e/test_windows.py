"""war.exe, built for Windows, plays under Wine the same game as the model,
drawing from the Windows C runtime's generator, with CR LF line ends. On a
Wine console, on a tmux pane, a window that would close waits for Enter, and
the replay question clears the screen; on pipes neither happens."""

import contextlib
import ctypes
import os
import re
import shutil
import subprocess
import tempfile
import termios
import time
import unittest

import harness
import model

# Building a new Wine prefix takes a few seconds, and may take many more.
WARM_UP_TIMEOUT = 180


def when_the_tests_end(argv, env=None):
    """Runs `argv` once these tests have ended, however they end, even by
    SIGKILL: it waits, in a session of its own and not as their child, for the
    end of a pipe that only they hold. Returns that pipe's end, to close."""
    read_end, write_end = os.pipe()
    subprocess.run(["setsid", "-f", "sh", "-c", 'cat >/dev/null; exec "$@"', "sh", *argv], stdin=read_end,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=True,
                   timeout=harness.RUN_TIMEOUT)
    os.close(read_end)
    return write_end


_shared = None  # the names of the pair that every run shares, once made


def faketime_shared():
    """A semaphore and shared memory for every run's libfaketime, in the form
    FAKETIME_SHARED takes. Without them it makes a pair of its own in each
    process, named by its number, which a process that does not end by exit()
    leaves in /dev/shm. The pair goes once these tests have ended, however they
    end. Where /dev/shm cannot be written: "", and each run makes its own."""
    global _shared
    if _shared is None:
        _shared = ""
        name = f"war-tests-{os.getpid()}-{os.urandom(4).hex()}"
        sem, shm = f"/{name}-sem", f"/{name}-shm"
        # Kept open, and so closed only when these tests end.
        when_the_tests_end(["rm", "-f", f"/dev/shm/sem.{sem[1:]}", f"/dev/shm{shm}"])
        libc = ctypes.CDLL(None, use_errno=True)
        libc.sem_open.restype = ctypes.c_void_p
        libc.sem_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
        handle = libc.sem_open(sem.encode(), os.O_CREAT | os.O_EXCL, 0o600, 1)
        if not handle:
            return _shared
        libc.sem_close(ctypes.c_void_p(handle))
        try:
            memory = os.open(f"/dev/shm{shm}", os.O_RDWR | os.O_CREAT | os.O_EXCL, 0o600)
        except OSError:
            return _shared
        os.ftruncate(memory, 4096)  # zeros, as the faketime wrapper leaves it
        os.close(memory)
        _shared = f"{sem} {shm}"
    return _shared


def frozen(argv, date=harness.FROZEN_DATE):
    """`argv` with its clock frozen at `date`. war.exe reads the Windows
    runtime's clock inside Wine, which only libfaketime, preloaded in Wine,
    reaches: the faketime wrapper fails where a killed run left its semaphore
    in /dev/shm under the same process number, while the library goes on.
    Every run shares one pair of the tests' own, so that none is left behind."""
    settings = [f"LD_PRELOAD={harness.program('WAR_LIBFAKETIME', 'libfaketime.so.1')}", f"FAKETIME={date}"]
    shared = faketime_shared()
    if shared:
        settings.append(f"FAKETIME_SHARED={shared}")
    return ["env", *settings, *argv]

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
]


# The width of a console's pane.
WIDTH = 80

QUESTION = model.REPLAY_QUESTION
NAME_PROMPT = model.GREETING[-1]
HOLD = "Press Enter to close this window."


def lines_of(path):
    """The lines of a file a Windows program writes; one empty line before it exists."""
    try:
        with open(path, encoding="utf-8") as file:
            return file.read().replace("\r\n", "\n").rstrip("\n").split("\n")
    except FileNotFoundError:
        return [""]


class WineConsole:
    """A program on a Wine console, which is a tmux pane: what the screen
    shows, whether the program still runs, and how it ended."""

    def __init__(self, argv, env, prefix, height=24):
        # A server of its own: one being killed may still hold the last one's socket.
        place = tempfile.mkdtemp(dir=prefix)
        self.tmux = [harness.program("WAR_TMUX", "tmux"), "-S", os.path.join(place, "tmux"), "-f", "/dev/null"]
        # Wine may start a service of its own from the program, which then holds
        # the terminal open after the program is gone: the shell under the pane
        # writes down the program's status instead.
        self.status = os.path.join(place, "status")
        wrapped = ["sh", "-c", '"$@"; echo $? >"$0"', self.status, *argv]
        # The server, and so the pane, gets the environment it starts with. It
        # is the tests' own child, not a daemon, so that it dies with them,
        # and the program on its pane with it.
        socket = self.tmux[2]
        self.server = subprocess.Popen(self.tmux + ["-D"], env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       start_new_session=True, preexec_fn=harness.dies_with_the_tests())
        harness.wait_until(lambda: os.path.exists(socket) or self.server.poll() is not None, "tmux's server")
        if self.server.poll() is not None:
            raise AssertionError("tmux's server ended at once")
        # The pane stays to show the screen after the program ends.
        self._tmux("set-option", "-g", "remain-on-exit", "on", ";",
                   "new-session", "-d", "-x", str(WIDTH), "-y", str(height), "--", *wrapped)
        self.terminal = self._tmux("display-message", "-p", "#{pane_tty}").strip()

    def _tmux(self, *args):
        return subprocess.run(self.tmux + list(args), capture_output=True, check=True,
                              timeout=harness.RUN_TIMEOUT).stdout.decode()

    def screen(self, scrolled_off=False):
        """The lines on the screen, and those `scrolled_off` it above when
        asked, without the blank ones at its foot, nor the line with which
        tmux marks a pane whose program has ended."""
        lines = self._tmux("capture-pane", "-p", *(["-S", "-"] if scrolled_off else [])).rstrip("\n").split("\n")
        if lines[-1].startswith("Pane is dead"):
            lines = "\n".join(lines[:-1]).rstrip("\n").split("\n")
        return lines

    def ended(self):
        """None while the program runs; then its exit status."""
        try:
            with open(self.status, encoding="ascii") as status:
                written = status.read()
        except FileNotFoundError:
            return None
        return int(written) if written.endswith("\n") else None

    def wait_for(self, last_line, shows=None, timeout=30):
        """Waits until the last line that `shows` (the screen, unless given)
        gives is `last_line`; returns those lines."""
        shows = shows or self.screen
        seen = []

        def shown():
            seen[:] = shows()
            return seen[-1] == last_line and list(seen)
        return harness.wait_until(shown, lambda: f"{last_line!r} to show; the screen:\n" + "\n".join(seen), timeout,
                                  pause=0.1)

    def waits_showing(self, lines, timeout=30):
        """True once the screen is `lines` and stays so, the program still
        running, for a second: after keys are typed, the screen may show the
        last question again before they even echo."""
        try:
            harness.wait_until(lambda: self.screen() == lines and self.still_waits(), f"{lines} to stay", timeout,
                               pause=0.1)
        except AssertionError:
            return False
        return True

    def still_waits(self, settle=1.0):
        """True when the program neither ends nor changes the screen."""
        before = self.screen()
        time.sleep(settle)
        return self.ended() is None and self.screen() == before

    def type(self, keys, timeout=30):
        """Types `keys` once Wine's console has the terminal. Until then the
        terminal is in its own line mode, and Wine drops what was typed in it
        when it takes over, which it may do only at the program's first read."""
        terminal = os.open(self.terminal, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            harness.wait_until(lambda: not termios.tcgetattr(terminal)[3] & termios.ICANON,
                               "Wine's console to take the terminal", timeout)
        finally:
            os.close(terminal)
        self._tmux("send-keys", *keys)

    def finish(self, timeout=30):
        harness.wait_until(lambda: self.ended() is not None,
                           lambda: "the program to end; the screen:\n" + "\n".join(self.screen()), timeout, pause=0.1)
        return self.ended()

    def close(self):
        subprocess.run(self.tmux + ["kill-server"], capture_output=True, check=False, timeout=harness.RUN_TIMEOUT)
        try:
            self.server.wait(timeout=harness.RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()


class UnderWine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine64 = harness.program("WAR_WINE64", "Wine's wine64")
        cls.wineserver = harness.program("WAR_WINESERVER", "Wine's wineserver")
        cls.prefix = tempfile.mkdtemp(prefix="war-wine-")
        # Wine's server keeps its socket in a folder of TMPDIR: the prefix's own.
        os.mkdir(os.path.join(cls.prefix, "tmp"))
        cls.env = dict(harness.program_env(), WINEPREFIX=cls.prefix, WINEDEBUG="-all",
                       TMPDIR=os.path.join(cls.prefix, "tmp"),
                       WINEDLLOVERRIDES="mscoree,mshtml=d",  # no offer to install .NET or a browser
                       # The clock stays frozen, but timers run and file times stay
                       # true, or Wine waits for ever or rebuilds its prefix.
                       DONT_FAKE_MONOTONIC="1", NO_FAKE_STAT="1")
        # Should the tests end without their teardown, stopped on a deadline,
        # Wine's server is told to end, and with it every program of the prefix.
        cls.watchdog = when_the_tests_end(["sh", "-c", '"$0" -k; rm -rf "$WINEPREFIX"', cls.wineserver],
                                                  env=cls.env)
        # A server started under the frozen clock would never let its clients
        # finish, so this run alone is not frozen. The server, and the services
        # that the first run starts, outlive the run: they must not hold its
        # pipes open.
        quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL,
                 "env": cls.env, "timeout": WARM_UP_TIMEOUT, "check": True}
        try:
            subprocess.run([cls.wineserver, "-p"], **quiet)
            subprocess.run([cls.wine64, harness.binary()], **quiet)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        subprocess.run([cls.wineserver, "-k"], env=cls.env, check=False, timeout=60)
        shutil.rmtree(cls.prefix, ignore_errors=True)
        os.close(cls.watchdog)

    def war(self, date=harness.FROZEN_DATE):
        """The command that runs war.exe under Wine, its clock frozen at `date`."""
        return frozen([self.wine64, harness.binary()], date)

    def war_by_cmd(self, *after):
        """The command that runs war.exe from cmd /c, then `after`, on the frozen clock."""
        return frozen([self.wine64, "cmd", "/c", harness.binary(), *after])

    def driver(self, *args):
        """The command that runs engine_driver.exe with `args` under Wine, on the frozen clock."""
        return frozen([self.wine64, harness.driver(), *args])

    def play(self, data, date, **kwargs):
        return harness.run(data, argv=self.war(date), env=self.env, **kwargs)

    def test_the_same_game_as_the_model(self):
        # Each date with one script, and each script at one date.
        runs = [(date, (b"\nBob\n", "Bob", False)) for date in DATES] + [(DATES[0], script) for script in SCRIPTS]
        for (date, second), (stdin, name, asked_again) in runs:
            with self.subTest(date=date, stdin=stdin):
                result = self.play(stdin, date)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                expected = model.transcript(second, name, asked_again, model.windows_generator)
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
        ]
        for what, data, rest in cases:
            with self.subTest(what), harness.file_holding(data) as file:
                argv = ["sh", "-c", '{ "$@" >/dev/null; cat; }', "sh", *self.war()]
                result = harness.run(argv=argv, stdin=file, env=self.env)
                self.assertEqual((result.returncode, result.stderr, result.stdout), (0, b"", rest))

    @contextlib.contextmanager
    def small_disk(self):
        """A folder on a disk of 64 KiB with 4 KiB left, unmounted when the row
        ends, or when the tests end, however they end."""
        disk = tempfile.mkdtemp(dir=self.prefix)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk], check=True,
                       timeout=harness.RUN_TIMEOUT)
        watchdog = when_the_tests_end(["umount", disk])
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
        # comes back short; at its start the write fails with EFBIG.
        game = len(model.text(model.walkthrough_lines(harness.FROZEN_SECOND, model.windows_generator)).replace(
            "\n", "\r\n"))
        limited = ('trap "" XFSZ; out=$(mktemp -p "$WINEPREFIX"); prlimit --fsize={} "$@" </ >"$out"; status=$?; '
                   'rm "$out"; exit $status')
        failed_read = "war: read error: Invalid argument"
        rows = [
            # what, the shell command that runs war.exe with its output where $0 says, and its error lines
            ("a disk that fills during the run", '"$@" >"$0/out"', [full]),
            ("output full from the start", '"$@" >/dev/full', [full]),
            ("a reader that has gone", '"$@" | head -c 10 >/dev/null; exit "${PIPESTATUS[0]}"',
             ["war: write error: Broken pipe"]),
            ("a file size limit inside a line, after a failed read, SIGXFSZ ignored", limited.format(game + 5),
             [failed_read, full]),
            ("a file size limit at a line's end, after a failed read, SIGXFSZ ignored", limited.format(game),
             [failed_read, "war: write error: File too large"]),
        ]
        # The error lines that the Windows manual gives as examples are among the write errors here.
        with open(harness.program("WAR_MANUAL", "war.6, the Windows manual"), encoding="utf-8") as page:
            examples = set(re.findall(r'"(war: [^"]*)"', page.read()))
        self.assertLessEqual(examples, {line for _, _, lines in rows for line in lines if "write error" in line})
        for what, command, lines in rows:
            with self.subTest(what), contextlib.ExitStack() as stack:
                disk = ""
                if '"$0' in command:
                    if os.geteuid() != 0:
                        self.skipTest("mounting a small disk needs root")
                    disk = stack.enter_context(self.small_disk())
                argv = ["bash", "-c", command, disk, *self.war()]
                with harness.file_holding(b"\n" + b"a" * (1 << 20) + b"\n") as file:
                    result = harness.run(argv=argv, stdin=file, env=self.env)
                errors = "".join(f"{line}\r\n" for line in lines).encode()
                self.assertEqual((result.returncode, result.stderr), (1, errors))

    def console(self, argv, **kwargs):
        console = WineConsole(argv, self.env, self.prefix, **kwargs)
        self.addCleanup(console.close)
        return console

    def test_replay_on_pipes_writes_no_escape_sequence(self):
        result = harness.run(b"maybe\r\nyes\nY\n", argv=self.driver("replay"), env=self.env)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(result.stdout, ((QUESTION + "\r\n") * 3 + "again\r\n").encode())

    def test_each_replay_question_on_a_console_clears_the_screen_first(self):
        # What was on the screen before, and each answer typed, is gone when the question shows.
        console = self.console(["sh", "-c", 'echo on the screen before; "$@"', "sh", *self.driver("replay")])
        self.assertTrue(console.waits_showing([QUESTION]))
        console.type(["maybe", "Enter"])
        self.assertTrue(console.waits_showing([QUESTION]))
        console.type(["n", "Enter"])
        self.assertEqual(console.wait_for(HOLD), [QUESTION + "n", "", "Goodbye!", "done", HOLD])
        console.type(["Enter"])
        self.assertEqual(console.finish(), 0)

    def test_a_clear_turns_on_the_console_s_escape_sequences(self):
        # Wine's console takes escape sequences in any mode, a Windows console only when asked.
        console = self.console(self.driver("console-mode"))
        self.assertEqual(console.wait_for(HOLD), ["escape sequences: on", HOLD])
        console.type(["Enter"])
        self.assertEqual(console.finish(), 0)
        result = harness.run(argv=self.driver("console-mode"), env=self.env)
        self.assertEqual((result.returncode, result.stdout), (0, b"escape sequences: no console\r\n"))

    def test_the_window_waits_only_when_alone_on_its_console(self):
        # On a pty, Wine gives the program a console of its own, as a double-click
        # does. Started by cmd, it shares cmd's console, which stays when it ends.
        game = model.transcript(harness.FROZEN_SECOND, "Ann", generator=model.windows_generator).split("\n")[:-1]
        key_prompt = game.index(model.KEY_PROMPT) + 1
        name_prompt = game.index(NAME_PROMPT) + 1
        war, cmd = self.war(), self.war_by_cmd()
        cases = [
            # what, the command, the keys typed for the name, the name's line as the console echoes it,
            # the lines after the game (the question, when the window waits)
            ("the rest of the name's line typed ahead", war, ["Ann Lee", "Enter"], "Ann Lee", [HOLD]),
            ("an extra Enter typed ahead", war, ["Ann", "Enter", "Enter"], "Ann", [HOLD]),
            ("a whole line typed ahead", war, ["Ann", "Enter", "more", "Enter"], "Ann", [HOLD]),
            ("a name's line longer than the read buffer", war, ["Ann " + "x" * 4200, "Enter"], "Ann " + "x" * 4200,
             [HOLD]),
            ("started by cmd /c", cmd, ["Ann Lee", "Enter"], "Ann Lee", []),
            ("started by cmd /c, then another command", self.war_by_cmd("&", "echo", "back"), ["Ann", "Enter"], "Ann",
             ["back"]),
        ]
        for what, argv, keys, echo, after in cases:
            with self.subTest(what):
                # The console echoes what is typed, in rows as wide as the pane.
                # A screen keeps no blanks at the end of a line.
                echoed = [echo[start:start + WIDTH] for start in range(0, len(echo), WIDTH)]
                screen = game[:key_prompt] + [""] + game[key_prompt:name_prompt] + echoed + game[name_prompt:] + after
                screen = [line.rstrip(" ") for line in screen]
                console = self.console(argv, height=len(screen) + 2)
                console.wait_for(model.KEY_PROMPT)
                console.type(["Enter"])
                console.wait_for(NAME_PROMPT)
                console.type(keys)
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

    def test_with_a_stream_redirected_the_window_closes_at_once(self):
        # Someone else reads or writes that stream, and nobody waits at the window.
        log = os.path.join(self.prefix, "redirected")
        screen = "the screen"
        cases = [
            # what, how the shell starts war, where its prompts show
            ("input from a pipe", 'printf "\\nAnn\\n" | "$@"', None),
            ("output to a file", '"$@" >"$0"', log),
            ("error output to a file", '"$@" 2>"$0"', screen),
        ]
        for what, command, prompts in cases:
            with self.subTest(what):
                console = self.console(["sh", "-c", command, log, *self.war()])
                shows = console.screen if prompts == screen else lambda: lines_of(log)
                if prompts:
                    for prompt, keys in [(model.KEY_PROMPT, ["Enter"]),
                                         (NAME_PROMPT, ["Ann", "Enter"])]:
                        console.wait_for(prompt, shows)
                        console.type(keys)
                self.assertEqual(console.finish(timeout=20), 0)
                self.assertNotIn(HOLD, console.screen() + lines_of(log))
                console.close()
                with contextlib.suppress(FileNotFoundError):
                    os.remove(log)


if __name__ == "__main__":
    unittest.main()
