/*
 * Tests the Paradox backend. SetUp writes the connection profile with the dialog's own writer for
 * the "sis" folder under the temporary folder and selects Banco_Paradox; Conecta_Banco then opens
 * a TDatabase whose Params come from that profile. Tables live in the file Arquivo_Tabelas under
 * the dados folder, which Consulta reads directly. Controle_Rede writes a control file into the
 * network control folder and a mark file into the table folder, and tests check which folder
 * claims which. Engine failures come out as EDBEngineError, without a dialog.
 */
#include "Anfitriao_Roteirizado.h"
#include "Apoio_Backends.h"
#include "app/Un_Dm_Runvex.h"
#include "backends/Un_Paradox.h"
#include "config/Paginas_Banco.h"
#include "platform/bde/Controle_Rede.h"
#include "platform/profile/Profile.h"

#include <gtest/gtest.h>
#include <sys/file.h>

namespace {

class Paradox : public testing::Test {
protected:
    void SetUp() override
    {
        Reinicia_Dm_Runvex();
        raiz = pasta / "sis";
        Arquivo_Conexao = pasta / "qvlbd.cfg";
        Grava_Conexao(Arquivo_Conexao, Pagina_Paradox, {raiz}); // the dialog's writer, folders included
        Tipo_Banco = Banco_Paradox;
        Seleciona_Banco();
    }
    void TearDown() override
    {
        Desconecta_Banco();
        // The database object is dropped after the disconnect so nothing carries into the next
        // test.
        Dm_Runvex::Banco_Paradox.reset();
    }
    void Config(const std::string& chave, const std::string& valor) { WriteProfileString(Arquivo_Conexao, "Config", chave, valor); }
    bool Executa(const std::string& sql)
    {
        Erro_Sql.clear();
        return Executa_Sql(sql);
    }

    Pasta_Temporaria pasta;
    std::string raiz;
    ScriptedDialogHost dialogos;
};

TEST_F(Paradox, PastasDoDialogoUsadasComoEstao)
{
    ASSERT_TRUE(Conecta_Banco());
    // NetFileDir is the root with a trailing slash, and the private folder is TMPBD under it.
    EXPECT_EQ(Session().NetFileDir, raiz + "/");
    EXPECT_EQ(Session().PrivateDir, raiz + "/TMPBD/");
    const std::vector<std::string> esperadas = {"PATH=" + raiz + "/dados/", "NET DIR=" + raiz + "/", "LOCAL SHARE = TRUE",
                                                "DEFAULT DRIVER=PARADOX", "ENABLE BCD=FALSE", "LEVEL=7", "BLOCK SIZE=32768"};
    EXPECT_EQ(Dm_Runvex::Banco_Paradox->Params.Linhas(), esperadas);
    // Connecting creates the tables file.
    EXPECT_TRUE(std::filesystem::exists(raiz + "/dados/" + Arquivo_Tabelas));
    // The control file in the root names the table folder, without its trailing slash.
    EXPECT_EQ(Le_Texto(raiz + "/" + Controle_Rede::Arquivo_Controle), raiz + "/dados\n");
    EXPECT_TRUE(dialogos.mostrados.empty());
}

TEST_F(Paradox, ParametrosSobrepoemOsDoDriverPeloNomeExato)
{
    ASSERT_TRUE(Conecta_Banco());
    const TStrings& alias = Session().GetAliasParams("DB_Pdx_Quarvel");
    EXPECT_EQ(alias.Values("LEVEL"), "7");
    // "block size" finds BLOCK SIZE, so lookups ignore case, while an override takes effect only
    // under the exact name.
    EXPECT_EQ(alias.Values("block size"), "32768");
    EXPECT_EQ(alias.Values("NET DIR"), raiz + "/");
    EXPECT_EQ(alias.Values("LOCAL SHARE"), "FALSE"); // "LOCAL SHARE " is another name
    // The same number of lines as the STANDARD driver's settings: the profile's values replace
    // entries and add none.
    EXPECT_EQ(alias.Linhas().size(), Configuracao_Driver("STANDARD").Linhas().size());
}

TEST_F(Paradox, CriaIncluiAlteraConsultaEFalhaUmaVez)
{
    ASSERT_TRUE(Conecta_Banco());
    EXPECT_TRUE(Executa("CREATE TABLE CLIENTES (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))"));
    EXPECT_TRUE(Executa("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (1, 'Ana')"));
    EXPECT_TRUE(Executa("UPDATE CLIENTES SET NOME = 'Ana Maria' WHERE CODIGO = 1"));
    EXPECT_TRUE(Executa("SELECT NOME FROM CLIENTES"));
    EXPECT_FALSE(Executa("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (1, 'Repetido')"));
    // The text has no "[SQLite]" prefix and no code, unlike the DB2 backend's.
    EXPECT_EQ(Erro_Sql, "UNIQUE constraint failed: CLIENTES.CODIGO");
    EXPECT_TRUE(Executa("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (2, 'Bia')")); // a fresh query after the failure
    EXPECT_EQ(Consulta(raiz + "/dados/" + Arquivo_Tabelas, "SELECT NOME FROM CLIENTES ORDER BY CODIGO"),
              (std::vector<std::string>{"Ana Maria", "Bia"}));
}

TEST_F(Paradox, FalhasDoComandoFiltradas)
{
    ASSERT_TRUE(Conecta_Banco());
    ASSERT_TRUE(Executa("CREATE TABLE T (A TEXT)"));
    const struct {
        std::string sql, erro;
    } casos[] = {
        {"SELEC 1", "near SELEC: syntax error"},
        {"INSERT INTO T VALUES (:valor)", "No value for parameter valor"},
        {"INSERT INTO T VALUES (?)", "No value for parameter ?"},
        {"INSERT INTO T VALUES ('a'); INSERT INTO T VALUES ('b')", "Only one SQL statement can be run at a time"},
        {"   ", "No SQL statement available"},
    };
    for (const auto& caso : casos) {
        EXPECT_FALSE(Executa(caso.sql)) << caso.sql;
        EXPECT_EQ(Erro_Sql, caso.erro) << caso.sql;
    }
    // One statement followed by a semicolon and a blank is accepted, and the colons inside the
    // literal are not parameters; the count of 1 shows the failed inserts left no rows.
    EXPECT_TRUE(Executa("INSERT INTO T VALUES ('12:30 ::x'); "));
    EXPECT_EQ(Consulta(raiz + "/dados/" + Arquivo_Tabelas, "SELECT COUNT(*) FROM T"), std::vector<std::string>{"1"});
}

TEST_F(Paradox, NetDirDiferenteDeNetFileDir)
{
    const std::string outra = pasta / "rede";
    std::filesystem::create_directory(outra);
    // The profile's NET DIR now differs from the root that NetFileDir points to.
    Config("NET DIR", outra + "/");
    ASSERT_TRUE(Conecta_Banco());
    EXPECT_EQ(Dm_Runvex::Banco_Paradox->Params.Linhas()[1], "NET DIR=" + outra + "/");
    // The session's control folder is the one the engine uses.
    EXPECT_EQ(Le_Texto(raiz + "/dados/" + Controle_Rede::Arquivo_Marca), raiz + "\n");
    // No control file is written in the profile's NET DIR.
    EXPECT_FALSE(std::filesystem::exists(outra + "/" + Controle_Rede::Arquivo_Controle));
}

TEST_F(Paradox, SemNetFileDirValeONetDirDoBanco)
{
    const std::string outra = pasta / "rede";
    std::filesystem::create_directory(outra);
    // With NetFileDir empty, the database's NET DIR, given here with no trailing slash, is used as
    // the control folder.
    Config("NetFileDir", "");
    Config("NET DIR", outra);
    ASSERT_TRUE(Conecta_Banco());
    EXPECT_EQ(Le_Texto(outra + "/" + Controle_Rede::Arquivo_Controle), raiz + "/dados\n");
}

TEST_F(Paradox, PastaDeTabelasUsadaPorOutraPastaDeControleRecusada)
{
    ASSERT_TRUE(Conecta_Banco());
    TDatabase outro;
    outro.DriverName = "STANDARD";
    outro.DatabaseName = "OUTRO";
    const std::string rede = pasta / "rede";
    std::filesystem::create_directory(rede);
    outro.Params.Add("PATH=" + raiz + "/dados");
    // NetFileDir is cleared so the second database's own NET DIR counts; opening must fail while
    // the first connection holds the table folder.
    Session().NetFileDir.clear();
    outro.Params.Add("NET DIR=" + rede);
    try {
        outro.Open();
        FAIL() << "opened through a second control folder";
    } catch (const EDBEngineError& erro) {
        EXPECT_EQ(std::string(erro.what()), "The table folder " + raiz + "/dados is in use through the network control folder " +
                                                 raiz + " and cannot be opened through " + rede);
    }
    Desconecta_Banco(); // once the first user is gone the folder may move to the other control folder
    outro.Open();
    EXPECT_TRUE(outro.Connected());
    // The mark file now names the new control folder.
    EXPECT_EQ(Le_Texto(raiz + "/dados/" + Controle_Rede::Arquivo_Marca), rede + "\n");
}

TEST_F(Paradox, FalhasDoMotorEscapamDaConexao)
{
    const struct {
        std::string chave, valor, erro;
    } casos[] = {
        {"PATH", "/nao/existe/dados/", "The table folder /nao/existe/dados/ does not exist"},
        {"PATH", "", "The database DB_Pdx_Quarvel has no table folder (PATH)"},
        {"NetFileDir", "/nao/existe/", "The network control folder /nao/existe/ does not exist"},
        {"PrivateDir", "/nao/existe/tmp/", "The private folder /nao/existe/tmp/ does not exist"},
    };
    for (const auto& caso : casos) {
        // The profile is rewritten for each case so only one key is wrong at a time.
        Grava_Conexao(Arquivo_Conexao, Pagina_Paradox, {raiz});
        Config(caso.chave, caso.valor);
        try {
            Conecta_Banco();
            ADD_FAILURE() << caso.chave << " " << caso.valor;
        } catch (const EDBEngineError& erro) {
            EXPECT_EQ(std::string(erro.what()), caso.erro);
        }
        EXPECT_FALSE(Dm_Runvex::Banco_Paradox->Connected());
        // The database is opened again for each statement, with the same failure.
        EXPECT_FALSE(Executa("CREATE TABLE T (A TEXT)"));
        EXPECT_EQ(Erro_Sql, caso.erro);
    }
    // None of the engine failures shows a dialog.
    EXPECT_TRUE(dialogos.mostrados.empty());
}

TEST_F(Paradox, PastaPrivadaTravadaPorOutraSessao)
{
    // Holds an exclusive lock on a file in the private folder, so the connect must throw.
    const Trava_Arquivo outra_sessao(raiz + "/TMPBD/sessao.lck", LOCK_EX, false);
    ASSERT_TRUE(outra_sessao.Travado());
    try {
        Conecta_Banco();
        FAIL() << "connected with a locked private folder";
    } catch (const EDBEngineError& erro) {
        EXPECT_EQ(std::string(erro.what()), "The private folder " + raiz + "/TMPBD/ is locked by another session");
    }
}

TEST_F(Paradox, PacoteAplicadoPeloRunvexLote)
{
    const Resultado_Programa resultado = Aplica_Pacote_Repetido(pasta, Arquivo_Conexao);
    EXPECT_EQ(resultado.codigo, 1) << resultado.erro;
    EXPECT_NE(resultado.saida.find("Criar tabela... OK\n"), std::string::npos) << resultado.saida;
    // Same package as the DB2 test; here the message has no SQLite prefix and no code.
    EXPECT_NE(resultado.saida.find("Repetir... Erro - UNIQUE constraint failed: C.K\n"), std::string::npos) << resultado.saida;
    EXPECT_EQ(Consulta(raiz + "/dados/" + Arquivo_Tabelas, "SELECT N FROM C"), std::vector<std::string>{"um"});
}

} // namespace
