/*
 * Starts the program by passing its arguments to Principal_Runvex and returns that code.
 */
#include "app/Principal_Runvex.h"

int main(int argc, char** argv)
{
    return Principal_Runvex(argc, argv);
}
