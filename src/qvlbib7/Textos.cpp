/*
 * String helpers for fixed widths, leading zeros, character removal, trimming of codes 32 and
 * below, and blanking a secret in place.
 */
#include "qvlbib7/Textos.h"

#include <algorithm>

std::string Inclui_Barra(const std::string& caminho)
{
    if (!caminho.empty() && caminho.back() == Barra)
        return caminho;
    return caminho + Barra;
}

std::string Ajusta_Tamanho(const std::string& texto, std::size_t n)
{
    // Cuts or pads with blanks on the right to exactly n: ("ab", 4) gives "ab  ", and ("abcdef",
    // 4) gives "abcd".
    if (texto.size() > n)
        return texto.substr(0, n);
    return texto + std::string(n - texto.size(), ' ');
}

std::string Zeros_Esquerda(const std::string& texto, std::size_t n)
{
    // A text of n or more characters is cut at the right and never padded: ("12345", 3) gives
    // "123".
    if (texto.size() >= n)
        return texto.substr(0, n);
    std::string resultado = std::string(n - texto.size(), ' ') + texto;
    // The replace runs over the whole result, so blanks inside the text become zeros too: ("1 2",
    // 4) gives "0102".
    std::replace(resultado.begin(), resultado.end(), ' ', '0');
    return resultado;
}

std::string Remove_Zeros(std::string_view texto)
{
    // An empty text or one made only of zeros gives an empty string, not "0".
    const auto primeiro = texto.find_first_not_of('0');
    return primeiro == std::string_view::npos ? std::string() : std::string(texto.substr(primeiro));
}

std::string Remove_Caracteres(const std::string& texto, const Conjunto_Caracteres& conjunto)
{
    std::string resultado;
    resultado.reserve(texto.size());
    for (const char c : texto)
        if (!conjunto.test(static_cast<unsigned char>(c)))
            resultado += c;
    return resultado;
}

std::string Filtra_Erro(const std::string& texto)
{
    static const Conjunto_Caracteres proibidos = [] {
        Conjunto_Caracteres c;
        // The characters dropped from error texts are NUL, both quote marks and the backslash.
        for (const char x : {'\0', '"', '\'', '\\'})
            c.set(static_cast<unsigned char>(x));
        return c;
    }();
    return Remove_Caracteres(texto, proibidos);
}

void Limpa_Texto(std::string& texto)
{
    // Volatile so that the blanking of a secret about to be freed is not optimised away.
    volatile char* p = texto.data();
    for (std::size_t i = 0; i < texto.size(); ++i)
        p[i] = ' ';
}

std::string_view Apara(std::string_view texto)
{
    auto branco = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!texto.empty() && branco(texto.front()))
        texto.remove_prefix(1);
    while (!texto.empty() && branco(texto.back()))
        texto.remove_suffix(1);
    return texto;
}
