// Listing throughput of a 100 MB package against the bare work of deciphering its lines.
#include "qvlbib7/Chaves.h"
#include "qvlbib7/Hex.h"
#include "qvlbib7/Rc4.h"
#include "scripts/Lista_Pacote.h"
#include "scripts/Pacote.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace {

// 100 << 20 is 104,857,600 bytes.
constexpr std::size_t tamanho_alvo = 100u << 20;

// Scripts of 20 body lines, titles and header first as vendors write them.
const std::string& Pacote_De_100_MB()
{
    // The static lambda runs once per process. A file already present and at least the target size
    // is reused, so later runs skip generating it.
    static const std::string caminho = [] {
        const std::string destino = (std::filesystem::temp_directory_path() / "runvex-bench-100mb.sql").string();
        if (std::filesystem::exists(destino) && std::filesystem::file_size(destino) >= tamanho_alvo)
            return destino;
        const std::string chave = Monta_Chave_Base();
        std::FILE* arquivo = std::fopen(destino.c_str(), "wb");
        auto grava = [&](const std::string& plain) {
            // grava returns the bytes written, CRLF included, so the loops can track the file size
            // without asking the file system.
            const std::string linha = Cifra_Linha(chave, plain) + "\r\n";
            std::fwrite(linha.data(), 1, linha.size(), arquivo);
            return linha.size();
        };
        std::size_t total = grava("@1Quarvel") + grava("@201.00.04") + grava("@312/12/2026");
        const int scripts = 5000;
        for (int s = 1; s <= scripts; ++s)
            total += grava("#" + std::to_string(1000000000 + s) + "Script de atualizacao " + std::to_string(s));
        // Passes continue until total reaches the target. The last pass still writes all 20 lines,
        // so the file ends slightly over 100 MB. Script numbers cycle through s % scripts.
        for (int s = 1; total < tamanho_alvo; ++s)
            for (int l = 0; l < 20; ++l)
                total += grava(std::to_string(1000000000 + s % scripts) + "INSERT INTO CLIENTES (CODIGO, NOME) VALUES (" +
                               std::to_string(s * 20 + l) + ", 'Cliente')");
        std::fclose(arquivo);
        return destino;
    }();
    return caminho;
}

// Contagem only counts entries and ignores the header.
struct Contagem : Destino_Listagem {
    void Adiciona_Entrada(const std::string&) override { ++entradas; }
    void Define_Cabecalho(Campo_Cabecalho, const std::string&) override {}
    long entradas = 0;
};

void BM_Listagem(benchmark::State& estado)
{
    const std::string& caminho = Pacote_De_100_MB();
    const std::string chave = Monta_Chave_Base();
    for (auto _ : estado) {
        Contagem contagem;
        Lista_Pacote(caminho, chave, contagem);
        benchmark::DoNotOptimize(contagem.entradas);
    }
    // Bytes are iterations times file size, so the report shows MB/s of the package on disk.
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations() * std::filesystem::file_size(caminho)));
    rusage uso{};
    ::getrusage(RUSAGE_SELF, &uso);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MB. It is the process's peak
    // so far, not this benchmark's alone.
    estado.counters["pico_rss_MB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
}

// The floor: the same bytes in memory, line by line hex decode and decipher, no I/O, no allocation.
template <typename Decifra>
void Piso(benchmark::State& estado, Decifra decifra)
{
    std::ifstream entrada(Pacote_De_100_MB(), std::ios::binary);
    // The whole file is read into memory before timing, so the loop measures no I/O.
    const std::string bytes(std::istreambuf_iterator<char>(entrada), {});
    std::string plain;
    // plain is reused from line to line, with its capacity reserved up front.
    plain.reserve(4096);
    for (auto _ : estado) {
        std::size_t inicio = 0;
        while (inicio < bytes.size()) {
            std::size_t fim = bytes.find('\n', inicio);
            // A last line without '\n' runs to the end of the bytes.
            fim = fim == std::string::npos ? bytes.size() : fim;
            std::string_view linha(bytes.data() + inicio, fim - inicio);
            // The CR of CRLF is dropped so only the hex digits reach the decoder.
            if (!linha.empty() && linha.back() == '\r')
                linha.remove_suffix(1);
            Hex_Decodifica(linha, plain);
            decifra(plain);
            benchmark::DoNotOptimize(plain.data());
            // When fim equals the size, inicio becomes size + 1 and the loop ends.
            inicio = fim + 1;
        }
    }
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations() * bytes.size()));
}

// As the cipher routine does it: key schedule and keystream per line.
void BM_Piso_Rc4_Por_Linha(benchmark::State& estado)
{
    const std::string chave = Monta_Chave_Base();
    Estado_Rc4 rc4;
    Piso(estado, [&](std::string& plain) {
        // The key schedule is redone for every line, as the lambda runs once per line.
        Rc4_Prepara(rc4, reinterpret_cast<const unsigned char*>(chave.data()), chave.size());
        auto* p = reinterpret_cast<unsigned char*>(plain.data());
        // Source and destination are the same buffer, so the line is deciphered in place.
        Rc4_Aplica(rc4, p, p, plain.size());
    });
}

// The stricter floor: the keystream computed once, as the reader keeps it.
void BM_Piso_Fluxo_Pronto(benchmark::State& estado)
{
    // Putting 4096 zero bytes through the cipher yields the bare keystream. Each line is then
    // XORed from its start, the same as a fresh key per line.
    const std::string fluxo = Rc4_Texto(Monta_Chave_Base(), std::string(4096, '\0'));
    Piso(estado, [&](std::string& plain) {
        for (std::size_t k = 0; k < plain.size(); ++k)
            plain[k] ^= fluxo[k];
    });
}

} // namespace

BENCHMARK(BM_Listagem)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Piso_Rc4_Por_Linha)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Piso_Fluxo_Pronto)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
