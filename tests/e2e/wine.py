"""Wine for the Windows tests: a prefix of their own, its server, the
frozen clock that war.exe reads inside Wine, and a Wine console on a tmux
pane. Whatever these start is ended, and whatever they make is removed,
however the tests end."""

import ctypes
import os
import shutil
import subprocess
import tempfile
import termios
import time

import harness

# Building a new Wine prefix takes a few seconds, and may take many more.
WARM_UP_TIMEOUT = 180


class Wine:
    """A Wine prefix of the tests' own, its server started, and the commands
    that run the programs under test in it on the frozen clock. close()
    ends the server and removes the prefix; should the tests end without
    it, stopped on a deadline, a watchdog does the same."""

    def __init__(self):
        self.wine64 = harness.program("WAR_WINE64", "Wine's wine64")
        self.wineserver = harness.program("WAR_WINESERVER", "Wine's wineserver")
        self.prefix = tempfile.mkdtemp(prefix="war-wine-")
        # Wine's server keeps its socket in a folder of TMPDIR: the prefix's own.
        os.mkdir(os.path.join(self.prefix, "tmp"))
        self.env = dict(harness.program_env(), WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        TMPDIR=os.path.join(self.prefix, "tmp"),
                        WINEDLLOVERRIDES="mscoree,mshtml=d",  # no offer to install .NET or a browser
                        # The clock stays frozen, but timers run and file times stay
                        # true, or Wine waits for ever or rebuilds its prefix.
                        DONT_FAKE_MONOTONIC="1", NO_FAKE_STAT="1")
        self.watchdog = harness.when_the_tests_end(["sh", "-c", '"$0" -k; rm -rf "$WINEPREFIX"', self.wineserver],
                                           env=self.env)
        # A server started under the frozen clock would never let its clients
        # finish, so this run alone is not frozen. The server, and the services
        # that the first run starts, outlive the run: they must not hold its
        # pipes open.
        quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL,
                 "env": self.env, "timeout": WARM_UP_TIMEOUT, "check": True}
        try:
            subprocess.run([self.wineserver, "-p"], **quiet)
            subprocess.run([self.wine64, harness.binary()], **quiet)
        except BaseException:
            self.close()
            raise

    def close(self):
        subprocess.run([self.wineserver, "-k"], env=self.env, check=False, timeout=60)
        shutil.rmtree(self.prefix, ignore_errors=True)
        os.close(self.watchdog)

    def war(self, date=harness.FROZEN_DATE):
        """The command that runs war.exe, its clock frozen at `date`."""
        return harness.on_libfaketime([self.wine64, harness.binary()], date)

    def war_by_cmd(self, *after):
        """The command that runs war.exe from cmd /c, then `after`, on the frozen clock."""
        return harness.on_libfaketime([self.wine64, "cmd", "/c", harness.binary(), *after])

    def driver(self, *args):
        """The command that runs engine_driver.exe with `args`, on the frozen clock."""
        return harness.on_libfaketime([self.wine64, harness.driver(), *args])

    def launcher(self, *args):
        """The command that runs console_launcher.exe with `args` and then
        war.exe, on the frozen clock."""
        launcher = harness.program("WAR_CONSOLE_LAUNCHER", "the console_launcher executable")
        return harness.on_libfaketime([self.wine64, launcher, *args, windows_path(harness.binary())])


def windows_path(path):
    """`path` as a program inside Wine names it: on drive Z:, Wine's root folder."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# The width of a console's pane.
WIDTH = 80


def lines_of(path):
    """The lines of a file a Windows program writes; one empty line before it exists."""
    try:
        with open(path, encoding="utf-8") as file:
            return file.read().replace("\r\n", "\n").rstrip("\n").split("\n")
    except FileNotFoundError:
        return [""]


class Console:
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
        terminal is in its own line mode, and Wine discards what was typed in it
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
