/*
 * Starts the screenless batch runner and returns Principal_Lote's exit code unchanged.
 */
#include "lote/Lote.h"

int main(int argc, char** argv)
{
    return Principal_Lote(argc, argv);
}
