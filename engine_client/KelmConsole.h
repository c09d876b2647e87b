#pragma once

// Attaches the engine console to the process's standard streams; gives 0.
// On Linux the program's terminal is that console: it is titled "Kelm Console" and the
// standard streams are made unbuffered so that typed commands and replies interleave.
int openConsole();
