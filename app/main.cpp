/*
 * Passes the command line to fennicMain, whose result becomes the process's exit code.
 */
#include "app/Startup.h"

int main(int argc, char** argv)
{
    return fennicMain(argc, argv);
}
