/*
 * Converts bytes to upper-case hex pairs and back. Decoding goes through a 256-entry table built
 * at compile time, in which every character that is not a hex digit maps to -1.
 */
#include "qvlbib7/Hex.h"

#include "qvlbib7/Erros.h"

#include <array>

namespace {

constexpr std::array<signed char, 256> valores = [] {
    std::array<signed char, 256> v{};
    v.fill(-1);
    for (int c = 0; c < 10; ++c)
        v['0' + c] = static_cast<signed char>(c);
    for (int c = 0; c < 6; ++c) {
        v['A' + c] = static_cast<signed char>(10 + c);
        v['a' + c] = static_cast<signed char>(10 + c);
    }
    return v;
}();

} // namespace

std::string Hex_Codifica(std::string_view bytes)
{
    static constexpr char digitos[] = "0123456789ABCDEF";
    std::string hex(bytes.size() * 2, '\0');
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const auto b = static_cast<unsigned char>(bytes[k]);
        // The high nibble comes first, so byte 0x3F gives "3F".
        hex[2 * k] = digitos[b >> 4];
        hex[2 * k + 1] = digitos[b & 0x0F];
    }
    return hex;
}

void Hex_Decodifica(std::string_view hex, std::string& bytes)
{
    // Integer division drops an odd trailing digit: "ABC" gives the single byte 0xAB.
    const std::size_t n = hex.size() / 2;
    bytes.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const int alto = valores[static_cast<unsigned char>(hex[2 * k])];
        const int baixo = valores[static_cast<unsigned char>(hex[2 * k + 1])];
        // A digit missing from the table is -1, which makes the OR negative, so one check covers
        // both digits of the pair.
        if ((alto | baixo) < 0)
            throw EConvertError(Texto_Inteiro_Invalido("$" + std::string(hex.substr(2 * k, 2))));
        bytes[k] = static_cast<char>(alto << 4 | baixo);
    }
}

std::string Hex_Decodifica(std::string_view hex)
{
    std::string bytes;
    Hex_Decodifica(hex, bytes);
    return bytes;
}
