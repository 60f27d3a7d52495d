/*
 * Opens the SQLite file named by Config/Database of the connection file and runs SQL on it with
 * sqlite3_exec, and Instala_Sqlite_Teste puts these three routines in the connect, execute and
 * disconnect hooks. The routines share one handle, banco, so Executa only has a database between a
 * successful Conecta and the next Desconecta.
 */
#include "Backend_Sqlite.h"

#include "app/Un_Dm_Runvex.h"
#include "platform/profile/Profile.h"
#include "qvlbib7/Mensagens.h"
#include "qvlbib7/Textos.h"

#include <sqlite3.h>
#include <stdexcept>

namespace {

sqlite3* banco = nullptr;
bool falha_ao_desconectar = false; // a test asks for a disconnect that fails

bool Conecta()
{
    const std::string arquivo = ReadProfileString(Arquivo_Conexao, "Config", "Database");
    falha_ao_desconectar = ReadProfileString(Arquivo_Conexao, "Config", "FalhaAoDesconectar") == "1";
    if (sqlite3_open_v2(arquivo.c_str(), &banco, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        Mensagem_Erro("Não foi possível realizar a conexão com o banco, erro: \r" + std::string(sqlite3_errmsg(banco)));
        // sqlite3_open_v2 usually hands back a handle even when it fails, so it is closed and
        // cleared before returning false.
        sqlite3_close(banco);
        banco = nullptr;
        return false;
    }
    return true;
}

bool Executa(const std::string& sql)
{
    if (!banco) {
        Erro_Sql = "not connected";
        return false;
    }
    char* erro = nullptr;
    if (sqlite3_exec(banco, sql.c_str(), nullptr, nullptr, &erro) == SQLITE_OK)
        return true;
    Erro_Sql = Filtra_Erro(erro ? erro : "");
    sqlite3_free(erro);
    return false;
}

void Desconecta()
{
    sqlite3_close(banco);
    banco = nullptr;
    if (falha_ao_desconectar)
        throw std::runtime_error("connection lost before disconnect");
}

} // namespace

void Instala_Sqlite_Teste()
{
    Conecta_Banco = Conecta;
    Executa_Sql = Executa;
    Desconecta_Banco = Desconecta;
}
