#pragma once
// runvex-lote: the program's start-up, listing and runner without a screen. Returns the exit code:
// 0 every script ran, 1 at least one failed, 2 the run could not start or stopped.
int Principal_Lote(int argc, char** argv);
