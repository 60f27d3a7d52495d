#pragma once
// Temporary folders and enciphered packages for tests.
#include "qvlbib7/Chaves.h"
#include "qvlbib7/Hex.h"
#include "qvlbib7/Rc4.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

class Pasta_Temporaria {
public:
    Pasta_Temporaria()
    {
        std::random_device semente;
        caminho_ = std::filesystem::temp_directory_path() / ("runvex-teste-" + std::to_string(semente()));
        std::filesystem::create_directories(caminho_);
    }
    ~Pasta_Temporaria()
    {
        std::error_code erro;
        std::filesystem::remove_all(caminho_, erro);
    }
    Pasta_Temporaria(const Pasta_Temporaria&) = delete;
    Pasta_Temporaria& operator=(const Pasta_Temporaria&) = delete;

    std::string operator/(const std::string& nome) const { return (caminho_ / nome).string(); }
    std::string Caminho() const { return caminho_.string() + "/"; }

private:
    std::filesystem::path caminho_;
};

inline std::string Linha_Cifrada(const std::string& plain)
{
    static const std::string chave = Monta_Chave_Base();
    return Hex_Codifica(Rc4_Texto(chave, plain));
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
    std::ifstream arquivo(caminho, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>());
}
