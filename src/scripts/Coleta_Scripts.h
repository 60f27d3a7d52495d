#pragma once
// Collecting the body of one script from the package, for the runner.
#include "scripts/Tela_Scripts.h"

#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Positions 11 to the end of a body line.
std::string_view Corpo_Linha(std::string_view linha);

// A script key as a number: decimal, optional sign, within 32 bits; otherwise EConvertError.
long Numero_Chave(std::string_view chave);

class Coletor_Scripts {
public:
    virtual ~Coletor_Scripts() = default;
    // Reads the package from its first line and returns the script text of the entry: each body line
    // that belongs to it, followed by one blank, up to the first body line of a greater number. Every
    // line taken is also added to the view. A bad line or key raises EConvertError there, an
    // unreadable package EInOutError, with the lines taken before it already in the view.
    virtual std::string Coleta(const std::string& entrada, Tela_Scripts& tela) = 0;
};

// Reads and deciphers the whole package again for every script.
class Coletor_Literal : public Coletor_Scripts {
public:
    Coletor_Literal(std::string pacote, std::string chave) : pacote_(std::move(pacote)), chave_(std::move(chave)) {}
    std::string Coleta(const std::string& entrada, Tela_Scripts& tela) override;

private:
    std::string pacote_;
    std::string chave_;
};

// Reads the package once, on the first script, and answers every script from an index of its lines,
// with the same texts, view lines and errors as a fresh read.
class Coletor_Indexado : public Coletor_Scripts {
public:
    Coletor_Indexado(std::string pacote, std::string chave) : pacote_(std::move(pacote)), chave_(std::move(chave)) {}
    std::string Coleta(const std::string& entrada, Tela_Scripts& tela) override;

private:
    struct Corpo {
        std::size_t posicao;
        std::string texto;
    };
    // A body line whose number is greater than every one before it.
    struct Degrau {
        std::size_t posicao;
        long numero;
    };
    struct Fim_Leitura {
        std::size_t posicao;
        std::exception_ptr erro; // null at a clean end of the file
    };

    static constexpr std::size_t Sem_Linha = static_cast<std::size_t>(-1);

    void Indexa();
    Fim_Leitura Fim_Para(const std::string& chave) const;

    std::string pacote_;
    std::string chave_;
    bool indexado_ = false;
    std::unordered_map<std::string, std::vector<Corpo>> corpos_;
    // Of the lines that the stop rule looks at (neither header, title, empty nor "Todos"): the first,
    // its key, and the first whose key differs from that one.
    std::size_t primeira_regra_ = Sem_Linha;
    std::string chave_primeira_regra_;
    std::size_t primeira_diferente_ = Sem_Linha;
    std::vector<Degrau> degraus_;
    Fim_Leitura fim_leitura_{};
    Fim_Leitura primeira_nao_numerica_{};
};
