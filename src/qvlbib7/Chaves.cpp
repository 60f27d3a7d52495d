#include "qvlbib7/Chaves.h"

#include "qvlbib7/Hex.h"
#include "qvlbib7/Rc4.h"
#include "qvlbib7/Textos.h"

// Packages and connection files are readable only by builds that share these three values.
namespace {
constexpr unsigned char valor_base[12] = {0x51, 0x56, 0x4C, 0x37, 0xA3, 0x1E, 0x5C, 0x90, 0x2B, 0xE4, 0x68, 0x0D};
constexpr long constante_base = 473829165;
} // namespace
const int Numero_Chave_Senha = 1729;

std::string Monta_Chave_Base()
{
    return Rc4_Texto(std::to_string(constante_base),
                     std::string(reinterpret_cast<const char*>(valor_base), sizeof valor_base));
}

namespace {

// Runs f with the password key and blanks the private base key afterwards, also on failure.
template <typename F>
std::string Com_Chave_Senha(int numero, F f)
{
    std::string chave = Monta_Chave_Base();
    struct Limpeza {
        std::string& texto;
        ~Limpeza() { Limpa_Texto(texto); }
    } limpeza{chave};
    std::string chave_senha = chave + Zeros_Esquerda(std::to_string(numero), 6);
    Limpeza limpeza_senha{chave_senha};
    return f(chave_senha);
}

} // namespace

std::string Codifica_Senha(int numero, const std::string& senha)
{
    return Com_Chave_Senha(numero, [&](const std::string& chave) { return Hex_Codifica(Rc4_Texto(chave, senha)); });
}

std::string Decodifica_Senha(int numero, const std::string& hex)
{
    return Com_Chave_Senha(numero, [&](const std::string& chave) { return Rc4_Texto(chave, Hex_Decodifica(hex)); });
}
