/*
 * Tests the DB2 backend against an ODBC data source. SetUp writes odbcinst.ini and odbc.ini into
 * the temporary folder and points ODBCSYSINI and ODBCINI at them, so the DSN RUNVEXDB2 leads to a
 * SQLite file; it then writes the connection profile and selects Banco_Db2. Tests connect with
 * Conecta_Banco, run statements through Executa, and read the results back with Consulta straight
 * from the SQLite file, apart from the backend. Layer errors reach Erro_Sql or the connect dialog
 * as their text stands.
 */
#include "Anfitriao_Roteirizado.h"
#include "Apoio_Backends.h"
#include "app/Un_Dm_Runvex.h"
#include "backends/Un_Db2.h"
#include "config/Senha_Conexao.h"
#include "platform/profile/Profile.h"
#include "qvlbib7/Erros.h"

#include <cstdlib>
#include <gtest/gtest.h>

// The SQLite ODBC driver leaves allocations behind when the driver manager unloads it after a
// disconnect; they cannot be told apart from ours once the module is gone, so this process does not
// check for leaks. The Paradox tests and runvex-lote runs do.
extern "C" const char* __lsan_default_options()
{
    return "detect_leaks=0";
}

namespace {

// The DB2 alias is a DSN of the SQLite ODBC driver, read by the real driver manager in libdb2.so's place.
class Db2 : public testing::Test {
protected:
    void SetUp() override
    {
        // DontDLClose=1 asks the driver manager to keep the driver loaded after a disconnect.
        pasta.Grava("odbcinst.ini", std::string("[SQLite3]\nDriver=") + DRIVER_SQLITE_ODBC + "\nDontDLClose=1\n");
        // The DSN name matches the Database key written below, and db2.sqlite is the file Consulta
        // reads.
        pasta.Grava("odbc.ini", "[RUNVEXDB2]\nDriver=SQLite3\nDatabase=" + (pasta / "db2.sqlite") + "\n");
        ::setenv("ODBCSYSINI", pasta.Caminho().c_str(), 1);
        ::setenv("ODBCINI", (pasta / "odbc.ini").c_str(), 1);
        Reinicia_Dm_Runvex();
        Arquivo_Conexao = pasta / "qvlbd.cfg";
        WriteProfileString(Arquivo_Conexao, "Banco", "BANCO", "DB2");
        Config("Database", "RUNVEXDB2");
        Config("Usuario", "OPERADOR");
        // Stored encoded; the connection's Params show it decoded as Password=segredo.
        Config("Senha", Codifica_Senha_Conexao("segredo"));
        Tipo_Banco = Banco_Db2;
        Seleciona_Banco();
    }
    void TearDown() override
    {
        // Conexao_Db2 can be null, and only an existing connection is disconnected.
        if (Dm_Runvex::Conexao_Db2)
            Desconecta_Banco();
    }
    void Config(const std::string& chave, const std::string& valor) { WriteProfileString(Arquivo_Conexao, "Config", chave, valor); }
    bool Executa(const std::string& sql)
    {
        Erro_Sql.clear();
        return Executa_Sql(sql);
    }
    std::vector<std::string> Consulta(const std::string& sql) { return ::Consulta(pasta / "db2.sqlite", sql); }

    Pasta_Temporaria pasta;
    ScriptedDialogHost dialogos;
};

TEST_F(Db2, ConexaoComOsParametrosDoBanco)
{
    ASSERT_TRUE(Conecta_Banco());
    const TSQLConnection& conexao = *Dm_Runvex::Conexao_Db2;
    EXPECT_EQ(conexao.ConnectionName, "zizedovid");
    EXPECT_EQ(conexao.DriverName, "DB2");
    EXPECT_EQ(conexao.GetDriverFunc, "getSQLDriverODBC");
    EXPECT_EQ(conexao.LibraryName, "libdbxoodbc.so");
    EXPECT_EQ(conexao.VendorLib, "libdb2.so");
    EXPECT_FALSE(conexao.LoginPrompt);
    // The order is checked: database, password and user from the profile, then the fixed driver
    // settings.
    const std::vector<std::string> esperadas = {"DataBase=RUNVEXDB2", "Password=segredo", "User_Name=OPERADOR",
                                                "BlobSize=-1", "DriverName=DB2", "ErrorResourceFile=",
                                                "LocaleCode=0000", "DbxDB2 TransIsolation=ReadCommited", "RowsetSize=20"};
    EXPECT_EQ(conexao.Params.Linhas(), esperadas);
    EXPECT_TRUE(dialogos.mostrados.empty());
}

TEST_F(Db2, DdlDmlConsultaEFalha)
{
    Config("Database", "\"  RUNVEXDB2 \""); // quoted, so the blanks reach the connection
    ASSERT_TRUE(Conecta_Banco());
    EXPECT_TRUE(Executa("\r\n\t  CREATE TABLE CLIENTES (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))"));
    EXPECT_TRUE(Executa("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (1, 'Ana')"));
    EXPECT_TRUE(Executa("UPDATE CLIENTES SET NOME = 'Ana Maria' WHERE CODIGO = 1"));
    EXPECT_TRUE(Executa("UPDATE CLIENTES SET NOME = 'Nada' WHERE CODIGO = 9")); // no row touched is no failure
    EXPECT_TRUE(Executa("SELECT CODIGO, NOME FROM CLIENTES"));
    EXPECT_EQ(Consulta("SELECT NOME FROM CLIENTES"), std::vector<std::string>{"Ana Maria"});
    // The data set of each statement goes with it; the data module's own stays.
    EXPECT_EQ(Dm_Runvex::Conexao_Db2->Quantidade_DataSets(), 1u);

    // Layer messages reach Erro_Sql as they stand: SQLite's text with its prefix and code, a
    // statement of blanks only, and a named parameter with no value.
    const struct {
        std::string sql, erro;
    } casos[] = {
        {"SELEC 1", "[SQLite]near SELEC: syntax error (1)"},
        {" \r\n ", "No SQL statement available"},
        {"INSERT INTO CLIENTES VALUES (2, :nome)", "No value for parameter nome"},
    };
    for (const auto& caso : casos) {
        EXPECT_FALSE(Executa(caso.sql)) << caso.sql;
        EXPECT_EQ(Erro_Sql, caso.erro) << caso.sql;
    }
    // The failed statements also leave only the data module's data set.
    EXPECT_EQ(Dm_Runvex::Conexao_Db2->Quantidade_DataSets(), 1u);
}

TEST_F(Db2, FalhaDeConexaoMostradaComOTextoDaCamada)
{
    const struct {
        std::string database, texto;
    } casos[] = {
        {"", "Missing Database property"},
        {"NAOEXISTE", "[unixODBC][Driver Manager]Data source name not found and no default driver specified"},
    };
    for (const auto& caso : casos) {
        Config("Database", caso.database);
        dialogos.mostrados.clear();
        EXPECT_FALSE(Conecta_Banco());
        ASSERT_EQ(dialogos.mostrados.size(), 1u);
        EXPECT_EQ(dialogos.mostrados[0].legenda, "Mensagem de Erro");
        // The dialog holds the fixed prefix, a CR, then the layer's text; Erro_Sql below holds the
        // text alone.
        EXPECT_EQ(dialogos.mostrados[0].texto, "Não foi possível realizar a conexão com o banco, erro: \r" + caso.texto);
        // Each statement tries to connect again and reports the same failure.
        EXPECT_FALSE(Executa("SELECT 1"));
        EXPECT_EQ(Erro_Sql, caso.texto);
    }
}

TEST_F(Db2, SenhaQueNaoEHexEscapaDaConexao)
{
    // "ZZ" is not hex, so the connect throws EConvertError before any dialog.
    Config("Senha", "ZZ");
    EXPECT_THROW(Conecta_Banco(), EConvertError);
    EXPECT_TRUE(dialogos.mostrados.empty());
}

TEST_F(Db2, BibliotecasEEntradaAusentes)
{
    const struct {
        std::string biblioteca, entrada, cliente, texto;
    } casos[] = {
        {"libnaoexiste.so", "getSQLDriverODBC", "libdb2.so", "Unable to Load libnaoexiste.so"},
        {"libdbxoodbc.so", "getSQLDriverNada", "libdb2.so", "Unable to Find Procedure getSQLDriverNada"},
        {"libdbxoodbc.so", "getSQLDriverODBC", "libcliente_ausente.so", "Unable to Load libcliente_ausente.so"},
        {"libdbxoodbc.so", "getSQLDriverODBC", "libsqlite3.so.0", "Unable to Load libsqlite3.so.0"}, // no CLI calls
    };
    for (const auto& caso : casos) {
        // A separate connection per case, so the data module's connection is not touched; Open
        // must throw EDatabaseError naming the library or entry it could not use.
        TSQLConnection conexao;
        conexao.LibraryName = caso.biblioteca;
        conexao.GetDriverFunc = caso.entrada;
        conexao.VendorLib = caso.cliente;
        conexao.Params.Add("DataBase=RUNVEXDB2");
        try {
            conexao.Open();
            ADD_FAILURE() << caso.texto;
        } catch (const EDatabaseError& erro) {
            EXPECT_EQ(std::string(erro.what()), caso.texto);
        }
        EXPECT_FALSE(conexao.Connected());
    }
}

TEST_F(Db2, PacoteAplicadoPeloRunvexLote)
{
    // The package's first script creates the table and the repeated insert fails on the unique
    // key, so the exit code is 1 and the table holds one row.
    const Resultado_Programa resultado = Aplica_Pacote_Repetido(pasta, Arquivo_Conexao);
    EXPECT_EQ(resultado.codigo, 1) << resultado.erro;
    EXPECT_NE(resultado.saida.find("Criar tabela... OK\n"), std::string::npos) << resultado.saida;
    EXPECT_NE(resultado.saida.find("Repetir... Erro - [SQLite]UNIQUE constraint failed: C.K (19)\n"), std::string::npos)
        << resultado.saida;
    EXPECT_EQ(Consulta("SELECT N FROM C"), std::vector<std::string>{"um"});
}

} // namespace
