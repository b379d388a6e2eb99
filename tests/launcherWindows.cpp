// The Windows tests' launcher: starts a program on this console as no shell
// can, waits for it, and exits with its status.
//   console_launcher type KEY... -- PROGRAM [ARG...]
//     first puts the keys into the console's input, as typed: Enter, C-z
//     (Ctrl+Z, which Wine's console drops when it is typed at the terminal),
//     or the letters of any other word;
//   console_launcher output-to-input PROGRAM [ARG...]
//     gives PROGRAM the console's input handle as its standard output, where
//     GetConsoleMode answers and WriteConsoleW fails.
// The program's path is a Windows path. Standard input and standard error
// are this launcher's own.

#ifndef NOMINMAX
#define NOMINMAX  // windows.h would otherwise define min and max
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kUsage = 125;  // as env(1) fails when it cannot start its program

// The key event of `c` pressed (`down`) or let go, with `controls` held.
INPUT_RECORD keyEvent(wchar_t c, WORD key, DWORD controls, bool down) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = key;
    record.Event.KeyEvent.uChar.UnicodeChar = c;
    record.Event.KeyEvent.dwControlKeyState = controls;
    return record;
}

// Puts `keys` into the console's input; false when the console refuses them.
bool type(const std::vector<std::string>& keys) {
    std::vector<INPUT_RECORD> records;
    const auto press = [&records](wchar_t c, WORD key, DWORD controls) {
        records.push_back(keyEvent(c, key, controls, true));
        records.push_back(keyEvent(c, key, controls, false));
    };
    for (const std::string& key : keys) {
        if (key == "Enter") {
            press(L'\r', VK_RETURN, 0);
        } else if (key == "C-z") {
            press(L'\x1a', 'Z', LEFT_CTRL_PRESSED);
        } else {
            for (const char c : key) {
                press(static_cast<wchar_t>(static_cast<unsigned char>(c)), 0, 0);
            }
        }
    }
    DWORD written = 0;
    return WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), records.data(),
                              static_cast<DWORD>(records.size()), &written) != 0 &&
           written == records.size();
}

// The command line of `args`, each quoted; none of the tests' arguments holds a quote.
std::string commandLine(char** args, int count) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        line += std::string(i == 0 ? "" : " ") + "\"" + args[i] + "\"";
    }
    return line;
}

// Runs the program of `args` with `output` as its standard output, or this
// launcher's own when null; returns its exit status.
int run(char** args, int count, HANDLE output) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (output != nullptr) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    std::string line = commandLine(args, count);
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process) == 0) {
        (void)std::fprintf(stderr, "console_launcher: cannot start %s (error %lu)\n", args[0],
                           GetLastError());
        return kUsage;
    }
    (void)WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = kUsage;
    (void)GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "output-to-input") == 0) {
        (void)AllocConsole();  // a console of its own, where it has none
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        const HANDLE input =
            CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        &inherited, OPEN_EXISTING, 0, nullptr);
        if (input == INVALID_HANDLE_VALUE) {
            (void)std::fprintf(stderr, "console_launcher: no console (error %lu)\n", GetLastError());
            return kUsage;
        }
        return run(argv + 2, argc - 2, input);
    }
    if (argc >= 3 && std::strcmp(argv[1], "type") == 0) {
        int program = 2;
        while (program < argc && std::strcmp(argv[program], "--") != 0) {
            ++program;
        }
        if (program + 1 < argc) {
            if (!type(std::vector<std::string>(argv + 2, argv + program))) {
                (void)std::fprintf(stderr, "console_launcher: the console took no keys (error %lu)\n",
                                   GetLastError());
                return kUsage;
            }
            return run(argv + program + 1, argc - program - 1, nullptr);
        }
    }
    (void)std::fprintf(stderr,
                       "usage: console_launcher type KEY... -- PROGRAM [ARG...]\n"
                       "       console_launcher output-to-input PROGRAM [ARG...]\n");
    return kUsage;
}
