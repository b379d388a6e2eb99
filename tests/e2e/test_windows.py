"""war.exe, built for Windows, plays under Wine the same game as the model,
drawing from the Windows C runtime's generator, with CR LF line ends."""

import os
import shutil
import subprocess
import tempfile
import unittest

import harness
import model

# Building a new Wine prefix takes a few seconds, and may take many more.
WARM_UP_TIMEOUT = 180

DATES = [
    ("2026-03-01 12:00:00", harness.FROZEN_SECOND),
    ("1970-01-01 00:00:01", 1),
    ("2001-09-09 01:46:40", 1000000000),
    ("2106-02-07 06:28:17", 2**32 + 1),  # past 32 bits the seed wraps to 1
]

# What is typed, the name taken, and whether the name was asked for again.
SCRIPTS = [
    (b"\nBob\n", "Bob", False),               # Enter at the key prompt, then a name
    (b"xBob\n", "Bob", False),                # the rest of the key prompt's word is the name
    (b"\n\n\n  Eve Smith\n", "Eve", False),   # blank lines, then two words
    (b"", "Player", True),                    # end of input at the key prompt
    (b"\n", "Player", True),                  # end of input at the name prompt
    (b"\r\nAnn Lee\r\n", "Ann", False),       # a Windows console's line ends
]


class WindowsRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine64 = harness.program("WAR_WINE64", "Wine's wine64")
        cls.wineserver = harness.program("WAR_WINESERVER", "Wine's wineserver")
        cls.prefix = tempfile.mkdtemp(prefix="war-wine-")
        cls.env = dict(harness.frozen_env(), WINEPREFIX=cls.prefix, WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=d",  # no offer to install .NET or a browser
                       # The clock stays frozen, but timers run and file times stay
                       # true, or Wine waits for ever or rebuilds its prefix.
                       DONT_FAKE_MONOTONIC="1", NO_FAKE_STAT="1")
        # A server started under the frozen clock would never let its clients
        # finish. The server, and the services that the first run starts,
        # outlive the run: they must not hold its pipes open.
        quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL,
                 "env": cls.env, "timeout": WARM_UP_TIMEOUT, "check": True}
        try:
            subprocess.run([cls.wineserver, "-p"], **quiet)
            subprocess.run([cls.wine64, harness.binary()], **quiet)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        subprocess.run([cls.wineserver, "-k"], env=cls.env, check=False, timeout=60)
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def play(self, stdin, date):
        return harness.run(stdin, argv=["faketime", "-f", date, self.wine64, harness.binary()], env=self.env)

    def test_the_same_game_as_the_model(self):
        for (date, second), (stdin, name, asked_again) in [(d, s) for d in DATES for s in SCRIPTS]:
            with self.subTest(date=date, stdin=stdin):
                result = self.play(stdin, date)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr, b"")
                expected = model.transcript(second, name, asked_again, model.windows_generator)
                self.assertEqual(result.stdout, expected.replace("\n", "\r\n").encode())


if __name__ == "__main__":
    unittest.main()
