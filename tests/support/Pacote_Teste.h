#pragma once
// Enciphered packages and recorded listings for tests.
#include "Pasta_Temporaria.h"
#include "qvlbib7/Chaves.h"
#include "scripts/Lista_Pacote.h"
#include "scripts/Pacote.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

inline std::string Linha_Cifrada(const std::string& plain)
{
    static const std::string chave = Monta_Chave_Base();
    return Cifra_Linha(chave, plain);
}

// Each plain line enciphered under the program's base key; lines end in CR LF.
inline std::string Conteudo_Pacote(const std::vector<std::string>& linhas)
{
    std::string conteudo;
    for (const std::string& linha : linhas)
        conteudo += Linha_Cifrada(linha) + "\r\n";
    return conteudo;
}

// Writes every plain line enciphered; a line starting with "!" is written as it stands (bad hex).
inline void Grava_Pacote(const std::string& caminho, const std::vector<std::string>& linhas)
{
    std::ofstream arquivo(caminho, std::ios::binary);
    for (const std::string& linha : linhas)
        arquivo << (linha.starts_with('!') ? linha.substr(1) : Linha_Cifrada(linha)) << "\r\n";
}

inline void Grava_Texto(const std::string& caminho, const std::string& texto)
{
    std::ofstream(caminho, std::ios::binary) << texto;
}

inline std::string Le_Texto(const std::string& caminho)
{
    return Le_Arquivo(caminho);
}

struct Listagem : Destino_Listagem {
    void Adiciona_Entrada(const std::string& entrada) override { entradas.push_back(entrada); }
    void Define_Cabecalho(Campo_Cabecalho campo, const std::string& texto) override { cabecalho[campo] = texto; }

    std::vector<std::string> entradas;
    std::map<Campo_Cabecalho, std::string> cabecalho;
};
