// Collecting every script of a large package, against one listing of the same package.
#include "qvlbib7/Chaves.h"
#include "qvlbib7/Hex.h"
#include "qvlbib7/Rc4.h"
#include "qvlbib7/Textos.h"
#include "scripts/Coleta_Scripts.h"
#include "scripts/Lista_Pacote.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

// Tela_Muda acts as both the script screen and the listing destination. Every method does nothing
// except storing entries in the order they arrive and Adiciona_Visualizacao, so the timed work is
// the listing and collecting themselves. Marcada reports every index as marked.
class Tela_Muda : public Tela_Scripts, public Destino_Listagem {
public:
    std::size_t Quantidade_Entradas() const override { return entradas.size(); }
    std::string Entrada(std::size_t indice) const override { return entradas[indice]; }
    bool Marcada(std::size_t) const override { return true; }
    void Limpa_Visualizacao() override {}
    // DoNotOptimize on each produced line keeps the compiler from dropping the work that yields
    // it.
    void Adiciona_Visualizacao(const std::string& linha) override { benchmark::DoNotOptimize(linha.data()); }
    void Limpa_Status() override {}
    void Adiciona_Status(const std::string&, bool) override {}
    std::size_t Quantidade_Status() const override { return 0; }
    void Repinta() override {}
    void Mostra_Resumo(const std::string&) override {}
    void Adiciona_Entrada(const std::string& entrada) override { entradas.push_back(entrada); }
    void Define_Cabecalho(Campo_Cabecalho, const std::string&) override {}

    std::vector<std::string> entradas;
};

// Header, then the titles, then the bodies grouped by ascending number.
std::string Pacote(int scripts, int linhas)
{
    // The key is built once, on the first call, and shared by every package this function writes.
    static const std::string chave = Monta_Chave_Base();
    const std::string caminho = (std::filesystem::temp_directory_path() /
                                 ("runvex-bench-" + std::to_string(scripts) + ".sql")).string();
    std::ofstream arquivo(caminho, std::ios::binary);
    // Each plain line goes through Rc4_Texto with the key, is hex-encoded by Hex_Codifica and ends
    // in CRLF. Header, titles and bodies are therefore stored alike.
    auto escreve = [&](const std::string& plain) { arquivo << Hex_Codifica(Rc4_Texto(chave, plain)) << "\r\n"; };
    escreve("@1Empresa de teste");
    escreve("@2 01.00.04");
    escreve("@3 2024-06-11");
    for (int s = 1; s <= scripts; ++s)
        escreve("#" + Zeros_Esquerda(std::to_string(s), 10) + "Script " + std::to_string(s));
    // Body lines carry the same padded number without '#'. With 5000 scripts of 20 lines the file
    // holds 3 header lines, 5000 titles and 100,000 body lines.
    for (int s = 1; s <= scripts; ++s)
        for (int l = 0; l < linhas; ++l)
            escreve(Zeros_Esquerda(std::to_string(s), 10) + "insert into tabela_" + std::to_string(s) +
                    " (coluna_a, coluna_b) values (" + std::to_string(l) + ", 'texto da linha')");
    // The caller owns the file; both benchmarks remove it after their loops.
    return caminho;
}

void Listagem(benchmark::State& estado)
{
    const std::string caminho = Pacote(static_cast<int>(estado.range(0)), 20);
    const std::string chave = Monta_Chave_Base();
    for (auto _ : estado) {
        // A fresh screen each iteration keeps entries from piling up across iterations.
        Tela_Muda tela;
        Lista_Pacote(caminho, chave, tela);
        benchmark::DoNotOptimize(tela.entradas.size());
    }
    std::filesystem::remove(caminho);
}

template <typename Coletor>
void Coleta(benchmark::State& estado)
{
    const std::string caminho = Pacote(static_cast<int>(estado.range(0)), 20);
    const std::string chave = Monta_Chave_Base();
    Tela_Muda tela;
    // The listing runs once, before timing, only to supply the entry texts that Coleta is asked
    // for.
    Lista_Pacote(caminho, chave, tela);
    for (auto _ : estado) {
        // The collector is built inside the loop, so its construction is part of each timed
        // iteration.
        Coletor coletor(caminho, chave);
        for (std::size_t k = 1; k < tela.entradas.size(); ++k)
            benchmark::DoNotOptimize(coletor.Coleta(tela.entradas[k], tela));
    }
    std::filesystem::remove(caminho);
}

} // namespace

BENCHMARK(Listagem)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(Coleta<Coletor_Indexado>)->Arg(5000)->Unit(benchmark::kMillisecond);
// The fresh read per script is quadratic: a smaller package shows its growth.
BENCHMARK(Coleta<Coletor_Literal>)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
// This gives a listing time at 1000 scripts, the largest size Coletor_Literal runs at.
BENCHMARK(Listagem)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
