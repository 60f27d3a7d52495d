/*
 * Tests the Firebird backend inside the test process. Each test resets the data module, points
 * Arquivo_Conexao at a file in its own temporary folder and selects the Firebird interface;
 * Conexao writes that file, Conecta_Firebird connects, and Executa sends statements through the
 * Executa_Sql slot. Results are checked through the program's globals (Erro_Sql, Banco_Firebird,
 * Transacao_Firebird) and also by reading the base back with Base_Firebird's own query.
 * ScriptedDialogHost captures every dialog, so tests can require that none appeared, or exactly
 * one with a given text.
 */
#include "Anfitriao_Roteirizado.h"
#include "Servidores_Teste.h"
#include "app/Un_Dm_Runvex.h"
#include "backends/Un_Inter_Firebird.h"
#include "config/Senha_Conexao.h"
#include "qvlbib7/Erros.h"

#include <gtest/gtest.h>

namespace {

class Firebird : public testing::Test {
protected:
    void SetUp() override
    {
        Reinicia_Dm_Runvex();
        Arquivo_Conexao = pasta / "qvlbd.cfg";
        Un_Inter_Firebird::Seleciona();
    }
    void TearDown() override
    {
        // Banco_Firebird is checked first because it can be null, and only an existing database
        // object is disconnected.
        if (Banco_Firebird)
            Desconecta_Firebird();
    }
    // The path is written in double quotes; extra lines go after the password inside [Config], and
    // the password is encoded before it is written.
    void Conexao(const Base_Firebird& base, const std::string& extra = "", const std::string& senha = Senha_Sysdba())
    {
        Grava_Texto(Arquivo_Conexao, "[Banco]\r\nBANCO=INTERBASE\r\n[Config]\r\nServer=localhost\r\nDatabase=\"" +
                                         base.Caminho + "\"\r\nUsuario=SYSDBA\r\nSenha=" +
                                         Codifica_Senha_Conexao(senha) + "\r\n" + extra);
    }
    bool Executa(const std::string& sql)
    {
        // Cleared first so a message left by an earlier statement cannot satisfy a later check.
        Erro_Sql.clear();
        return Executa_Sql(sql);
    }

    Pasta_Temporaria pasta;
    ScriptedDialogHost dialogos;
};

TEST_F(Firebird, DdlDmlSelectEProcedimento)
{
    Base_Firebird base;
    Conexao(base);
    ASSERT_TRUE(Conecta_Firebird());
    EXPECT_EQ(Banco_Firebird->Dialeto(), 3);
    const char* const comandos[] = {
        "CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, nome VARCHAR(40))",
        "INSERT INTO t VALUES (1, 'um')",
        "UPDATE t SET nome = 'Um' WHERE id = 1",
        "SELECT * FROM t",
        "CREATE PROCEDURE p (n INTEGER) RETURNS (r INTEGER) AS BEGIN r = n * 2; INSERT INTO t VALUES (:n, 'p'); END",
        "EXECUTE PROCEDURE p 7",
        "CREATE GENERATOR g",
        "SET GENERATOR g TO 41",
        "DELETE FROM t WHERE id = 0",
    };
    for (const char* sql : comandos)
        EXPECT_TRUE(Executa(sql)) << sql << ": " << Erro_Sql;
    // Row 1 after the UPDATE and row 7 inserted by p with n = 7; the DELETE matches no row and
    // still counts as success.
    EXPECT_EQ(base.Valor("SELECT LIST(id || nome, ',') FROM t"), "1Um,7p");
    // The generator is set to 41, and GEN_ID(g, 1) steps it to 42.
    EXPECT_EQ(base.Valor("SELECT GEN_ID(g, 1) FROM RDB$DATABASE"), "42");
    // No transaction is left open after the statements.
    EXPECT_FALSE(Transacao_Firebird->InTransaction());
    EXPECT_TRUE(dialogos.mostrados.empty());
}

// Text with colons, question marks and line breaks reaches the server as it stands.
TEST_F(Firebird, TextoEnviadoSemParametros)
{
    Base_Firebird base;
    Conexao(base);
    ASSERT_TRUE(Conecta_Firebird());
    ASSERT_TRUE(Executa("CREATE TABLE t (texto VARCHAR(80))"));
    // Mixes CR, LF and CRLF line breaks, and puts ":nome" and "?" inside literals where a
    // parameter parser would take them as placeholders.
    EXPECT_TRUE(Executa("INSERT INTO t\rVALUES\n('a :nome ? b' ||\r\n'?')")) << Erro_Sql;
    EXPECT_EQ(base.Valor("SELECT texto FROM t"), "a :nome ? b?");
}

TEST_F(Firebird, SetTransactionRecusadoEDesfeito)
{
    Base_Firebird base;
    Conexao(base);
    ASSERT_TRUE(Conecta_Firebird());
    // The statement is refused with the fixed text "Not permitted", leaves no transaction open,
    // and the next statement still runs.
    EXPECT_FALSE(Executa("SET TRANSACTION READ ONLY"));
    EXPECT_EQ(Erro_Sql, "Not permitted");
    EXPECT_FALSE(Transacao_Firebird->InTransaction());
    EXPECT_TRUE(Executa("SELECT 1 FROM RDB$DATABASE")) << Erro_Sql;
}

// The server's message loses its quotes, apostrophes and backslashes; the pieces stand on lines of their
// own and the final period goes.
TEST_F(Firebird, TextoDeFalhaFiltrado)
{
    Base_Firebird base;
    Conexao(base);
    ASSERT_TRUE(Conecta_Firebird());
    ASSERT_TRUE(Executa("CREATE TABLE \"Tab'ela\" (id INTEGER NOT NULL PRIMARY KEY)"));
    ASSERT_TRUE(Executa("INSERT INTO \"Tab'ela\" VALUES (1)"));
    EXPECT_FALSE(Executa("INSERT INTO \"Tab'ela\" VALUES (1)"));
    EXPECT_NE(Erro_Sql.find("on table Tabela\r\n"), std::string::npos) << Erro_Sql;
    // Built with an explicit length of 4 so the NUL byte is part of the set searched for.
    EXPECT_EQ(Erro_Sql.find_first_of(std::string("\"'\\\0", 4)), std::string::npos) << Erro_Sql;
    EXPECT_NE(Erro_Sql.back(), '.');
    EXPECT_FALSE(Executa("SELECT * FROM nao_existe"));
    // Checks the start of the text: each piece of the server's message is followed by CRLF.
    EXPECT_EQ(Erro_Sql.rfind("Dynamic SQL Error\r\nSQL error code = -204\r\nTable unknown\r\nNAO_EXISTE", 0), 0u) << Erro_Sql;
    EXPECT_EQ(base.Valor("SELECT COUNT(*) FROM \"Tab'ela\""), "1");
}

TEST_F(Firebird, BaseDeDialeto1)
{
    // Builds a dialect 1 base, which the connection must report.
    Base_Firebird base(1);
    Conexao(base);
    ASSERT_TRUE(Conecta_Firebird());
    EXPECT_EQ(Banco_Firebird->Dialeto(), 1);
    // in dialect 1 double quotes delimit strings, and a DATE holds the time of day
    ASSERT_TRUE(Executa("CREATE TABLE t (nome VARCHAR(10), quando DATE)")) << Erro_Sql;
    EXPECT_TRUE(Executa("INSERT INTO t VALUES (\"um\", '2024-01-02 10:20:30')")) << Erro_Sql;
    EXPECT_EQ(base.Valor("SELECT nome FROM t"), "um");
}

// With Charset set, the collation update runs at connect, through the execute slot.
TEST_F(Firebird, AtualizacaoDaCollationNaConexao)
{
    Base_Firebird base(3, "WIN1252");
    Conexao(base, "Charset=WIN1252\r\nCollate=PXW_INTL850\r\n");
    std::vector<std::string> enviados;
    // The lambda captures nothing, so it reaches this test's list through a static pointer; it
    // records each statement and forwards it to Executa_Firebird.
    static std::vector<std::string>* registro = &enviados;
    Executa_Sql = [](const std::string& sql) {
        registro->push_back(sql);
        return Executa_Firebird(sql);
    };
    ASSERT_TRUE(Conecta_Firebird());
    // Connecting sends exactly one statement through the slot.
    ASSERT_EQ(enviados.size(), 1u);
    EXPECT_EQ(enviados[0], "update  RDB$CHARACTER_SETS  set RDB$DEFAULT_COLLATE_NAME = 'PXW_INTL850' "
                           "where RDB$CHARACTER_SET_NAME = 'WIN1252'");
    // this server keeps its system tables to itself; the refusal stays in Erro_Sql and the connection holds
    EXPECT_NE(Erro_Sql.find("RDB$CHARACTER_SETS"), std::string::npos) << Erro_Sql;
    EXPECT_TRUE(dialogos.mostrados.empty());
    EXPECT_TRUE(Executa_Firebird("CREATE TABLE t (nome VARCHAR(10))")) << Erro_Sql;
    EXPECT_TRUE(Executa_Firebird("INSERT INTO t VALUES ('Ação')")) << Erro_Sql;
    // 'Ação' has 4 characters but 6 bytes in UTF-8, because ç and ã take two bytes each.
    EXPECT_EQ(base.Valor("SELECT OCTET_LENGTH(nome) FROM t"), "6"); // UTF-8 text stored byte for byte
}

TEST_F(Firebird, FalhasDeConexao)
{
    Base_Firebird base;
    const std::string senha = "Senha=" + Codifica_Senha_Conexao(Senha_Sysdba()) + "\r\n";
    struct Caso {
        std::string configuracao;
        const char* trecho;
    };
    // A missing file, a wrong password, port 1 given as "localhost/1" and an unknown charset; each
    // case must show one dialog with the fixed prefix and CR, contain the library's text without
    // the password, and leave the database disconnected.
    const Caso casos[] = {
        {"Server=localhost\r\nDatabase=" + (pasta / "nao-existe.fdb") + "\r\nUsuario=SYSDBA\r\n" + senha, "I/O error"},
        {"Server=localhost\r\nDatabase=" + base.Caminho + "\r\nUsuario=SYSDBA\r\nSenha=" +
             Codifica_Senha_Conexao("errada") + "\r\n",
         "Your user name and password are not defined"},
        {"Server=localhost/1\r\nDatabase=" + base.Caminho + "\r\nUsuario=SYSDBA\r\n" + senha, "Unable to complete network request"},
        {"Server=localhost\r\nDatabase=" + base.Caminho + "\r\nUsuario=SYSDBA\r\n" + senha + "Charset=NAO_EXISTE\r\n",
         "CHARACTER SET NAO_EXISTE is not defined"},
    };
    for (const Caso& caso : casos) {
        Grava_Texto(Arquivo_Conexao, "[Banco]\r\nBANCO=INTERBASE\r\n[Config]\r\n" + caso.configuracao);
        // Cleared for each case so the count of dialogs covers only this attempt.
        dialogos.mostrados.clear();
        EXPECT_FALSE(Conecta_Firebird()) << caso.trecho;
        ASSERT_EQ(dialogos.mostrados.size(), 1u);
        const std::string& texto = dialogos.mostrados[0].texto;
        EXPECT_EQ(texto.rfind("Não foi possível realizar a conexão com o banco, erro: \r", 0), 0u) << texto;
        EXPECT_NE(texto.find(caso.trecho), std::string::npos) << texto;
        EXPECT_EQ(texto.find(Senha_Sysdba()), std::string::npos);
        EXPECT_FALSE(Banco_Firebird->Connected());
    }
    // unconnected, each statement fails with the client library's reason
    EXPECT_FALSE(Executa("SELECT 1 FROM RDB$DATABASE"));
    EXPECT_FALSE(Erro_Sql.empty());
}

TEST_F(Firebird, SenhaQueNaoEHexEscapaDaConexao)
{
    // "ZZ" is not hex, so decoding the password throws EConvertError out of Conecta_Firebird
    // before any dialog is shown.
    Grava_Texto(Arquivo_Conexao, "[Banco]\r\nBANCO=INTERBASE\r\n[Config]\r\nServer=localhost\r\nSenha=ZZ\r\n");
    EXPECT_THROW(Conecta_Firebird(), EConvertError);
    EXPECT_TRUE(dialogos.mostrados.empty());
}

} // namespace
