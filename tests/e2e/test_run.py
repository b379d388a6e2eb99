"""End-to-end runs of `war` on pipes: the whole transcript, to the byte."""

import pathlib
import unittest

import harness
import model

EXPECTED = pathlib.Path(__file__).parent / "expected"


class WholeRun(unittest.TestCase):
    def test_matches_the_model_and_the_recorded_transcript(self):
        result = harness.run(b"\nBob\n")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(result.stdout.decode(), model.transcript(harness.FROZEN_SECOND, "Bob"))
        # A reviewed transcript, so that a fault shared by the model and the
        # program still shows.
        self.assertEqual(result.stdout, (EXPECTED / "bob.txt").read_bytes())

    def test_several_seconds_match_the_model(self):
        for date, second in [("1970-01-01 00:00:00", 0), ("2001-09-09 01:46:40", 1000000000),
                             ("2040-01-01 00:00:00", 2208988800),  # past 2^31: a signed seed would go wrong
                             ("2106-02-07 06:28:16", 2**32)]:  # past 32 bits the seed wraps to 0
            with self.subTest(date=date):
                result = harness.run(b"\nAda\n", argv=harness.frozen([harness.binary()], date))
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(result.stdout.decode(), model.transcript(second, "Ada"))

    def test_arguments_change_nothing(self):
        plain = harness.run(b"\nBob\n")
        for args in (["--help"], ["-x", "y", "z"], [""], ["--version"]):
            with self.subTest(args=args):
                result = harness.run(b"\nBob\n", args=args)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (plain.returncode, plain.stdout, plain.stderr))


class Input(unittest.TestCase):
    """How what is typed at the key prompt and the name prompt is taken."""

    def output_for(self, stdin):
        result = harness.run(stdin)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        return result.stdout.decode()

    def test_names(self):
        cases = [
            (b"\nBob\n", "Bob", False),          # Enter at the key prompt, then a name
            (b"xBob\n", "Bob", False),           # the rest of the key prompt's word is the name
            (b"x\nAlice\n", "Alice", False),     # one key and Enter: the line break is skipped
            (b"\n\n\n  Eve Smith\n", "Eve", False),  # blank lines skipped, second word unread
            (b"", "Player", True),               # end of input at the key prompt
            (b"\n", "Player", True),             # end of input at the name prompt
            (b"\n \t \n", "Player", True),       # only white space before the end
        ]
        for stdin, name, asked_again in cases:
            with self.subTest(stdin=stdin):
                self.assertEqual(self.output_for(stdin),
                                 model.transcript(harness.FROZEN_SECOND, name, asked_again))


if __name__ == "__main__":
    unittest.main()
