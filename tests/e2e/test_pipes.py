"""Every prompt reaches a pipe before its read waits, in a real process."""

import unittest

import harness
import model

QUESTION = model.REPLAY_QUESTION


class PromptsOnPipes(unittest.TestCase):
    def test_each_prompt_arrives_before_its_read(self):
        key_prompt, name_prompt = harness.war_prompts(key=b"k\n", name=b"\n")
        cases = [
            # what runs, then each screen to wait for and the answer typed only after it, then the whole output
            ("war: the key prompt takes one character, and an empty line is no name",
             harness.war(), [key_prompt, name_prompt, (name_prompt[0], b"Bob\n")],
             model.transcript(harness.FROZEN_SECOND, "Bob")),
            ("the replay question, written without a line break", harness.engine_driver("replay"),
             [(QUESTION, b"maybe\n"), (QUESTION + "\n" + QUESTION, b"y\n")],
             (QUESTION + "\n") * 2 + "again\n"),
            ("the round-end check", harness.engine_driver("check-winner"),
             [(model.text([model.NEXT_ROUND]), b"\n")], model.text([model.NEXT_ROUND, "not decided"])),
        ]
        for what, argv, steps, output in cases:
            with self.subTest(what):
                session = harness.Session(argv, terminal=False)
                session.answer(steps)
                self.assertEqual((session.finish(), session.error_output), (0, b""))
                self.assertEqual(session.text(), output)


if __name__ == "__main__":
    unittest.main()
