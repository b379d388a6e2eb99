"""Every prompt reaches a pipe before its read waits, and the round-end
check's one-character read, in a real process on a pipe."""

import unittest

import harness
import model

QUESTION = "Do you want to play again? (y/n)"
NEXT_ROUND = "Press enter to go to the next round.\n"


class PromptsOnPipes(unittest.TestCase):
    def test_each_prompt_arrives_before_its_read(self):
        walkthrough = "".join(line + "\n" for line in model.walkthrough_lines(harness.FROZEN_SECOND)[:-1])
        game = model.transcript(harness.FROZEN_SECOND, "Bob")
        cases = [
            # what runs, then each screen to wait for and the answer typed only after it, then the whole output
            ("war", harness.frozen([harness.binary()]),
             [(walkthrough, b"\n"),
              (walkthrough + "The game engine\nWelcome to the Game of War\nWhat is your name?\n", b"Bob\n")],
             game),
            ("the replay question, written without a line break", [harness.driver(), "replay"],
             [(QUESTION, b"maybe\n"), (QUESTION + "\n" + QUESTION, b"y\n")],
             (QUESTION + "\n") * 2 + "again\n"),
            ("the round-end check", [harness.driver(), "check-winner"],
             [(NEXT_ROUND, b"\n")],
             NEXT_ROUND + "not decided\nunread: []\n"),
        ]
        for what, argv, steps, output in cases:
            with self.subTest(what):
                session = harness.Session(argv, terminal=False)
                for screen, answer in steps:
                    session.wait_for(screen)
                    self.assertTrue(session.waits_for_input(), f"not waiting after {screen!r}")
                    self.assertEqual(session.text(), screen)
                    session.type(answer)
                self.assertEqual((session.finish(), session.error_output), (0, b""))
                self.assertEqual(session.text(), output)


class RoundEndCheckOnAPipe(unittest.TestCase):
    def test_reads_exactly_one_character(self):
        cases = [
            (b"ab\n", "b\n"),  # a character: the rest of the line stays
            (b"\n\n", "\n"),   # a line break is that character
            (b"", ""),         # end of input: no wait
        ]
        for stdin, unread in cases:
            with self.subTest(stdin=stdin):
                result = harness.run(stdin, argv=[harness.driver(), "check-winner"])
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(result.stdout.decode(), f"{NEXT_ROUND}not decided\nunread: [{unread}]\n")


if __name__ == "__main__":
    unittest.main()
