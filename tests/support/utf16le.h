#ifndef WAR_TESTS_UTF16LE_H
#define WAR_TESTS_UTF16LE_H

// utf16le(): the bytes of UTF-16LE text, as a file holds them and as
// Windows PowerShell 5.1's > writes one; for the tests of files of UTF-16.

#include <string>

inline std::string utf16le(const std::u16string& units) {
    std::string bytes;
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

#endif
