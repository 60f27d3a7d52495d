// Throughput of the statement-text scanner and of the whole processing of a statement text (macros,
// trimming, parameters), from 1 KB to 10 MB: the time must grow linearly with the text.
// The text repeats a block of realistic script SQL (DDL, DML, PL/SQL, literals, comments); every
// block carries parameter and macro references with names of its own, so lists grow with the text.
// Linear work shows as the same MB/s at every size.
//
//   build/bench/bench_texto_sql --benchmark_counters_tabular=true
#include "dataaccess/DBAccess.h"
#include "oracle/OraParser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string Texto(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + 2048);
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        text += "/* script " + n + ": ajuste de tabelas */\n"
                "CREATE TABLE CLIENTE_" + n + " (\n"
                "  ID NUMBER(10) NOT NULL, NOME VARCHAR2(60), SALDO NUMBER(15,2) DEFAULT 0.00,\n"
                "  OBS VARCHAR2(200) DEFAULT 'sem observa\xE7\xF5" "es: n/a');\n"
                "INSERT INTO CLIENTE_" + n + " (ID, NOME, SALDO) VALUES (:id" + n + ", :nome" + n + ", 12.50);\n"
                "UPDATE CLIENTE_" + n + " SET SALDO = SALDO * 1.1 WHERE ID = :id" + n + " AND NOME <> 'O''Brien';\n"
                "-- linha de coment\xE1rio com :falso e &falso\n"
                "SELECT &colunas" + n + " FROM CLIENTE_" + n + " WHERE ROWNUM <= 10 ORDER BY 1;\n"
                "BEGIN\n  x := :saida" + n + "; y := q'[texto: &nada]';\nEND;\n";
    }
    text.resize(bytes);
    // Cut at a safe place: end the text with a blank line rather than inside a literal.
    const std::size_t cut = text.rfind('\n');
    if (cut != std::string::npos)
        text.resize(cut + 1);
    return text;
}

template <class Parser>
void Scanner(benchmark::State& state)
{
    const std::string text = Texto(static_cast<std::size_t>(state.range(0)));
    std::size_t lexemes = 0;
    for (auto _ : state) {
        Parser p(text);
        p.OmitBlanks = false;
        std::string lexeme;
        lexemes = 0;
        while (p.GetNext(lexeme) != lcEnd)
            ++lexemes;
        benchmark::DoNotOptimize(lexemes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["lexemes"] = static_cast<double>(lexemes);
}

// Setting the text of a statement object: macro scan, expansion, trimming and the generic parameter
// scan with the rewriting of every reference (the path of a command that does not scan the text itself).
template <TParserClass Class>
void Statement(benchmark::State& state)
{
    const std::string text = Texto(static_cast<std::size_t>(state.range(0)));
    std::size_t params = 0, macros = 0;
    for (auto _ : state) {
        TCustomDASQL sql(nullptr, Class);
        sql.SQL().Add(text);
        params = sql.Params().Count();
        macros = sql.Macros().Count();
        benchmark::DoNotOptimize(sql.FinalText().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["params"] = static_cast<double>(params);
    state.counters["macros"] = static_cast<double>(macros);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    // 1 KB, 10 KB, 100 KB, 1 MB, 10 MB (binary units, as the MB/s that the library reports).
    for (const std::int64_t bytes : {1LL << 10, 10LL << 10, 100LL << 10, 1LL << 20, 10LL << 20})
        b->Arg(bytes);
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(Scanner<TParser>)->Apply(Sizes);
BENCHMARK(Scanner<TOraParser>)->Apply(Sizes);
BENCHMARK(Statement<&TParser::Create>)->Apply(Sizes);
BENCHMARK(Statement<&TOraParser::Create>)->Apply(Sizes);

BENCHMARK_MAIN();
