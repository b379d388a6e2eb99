"""`war` against input and output that a careful program must survive."""

import os
import random
import signal
import subprocess
import unittest

import harness
import model

# White space as the C library's isspace sees it in the "C" locale.
WHITE_SPACE = b" \t\n\v\f\r"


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
        noise = random.Random(20260301).randbytes(64 * 1024)
        self.assertIn(b"\0", noise)
        # The key prompt takes the first byte; the name is the next word.
        rest = noise[1:].lstrip(WHITE_SPACE)
        end = next((i for i, byte in enumerate(rest) if byte in WHITE_SPACE), len(rest))
        self.assert_run(harness.run(noise), rest[:end])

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


class OutputThatGoesAway(unittest.TestCase):
    def test_a_reader_that_stops_ends_the_run(self):
        # As in `war | head -c 10`: the reader takes ten bytes and goes away
        # while the program waits at the key prompt, so its next line meets a
        # closed pipe.
        process = subprocess.Popen([harness.binary()], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        try:
            self.assertEqual(process.stdout.read(10), b"Your cards")
            process.stdout.close()
            process.stdin.write(b"\nBob\n")
            process.stdin.close()
            self.assertEqual(process.wait(timeout=harness.RUN_TIMEOUT), -signal.SIGPIPE)
        finally:
            process.kill()
            process.wait()
            process.stderr.close()

    def test_lost_output_is_a_failure(self):
        def ignore_sigpipe():
            signal.signal(signal.SIGPIPE, signal.SIG_IGN)

        def closed_pipe():
            read_end, write_end = os.pipe()
            os.close(read_end)
            return write_end

        def close_stdout():
            os.close(1)

        cases = [
            ("a full device", lambda: open("/dev/full", "wb"), {}, "No space left on device"),
            ("a closed pipe, SIGPIPE ignored", closed_pipe, {"preexec_fn": ignore_sigpipe}, "Broken pipe"),
            ("a closed standard output", lambda: None, {"preexec_fn": close_stdout}, "Bad file descriptor"),
        ]
        for what, make_stdout, kwargs, reason in cases:
            with self.subTest(what):
                stdout = make_stdout()
                try:
                    # Not under faketime, which would open a file on a closed descriptor 1.
                    result = harness.run(b"\nBob\n", argv=[harness.binary()], stdout=stdout, **kwargs)
                finally:
                    if isinstance(stdout, int):
                        os.close(stdout)
                    elif stdout is not None:
                        stdout.close()
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), f"war: write error: {reason}\n")


if __name__ == "__main__":
    unittest.main()
