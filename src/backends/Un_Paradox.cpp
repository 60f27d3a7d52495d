/*
 * Paradox back-end on the desktop-database engine. Seleciona_Paradox creates the database object
 * with its driver and database name, then installs the driver slots. Conecta_Paradox rewrites the
 * session folders and the database parameters from the connection file before opening both.
 * Executa_Paradox runs each statement in a new query that is bound by that database name.
 */
#include "backends/Un_Paradox.h"

#include "app/Un_Dm_Runvex.h"
#include "platform/profile/Profile.h"
#include "qvlbib7/Executa_Query.h"
#include "qvlbib7/Textos.h"

std::unique_ptr<TDatabase> Dm_Runvex::Banco_Paradox;

bool Conecta_Paradox()
{
    // The session and the database are closed first, so each connect reapplies the folders and
    // parameters it reads now.
    Session().Close();
    Dm_Runvex::Banco_Paradox->Close();
    Session().NetFileDir = ReadProfileString(Arquivo_Conexao, "Config", "NetFileDir");
    Session().PrivateDir = ReadProfileString(Arquivo_Conexao, "Config", "PrivateDir");
    TStrings& params = Dm_Runvex::Banco_Paradox->Params;
    params.Clear();
    params.Add("PATH=" + ReadProfileString(Arquivo_Conexao, "Config", "PATH"));
    params.Add("NET DIR=" + ReadProfileString(Arquivo_Conexao, "Config", "NET DIR"));
    for (const char* linha : {"LOCAL SHARE = TRUE", "DEFAULT DRIVER=PARADOX", "ENABLE BCD=FALSE", "LEVEL=7", "BLOCK SIZE=32768"})
        params.Add(linha);
    Session().Open();
    Dm_Runvex::Banco_Paradox->Open();
    return Dm_Runvex::Banco_Paradox->Connected();
}

bool Executa_Paradox(const std::string& sql)
{
    TQuery query;
    query.DatabaseName = Dm_Runvex::Banco_Paradox->DatabaseName;
    try {
        Executa_Query(query, sql);
        return true;
    } catch (const std::exception& erro) {
        Erro_Sql = Filtra_Erro(erro.what());
        return false;
    }
}

void Desconecta_Paradox()
{
    Session().Close();
    Dm_Runvex::Banco_Paradox->Close();
}

void Un_Paradox::Instala_Driver()
{
    Conecta_Banco = Conecta_Paradox;
    Executa_Sql = Executa_Paradox;
    Desconecta_Banco = Desconecta_Paradox;
}

void Seleciona_Paradox()
{
    // The object is rebuilt on every selection; any previous one is destroyed by this assignment.
    Dm_Runvex::Banco_Paradox = std::make_unique<TDatabase>();
    Dm_Runvex::Banco_Paradox->DriverName = "STANDARD";
    Dm_Runvex::Banco_Paradox->DatabaseName = "DB_Pdx_Quarvel";
    Un_Paradox::Instala_Driver();
}
