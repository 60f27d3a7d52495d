#pragma once
// Pieces shared by the data-access stand-ins: "Name=Value" setting lists and the ":name" markers of
// statement texts.
#include <string>
#include <string_view>
#include <vector>

// Lines of "Name=Value" settings. A name is the text before the first "=", blanks included, and is
// found without regard to case.
class TStrings {
public:
    void Clear() { linhas_.clear(); }
    void Add(std::string linha) { linhas_.push_back(std::move(linha)); }
    const std::vector<std::string>& Linhas() const { return linhas_; }

    // The value of the first line with that name; empty when there is none.
    std::string Values(std::string_view nome) const;
    // Replaces the first line with that name by nome=valor; false when there is none.
    bool Substitui(std::string_view nome, std::string_view valor);

    static std::string_view Nome(std::string_view linha);
    static std::string_view Valor(std::string_view linha);

private:
    std::vector<std::string> linhas_;
};

bool Mesmo_Nome(std::string_view a, std::string_view b);

// Names of the parameter markers (a colon followed by a name) in order of first appearance, each once.
// Quoted texts and identifiers are skipped, and so is a doubled colon.
std::vector<std::string> Marcadores_Parametros(std::string_view texto);
