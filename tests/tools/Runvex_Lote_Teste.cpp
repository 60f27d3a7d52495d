// runvex-lote with the SQLite test back-end in place of the Paradox one.
#include "Backend_Sqlite.h"
#include "app/Un_Dm_Runvex.h"
#include "lote/Lote.h"

int main(int argc, char** argv)
{
    Define_Instalador(Banco_Paradox, Instala_Sqlite_Teste);
    return Principal_Lote(argc, argv);
}
