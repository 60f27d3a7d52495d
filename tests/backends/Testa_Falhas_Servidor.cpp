// Servers that are down at start-up or go away in the middle of a run, met by runvex-lote.
#include "Executa_Programa.h"
#include "Servidores_Teste.h"
#include "config/Senha_Conexao.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Starts the servers again whatever the test did with them.
struct Servidores_Restaurados {
    // Runs when each test leaves its scope, including after a failed ASSERT returns early, so a
    // server stopped by one test is running again for the next.
    ~Servidores_Restaurados() { Inicia_Servidores(); }
};

// Writes a connection file with CRLF line ends that selects the Firebird backend for the test
// base, with the SYSDBA password in the encoded form the program reads back; the returned path is
// what Lote passes to runvex-lote.
std::string Conexao_Firebird(const Pasta_Temporaria& pasta, const Base_Firebird& base)
{
    return pasta.Grava("fb.cfg", "[Banco]\r\nBANCO=INTERBASE\r\n[Config]\r\nServer=localhost\r\nDatabase=" + base.Caminho +
                                     "\r\nUsuario=SYSDBA\r\nSenha=" + Codifica_Senha_Conexao(Senha_Sysdba()) + "\r\n");
}

// Same as Conexao_Firebird for MySQL, with a fixed host and port 3306 and the schema's own user
// and password.
std::string Conexao_MySql(const Pasta_Temporaria& pasta, const Schema_MySql& schema)
{
    return pasta.Grava("my.cfg", "[Banco]\r\nBANCO=MYSQL\r\n[Config]\r\nServer=127.0.0.1\r\nPort=3306\r\nDatabase=" +
                                     schema.Nome + "\r\nUsuario=" + schema.Usuario +
                                     "\r\nSenha=" + Codifica_Senha_Conexao(schema.Senha) + "\r\n");
}

// Blocks until runvex-lote exits and returns its code, stdout and stderr; the tests that stop a
// server mid-run pass "1500" as the pause so the watcher thread has time to act between scripts.
Resultado_Programa Lote(const std::string& conexao, const std::string& pacote, const char* pausa = "0")
{
    return Executa_Programa({Programa("runvex-lote"), conexao, pacote, "--pausa", pausa, "--manter"});
}

// Stops the server once the run has committed its first row (the count read gives "1"), while the run
// waits before its next script.
std::thread Para_Apos_Primeira_Linha(std::function<std::string()> contagem, void (*para)())
{
    // Polls up to 300 times at 50 ms, about 15 seconds, and then calls para whether or not the row
    // was seen, so the run under test is never left waiting on a live server; a timeout shows up
    // only as the failed EXPECT after the stop.
    return std::thread([contagem = std::move(contagem), para] {
        bool chegou = false;
        for (int k = 0; k < 300 && !chegou; ++k) {
            try {
                // Any exception from the count, such as the table not existing yet, counts as not
                // arrived and the loop keeps polling.
                chegou = contagem() == "1";
            } catch (const std::exception&) {
                // the table does not exist yet
            }
            if (!chegou)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        para();
        EXPECT_TRUE(chegou);
    });
}

// Firebird down at start-up: every script fails, the run still prints its summary and exits with
// 1, and the second run after the restart applies the whole package.
TEST(Falhas_Servidor, FirebirdParadoNoInicioEDepoisDeVolta)
{
    Servidores_Restaurados restaura;
    Base_Firebird base;
    Pasta_Temporaria pasta;
    const std::string conexao = Conexao_Firebird(pasta, base);
    Grava_Scripts(pasta / "pacote.sql", {"CREATE TABLE t (id INTEGER)", "INSERT INTO t VALUES (1)"});
    Para_Firebird();
    const Resultado_Programa parado = Lote(conexao, pasta / "pacote.sql");
    EXPECT_EQ(parado.codigo, 1) << parado.saida << parado.erro;
    const std::string aviso = "[Mensagem de Erro] Não foi possível realizar a conexão com o banco, erro: \n";
    ASSERT_EQ(parado.erro.rfind(aviso, 0), 0u) << parado.erro;
    // Fails only when a newline comes right after the warning, meaning the reason is empty; with
    // no later newline, find gives npos, which still passes.
    EXPECT_GT(parado.erro.find('\n', aviso.size()), aviso.size()) << parado.erro; // the client library's reason
    EXPECT_NE(parado.saida.find("- s1... Erro - "), std::string::npos) << parado.saida;
    EXPECT_NE(parado.saida.find("- s2... Erro - "), std::string::npos) << parado.saida;
    EXPECT_NE(parado.saida.find("Falharam  : 2"), std::string::npos) << parado.saida;
    // The SYSDBA password must not appear in stderr.
    EXPECT_EQ(parado.erro.find(Senha_Sysdba()), std::string::npos);

    Inicia_Servidores();
    const Resultado_Programa de_volta = Lote(conexao, pasta / "pacote.sql");
    EXPECT_EQ(de_volta.codigo, 0) << de_volta.saida << de_volta.erro;
    // Count 1 shows that the package was applied once, by the second run.
    EXPECT_EQ(base.Valor("SELECT COUNT(*) FROM t"), "1");
}

// s2 commits row 1, the watcher sees count "1" and stops Firebird during the 1500 ms pause, so s3
// and s4 fail; the run goes on to its summary with code 1, unlike MySQL, where the process ends.
TEST(Falhas_Servidor, FirebirdParadoNoMeioDaExecucao)
{
    Servidores_Restaurados restaura;
    Base_Firebird base;
    Pasta_Temporaria pasta;
    const std::string conexao = Conexao_Firebird(pasta, base);
    Grava_Scripts(pasta / "pacote.sql", {"CREATE TABLE t (id INTEGER)", "INSERT INTO t VALUES (1)",
                                         "INSERT INTO t VALUES (2)", "INSERT INTO t VALUES (3)"});
    std::thread parada = Para_Apos_Primeira_Linha([&] { return base.Valor("SELECT COUNT(*) FROM t"); }, Para_Firebird);
    const Resultado_Programa r = Lote(conexao, pasta / "pacote.sql", "1500");
    // Joined before the checks so the stop has happened and the watcher's EXPECT has been
    // recorded.
    parada.join();
    EXPECT_EQ(r.codigo, 1) << r.saida << r.erro;
    EXPECT_NE(r.saida.find("- s2... OK"), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find("- s3... Erro - "), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find("- s4... Erro - "), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find("Falharam  : 2"), std::string::npos) << r.saida;
    // The server must be back before the base can be read; LIST giving "1" shows that only s2's
    // row reached it.
    Inicia_Servidores();
    EXPECT_EQ(base.Valor("SELECT LIST(id) FROM t"), "1");
}

// A MySQL connect failure at start-up ends the process with code 2 before any script line or
// summary is printed, unlike Firebird's code 1 with a full report.
TEST(Falhas_Servidor, MySqlParadoNoInicioEncerra)
{
    Servidores_Restaurados restaura;
    Schema_MySql schema;
    Pasta_Temporaria pasta;
    const std::string conexao = Conexao_MySql(pasta, schema);
    Grava_Scripts(pasta / "pacote.sql", {"CREATE TABLE t (id INTEGER)"});
    Para_MySql();
    const Resultado_Programa r = Lote(conexao, pasta / "pacote.sql");
    EXPECT_EQ(r.codigo, 2) << r.saida << r.erro;
    EXPECT_EQ(r.erro, "[Mensagem de Erro] Falha ao conectar\n");
    EXPECT_EQ(r.saida, "");
}

// The server goes away between two scripts: the next connect ends the process, without summary; what
// was sent before is in the database.
TEST(Falhas_Servidor, MySqlParadoNoMeioDaExecucaoEncerra)
{
    Servidores_Restaurados restaura;
    Schema_MySql schema;
    Pasta_Temporaria pasta;
    const std::string conexao = Conexao_MySql(pasta, schema);
    Grava_Scripts(pasta / "pacote.sql", {"CREATE TABLE t (id INTEGER)", "INSERT INTO t VALUES (1)",
                                         "INSERT INTO t VALUES (2)"});
    std::thread parada = Para_Apos_Primeira_Linha([&] { return schema.Valor("SELECT COUNT(*) FROM t"); }, Para_MySql);
    const Resultado_Programa r = Lote(conexao, pasta / "pacote.sql", "1500");
    parada.join();
    // Code 2 with no "- s3..." line and no summary shows that the process ended at s3's connect.
    EXPECT_EQ(r.codigo, 2) << r.saida << r.erro;
    EXPECT_NE(r.saida.find("- s2... OK"), std::string::npos) << r.saida;
    EXPECT_EQ(r.saida.find("- s3..."), std::string::npos) << r.saida;
    EXPECT_EQ(r.saida.find("Total"), std::string::npos) << r.saida;
    EXPECT_EQ(r.erro, "[Mensagem de Erro] Falha ao conectar\n");
    EXPECT_TRUE(std::filesystem::exists(pasta / "pacote.sql"));
    Inicia_Servidores();
    // Only s2's row was sent before the server went away.
    EXPECT_EQ(schema.Valor("SELECT GROUP_CONCAT(id) FROM t"), "1");
}

} // namespace
