"""`war` against input and output that a careful program must survive."""

import fcntl
import itertools
import os
import random
import select
import signal
import subprocess
import unittest

import harness
import model


class HostileInput(unittest.TestCase):
    def assert_run(self, result, name, asked_again=False):
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr, b"")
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

    def test_input_at_end_from_the_start(self):
        result = harness.run(stdin=subprocess.DEVNULL)
        self.assert_run(result, b"Player", asked_again=True)

    def test_input_closed(self):
        # Not under faketime: its library opens a file of its own, which would
        # take the free descriptor 0 before the program starts.
        result = harness.run(argv=[harness.binary()], stdin=None, preexec_fn=lambda: os.close(0))
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr, b"")
        self.assertTrue(result.stdout.startswith("".join(line + "\n" for line in model.listing(model.new_deck()))
                                                 .encode()))
        self.assertIn(b"What is your name?\nPlease enter your name..\nPlayer deck size: 26\n", result.stdout)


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
        process = subprocess.Popen([harness.binary()], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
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

    def test_lost_output_is_a_failure_with_the_write_s_own_reason(self):
        sinks = [
            ("a full device", lambda: os.open("/dev/full", os.O_WRONLY), "No space left on device"),
            ("a write-sealed memfd", write_sealed_memfd, "Operation not permitted"),
            ("a pipe whose reader has gone, SIGPIPE ignored", closed_pipe, "Broken pipe"),
            ("a closed standard output", None, "Bad file descriptor"),
        ]
        # Reads after the failed write must not change the reason.
        inputs = [
            ("input on a pipe", {"data": b"\nBob\n"}),
            ("input at its end", {"stdin": subprocess.DEVNULL}),
            ("input closed", {"stdin": None, "closes": [0]}),
            ("input a directory", {"stdin": "/"}),
        ]
        for (sink, make_stdout, reason), (source, how) in itertools.product(sinks, inputs):
            with self.subTest(sink=sink, stdin=source):
                closes = [1] if make_stdout is None else []
                closes += how.get("closes", [])
                stdout = make_stdout() if make_stdout else None
                stdin = how.get("stdin", subprocess.PIPE)
                if stdin == "/":
                    stdin = os.open("/", os.O_RDONLY | os.O_DIRECTORY)

                def prepare():
                    ignore_sigpipe()
                    for fd in closes:
                        os.close(fd)

                try:
                    # Not under faketime, which would open a file on a closed descriptor.
                    result = harness.run(how.get("data", b""), argv=[harness.binary()], stdin=stdin,
                                         stdout=stdout, preexec_fn=prepare)
                finally:
                    for fd in (stdout, stdin):
                        if isinstance(fd, int) and fd > 2:
                            os.close(fd)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), f"war: write error: {reason}\n")


if __name__ == "__main__":
    unittest.main()
