#pragma once
// The program entry of the windowed program; returns the exit code.
int Principal_Runvex(int argc, char** argv);
