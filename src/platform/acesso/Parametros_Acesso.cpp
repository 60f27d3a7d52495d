/*
 * Reads and rewrites "Name=Value" lines by name, and lists the colon markers of a statement text,
 * comparing names without regard to ASCII case.
 */
#include "platform/acesso/Parametros_Acesso.h"

#include <algorithm>
#include <cctype>

bool Mesmo_Nome(std::string_view a, std::string_view b)
{
    // The four-iterator std::equal returns false when the lengths differ, so "PATH" and "PATH "
    // are different names.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view TStrings::Nome(std::string_view linha)
{
    // With no '=' the find gives npos, so the whole line is taken as the name.
    return linha.substr(0, linha.find('='));
}

std::string_view TStrings::Valor(std::string_view linha)
{
    const std::size_t igual = linha.find('=');
    // A line with no '=' has an empty value, the same as "Name=".
    return igual == std::string_view::npos ? std::string_view() : linha.substr(igual + 1);
}

std::string TStrings::Values(std::string_view nome) const
{
    for (const std::string& linha : linhas_)
        if (Mesmo_Nome(Nome(linha), nome))
            return std::string(Valor(linha));
    return {};
}

bool TStrings::Substitui(std::string_view nome, std::string_view valor)
{
    const auto linha = std::find_if(linhas_.begin(), linhas_.end(),
                                    [&](const std::string& l) { return Mesmo_Nome(Nome(l), nome); });
    if (linha == linhas_.end())
        return false;
    *linha = std::string(nome) + "=" + std::string(valor);
    return true;
}

namespace {

bool Letra_Nome(char c)
{
    // Bytes at or above 0x80 count as name characters, so a multi-byte UTF-8 name is read whole.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

} // namespace

std::vector<std::string> Marcadores_Parametros(std::string_view texto)
{
    std::vector<std::string> nomes;
    for (std::size_t k = 0; k < texto.size(); ++k) {
        const char c = texto[k];
        if (c == '\'' || c == '"') {
            // A doubled quote inside stays inside: it just closes and reopens.
            const std::size_t fim = texto.find(c, k + 1);
            k = fim == std::string_view::npos ? texto.size() : fim;
        } else if (c == ':' && k + 1 < texto.size() && texto[k + 1] == ':') {
            // Both colons are stepped over, so in "x::int" no marker named int is found.
            ++k;
        } else if (c == ':' && k + 1 < texto.size() && Letra_Nome(texto[k + 1])) {
            std::size_t fim = k + 1;
            while (fim < texto.size() && Letra_Nome(texto[fim]))
                ++fim;
            std::string nome(texto.substr(k + 1, fim - k - 1));
            // Duplicates are matched without regard to case: ":Id ... :ID" yields just "Id",
            // spelled as it first appears.
            if (std::none_of(nomes.begin(), nomes.end(), [&](const std::string& n) { return Mesmo_Nome(n, nome); }))
                nomes.push_back(std::move(nome));
            // The loop's ++k then lands on the first character after the name.
            k = fim - 1;
        }
    }
    return nomes;
}
