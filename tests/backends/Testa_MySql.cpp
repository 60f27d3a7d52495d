/*
 * Tests the MySQL backend inside the test process, plus one run of runvex-lote. SetUp loads the
 * client library, where Carrega_MySql returns 2 or more once it is loaded, 1 when the library is
 * missing, and Status_MySql is 0 after an unload; it then installs the driver and writes a
 * connection file through Conexao. Connect failures that would end the process come out as a
 * Processo_Finalizado exception after one captured dialog, while a failed statement only returns
 * false.
 */
#include "Anfitriao_Roteirizado.h"
#include "Executa_Programa.h"
#include "Pacote_Teste.h"
#include "Servidores_Teste.h"
#include "app/Un_Dm_Runvex.h"
#include "backends/Un_MySql.h"
#include "backends/qmysql.h"
#include "config/Senha_Conexao.h"
#include "qvlbib7/Erros.h"

#include <gtest/gtest.h>

namespace {

struct Config_Teste {
    // Empty fields stand for the schema's own values, filled in by Conexao; server and port have
    // fixed values, and a port passed as empty stays empty.
    std::string server = "127.0.0.1", port = "3306", database = {}, usuario = {}, senha = {};
};

std::string Texto_Conexao(const Config_Teste& c)
{
    return "[Banco]\r\nBANCO=MYSQL\r\n[Config]\r\nServer=" + c.server + "\r\nPort=" + c.port + "\r\nDatabase=" +
           c.database + "\r\nUsuario=" + c.usuario + "\r\nSenha=" + c.senha + "\r\n";
}

class MySql : public testing::Test {
protected:
    void SetUp() override
    {
        Reinicia_Dm_Runvex();
        // ASSERT in SetUp ends the test when no usable client library is loaded.
        ASSERT_GE(Carrega_MySql(), 2);
        Un_MySql::Instala_Driver();
        Arquivo_Conexao = pasta / "qvlbd.cfg";
        Conexao({});
    }
    void TearDown() override { Desconecta_MySql(); }
    // Only database, user and password are taken from the schema when empty; a password given by
    // the test is written as it stands, not encoded, which lets a test write text that is not hex.
    void Conexao(const Config_Teste& mudancas)
    {
        Config_Teste c = mudancas;
        if (c.database.empty())
            c.database = schema.Nome;
        if (c.usuario.empty())
            c.usuario = schema.Usuario;
        if (c.senha.empty())
            c.senha = Codifica_Senha_Conexao(schema.Senha);
        Grava_Texto(Arquivo_Conexao, Texto_Conexao(c));
    }

    Schema_MySql schema;
    Pasta_Temporaria pasta;
    ScriptedDialogHost dialogos;
    Finalizacao_Capturada finalizacao;
};

TEST_F(MySql, ComandosAceitosERecusados)
{
    ASSERT_TRUE(Conecta_MySql());
    EXPECT_TRUE(Executa_MySql("CREATE TABLE t (id INT PRIMARY KEY, nome VARCHAR(20))"));
    EXPECT_TRUE(Executa_MySql("INSERT INTO t VALUES (1, 'um')"));
    Erro_Sql = "";
    EXPECT_FALSE(Executa_MySql("INSERT INTO t VALUES (1, 'repetido')"));
    // The duplicate key makes the call return false while Erro_Sql stays empty; it was emptied
    // just before, so the check sees only this call.
    EXPECT_EQ(Erro_Sql, "");
    EXPECT_EQ(schema.Valor("SELECT GROUP_CONCAT(nome) FROM t"), "um");
    EXPECT_TRUE(dialogos.mostrados.empty());
}

// Port absent, empty or not a whole number: 3306, where the server listens.
TEST_F(MySql, PortaInvalidaUsa3306)
{
    for (const char* porta : {"", "abc", "33o6", " 3306x"}) {
        Conexao({.port = porta});
        EXPECT_TRUE(Conecta_MySql()) << porta;
    }
    // A file with no Port line and no line end after the password also connects.
    Grava_Texto(Arquivo_Conexao, "[Banco]\r\nBANCO=MYSQL\r\n[Config]\r\nServer=127.0.0.1\r\nDatabase=" + schema.Nome +
                                     "\r\nUsuario=" + schema.Usuario + "\r\nSenha=" + Codifica_Senha_Conexao(schema.Senha));
    EXPECT_TRUE(Conecta_MySql());
    EXPECT_TRUE(dialogos.mostrados.empty());
}

struct Caso_Fatal {
    const char* nome;
    Config_Teste config;
    const char* legenda;
    const char* texto;
};

TEST_F(MySql, FalhasQueEncerramOProcesso)
{
    // A wrong database is shown under "Mensagem de Atenção" and the other cases under "Mensagem de
    // Erro"; every case ends the process.
    const Caso_Fatal casos[] = {
        {"banco errado", {.database = "nao_existe_rvx"}, "Mensagem de Atenção", "Erro ao selecionar o banco para conexao"},
        {"senha errada", {.senha = Codifica_Senha_Conexao("errada")}, "Mensagem de Erro", "Falha ao conectar"},
        {"porta sem servidor", {.port = "1"}, "Mensagem de Erro", "Falha ao conectar"},
    };
    for (const Caso_Fatal& caso : casos) {
        Conexao(caso.config);
        dialogos.mostrados.clear();
        EXPECT_THROW(Conecta_MySql(), Processo_Finalizado) << caso.nome;
        ASSERT_EQ(dialogos.mostrados.size(), 1u) << caso.nome;
        EXPECT_EQ(dialogos.mostrados[0].legenda, caso.legenda) << caso.nome;
        EXPECT_EQ(dialogos.mostrados[0].texto, caso.texto) << caso.nome;
        // nothing but the fixed text: no password, no host
        EXPECT_EQ(dialogos.mostrados[0].texto.find(schema.Senha), std::string::npos);
    }
}

TEST_F(MySql, SenhaQueNaoEHexEscapaDaConexao)
{
    // "3G41" contains G, so decoding throws EConvertError before any dialog.
    Conexao({.senha = "3G41"});
    EXPECT_THROW(Conecta_MySql(), EConvertError);
    EXPECT_TRUE(dialogos.mostrados.empty());
}

// A client library without the entry points: the connect routine's handler reports the error, and the
// statement's own call fails with an error instead of a crash.
TEST_F(MySql, BibliotecaAusenteRelatadaPeloTratador)
{
    EXPECT_EQ(Carrega_MySql("libnao-existe-rvx.so"), 1);
    EXPECT_FALSE(Conecta_MySql());
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    EXPECT_EQ(dialogos.mostrados[0].legenda, "Mensagem de Erro");
    EXPECT_EQ(dialogos.mostrados[0].texto, "Não foi possível realizar a conexão com o banco, erro: \r"
                                           "A função mysql_init da biblioteca do cliente MySQL não está disponível");
    // With the entry points missing, the statement throws runtime_error and a second dialog is
    // shown.
    EXPECT_THROW(Executa_MySql("SELECT 1"), std::runtime_error);
    EXPECT_EQ(dialogos.mostrados.size(), 2u);
    Desconecta_MySql(); // nothing open, nothing to call
}

TEST(Carrega_MySql, StatusPorBiblioteca)
{
    EXPECT_EQ(Carrega_MySql("libmariadb.so.3"), 2); // lacks mysql_connect, mysql_create_db and others
    EXPECT_EQ(Status_MySql, 2);
    // Indice_Entrada_MySql turns an entry name into an index; a present entry gives a non-null
    // address and an absent one throws.
    EXPECT_NE(Entrada_MySql(Indice_Entrada_MySql("mysql_real_connect")), nullptr);
    EXPECT_THROW(Entrada_MySql(Indice_Entrada_MySql("mysql_connect")), std::runtime_error);
    // After unloading, the status is 0 and even mysql_init throws.
    Descarrega_MySql();
    EXPECT_EQ(Status_MySql, 0);
    EXPECT_THROW(Entrada_MySql(Indice_Entrada_MySql("mysql_init")), std::runtime_error);
    EXPECT_EQ(Carrega_MySql("libnao-existe-rvx.so"), 1);
    // Ends by loading the default library again.
    EXPECT_GE(Carrega_MySql(), 2);
}

// runvex-lote connects once at start-up and again before every script.
TEST_F(MySql, TresScriptsQuatroConexoes)
{
    Grava_Scripts(pasta / "pacote.sql",
                  {"CREATE TABLE t (id INT PRIMARY KEY)", "INSERT INTO t VALUES (1)", "INSERT INTO t VALUES (1)"});
    const long antes = schema.Conexoes();
    const Resultado_Programa r =
        Executa_Programa({Programa("runvex-lote"), Arquivo_Conexao, pasta / "pacote.sql", "--pausa", "0"});
    // Code 1 because s3 repeats key 1; the table keeps only the first row.
    EXPECT_EQ(r.codigo, 1) << r.saida << r.erro;
    EXPECT_EQ(schema.Conexoes() - antes, 4);
    EXPECT_NE(r.saida.find("... OK\n"), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find("- s3... Erro - \n"), std::string::npos) << r.saida;
    EXPECT_EQ(schema.Valor("SELECT COUNT(*) FROM t"), "1");
}

} // namespace
