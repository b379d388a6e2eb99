#ifndef WAR_CONSOLE_H
#define WAR_CONSOLE_H

// Console helpers: escape sequences reach only a terminal, and a failed write
// to standard output never ends as a success.

// Clears the screen when standard output is a terminal; writes nothing otherwise.
void clearConsole();

// Flushes standard output and returns the exit status: 0, or 1 after telling
// standard error that some output was lost.
int finishOutput();

#endif
