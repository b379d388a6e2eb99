// The console's raw calls on Windows.
// - A console is read and written in UTF-16, and the program keeps UTF-8, so
//   that a name in any script shows as it was typed.
// - A pipe or a file is read and written as bytes, so that read-ahead can be
//   counted back in a file; console.cpp reads them as Windows text. One that
//   starts with a UTF-16LE byte-order mark is read as UTF-8 too, and its
//   read-ahead counted in its own bytes.
// - A console of its own closes with the program.

#ifndef NOMINMAX
#define NOMINMAX  // windows.h would otherwise define min and max
#endif
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "consolePlatform.h"
#include "utf16.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004  // older SDK headers lack it
#endif

namespace {

// The C runtime calls a pipe whose reader has gone "Invalid argument", unless
// the pipe was closed from the far end first; either way it is a broken pipe.
bool isLostReader(unsigned long windowsError) {
    return windowsError == ERROR_BROKEN_PIPE || windowsError == ERROR_NO_DATA ||
           windowsError == ERROR_PIPE_NOT_CONNECTED;
}

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 code units");

// The handle of the standard stream `stream` when it is a console; null otherwise.
HANDLE consoleOf(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0 ? handle : nullptr;
}

// errno for a console call that failed after the console answered to
// GetConsoleMode: the console itself went wrong.
constexpr int kConsoleFailed = EIO;

// What was read from the console but not yet returned.
Utf16Input consoleInput;
// Standard input when it is a file or a pipe.
Utf16FileInput fileInput;
// A UTF-8 sequence that a write to each console stream cut short.
Utf8ToUtf16 outputText;
Utf8ToUtf16 errorText;

// Writes all `count` bytes to `console` in UTF-16, in one call, as a console
// takes a few lines whole; returns `count`, or -1. A console takes a line
// feed to the start of the next line, as long as no one sets
// DISABLE_NEWLINE_AUTO_RETURN.
std::ptrdiff_t writeConsole(HANDLE console, Utf8ToUtf16& text, const char* data, std::ptrdiff_t count) {
    std::u16string units;
    text.convert(data, static_cast<std::size_t>(count), units);
    DWORD written = 0;
    if (WriteConsoleW(console, units.data(), static_cast<DWORD>(units.size()), &written, nullptr) == 0 ||
        written != units.size()) {
        errno = kConsoleFailed;
        return -1;
    }
    return count;
}

}  // namespace

namespace platform {

const LineEnds nativeLineEnds = LineEnds::crLf;

std::ptrdiff_t readIn(char* data, std::size_t count) {
    const HANDLE console = consoleOf(STD_INPUT_HANDLE);
    if (console == nullptr) {
        return fileInput.read(data, count, [](char* bytes, std::size_t most) -> std::ptrdiff_t {
            return _read(_fileno(stdin), bytes,
                         static_cast<unsigned>(most));  // most is at most a buffer's size
        });
    }
    return consoleInput.read(data, count, [console](char16_t* units, std::size_t most) -> std::ptrdiff_t {
        DWORD got = 0;
        if (ReadConsoleW(console, units, static_cast<DWORD>(most), &got, nullptr) == 0) {
            errno = kConsoleFailed;
            return -1;
        }
        return static_cast<std::ptrdiff_t>(got);
    });
}

// In text mode the runtime writes each line break as CR LF. Two of its
// answers to a failed write are mended, where it says "Invalid argument":
// - a lost reader is a broken pipe;
// - a short write that Windows took without an error, as on a disk that
//   fills, is "No space left on device", as Windows' own runtime says.
std::ptrdiff_t writeOut(const char* data, std::ptrdiff_t count) {
    if (const HANDLE console = consoleOf(STD_OUTPUT_HANDLE)) {
        return writeConsole(console, outputText, data, count);
    }
    // Wine's runtime takes its error for a short write from the thread's last
    // one, which an earlier call may have left: this write's own is none.
    SetLastError(ERROR_SUCCESS);
    const int written =
        _write(_fileno(stdout), data, static_cast<unsigned>(count));  // at most a buffer's size
    if (written < 0 && isLostReader(_doserrno)) {
        errno = EPIPE;
    } else if (written < 0 && _doserrno == 0 && errno == EINVAL) {
        errno = ENOSPC;
    }
    return written;
}

std::ptrdiff_t writeError(const char* data, std::ptrdiff_t count) {
    if (const HANDLE console = consoleOf(STD_ERROR_HANDLE)) {
        return writeConsole(console, errorText, data, count);
    }
    return _write(_fileno(stderr), data, static_cast<unsigned>(count));  // count is a few lines
}

int setBinaryInput() { return _setmode(_fileno(stdin), _O_BINARY); }

void restoreInputMode(int mode) {
    if (mode != -1) {
        (void)_setmode(_fileno(stdin), mode);
    }
}

// Only a file on disk can seek: on a pipe or a device the call means nothing.
void giveBack(std::ptrdiff_t count) {
    const int fd = _fileno(stdin);
    const std::ptrdiff_t bytes = fileInput.fileBytesBehind(static_cast<std::size_t>(count));
    fileInput = Utf16FileInput{};  // the next reader starts afresh, its first bytes unknown
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the runtime hands a descriptor's handle over as an integer
    if (bytes > 0 && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) == FILE_TYPE_DISK) {
        (void)_lseeki64(fd, -static_cast<long long>(bytes), SEEK_CUR);
    }
}

// The console holds the keys typed before the program asked for them, and
// this file what it read of them but did not yet return. Wine's console gives
// one line a read, whose rest console.cpp reads on to before it discards, so
// only a console that gives more lines at once leaves anything here.
void discardTypedAhead() {
    consoleInput.discard();
    (void)FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
}

// Only a console has a console mode; NUL, say, is a character device without one.
bool isTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

// A console older than Windows 10 refuses them.
bool turnOnEscapeSequences() {
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return GetConsoleMode(console, &mode) != 0 &&
           SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool isAloneOnConsole() {
    // Started from Explorer, the Run dialog or a shortcut, a console program
    // gets a console of its own, which closes the moment it exits; a shell
    // that started it holds the console too. A redirected stream is read or
    // written by someone else, and nobody waits at that window.
    // The count of processes comes back whatever the room, which only has to
    // be there.
    std::array<DWORD, 1> processes{};
    if (GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) != 1) {
        return false;
    }
    for (const DWORD stream : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        DWORD mode = 0;
        if (GetConsoleMode(GetStdHandle(stream), &mode) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace platform
