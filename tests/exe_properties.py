"""war.exe as Windows reads it, through Debian's python3-pefile: the version
resource that Explorer shows in its Properties, and the hardening that the
loader honours (ASLR with high entropy, and no code run from data), and the
stack protector that the compiler puts into the game's functions.
usage: python3 exe_properties.py WAR.EXE VERSION LICENSE"""

import struct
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

    def test_the_stack_protector(self):
        # A protected function ends in a direct call of __stack_chk_fail,
        # which the linker resolved; the COFF symbol table of the unstripped
        # build gives its address.
        target = self.symbol_address("__stack_chk_fail")
        text = next(section for section in self.pe.sections if section.Name.rstrip(b"\0") == b".text")
        code = text.get_data()
        start = self.pe.OPTIONAL_HEADER.ImageBase + text.VirtualAddress
        calls = sum(1 for at in range(len(code) - 4) if code[at] == 0xE8 and
                    start + at + 5 + struct.unpack_from("<i", code, at + 1)[0] == target)
        self.assertGreater(calls, 0, "no function calls __stack_chk_fail: built without -fstack-protector-strong")

    def symbol_address(self, name):
        """The address of the COFF symbol `name`, which the test fails without."""
        header = self.pe.FILE_HEADER
        data = self.pe.__data__
        table, count = header.PointerToSymbolTable, header.NumberOfSymbols
        self.assertNotEqual(table, 0, f"{EXE} has no symbol table: it was stripped")
        strings = table + 18 * count
        index = 0
        while index < count:
            short, value, section, _, _, aux = struct.unpack_from("<8sIhHBB", data, table + 18 * index)
            if short[:4] == b"\0\0\0\0":
                offset = strings + struct.unpack_from("<I", short, 4)[0]
                short = data[offset:data.find(b"\0", offset)]
            if short.rstrip(b"\0") == name.encode() and section > 0:
                return (self.pe.OPTIONAL_HEADER.ImageBase + self.pe.sections[section - 1].VirtualAddress + value)
            index += 1 + aux
        self.fail(f"{EXE} has no symbol {name}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
