"""`war` and the engine's other prompts on a pseudo-terminal: what is on
screen before each read, what a clear does, and Ctrl-D at each prompt."""

import os
import pty
import termios
import unittest

import harness
import model

CLEAR = "\x1b[H\x1b[2J"
QUESTION = "Do you want to play again? (y/n)"


def quiet_terminal(argv, **kwargs):
    # Without echo the screen holds only what the program wrote.
    term = harness.Session(argv, **kwargs)
    attrs = termios.tcgetattr(term.output)
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(term.output, termios.TCSANOW, attrs)
    return term


def war():
    return quiet_terminal(harness.frozen([harness.binary()]))


class Game(unittest.TestCase):
    def test_prompts_show_before_the_program_waits(self):
        term = war()
        key_prompt, name_prompt = harness.war_prompts(b"\n")
        # An empty line is skipped at the name prompt: still waiting, nothing printed.
        term.answer([key_prompt, name_prompt, (name_prompt[0], b"Bob\n")])
        self.assertEqual(term.finish(), 0)
        self.assertEqual(term.text(), model.transcript(harness.FROZEN_SECOND, "Bob"))

    def test_ctrl_d_asks_once_more_for_the_name(self):
        # Wherever it is pressed, the name prompt then gets its second chance.
        key_prompt = "Press any key to start the game engine\n"
        cases = [
            ("at the key prompt", [], key_prompt),
            ("at the name prompt", [(key_prompt, b"\n")], "What is your name?\n"),
        ]
        for what, answers, prompt in cases:
            with self.subTest(what):
                term = war()
                for shown, answer in answers:
                    term.wait_for(shown)
                    term.type(answer)
                term.wait_for(prompt)
                term.end_input()
                term.wait_for("Please enter your name..\n")
                self.assertTrue(term.waits_for_input())
                term.type(b"Ann\n")
                self.assertEqual(term.finish(), 0)
                self.assertEqual(term.text(), model.transcript(harness.FROZEN_SECOND, "Ann", asked_again=True))


class Replay(unittest.TestCase):
    def replay(self, **kwargs):
        return quiet_terminal([harness.driver(), "replay"], **kwargs)

    def test_each_question_clears_the_terminal_first(self):
        term = self.replay()
        term.wait_for(QUESTION)
        self.assertTrue(term.waits_for_input())
        self.assertEqual(term.text(), CLEAR + QUESTION)
        term.type(b"maybe\n")
        term.wait_for(CLEAR + QUESTION + "\n" + CLEAR + QUESTION)
        self.assertTrue(term.waits_for_input())
        term.type(b"N\n")
        self.assertEqual(term.finish(), 0)
        self.assertEqual(term.text(), (CLEAR + QUESTION + "\n") * 2 + "Goodbye!\ndone\n")

    def test_ctrl_d_at_the_question_is_a_no(self):
        term = self.replay()
        term.wait_for(QUESTION)
        term.end_input()
        self.assertEqual(term.finish(), 0)
        self.assertEqual(term.text(), CLEAR + QUESTION + "\nGoodbye!\ndone\n")

    def shown_on_the_terminal(self, env, typed):
        term = self.replay(env=env)
        term.wait_for(QUESTION)
        term.type(typed)
        return term.finish(), "", term.text()  # an error would show on the terminal

    def typed_on_the_terminal_written_to_a_pipe(self, env, typed):
        # Typed ahead on the terminal, and read from it as the questions come.
        controller, terminal = pty.openpty()
        try:
            os.write(controller, typed)
            result = harness.run(argv=[harness.driver(), "replay"], stdin=terminal, env=env)
        finally:
            os.close(controller)
            os.close(terminal)
        return result.returncode, result.stderr.decode(), result.stdout.decode()

    def on_pipes(self, env, typed):
        result = harness.run(typed, argv=[harness.driver(), "replay"], env=env)
        return result.returncode, result.stderr.decode(), result.stdout.decode()

    def test_no_clear_without_a_terminal_that_takes_escape_sequences_on_output(self):
        xterm = {"TERM": "xterm"}
        no = (b"maybe\nn\n", (QUESTION + "\n") * 2 + "Goodbye!\ndone\n")
        cases = [
            # what, TERM, where the questions go, what is typed and what shows
            ("a dumb terminal", {"TERM": "dumb"}, self.shown_on_the_terminal, no),
            ("an empty TERM", {"TERM": ""}, self.shown_on_the_terminal, no),
            ("no TERM at all", {}, self.shown_on_the_terminal, no),
            ("input on a terminal, output to a pipe", xterm, self.typed_on_the_terminal_written_to_a_pipe, no),
            ("input and output on pipes", xterm, self.on_pipes,
             (b"maybe\nyes\nY\n", (QUESTION + "\n") * 3 + "again\n")),
        ]
        for what, term_env, questions, (typed, shown) in cases:
            with self.subTest(what):
                env = {k: v for k, v in harness.frozen_env().items() if k != "TERM"}
                status, errors, text = questions({**env, **term_env}, typed)
                self.assertEqual((status, errors), (0, ""))
                self.assertEqual(text, shown)


if __name__ == "__main__":
    unittest.main()
