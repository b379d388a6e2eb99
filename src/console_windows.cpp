// The console's raw calls on Windows: a console of its own closes with the
// program, and standard input is read as bytes, so that what was read ahead
// can be counted back in a file; console.cpp reads them as Windows text.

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

#include "console_platform.h"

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

// True under Wine, whose ntdll names its own version.
bool isWine() {
    static const bool wine = [] {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

}  // namespace

namespace platform {

const LineEnds nativeLineEnds = LineEnds::crLf;

std::ptrdiff_t readIn(char* data, std::size_t count) {
    return _read(_fileno(stdin), data, static_cast<unsigned>(count));  // count is at most a buffer's size
}

// In text mode the runtime writes each line break as CR LF. Three of its
// answers to a failed write are mended, where it says "Invalid argument":
// - a lost reader is a broken pipe;
// - a short write that Windows took without an error, as on a disk that
//   fills, is "No space left on device", as Windows' own runtime says;
// - under Wine, ERROR_GEN_FAILURE is a Unix error with no Windows name, which
//   for a write to a file is its size limit (EFBIG), "File too large".
std::ptrdiff_t writeOut(const char* data, std::ptrdiff_t count) {
    // Wine's runtime takes its error for a short write from the thread's last
    // one, which an earlier call may have left: this write's own is none.
    SetLastError(ERROR_SUCCESS);
    const int written =
        _write(_fileno(stdout), data, static_cast<unsigned>(count));  // at most a buffer's size
    if (written < 0 && isLostReader(_doserrno)) {
        errno = EPIPE;
    } else if (written < 0 && _doserrno == ERROR_GEN_FAILURE && isWine()) {
        errno = EFBIG;
    } else if (written < 0 && _doserrno == 0 && errno == EINVAL) {
        errno = ENOSPC;
    }
    return written;
}

std::ptrdiff_t writeError(const char* data, std::ptrdiff_t count) {
    return _write(_fileno(stderr), data, static_cast<unsigned>(count));  // count is a few lines
}

int beginRawInput() { return _setmode(_fileno(stdin), _O_BINARY); }

void endRawInput(int mode) {
    if (mode != -1) {
        (void)_setmode(_fileno(stdin), mode);
    }
}

// Only a file on disk can seek: on a pipe or a device the call means nothing.
void giveBack(std::ptrdiff_t count) {
    const int fd = _fileno(stdin);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the runtime hands a descriptor's handle over as an integer
    if (count > 0 && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) == FILE_TYPE_DISK) {
        (void)_lseeki64(fd, -static_cast<long long>(count), SEEK_CUR);
    }
}

// The console holds the keys typed before the program asked for them.
void discardTypedAhead() { (void)FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE)); }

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
    // With room for two processes, the count tells one from more.
    std::array<DWORD, 2> processes{};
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
