"""`war` and the replay prompt on a pseudo-terminal: what is on screen before each read."""

import os
import termios
import unittest

import harness
import model

CLEAR = "\x1b[H\x1b[2J"
QUESTION = "Do you want to play again? (y/n)"


def quiet_terminal(terminal):
    # Without echo the screen holds only what the program wrote.
    attrs = termios.tcgetattr(terminal.master)
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(terminal.master, termios.TCSANOW, attrs)
    return terminal


class Game(unittest.TestCase):
    def test_prompts_show_before_the_program_waits(self):
        term = harness.Terminal(harness.frozen([harness.binary()]))
        quiet_terminal(term)
        lines = model.walkthrough_lines(harness.FROZEN_SECOND)
        key_prompt = "".join(line + "\n" for line in lines[:-1])

        term.wait_for("Press any key to start the game engine\n")
        self.assertTrue(term.waits_for_input())
        self.assertEqual(term.text(), key_prompt)

        term.type(b"\n")
        term.wait_for("What is your name?\n")
        self.assertTrue(term.waits_for_input())
        self.assertEqual(term.text(), key_prompt + "The game engine\nWelcome to the Game of War\n"
                                                   "What is your name?\n")

        term.type(b"\n")  # an empty line is skipped: still waiting, nothing printed
        self.assertTrue(term.waits_for_input())
        term.type(b"Bob\n")
        self.assertEqual(term.finish(), 0)
        self.assertEqual(term.text(), model.transcript(harness.FROZEN_SECOND, "Bob"))
        self.assertNotIn(CLEAR, term.text())


    def test_end_of_input_at_the_name_prompt_asks_once_more(self):
        term = quiet_terminal(harness.Terminal(harness.frozen([harness.binary()])))
        term.wait_for("Press any key to start the game engine\n")
        term.type(b"\n")
        term.wait_for("What is your name?\n")
        term.type(b"\x04")  # end of input, as Ctrl-D at the start of a line
        term.wait_for("Please enter your name..\n")
        self.assertTrue(term.waits_for_input())
        term.type(b"Ann\n")
        self.assertEqual(term.finish(), 0)
        self.assertEqual(term.text(), model.transcript(harness.FROZEN_SECOND, "Ann", asked_again=True))


class Replay(unittest.TestCase):
    def driver(self):
        return os.environ["WAR_REPLAY_DRIVER"]

    def test_each_question_clears_the_terminal_first(self):
        term = quiet_terminal(harness.Terminal([self.driver()]))
        term.wait_for(QUESTION)
        self.assertTrue(term.waits_for_input())
        self.assertEqual(term.text(), CLEAR + QUESTION)
        term.type(b"maybe\n")
        term.wait_for(CLEAR + QUESTION + "\n" + CLEAR + QUESTION)
        self.assertTrue(term.waits_for_input())
        term.type(b"N\n")
        self.assertEqual(term.finish(), 0)
        self.assertEqual(term.text(), (CLEAR + QUESTION + "\n") * 2 + "Goodbye!\ndone\n")

    def test_no_clear_when_output_is_not_a_terminal(self):
        result = harness.run(b"maybe\nyes\nY\n", argv=[self.driver()])
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout.decode(), (QUESTION + "\n") * 3 + "again\n")


if __name__ == "__main__":
    unittest.main()
