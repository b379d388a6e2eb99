"""war.exe as Windows reads it, through Debian's python3-pefile: the version
resource that Explorer shows in its Properties, and the hardening that the
loader honours (ASLR with high entropy, and no code run from data).
usage: python3 exe_properties.py WAR.EXE VERSION LICENSE"""

import sys
import unittest

import pefile

EXE, VERSION, LICENSE = sys.argv[1:4]


class Properties(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(EXE)

    def test_the_version_resource(self):
        with open(LICENSE, encoding="utf-8") as licence:
            copyright_line = next(line.strip() for line in licence if line.startswith("Copyright "))
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        numbers = [fixed.FileVersionMS, fixed.FileVersionLS, fixed.ProductVersionMS, fixed.ProductVersionLS]
        four = [int(part) for part in VERSION.split(".")] + [0]
        self.assertEqual(numbers, [four[0] << 16 | four[1], four[2] << 16 | four[3]] * 2)
        strings = {key.decode(): value.decode() for info in self.pe.FileInfo[0] if info.Key == b"StringFileInfo"
                   for table in info.StringTable for key, value in table.entries.items()}
        self.assertEqual(strings, {
            "CompanyName": "The war developers",
            "FileDescription": "The card game War against the computer",
            "FileVersion": VERSION,
            "InternalName": "war",
            "LegalCopyright": copyright_line,
            "OriginalFilename": "war.exe",
            "ProductName": "war",
            "ProductVersion": VERSION,
        })

    def test_the_hardening(self):
        flags = self.pe.OPTIONAL_HEADER.DllCharacteristics
        shown = {name for name, bit in pefile.dll_characteristics if flags & bit}
        self.assertEqual(shown, {"IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA", "IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE",
                                 "IMAGE_DLLCHARACTERISTICS_NX_COMPAT"})


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
