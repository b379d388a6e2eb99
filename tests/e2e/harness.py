"""Runs the real `war` binary under a frozen clock, on pipes or in a pseudo-terminal."""

import calendar
import os
import pty
import select
import signal
import subprocess
import sys
import time

# Every run is bounded: a hang fails the test instead of stalling the suite.
RUN_TIMEOUT = 60

FROZEN_DATE = "2026-03-01 12:00:00"
FROZEN_SECOND = calendar.timegm((2026, 3, 1, 12, 0, 0))


def binary():
    path = os.environ.get("WAR_BINARY")
    if not path:
        sys.exit("set WAR_BINARY to the war executable")
    return path


def frozen_env():
    env = dict(os.environ, TZ="UTC")
    # For sanitizer builds under faketime: GCC's AddressSanitizer wants to be
    # the first preloaded library, and its allocator must not read the clock,
    # which faketime's clock would answer by allocating (a deadlock).
    asan = [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0", "allocator_release_to_os_interval_ms=-1"]
    env["ASAN_OPTIONS"] = ":".join(filter(None, asan))
    return env


def frozen(argv):
    return ["faketime", "-f", FROZEN_DATE] + argv


def run(data=b"", args=(), argv=None, stdin=subprocess.PIPE, **kwargs):
    """Runs war, under a frozen clock unless `argv` is given, with `data` as its
    whole input (or with another `stdin`); returns a CompletedProcess."""
    argv = argv or frozen([binary(), *args])
    kwargs.setdefault("stdout", subprocess.PIPE)
    kwargs.setdefault("stderr", subprocess.PIPE)
    kwargs.setdefault("env", frozen_env())
    # faketime runs the program as its child: on a hang the whole group goes.
    with subprocess.Popen(argv, stdin=stdin, start_new_session=True, **kwargs) as process:
        try:
            out, err = process.communicate(data if stdin == subprocess.PIPE else None, timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.communicate()
            raise AssertionError(f"{argv} did not finish in {RUN_TIMEOUT} s") from None
    return subprocess.CompletedProcess(argv, process.returncode, out, err)


class Terminal:
    """A program on a pseudo-terminal: what it shows, and whether it waits to read."""

    def __init__(self, argv, env=None):
        self.master, slave = pty.openpty()
        self.process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave,
                                        env=env or frozen_env(), start_new_session=True)
        os.close(slave)
        self.screen = b""

    def _read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.master, 65536)
        except OSError:  # the program has gone and the terminal is closed
            return False
        self.screen += chunk
        return bool(chunk)

    def text(self):
        # The terminal turns each line break into a carriage return and a line feed.
        return self.screen.decode("utf-8", "replace").replace("\r\n", "\n")

    def wait_for(self, text, timeout=10):
        deadline = time.monotonic() + timeout
        while text not in self.text():
            left = deadline - time.monotonic()
            if left <= 0 or (not self._read(left) and self.process.poll() is not None):
                raise AssertionError(f"{text!r} never showed; screen:\n{self.text()}")

    def waits_for_input(self, settle=0.5):
        """True when the program is alive, asleep, and prints nothing more."""
        if self._read(settle) or self.process.poll() is not None:
            return False
        # A slow machine may still be on its way to the read: give it time.
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            with open(f"/proc/{self._program()}/stat", encoding="ascii") as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] == "S":
                    return True
            time.sleep(0.05)
        return False

    def _program(self):
        # faketime runs the program as its child; the program is the last in line.
        pid = self.process.pid
        while True:
            with open(f"/proc/{pid}/task/{pid}/children", encoding="ascii") as children:
                below = children.read().split()
            if not below:
                return pid
            pid = int(below[0])

    def type(self, data):
        os.write(self.master, data)

    def finish(self, timeout=RUN_TIMEOUT):
        deadline = time.monotonic() + timeout
        while self.process.poll() is None and time.monotonic() < deadline:
            self._read(0.1)
        while self._read(0.1):
            pass
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
            raise AssertionError("the program did not end")
        os.close(self.master)
        return self.process.returncode
