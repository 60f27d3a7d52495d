#pragma once
// Building packages and recording listings in tests.
#include "Pasta_Temporaria.h"
#include "qvlbib7/Chaves.h"
#include "scripts/Lista_Pacote.h"
#include "scripts/Pacote.h"

#include <map>
#include <string>
#include <vector>

// Enciphers each plain line under the program's base key; lines end in CR LF.
inline std::string Conteudo_Pacote(const std::vector<std::string>& linhas)
{
    const std::string chave = Monta_Chave_Base();
    std::string conteudo;
    for (const std::string& linha : linhas)
        conteudo += Cifra_Linha(chave, linha) + "\r\n";
    return conteudo;
}

struct Listagem : Destino_Listagem {
    void Adiciona_Entrada(const std::string& entrada) override { entradas.push_back(entrada); }
    void Define_Cabecalho(Campo_Cabecalho campo, const std::string& texto) override { cabecalho[campo] = texto; }

    std::vector<std::string> entradas;
    std::map<Campo_Cabecalho, std::string> cabecalho;
};
