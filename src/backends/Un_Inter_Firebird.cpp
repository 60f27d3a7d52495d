/*
 * Firebird back-end: Seleciona builds the connection object with its query and transaction, then
 * points the shared Conecta_Banco, Executa_Sql and Desconecta_Banco slots at this file's
 * functions. Conecta_Firebird reads the connection file and opens the database. Each
 * Executa_Firebird runs one statement in a fresh query inside its own transaction and rolls back
 * on failure. Desconecta_Firebird clears the raw pointers before closing, because the objects they
 * point into belong to Banco_Firebird.
 */
#include "backends/Un_Inter_Firebird.h"

#include "app/Un_Dm_Runvex.h"
#include "config/Senha_Conexao.h"
#include "platform/profile/Profile.h"
#include "qvlbib7/Mensagens.h"
#include "qvlbib7/Textos.h"

#include <exception>

std::unique_ptr<TBanco_Firebird> Banco_Firebird;
TQuery_Firebird* Query_Firebird = nullptr;
TTransacao_Firebird* Transacao_Firebird = nullptr;

namespace {

std::string Le_Config(const char* chave)
{
    // Each call rereads section Config of the connection file, so Conecta_Firebird reads Charset
    // twice.
    return ReadProfileString(Arquivo_Conexao, "Config", chave);
}

void Executa_Em_Transacao(TQuery_Firebird& query)
{
    Transacao_Firebird->StartTransaction();
    query.ExecQuery();
    query.Close();
    Transacao_Firebird->Commit();
}

} // namespace

bool Conecta_Firebird()
{
    // Cleared first so that a second connect does not pile duplicate entries onto the previous
    // ones.
    Banco_Firebird->Params.clear();
    Banco_Firebird->Params.push_back("user_name=" + Le_Config("Usuario"));
    Banco_Firebird->Params.push_back("password=" + Decodifica_Senha_Conexao(Le_Config("Senha")));
    Banco_Firebird->Params.push_back("lc_ctype=" + Le_Config("Charset"));
    Banco_Firebird->DatabaseName = Le_Config("Server") + ":" + Le_Config("Database");
    Banco_Firebird->SQLDialect = 3;
    try {
        Banco_Firebird->Open();
        // Only when a charset is configured: it makes the configured Collate the default collation
        // of that charset, through whatever Executa_Sql slot is installed.
        if (!Le_Config("Charset").empty())
            Executa_Sql("update  RDB$CHARACTER_SETS  set RDB$DEFAULT_COLLATE_NAME = '" + Le_Config("Collate") + "' " +
                        "where RDB$CHARACTER_SET_NAME = '" + Le_Config("Charset") + "'");
        return true;
    } catch (const std::exception& erro) {
        Mensagem_Erro("Não foi possível realizar a conexão com o banco, erro: \r" + std::string(erro.what()));
        return false;
    }
}

bool Executa_Firebird(const std::string& sql)
{
    TQuery_Firebird query(*Banco_Firebird);
    query.SQL = sql;
    try {
        Executa_Em_Transacao(query);
        return true;
    } catch (const std::exception& erro) {
        Erro_Sql = Filtra_Erro(erro.what());
    }
    // Erro_Sql is already set when the rollback runs, so the caller sees the statement's error
    // even when the rollback raises.
    if (Transacao_Firebird->InTransaction())
        Transacao_Firebird->Rollback(); // a failure here reaches the caller
    return false;
}

void Desconecta_Firebird()
{
    // Moved out first, so Banco_Firebird is null even if Close raises; the object is destroyed
    // when this scope ends.
    std::unique_ptr<TBanco_Firebird> banco = std::move(Banco_Firebird);
    Query_Firebird = nullptr;
    Transacao_Firebird = nullptr;
    banco->Close();
}

void Un_Inter_Firebird::Seleciona()
{
    // Order matters: the query and transaction take the connection object, and the raw pointers
    // are taken only after ownership has passed to it.
    Banco_Firebird = std::make_unique<TBanco_Firebird>();
    Banco_Firebird->Query = std::make_unique<TQuery_Firebird>(*Banco_Firebird);
    Banco_Firebird->Transacao = std::make_unique<TTransacao_Firebird>(*Banco_Firebird);
    Transacao_Firebird = Banco_Firebird->Transacao.get();
    Query_Firebird = Banco_Firebird->Query.get();
    Instala_Driver();
}

void Un_Inter_Firebird::Instala_Driver()
{
    Conecta_Banco = Conecta_Firebird;
    Executa_Sql = Executa_Firebird;
    Desconecta_Banco = Desconecta_Firebird;
}
