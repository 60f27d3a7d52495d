/*
 * Each package line is hex text, decoded and XORed with an RC4 keystream that starts afresh from
 * the key for every line. Decifrador_Linhas keeps one keystream prefix and lengthens it only when
 * a line is longer, so lines are not re-keyed each time. Leitor_Pacote reads a line and returns
 * its plain text.
 */
#include "scripts/Pacote.h"

#include "qvlbib7/Hex.h"
#include "qvlbib7/Rc4.h"
#include "qvlbib7/Textos.h"

Decifrador_Linhas::Decifrador_Linhas(std::string chave) : chave_(std::move(chave)) {}

Decifrador_Linhas::~Decifrador_Linhas()
{
    Limpa_Texto(chave_);
    Limpa_Texto(fluxo_);
}

void Decifrador_Linhas::Decifra(std::string_view hex, std::string& plain)
{
    Hex_Decodifica(hex, plain);
    // The stream grows to at least double its length: starting empty, a 40-byte line gives 40
    // bytes, and a later 50-byte line gives 80.
    if (plain.size() > fluxo_.size()) {
        // Enciphering zeros yields the bare keystream. Since Rc4_Texto restarts for each call,
        // every prefix of it is the stream a single line would get.
        std::string maior = Rc4_Texto(chave_, std::string(std::max(plain.size(), 2 * fluxo_.size()), '\0'));
        // The old stream is blanked before it is freed.
        Limpa_Texto(fluxo_);
        fluxo_.swap(maior);
    }
    for (std::size_t k = 0; k < plain.size(); ++k)
        plain[k] ^= fluxo_[k];
}

std::string Cifra_Linha(const std::string& chave, const std::string& plain)
{
    return Hex_Codifica(Rc4_Texto(chave, plain));
}

const std::string& Leitor_Pacote::Proxima()
{
    Le_Linha(arquivo_, hex_);
    decifrador_.Decifra(hex_, plain_);
    // Returns the reader's own buffer, which the next call overwrites.
    return plain_;
}

Tipo_Linha Classifica_Linha(std::string_view plain)
{
    if (plain.starts_with("@1"))
        return Tipo_Linha::Empresa;
    if (plain.starts_with("@2"))
        return Tipo_Linha::Versao;
    if (plain.starts_with("@3"))
        return Tipo_Linha::Data;
    if (plain.starts_with('#'))
        return Tipo_Linha::Titulo;
    return Tipo_Linha::Outra;
}

std::string Entrada_Titulo(std::string_view titulo)
{
    // Characters 2 to 11 hold the number, which loses its leading zeros and is padded to 10.
    // "#0000000042Foo" gives "42", eight blanks, then " - Foo".
    const std::string_view numero = titulo.substr(1, 10);
    const std::string_view texto = titulo.size() > 11 ? titulo.substr(11) : std::string_view();
    return Ajusta_Tamanho(Remove_Zeros(numero), 10) + " - " + std::string(texto);
}

std::string Chave_Entrada(std::string_view entrada)
{
    // The entry key is its first 10 characters trimmed, which matches the padded number
    // Entrada_Titulo writes.
    return std::string(Apara(entrada.substr(0, 10)));
}

std::string Chave_Linha(std::string_view plain)
{
    // Leading zeros go first, then blanks, so a line keyed "0000000042" matches the entry key
    // "42".
    return std::string(Apara(Remove_Zeros(plain.substr(0, 10))));
}
