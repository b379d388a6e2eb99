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
                             ("2038-01-19 03:14:08", 2**31),  # the first second that a 32-bit time() cannot give
                             ("2040-01-01 00:00:00", 2208988800),  # past 2^31: a signed seed would go wrong
                             ("2106-02-07 06:28:16", 2**32)]:  # past 32 bits the seed wraps to 0
            with self.subTest(date=date):
                result = harness.run(b"\nAda\n", argv=harness.war(date=date))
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
    """What the two prompts take between them, which only a whole run shows;
    how a name is read is the unit tests' GreetPlayer."""

    def test_the_key_prompt_takes_one_character_and_the_name_prompt_the_rest(self):
        cases = [
            (b"xBob\n", "Bob", False),        # the rest of the key prompt's word is the name
            (b"x\nAlice\n", "Alice", False),  # one key and Enter: the line break is skipped
            (b"\xc3\xa9\nAnn\n", "Ann", False),  # a key of two bytes in UTF-8 is one character
            (b"\xe9Ann\n", "Ann", False),  # a byte of Latin-1 that starts no UTF-8 sequence is one too
            (b"", "Player", True),            # end of input at the key prompt: the name prompt goes on too
        ]
        # Each of a key's bytes is the key's: after Enter the name is the next
        # line's, and alone before the end of input the key leaves no name.
        cases += [(key + b"\nBob\n", "Bob", False) for _, key in model.KEYS]
        cases += [(key, "Player", True) for _, key in model.KEYS]
        for stdin, name, asked_again in cases:
            with self.subTest(stdin=stdin):
                result = harness.run(stdin)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(result.stdout.decode(), model.transcript(harness.FROZEN_SECOND, name, asked_again))


if __name__ == "__main__":
    unittest.main()
