#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <cerrno>
#include <cstdlib>

class Pasta_Temporaria {
public:
    Pasta_Temporaria()
    {
        std::string modelo = (std::filesystem::temp_directory_path() / "runvex-XXXXXX").string();
        if (!::mkdtemp(modelo.data()))
            throw std::filesystem::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
        caminho_ = modelo;
    }
    ~Pasta_Temporaria()
    {
        std::error_code ignorado;
        std::filesystem::remove_all(caminho_, ignorado);
    }
    Pasta_Temporaria(const Pasta_Temporaria&) = delete;
    Pasta_Temporaria& operator=(const Pasta_Temporaria&) = delete;

    // Path of a name inside the folder.
    std::string operator/(std::string_view nome) const { return (caminho_ / nome).string(); }
    std::string Caminho() const { return caminho_.string() + "/"; }

    // Writes the bytes as they stand and returns the file's path.
    std::string Grava(std::string_view nome, std::string_view conteudo) const
    {
        const std::string caminho = *this / nome;
        std::ofstream(caminho, std::ios::binary) << conteudo;
        return caminho;
    }

private:
    std::filesystem::path caminho_;
};

inline std::string Le_Arquivo(const std::string& caminho)
{
    std::ifstream arquivo(caminho, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(arquivo), {});
}
