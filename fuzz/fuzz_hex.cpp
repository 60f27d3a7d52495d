// Hex_Decodifica on arbitrary text: either bytes that encode back to the text's even prefix, or the
// conversion error naming the first bad pair.
#include "qvlbib7/Erros.h"
#include "qvlbib7/Hex.h"

#include <cctype>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* dados, std::size_t tamanho)
{
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    try {
        const std::string bytes = Hex_Decodifica(texto);
        std::string esperado(texto.substr(0, tamanho / 2 * 2));
        for (char& c : esperado)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (Hex_Codifica(bytes) != esperado)
            std::abort();
    } catch (const EConvertError& e) {
        if (std::string_view(e.what()).substr(0, 2) != "'$")
            std::abort();
    }
    return 0;
}
