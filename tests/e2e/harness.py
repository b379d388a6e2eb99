"""Runs the real `war` binary under a frozen clock, on pipes or in a pseudo-terminal."""

import calendar
import ctypes
import os
import pty
import select
import shlex
import signal
import subprocess
import sys
import tempfile
import time

import model

# Every run, and every wait on one, is bounded: a hang fails its test in
# seconds. A run takes well under a second, under a sanitizer too.
RUN_TIMEOUT = 15

FROZEN_DATE = "2026-03-01 12:00:00"
FROZEN_SECOND = calendar.timegm((2026, 3, 1, 12, 0, 0))


def program(variable, what):
    """The path that the environment `variable` names; the tests stop without it."""
    path = os.environ.get(variable)
    if not path:
        sys.exit(f"set {variable} to {what}")
    return path


def binary():
    """The path of war. A test starts it through war(), on the frozen clock."""
    return program("WAR_BINARY", "the war executable")


def driver():
    """The path of engine_driver. A test starts it through engine_driver()."""
    return program("WAR_ENGINE_DRIVER", "the engine_driver executable")


def wait_until(condition, what, timeout=RUN_TIMEOUT, pause=0.05):
    """Calls `condition` until it gives something true, and returns that;
    after `timeout` seconds fails, saying that it waited for `what` (a text,
    or a function that gives one, for what was seen meanwhile)."""
    deadline = time.monotonic() + timeout
    while not (result := condition()):
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {timeout} s for {what() if callable(what) else what}")
        time.sleep(pause)
    return result


def program_env():
    """The environment of a program under test."""
    env = dict(os.environ, TZ="UTC")
    # A sanitizer build under a preloaded clock: AddressSanitizer wants to be
    # the first library loaded, and its allocator must not read the clock.
    asan = [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0", "allocator_release_to_os_interval_ms=-1"]
    env["ASAN_OPTIONS"] = ":".join(filter(None, asan))
    return env


# The emulator that runs a build for another architecture, or nothing.
EMULATOR = shlex.split(os.environ.get("WAR_EMULATOR", ""))


def emulated(argv):
    """`argv` with the emulator, if any, in front of each program under test."""
    if not EMULATOR:
        return list(argv)
    under_test = {os.environ.get("WAR_BINARY"), os.environ.get("WAR_ENGINE_DRIVER")} - {None}
    return [word for arg in argv for word in (EMULATOR + [arg] if arg in under_test else [arg])]


def second_of(date):
    return calendar.timegm(time.strptime(date, "%Y-%m-%d %H:%M:%S"))


def frozen(argv, date=FROZEN_DATE):
    """`argv` with its clock frozen at `date`: the tests' own clock, preloaded
    in the program. Under an emulator it is preloaded through the emulator,
    which keeps it out of its own process, whose kind it is not."""
    clock = program("WAR_FROZEN_CLOCK", "the tests' frozen clock library")
    preload = f"QEMU_SET_ENV=LD_PRELOAD={clock}" if EMULATOR else f"LD_PRELOAD={clock}"
    return ["env", preload, f"WAR_FROZEN_SECOND={second_of(date)}", *argv]


def war(*args, date=FROZEN_DATE):
    """The command that runs war with `args`, its clock frozen at `date`."""
    return frozen([binary(), *args], date)


def engine_driver(*args, date=FROZEN_DATE):
    """The command that runs engine_driver with `args`, its clock frozen at `date`."""
    return frozen([driver(), *args], date)


_libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def dies_with_the_tests(then=None):
    """A preexec_fn: the program is killed when the tests that started it end,
    however they end, even by SIGKILL; then `then` runs."""
    def prepare():
        _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
        if then:
            then()
    return prepare


def closing(*fds):
    """A preexec_fn that closes the program's descriptors `fds`, such as 0 for standard input."""
    def close():
        for fd in fds:
            os.close(fd)
    return close


def run(data=b"", args=(), argv=None, stdin=subprocess.PIPE, timeout=RUN_TIMEOUT, preexec_fn=None, **kwargs):
    """Runs war, under a frozen clock unless `argv` is given, with `data` as its
    whole input (or with another `stdin`); returns a CompletedProcess."""
    argv = emulated(argv or war(*args))
    kwargs.setdefault("stdout", subprocess.PIPE)
    kwargs.setdefault("stderr", subprocess.PIPE)
    kwargs.setdefault("env", program_env())
    # A program may run others, as a shell does: on a hang the whole group goes.
    with subprocess.Popen(argv, stdin=stdin, start_new_session=True, preexec_fn=dies_with_the_tests(preexec_fn),
                          **kwargs) as process:
        try:
            out, err = process.communicate(data if stdin == subprocess.PIPE else None, timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.communicate()
            raise AssertionError(f"{argv} did not finish in {timeout} s") from None
    return subprocess.CompletedProcess(argv, process.returncode, out, err)


def file_holding(data):
    """A file open for reading at its start, and its path; removed when closed."""
    file = tempfile.NamedTemporaryFile()
    file.write(data)
    file.flush()
    file.seek(0)
    return file


def war_prompts(key=b"\n", name=b"Bob\n"):
    """The screen that war shows at each of its two prompts, with the shuffles
    of the frozen second, and what is typed there: `key`, then `name`."""
    walkthrough = model.text(model.walkthrough_lines(FROZEN_SECOND)[:-1])
    return [(walkthrough, key), (walkthrough + model.text(["The game engine", *model.GREETING]), name)]


class Session:
    """A program talked to as a person would: on a pseudo-terminal, or on two
    pipes. It shows what the program wrote so far, and whether it waits to read."""

    def __init__(self, argv, env=None, terminal=True, nonblocking_input=False):
        if env is None:
            # Unless the test says otherwise, a terminal that takes escape sequences.
            env = dict(program_env(), TERM="xterm") if terminal else program_env()
        self.errors = None  # on pipes, standard error goes to a file, read into error_output at the end
        if terminal:
            self.output, slave = pty.openpty()
            self.input = self.output
            ends = {"stdin": slave, "stdout": slave, "stderr": slave}
        else:
            stdin_read, self.input = os.pipe()
            if nonblocking_input:
                os.set_blocking(stdin_read, False)
            self.output, stdout_write = os.pipe()
            self.errors = tempfile.TemporaryFile()
            ends = {"stdin": stdin_read, "stdout": stdout_write, "stderr": self.errors.fileno()}
        # A wrapper such as env, or qemu-user, runs the program in its own process.
        self.process = subprocess.Popen(emulated(argv), env=env, start_new_session=True,
                                        preexec_fn=dies_with_the_tests(), **ends)
        for end in {ends["stdin"], ends["stdout"]}:
            os.close(end)
        self.screen = b""

    def _read(self, timeout):
        """Reads what the program wrote within `timeout` seconds; false when nothing came."""
        ready, _, _ = select.select([self.output], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.output, 65536)
        except OSError:  # the program has gone and the terminal is closed
            return False
        self.screen += chunk
        return bool(chunk)

    def text(self):
        # A terminal turns each line break into a carriage return and a line feed.
        return self.screen.decode("utf-8", "replace").replace("\r\n", "\n")

    def wait_for(self, text, timeout=10):
        def shown():
            if text in self.text():
                return True
            if not self._read(0.1) and self.process.poll() is not None:
                raise AssertionError(f"{text!r} never showed, and the program ended; output so far:\n{self.text()}")
            return False
        wait_until(shown, lambda: f"{text!r} to show; output so far:\n{self.text()}", timeout, pause=0)

    def waits_for_input(self, settle=0.5):
        """True when the program is alive, asleep, and prints nothing more."""
        if self._read(settle) or self.process.poll() is not None:
            return False
        # A slow machine may still be on its way to the read: give it time.
        try:
            return wait_until(self._asleep, "the program to wait for input", timeout=5)
        except AssertionError:
            return False

    def _asleep(self):
        with open(f"/proc/{self.process.pid}/stat", encoding="ascii") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "S"

    def type(self, data):
        os.write(self.input, data)

    def answer(self, steps, timeout=10):
        """For each screen and answer in turn: waits until the output so far
        is the screen, checks that the program then waits to read, and only
        then types the answer."""
        for screen, answer in steps:
            self.wait_for(screen, timeout)
            if not self.waits_for_input():
                raise AssertionError(f"not waiting after:\n{screen}")
            if self.text() != screen:
                raise AssertionError(f"the output so far is:\n{self.text()}\nnot:\n{screen}")
            self.type(answer)

    def end_input(self):
        """Ends standard input: on a terminal as Ctrl-D at the start of a line."""
        if self.input == self.output:
            self.type(b"\x04")
        else:
            os.close(self.input)
            self.input = None

    def finish(self, timeout=RUN_TIMEOUT):
        if self.input not in (None, self.output):
            os.close(self.input)
        def ended():
            self._read(0.1)
            return self.process.poll() is not None
        try:
            wait_until(ended, "the program to end", timeout, pause=0)
        except AssertionError:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
            raise
        # What is left to read after the end is short.
        wait_until(lambda: not self._read(0.1), "the output to end", timeout=5, pause=0)
        os.close(self.output)
        if self.errors:
            self.errors.seek(0)
            self.error_output = self.errors.read()
            self.errors.close()
        return self.process.returncode


def when_the_tests_end(argv, env=None):
    """Runs `argv` once these tests have ended, however they end, even by
    SIGKILL: it waits, in a session of its own and not as their child, for the
    end of a pipe that only they hold. Returns that pipe's end, to close."""
    read_end, write_end = os.pipe()
    subprocess.run(["setsid", "-f", "sh", "-c", 'cat >/dev/null; exec "$@"', "sh", *argv], stdin=read_end,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=True,
                   timeout=RUN_TIMEOUT)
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


def on_libfaketime(argv, date=FROZEN_DATE):
    """`argv` with its clock frozen at `date` by libfaketime, preloaded, where
    the tests' own clock does not reach: war.exe reads the Windows runtime's
    clock inside Wine, and the benchmarks' builds have no clock of the
    tests'. The faketime wrapper would make a semaphore and shared memory of
    its own in /dev/shm, which a kill leaves there, and it fails where a
    killed run left them under the same process number: every run shares
    the one pair of faketime_shared() instead."""
    settings = [f"LD_PRELOAD={program('WAR_LIBFAKETIME', 'libfaketime.so.1')}", f"FAKETIME={date}"]
    shared = faketime_shared()
    if shared:
        settings.append(f"FAKETIME_SHARED={shared}")
    return ["env", *settings, *argv]
