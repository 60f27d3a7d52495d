// 1,000 one-row INSERT scripts applied by runvex-lote against the real servers, against the same
// statements sent by each server's own command-line client, committing after each statement.
#include "Executa_Programa.h"
#include "Servidores_Teste.h"
#include "app/Un_Dm_Runvex.h"
#include "backends/Un_MySql.h"
#include "backends/qmysql.h"
#include "config/Senha_Conexao.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int Quantidade = 1000;

std::vector<std::string> Insercoes()
{
    std::vector<std::string> scripts;
    for (int k = 0; k < Quantidade; ++k)
        scripts.push_back("INSERT INTO t VALUES (" + std::to_string(k) + ")");
    return scripts;
}

// The same statements for a client session, each followed by a commit.
std::string Sessao(const std::string& inicio)
{
    std::string texto = inicio;
    for (const std::string& sql : Insercoes())
        texto += sql + ";\nCOMMIT;\n";
    return texto;
}

void Confere(benchmark::State& estado, const Resultado_Programa& r)
{
    if (r.codigo != 0)
        estado.SkipWithError(("falhou: " + r.saida.substr(0, 500) + r.erro.substr(0, 500)).c_str());
}

struct Ambiente_Firebird {
    Base_Firebird base;
    Pasta_Temporaria pasta;
    std::string conexao, pacote;
    Ambiente_Firebird()
    {
        base.Valor("1"); // the database answers
        Executa_Programa({"/usr/bin/isql-fb", "-q", "-user", "SYSDBA", "-password", Senha_Sysdba(), "localhost:" + base.Caminho},
                         "CREATE TABLE t (id INTEGER);\nCOMMIT;\n");
        conexao = pasta.Grava("fb.cfg", "[Banco]\r\nBANCO=INTERBASE\r\n[Config]\r\nServer=localhost\r\nDatabase=" +
                                            base.Caminho + "\r\nUsuario=SYSDBA\r\nSenha=" +
                                            Codifica_Senha_Conexao(Senha_Sysdba()) + "\r\n");
        pacote = pasta / "pacote.sql";
        Grava_Scripts(pacote, Insercoes());
    }
};

struct Ambiente_MySql {
    Schema_MySql schema;
    Pasta_Temporaria pasta;
    std::string conexao, pacote;
    Ambiente_MySql()
    {
        schema.Executa("CREATE TABLE " + schema.Nome + ".t (id INTEGER)");
        conexao = pasta.Grava("my.cfg", "[Banco]\r\nBANCO=MYSQL\r\n[Config]\r\nServer=127.0.0.1\r\nPort=3306\r\nDatabase=" +
                                            schema.Nome + "\r\nUsuario=" + schema.Usuario + "\r\nSenha=" +
                                            Codifica_Senha_Conexao(schema.Senha) + "\r\n");
        pacote = pasta / "pacote.sql";
        Grava_Scripts(pacote, Insercoes());
    }
    std::vector<std::string> Cliente() const
    {
        return {"/usr/bin/mariadb", "-h", "127.0.0.1", "-P", "3306", "-u", schema.Usuario, "-p" + schema.Senha, schema.Nome};
    }
};

Resultado_Programa Runvex_Firebird(const Ambiente_Firebird& a)
{
    return Executa_Programa({Programa("runvex-lote"), a.conexao, a.pacote, "--pausa", "0", "--manter"});
}

Resultado_Programa Isql_Firebird(const Ambiente_Firebird& a)
{
    static const std::string sessao = Sessao("SET AUTODDL OFF;\n");
    return Executa_Programa(
        {"/usr/bin/isql-fb", "-q", "-bail", "-user", "SYSDBA", "-password", Senha_Sysdba(), "localhost:" + a.base.Caminho}, sessao);
}

void BM_Runvex_Firebird(benchmark::State& estado)
{
    Ambiente_Firebird a;
    for (auto _ : estado)
        Confere(estado, Runvex_Firebird(a));
}

void BM_Isql_Firebird(benchmark::State& estado)
{
    Ambiente_Firebird a;
    for (auto _ : estado)
        Confere(estado, Isql_Firebird(a));
}

// Both sides in every iteration, in alternating order, each on a database of its own. Every commit
// waits for a synchronous write, so the time follows what else loads the shared machine's disk and
// cores (another program committing doubles it); measured one side after the other, such a load
// lands on one side only. The iteration time is runvex-lote's; "razao" is its total over isql-fb's.
void BM_Firebird_Alternado(benchmark::State& estado)
{
    Ambiente_Firebird runvex, isql;
    double ms_runvex = 0, ms_isql = 0;
    const auto mede = [&](auto lado, const Ambiente_Firebird& a) {
        const auto inicio = std::chrono::steady_clock::now();
        Confere(estado, lado(a));
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    };
    for (auto _ : estado) {
        double tempo = 0;
        if (estado.iterations() % 2 == 0) {
            tempo = mede(Runvex_Firebird, runvex);
            ms_isql += mede(Isql_Firebird, isql);
        } else {
            ms_isql += mede(Isql_Firebird, isql);
            tempo = mede(Runvex_Firebird, runvex);
        }
        ms_runvex += tempo;
        estado.SetIterationTime(tempo / 1000);
    }
    estado.counters["isql_ms"] = benchmark::Counter(ms_isql, benchmark::Counter::kAvgIterations);
    estado.counters["razao"] = ms_runvex / ms_isql;
}

void BM_Runvex_MySql(benchmark::State& estado)
{
    Ambiente_MySql a;
    for (auto _ : estado)
        Confere(estado, Executa_Programa({Programa("runvex-lote"), a.conexao, a.pacote, "--pausa", "0", "--manter"}));
}

void BM_Cliente_MySql_Uma_Sessao(benchmark::State& estado)
{
    Ambiente_MySql a;
    const std::string sessao = Sessao("SET autocommit = 0;\n");
    for (auto _ : estado)
        Confere(estado, Executa_Programa(a.Cliente(), sessao));
}

// The client started once per statement: a connection per statement, like the back-end.
void BM_Cliente_MySql_Processo_Por_Comando(benchmark::State& estado)
{
    Ambiente_MySql a;
    const std::vector<std::string> insercoes = Insercoes();
    for (auto _ : estado)
        for (const std::string& sql : insercoes)
            Confere(estado, Executa_Programa(a.Cliente(), sql + ";\n"));
}

// One connect of the back-end (settings read, password decoded, connect, database selected).
void BM_Conecta_MySql(benchmark::State& estado)
{
    Ambiente_MySql a;
    Carrega_MySql();
    Arquivo_Conexao = a.conexao;
    for (auto _ : estado)
        if (!Conecta_MySql())
            estado.SkipWithError("sem conexão");
    Desconecta_MySql();
    Descarrega_MySql();
}

BENCHMARK(BM_Runvex_Firebird)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Isql_Firebird)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Firebird_Alternado)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();
BENCHMARK(BM_Runvex_MySql)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Cliente_MySql_Uma_Sessao)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Cliente_MySql_Processo_Por_Comando)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Conecta_MySql)->Unit(benchmark::kMicrosecond)->Iterations(1000)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
