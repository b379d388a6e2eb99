// Must not compile with -Werror: a caller that ignores finish() would lose
// the exit status, and with it the report of lost input or output.

#include "console/console.h"

int main() {
    Console console;
    console.finish();
    return 0;
}
