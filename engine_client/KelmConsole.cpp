/*
 * Unbuffers the standard streams and prints a banner, sending the title sequence only when stdout
 * is a terminal.
 */
#include "engine_client/KelmConsole.h"

#include <cstdio>

#include <unistd.h>

int openConsole()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    if (isatty(STDOUT_FILENO))
        std::fputs("\033]0;Kelm Console\007", stdout);
    std::fputs("Kelm Console\n", stdout);
    return 0;
}
