// 10,000 one-row INSERT scripts through each back-end with runvex-lote, each committed on its own,
// against the same statements run by the database's own command-line tool on an equivalent file.
#include "Executa_Programa.h"
#include "Pacote_Teste.h"
#include "platform/bde/Motor_Bde.h"
#include "qvlbib7/Textos.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>

namespace {

// Each script is one INSERT, so this is also the number of rows and of separate commits.
constexpr int Scripts = 10000;
// K is the primary key, so inserting the same rows twice into one file would fail. Each iteration
// therefore starts from a recreated table.
const char* const Tabela = "CREATE TABLE T (K INTEGER PRIMARY KEY, N VARCHAR(40))";

// Insercao(3) gives "INSERT INTO T VALUES (3, 'nome 3')".
std::string Insercao(int k)
{
    return "INSERT INTO T VALUES (" + std::to_string(k) + ", 'nome " + std::to_string(k) + "')";
}

// A fresh file holding only the empty table.
void Cria_Tabela(const std::string& arquivo)
{
    // Removing the file first makes sqlite3_open create an empty one instead of reopening earlier
    // rows.
    std::filesystem::remove(arquivo);
    sqlite3* banco = nullptr;
    sqlite3_open(arquivo.c_str(), &banco);
    sqlite3_exec(banco, Tabela, nullptr, nullptr, nullptr);
    sqlite3_close(banco);
}

// Cenario holds one temporary folder with the package for runvex-lote and the same statements as
// plain text for the native tool.
struct Cenario {
    Pasta_Temporaria pasta;
    // These initialisers use pasta, which works only because pasta is declared, and so
    // constructed, before them.
    std::string pacote = pasta / "pacote.sql";
    std::string comandos = pasta / "comandos.sql";

    Cenario()
    {
        // The three header lines come first, then all titles, then all bodies.
        std::vector<std::string> linhas = {"@1Quarvel", "@201.00.04", "@301/02/2024"};
        std::ofstream texto(comandos);
        for (int k = 1; k <= Scripts; ++k) {
            linhas.push_back("#" + Zeros_Esquerda(std::to_string(k), 10) + "Incluir " + std::to_string(k));
            // Each statement ends with ";\n" so the tool reads them as separate commands.
            texto << Insercao(k) << ";\n";
        }
        for (int k = 1; k <= Scripts; ++k)
            linhas.push_back(Zeros_Esquerda(std::to_string(k), 10) + Insercao(k));
        Grava_Pacote(pacote, linhas);
    }

    // The runs through runvex-lote, the package kept between them.
    void Lote(benchmark::State& estado, const std::string& conexao, const std::string& tabelas)
    {
        for (auto _ : estado) {
            // Recreating the table is paused out of the timing. Only the child program's run is
            // measured.
            estado.PauseTiming();
            Cria_Tabela(tabelas);
            estado.ResumeTiming();
            const auto resultado = Executa_Programa({Programa("runvex-lote"), conexao, pacote, "--pausa", "0", "--manter"});
            // A nonzero exit code marks the benchmark as failed, with the program's error output
            // as the message.
            if (resultado.codigo != 0)
                estado.SkipWithError(resultado.erro.c_str());
        }
    }

    void Ferramenta(benchmark::State& estado, const std::vector<std::string>& comando, const std::string& tabelas)
    {
        for (auto _ : estado) {
            estado.PauseTiming();
            Cria_Tabela(tabelas);
            estado.ResumeTiming();
            // The statement file's text is passed as Executa_Programa's second argument.
            const auto resultado = Executa_Programa(comando, Le_Arquivo(comandos));
            if (resultado.codigo != 0)
                estado.SkipWithError(resultado.erro.c_str());
        }
    }
};

// The function-local statics build the scenario and its configuration once, on first call. Both
// Paradox benchmarks then share them.
Cenario& Paradox()
{
    static Cenario cenario;
    // The lambda-initialised static runs the setup exactly once; its bool value is otherwise
    // unused.
    static const bool conexao = [] {
        std::filesystem::create_directories(cenario.pasta / "dados");
        // PATH points at the dados folder, where the tables file also lives that
        // BM_Paradox_Sqlite3 and the recreation between runs use.
        Grava_Texto(cenario.pasta / "qvlbd.cfg", "[Banco]\nBANCO=PARADOX\n[Config]\nNetFileDir=" + cenario.pasta.Caminho() +
                                                     "\nPATH=" + (cenario.pasta / "dados") + "\n");
        return true;
    }();
    (void)conexao;
    return cenario;
}

Cenario& Db2()
{
    static Cenario cenario;
    static const bool conexao = [] {
        // setenv affects the whole process and the programs it starts, so runvex-lote and isql
        // both resolve RUNVEXDB2 to db2.sqlite in this folder.
        cenario.pasta.Grava("odbcinst.ini", std::string("[SQLite3]\nDriver=") + DRIVER_SQLITE_ODBC + "\nDontDLClose=1\n");
        cenario.pasta.Grava("odbc.ini", "[RUNVEXDB2]\nDriver=SQLite3\nDatabase=" + (cenario.pasta / "db2.sqlite") + "\n");
        ::setenv("ODBCSYSINI", cenario.pasta.Caminho().c_str(), 1);
        ::setenv("ODBCINI", (cenario.pasta / "odbc.ini").c_str(), 1);
        // Database names the ODBC data source, not a file, so runvex-lote reaches the same
        // db2.sqlite through the driver.
        Grava_Texto(cenario.pasta / "qvlbd.cfg", "[Banco]\nBANCO=DB2\n[Config]\nDatabase=RUNVEXDB2\n");
        return true;
    }();
    (void)conexao;
    return cenario;
}

void BM_Paradox_RunvexLote(benchmark::State& estado)
{
    Paradox().Lote(estado, Paradox().pasta / "qvlbd.cfg", Paradox().pasta / (std::string("dados/") + Arquivo_Tabelas));
}

void BM_Paradox_Sqlite3(benchmark::State& estado)
{
    const std::string arquivo = Paradox().pasta / (std::string("dados/") + Arquivo_Tabelas);
    Paradox().Ferramenta(estado, {"/usr/bin/sqlite3", arquivo}, arquivo);
}

void BM_Db2_RunvexLote(benchmark::State& estado)
{
    Db2().Lote(estado, Db2().pasta / "qvlbd.cfg", Db2().pasta / "db2.sqlite");
}

void BM_Db2_Isql(benchmark::State& estado)
{
    Db2().Ferramenta(estado, {"/usr/bin/isql", "RUNVEXDB2", "-b"}, Db2().pasta / "db2.sqlite");
}

// UseRealTime is set because the work happens in child processes, whose CPU time the benchmark
// process's own CPU clock does not count.
BENCHMARK(BM_Paradox_RunvexLote)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Paradox_Sqlite3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Db2_RunvexLote)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Db2_Isql)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
