#pragma once
// The script package: every physical line is the hex text of one line enciphered under the base key.
#include "qvlbib7/Arquivo_Texto.h"

#include <string>
#include <string_view>

// Deciphers package lines under one key. Every line is enciphered with the keystream started
// afresh, so the keystream is computed once and kept (wiped on destruction).
class Decifrador_Linhas {
public:
    explicit Decifrador_Linhas(std::string chave);
    ~Decifrador_Linhas();
    Decifrador_Linhas(const Decifrador_Linhas&) = delete;
    Decifrador_Linhas& operator=(const Decifrador_Linhas&) = delete;

    // plain := Rc4_Texto(chave, Hex_Decodifica(hex)); raises EConvertError on a bad hex pair.
    void Decifra(std::string_view hex, std::string& plain);

private:
    std::string chave_;
    std::string fluxo_;
};

// The stored form of a plain line: Hex_Codifica(Rc4_Texto(chave, plain)).
std::string Cifra_Linha(const std::string& chave, const std::string& plain);

// Reads a package line by line, deciphered, reusing its buffers.
class Leitor_Pacote {
public:
    explicit Leitor_Pacote(const std::string& chave) : decifrador_(chave) {}
    bool Abre(const std::string& caminho) { return Abre_Texto(arquivo_, caminho); }
    bool Fim() { return Fim_Texto(arquivo_); }
    // The next plain line; valid until the next call.
    const std::string& Proxima();
    void Fecha() { Fecha_Texto(arquivo_); }

private:
    Arquivo_Texto arquivo_;
    Decifrador_Linhas decifrador_;
    std::string hex_;
    std::string plain_;
};

// What the listing makes of a plain line, tested in this order.
enum class Tipo_Linha { Empresa, Versao, Data, Titulo, Outra };
Tipo_Linha Classifica_Linha(std::string_view plain);

// The list entry of a title line: number without leading zeros padded to ten, " - ", title.
std::string Entrada_Titulo(std::string_view titulo);
// The first ten characters of an entry, trimmed.
std::string Chave_Entrada(std::string_view entrada);
// The first ten characters of a plain line without leading zeros, then trimmed.
std::string Chave_Linha(std::string_view plain);

inline constexpr std::string_view Entrada_Todos = "Todos";
