"""Every prompt reaches a pipe before its read waits, in a real process."""

import unittest

import harness
import model

QUESTION = "Do you want to play again? (y/n)"
NEXT_ROUND = "Press enter to go to the next round.\n"


class PromptsOnPipes(unittest.TestCase):
    def test_each_prompt_arrives_before_its_read(self):
        game = model.transcript(harness.FROZEN_SECOND, "Bob")
        cases = [
            # what runs, then each screen to wait for and the answer typed only after it, then the whole output
            ("war", harness.frozen([harness.binary()]), harness.war_prompts(b"Bob\n"), game),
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
                session.answer(steps)
                self.assertEqual((session.finish(), session.error_output), (0, b""))
                self.assertEqual(session.text(), output)


if __name__ == "__main__":
    unittest.main()
