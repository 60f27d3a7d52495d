// Package listing from arbitrary file contents: it lists or stops at a bad line, nothing else.
#include "qvlbib7/Chaves.h"
#include "qvlbib7/Erros.h"
#include "scripts/Lista_Pacote.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

struct Destino : Destino_Listagem {
    void Adiciona_Entrada(const std::string& entrada) override
    {
        if (entradas++ == 0 && entrada != "Todos")
            std::abort();
    }
    void Define_Cabecalho(Campo_Cabecalho, const std::string&) override {}
    long entradas = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* dados, std::size_t tamanho)
{
    static const std::string chave = Monta_Chave_Base();
    // The path is per process and static, so every input overwrites the same file with its raw
    // bytes.
    static const std::string caminho = "/tmp/runvex-fuzz-pacote-" + std::to_string(::getpid()) + ".sql";
    std::FILE* arquivo = std::fopen(caminho.c_str(), "wb");
    std::fwrite(dados, 1, tamanho, arquivo);
    std::fclose(arquivo);
    Destino destino;
    try {
        Lista_Pacote(caminho, chave, destino);
    } catch (const EConvertError&) {
    }
    if (destino.entradas < 1)
        std::abort();
    return 0;
}
