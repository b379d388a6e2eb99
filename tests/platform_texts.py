"""The texts that a build writes for its platform, as that platform's readers
see them: the manual page, and for Windows the zip's README.txt, LICENSE.txt
and war.html.
- Each holds only its own platform's words, and the page no mark of
  doc/war.6.in, where a line ends in \\" posix or \\" windows.
- mandoc, and on POSIX groff, read the page without a warning.
- The Windows texts end their lines in CR LF, and war.html names the
  console's own key for the end of input.
usage: python3 platform_texts.py posix|windows BUILD_FOLDER"""

import pathlib
import re
import subprocess
import sys
import unittest

PLATFORM, BUILD = sys.argv[1], pathlib.Path(sys.argv[2])

# The words that belong to one platform's texts alone.
WORDS = {
    "posix": r"Ctrl-D|SIGPIPE|stty|printf|\bhead\b|\bterminal\b|sudo|\bapt\b|/usr",
    "windows": r"Ctrl\+Z|war\.exe|README\.txt|\bconsole\b|\bwindow\b",
}
OTHER = "windows" if PLATFORM == "posix" else "posix"


def text_of(html):
    """The words of a web page: no style sheet, no tags."""
    return re.sub(r"<[^>]*>", "", re.sub(r"<style>.*?</style>", "", html, flags=re.S))


def lines_holding(pattern, text):
    """The lines of `text` that `pattern` finds, numbered."""
    return [f"{number}: {line}" for number, line in enumerate(text.split("\n"), 1) if re.search(pattern, line)]


class Page(unittest.TestCase):
    def test_the_page_holds_only_its_own_platform_s_lines(self):
        page = (BUILD / "war.6").read_text(encoding="utf-8")
        self.assertEqual(lines_holding(r'\\" (posix|windows)$|' + WORDS[OTHER], page), [])

    def test_the_page_reads_without_a_warning(self):
        readers = [["mandoc", "-T", "lint", "-W", "style"]]
        if PLATFORM == "posix":
            readers.append(["groff", "-man", "-ww", "-z"])
        for reader in readers:
            with self.subTest(reader[0]):
                result = subprocess.run(reader + [str(BUILD / "war.6")], capture_output=True, text=True, timeout=60)
                self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))


class ZipTexts(unittest.TestCase):
    def test_the_zip_s_texts_are_written_for_windows(self):
        for name in ["README.txt", "LICENSE.txt"]:
            with self.subTest(name):
                text = (BUILD / name).read_bytes().decode("utf-8")
                self.assertEqual(lines_holding(r"[^\r]$|^$", text[:-1]), [])
        html = text_of((BUILD / "war.html").read_text(encoding="utf-8"))
        readme = (BUILD / "README.txt").read_text(encoding="utf-8")
        self.assertEqual(lines_holding(WORDS["posix"], readme + html), [])
        self.assertIn("At a console, Ctrl+Z, then Enter, ends the input.", html)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + ["Page"] + (["ZipTexts"] if PLATFORM == "windows" else []), verbosity=2)
