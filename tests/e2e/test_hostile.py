"""`war` against input and output that a careful program must survive."""

import contextlib
import fcntl
import os
import pty
import random
import select
import signal
import subprocess
import tempfile
import time
import unittest

import harness
import model


class HostileInput(unittest.TestCase):
    def assert_run(self, result, name, asked_again=False):
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        expected = model.transcript(harness.FROZEN_SECOND, "NAME", asked_again).encode()
        self.assertEqual(result.stdout, expected.replace(b"NAME", name))

    def test_names_are_printed_back_byte_for_byte(self):
        cases = [
            (b"a" * (1 << 20), "a name of 1 MiB with no white space"),
            ("Zoë_Ærøskøbing_Łódź".encode(), "UTF-8 with letters outside ASCII"),
            (b"\xff\xfe\x80bad", "bytes that are not UTF-8"),
            (b"%s%n%x", "printf directives"),
        ]
        for name, what in cases:
            with self.subTest(what):
                self.assert_run(harness.run(b"\n" + name + b"\n"), name)

    def test_random_bytes_with_nuls(self):
        # A name with a NUL and bytes above ASCII in it, then 64 KiB of noise.
        name = b"na\0m\xe9\x7f"
        noise = random.Random(20260301).randbytes(64 * 1024)
        self.assert_run(harness.run(b"k" + name + b" " + noise), name)


# A row that hangs fails in this many seconds.
ROW_TIMEOUT = 10


def played(name, asked_again=False, rest=b""):
    """What a run prints."""
    return model.transcript(harness.FROZEN_SECOND, name, asked_again).encode() + rest


def outcome(result):
    """The status, what was printed (None when it went elsewhere) and standard error."""
    return result.returncode, result.stdout, result.stderr.decode()


def traced_env():
    # LeakSanitizer stops under a tracer such as strace; the other checks go on.
    env = harness.program_env()
    env["ASAN_OPTIONS"] += ":detect_leaks=0"
    return env


def with_faults(path, calls, *faults):
    """war under a frozen clock and strace, which makes the `calls` on the file
    at `path` fail as each of `faults` says (strace's inject=... expressions).
    Aimed at that file alone, the faults spare the loader's reads."""
    strace = ["strace", "-f", "-qq", "-o", "/dev/null", "-P", path, "-e", f"trace={calls}"]
    for fault in faults:
        strace += ["-e", f"inject={fault}"]
    return strace + harness.war()


@contextlib.contextmanager
def root_directory():
    """The root directory, open for reading: a descriptor whose reads fail."""
    directory = os.open("/", os.O_RDONLY | os.O_DIRECTORY)
    try:
        yield directory
    finally:
        os.close(directory)


def injected(data, *faults):
    """Runs war on a file holding `data`, its reads and polls failing as `faults` say."""
    with harness.file_holding(data) as file:
        return outcome(harness.run(argv=with_faults(file.name, "read,poll", *faults), stdin=file,
                                   env=traced_env(), timeout=ROW_TIMEOUT))


def closed_input():
    return outcome(harness.run(stdin=None, preexec_fn=harness.closing(0), timeout=ROW_TIMEOUT))


def directory_input():
    with root_directory() as directory:
        return outcome(harness.run(stdin=directory, timeout=ROW_TIMEOUT))


def silent_terminal_and_full_output():
    controller, terminal = pty.openpty()
    full = os.open("/dev/full", os.O_WRONLY)
    try:
        return outcome(harness.run(stdin=terminal, stdout=full, timeout=ROW_TIMEOUT))
    finally:
        for fd in (controller, terminal, full):
            os.close(fd)


def then_cat(data):
    # As in `{ war; cat; } < file`.
    with harness.file_holding(data) as file:
        argv = ["sh", "-c", '"$@"; cat', "sh"] + harness.war()
        return outcome(harness.run(argv=argv, stdin=file, timeout=ROW_TIMEOUT))


def endless_name_in_little_memory():
    with open("/dev/zero", "rb") as zeros:
        argv = ["prlimit", "--as=100000000"] + harness.war()
        return outcome(harness.run(argv=argv, stdin=zeros, timeout=ROW_TIMEOUT))


LINES_BEFORE_THE_GAME = model.text(model.walkthrough_lines(harness.FROZEN_SECOND)).encode()


def directory_then_failed_write():
    # The first line of the game is written to a full disk, after the key prompt's read has failed.
    when = len(model.walkthrough_lines(harness.FROZEN_SECOND)) + 1
    with root_directory() as directory, tempfile.NamedTemporaryFile() as output:
        result = harness.run(argv=with_faults(output.name, "write", f"write:error=ENOSPC:when={when}"),
                             stdin=directory, stdout=output, env=traced_env(), timeout=ROW_TIMEOUT)
        output.seek(0)
        result.stdout = output.read()
        return outcome(result)


def failed_write_then_cat(data):
    # As in `{ war >file; cat; } < answers` on a disk that fills: the first
    # line of the game is not written, after the key prompt took its character.
    when = len(model.walkthrough_lines(harness.FROZEN_SECOND)) + 1
    with harness.file_holding(data) as file, tempfile.NamedTemporaryFile() as output:
        war = with_faults(output.name, "write", f"write:error=ENOSPC:when={when}")
        argv = ["sh", "-c", '"$@" >"$0"; status=$?; cat; exit $status', output.name, *war]
        return outcome(harness.run(argv=argv, stdin=file, env=traced_env(), timeout=ROW_TIMEOUT))


PLAYER = played("Player", asked_again=True)
EIO = "war: read error: Input/output error\n"
FULL = "war: write error: No space left on device\n"


def assert_rows(test, rows):
    """Each row: what it is, its run, what it prints (None where it goes to a
    device and is not captured), its status and standard error."""
    for what, run, prints, status, stderr in rows:
        with test.subTest(what):
            returncode, stdout, errors = run()
            test.assertEqual((returncode, errors), (status, stderr))
            if prints is not None:
                test.assertEqual(stdout, prints)


class FailedInput(unittest.TestCase):
    """Only the end of input ends input: every other outcome of a read is
    handled by its kind, and nothing is read once output is lost."""

    def typed_on_a_non_blocking_pipe(self):
        # Read as it is, such a pipe answers "not yet" (EAGAIN) until the player types.
        session = harness.Session(harness.war(), terminal=False, nonblocking_input=True)
        session.answer(harness.war_prompts(name=b"Ann\n"), timeout=ROW_TIMEOUT)
        status = session.finish(timeout=ROW_TIMEOUT)
        return status, session.screen, session.error_output.decode()

    def closed_on_a_non_blocking_pipe(self):
        # The read met "not yet" (EAGAIN) before the end came: that errno must
        # not make the end of input look like another "not yet".
        session = harness.Session(harness.war(), terminal=False, nonblocking_input=True)
        key_prompt, _ = harness.war_prompts()[0]
        session.answer([(key_prompt, b"")], timeout=ROW_TIMEOUT)
        session.end_input()
        status = session.finish(timeout=ROW_TIMEOUT)
        return status, session.screen, session.error_output.decode()

    def test_each_kind_of_input(self):
        rows = [
            # what standard input is, the run, what it prints, status, standard error
            ("a non-blocking pipe, empty until the player types", self.typed_on_a_non_blocking_pipe,
             played("Ann"), 0, ""),
            ("a non-blocking pipe that ends before anything is typed", self.closed_on_a_non_blocking_pipe, PLAYER, 0,
             ""),
            ("EINTR at the first read: read again", lambda: injected(b"\nBob\n", "read:error=EINTR:when=1"),
             played("Bob"), 0, ""),
            ("EIO at the first read", lambda: injected(b"\nBob\n", "read:error=EIO:when=1"), PLAYER, 1, EIO),
            ("EIO partway through a long name: no part of it is taken",
             lambda: injected(b"\n" + b"n" * 10000 + b"\n", "read:error=EIO:when=2"), PLAYER, 1, EIO),
            ("closed", closed_input, PLAYER, 1, "war: read error: Bad file descriptor\n"),
            ("a directory", directory_input, PLAYER, 1, "war: read error: Is a directory\n"),
            ("a terminal that never types, with output on /dev/full: nothing is read",
             silent_terminal_and_full_output, None, 1, FULL),
            ("a file: what war left unread reaches the next reader",
             lambda: then_cat(b"\nBob rest\nmore\n"), played("Bob", rest=b" rest\nmore\n"), 0, ""),
            ("a file with one byte left unread", lambda: then_cat(b"\nBob\n"), played("Bob", rest=b"\n"), 0, ""),
            ("a file, and output lost: what was read ahead reaches the next reader",
             lambda: failed_write_then_cat(b"\nBob rest\nmore\n"), b"Bob rest\nmore\n", 1, FULL),
            ("a directory, then a write that fails: a line for each, in turn", directory_then_failed_write,
             LINES_BEFORE_THE_GAME, 1, "war: read error: Is a directory\n" + FULL),
        ]
        assert_rows(self, rows)


class PollFaults(unittest.TestCase):
    """What a poll meets after a read finds a descriptor not ready. Under
    qemu-user the program's poll is a ppoll, which strace's fault on poll
    does not reach: CTest runs these only where no emulator does."""

    def test_each_fault(self):
        rows = [
            ("EAGAIN, then a poll cut short by a signal: poll again",
             lambda: injected(b"\nBob\n", "read:error=EAGAIN:when=1", "poll:error=EINTR:when=1"), played("Bob"), 0,
             ""),
            ("EAGAIN, then a poll that fails: the read's own reason",
             lambda: injected(b"\nBob\n", "read:error=EAGAIN:when=1", "poll:error=ENOMEM:when=1"), PLAYER, 1,
             "war: read error: Resource temporarily unavailable\n"),
        ]
        assert_rows(self, rows)


class MemoryCap(unittest.TestCase):
    """A name longer than the memory there is. Neither qemu-user nor a
    sanitizer's shadow memory fits its own reservations under the cap: CTest
    runs this only where neither does."""

    def test_an_endless_name_with_too_little_memory_for_it(self):
        assert_rows(self, [("/dev/zero as input", endless_name_in_little_memory, PLAYER, 1,
                            "war: out of memory for the input\n")])


def closed_pipe():
    read_end, write_end = os.pipe()
    os.close(read_end)
    return write_end


def write_sealed_memfd():
    fd = os.memfd_create("war-output", os.MFD_ALLOW_SEALING)
    fcntl.fcntl(fd, fcntl.F_ADD_SEALS, fcntl.F_SEAL_WRITE)
    return fd


def ignore_sigpipe():
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)


class OutputThatGoesAway(unittest.TestCase):
    def test_a_reader_that_stops_ends_the_run(self):
        # As in `war | head -c 10`: the reader takes ten bytes and goes away
        # while the program waits at the key prompt, so its next line meets a
        # closed pipe.
        process = subprocess.Popen(harness.emulated(harness.war()), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, env=harness.program_env(),
                                   preexec_fn=harness.dies_with_the_tests())
        try:
            ready, _, _ = select.select([process.stdout], [], [], harness.RUN_TIMEOUT)
            self.assertTrue(ready, "nothing was written")
            self.assertEqual(os.read(process.stdout.fileno(), 10), b"Your cards")
            process.stdout.close()
            process.stdin.write(b"\nBob\n")
            process.stdin.close()
            self.assertEqual(process.wait(timeout=harness.RUN_TIMEOUT), -signal.SIGPIPE)
        finally:
            process.kill()
            process.wait()

    def test_a_non_blocking_pipe_that_fills_is_waited_on(self):
        # A name longer than the pipe holds, read only after a pause: the
        # program's writes meet a full pipe ("not yet", EAGAIN) and must wait.
        name = b"n" * (1 << 20)
        read_end, write_end = os.pipe()
        os.set_blocking(write_end, False)
        with harness.file_holding(b"\n" + name + b"\n") as data:
            process = subprocess.Popen(harness.emulated(harness.war()), stdin=data,
                                       stdout=write_end,
                                       stderr=subprocess.DEVNULL, env=harness.program_env(), start_new_session=True,
                                       preexec_fn=harness.dies_with_the_tests())
        os.close(write_end)
        printed = []

        def drained():
            if not select.select([read_end], [], [], 0.1)[0]:
                return False
            chunk = os.read(read_end, 1 << 16)
            printed.append(chunk)
            return not chunk

        try:
            time.sleep(0.5)
            harness.wait_until(drained, "the end of the program's output", ROW_TIMEOUT, pause=0)
            self.assertEqual(process.wait(timeout=ROW_TIMEOUT), 0)
        finally:
            os.close(read_end)
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        printed = b"".join(printed)
        self.assertEqual(printed, model.transcript(harness.FROZEN_SECOND, name.decode()).encode())

    def test_lost_output_is_a_failure_with_the_write_s_own_reason(self):
        sinks = [
            ("a full device", lambda: os.open("/dev/full", os.O_WRONLY), "No space left on device"),
            ("a write-sealed memfd", write_sealed_memfd, "Operation not permitted"),
            ("a pipe whose reader has gone, SIGPIPE ignored", closed_pipe, "Broken pipe"),
            ("a closed standard output", None, "Bad file descriptor"),
        ]
        # Whatever input then meets, a read or none, the reason stays the write's: each sink with another input.
        inputs = [
            ("input on a pipe", {"data": b"\nBob\n"}),
            ("input at its end", {"stdin": subprocess.DEVNULL}),
            ("input a directory", {"stdin": "/"}),
            ("input closed", {"stdin": None, "closes": [0]}),
        ]
        for (sink, make_stdout, reason), (source, how) in zip(sinks, inputs):
            with self.subTest(sink=sink, stdin=source), contextlib.ExitStack() as opened:
                closes = [1] if make_stdout is None else []
                closes += how.get("closes", [])
                stdout = make_stdout() if make_stdout else None
                if stdout is not None:
                    opened.callback(os.close, stdout)
                stdin = how.get("stdin", subprocess.PIPE)
                if stdin == "/":
                    stdin = opened.enter_context(root_directory())

                def prepare():
                    ignore_sigpipe()
                    harness.closing(*closes)()

                result = harness.run(how.get("data", b""), stdin=stdin, stdout=stdout, preexec_fn=prepare)
                self.assertEqual((result.returncode, result.stderr.decode()), (1, f"war: write error: {reason}\n"))


if __name__ == "__main__":
    unittest.main()
