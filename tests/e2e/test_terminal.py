"""`war` and the engine's replay question on a pseudo-terminal: Ctrl-D at
each of war's prompts, and what a clear does on each kind of terminal."""

import os
import pty
import termios
import unittest

import harness
import model

CLEAR = "\x1b[H\x1b[2J"
QUESTION = model.REPLAY_QUESTION


def quiet_terminal(argv, **kwargs):
    # Without echo the screen holds only what the program wrote.
    term = harness.Session(argv, **kwargs)
    attrs = termios.tcgetattr(term.output)
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(term.output, termios.TCSANOW, attrs)
    return term


class Game(unittest.TestCase):
    def test_ctrl_d_asks_once_more_for_the_name(self):
        # Wherever it is pressed, the name prompt then gets its second chance.
        key_prompt = model.text([model.KEY_PROMPT])
        cases = [
            ("at the key prompt", [], key_prompt),
            ("at the name prompt", [(key_prompt, b"\n")], model.text(model.GREETING)),
        ]
        for what, answers, prompt in cases:
            with self.subTest(what):
                term = quiet_terminal(harness.war())
                for shown, answer in answers:
                    term.wait_for(shown)
                    term.type(answer)
                term.wait_for(prompt)
                term.end_input()
                term.wait_for(model.text([model.ASK_AGAIN]))
                self.assertTrue(term.waits_for_input())
                term.type(b"Ann\n")
                self.assertEqual(term.finish(), 0)
                self.assertEqual(term.text(), model.transcript(harness.FROZEN_SECOND, "Ann", asked_again=True))


    def test_one_key_and_enter_leave_the_name_to_be_asked(self):
        # Each key's bytes come in one read: none of them is left for the name.
        for what, key in model.KEYS:
            with self.subTest(what):
                term = quiet_terminal(harness.war())
                term.answer(harness.war_prompts(key=key + b"\n", name=b"Bob\n"))
                self.assertEqual(term.finish(), 0)
                self.assertEqual(term.text(), model.transcript(harness.FROZEN_SECOND, "Bob"))


class Replay(unittest.TestCase):
    def on_the_terminal(self, env, answers):
        # Each screen shows, and the program waits, before its answer is typed.
        term = quiet_terminal(harness.engine_driver("replay"), env=env)
        term.answer(answers)
        return term.finish(), "", term.text()  # an error would show on the terminal

    def typed_on_the_terminal_written_to_a_pipe(self, env, answers):
        # Typed ahead on the terminal, and read from it as the questions come.
        controller, terminal = pty.openpty()
        try:
            os.write(controller, b"".join(answer for _, answer in answers))
            result = harness.run(argv=harness.engine_driver("replay"), stdin=terminal, env=env)
        finally:
            os.close(controller)
            os.close(terminal)
        return result.returncode, result.stderr.decode(), result.stdout.decode()

    def on_pipes(self, env, answers):
        result = harness.run(b"".join(answer for _, answer in answers), argv=harness.engine_driver("replay"), env=env)
        return result.returncode, result.stderr.decode(), result.stdout.decode()

    def test_each_question_is_cleared_first_only_where_the_terminal_takes_escape_sequences(self):
        def asked(screen, answers):
            # The screens before each answer, each question after what came before it.
            shown, steps = "", []
            for answer in answers:
                shown += screen
                steps.append((shown, answer))
                shown += "\n"
            return steps
        plain = asked(QUESTION, [b"maybe\n", b"n\n"])
        goodbye = (QUESTION + "\n") * 2 + "Goodbye!\ndone\n"
        xterm = {"TERM": "xterm"}
        cases = [
            # what, TERM, where the questions go, the screens and answers, and what shows at the end
            ("an xterm", xterm, self.on_the_terminal, asked(CLEAR + QUESTION, [b"maybe\n", b"N\n"]),
             (CLEAR + QUESTION + "\n") * 2 + "Goodbye!\ndone\n"),
            ("a dumb terminal", {"TERM": "dumb"}, self.on_the_terminal, plain, goodbye),
            ("an empty TERM", {"TERM": ""}, self.on_the_terminal, plain, goodbye),
            ("no TERM at all", {}, self.on_the_terminal, plain, goodbye),
            ("input on a terminal, output to a pipe", xterm, self.typed_on_the_terminal_written_to_a_pipe, plain,
             goodbye),
            ("input and output on pipes", xterm, self.on_pipes, asked(QUESTION, [b"maybe\n", b"yes\n", b"Y\n"]),
             (QUESTION + "\n") * 3 + "again\n"),
        ]
        for what, term_env, questions, answers, shown in cases:
            with self.subTest(what):
                env = {k: v for k, v in harness.program_env().items() if k != "TERM"}
                status, errors, text = questions({**env, **term_env}, answers)
                self.assertEqual((status, errors), (0, ""))
                self.assertEqual(text, shown)


if __name__ == "__main__":
    unittest.main()
