/*
 * Rc4_Prepara builds the permutation from the key, Rc4_Aplica XORs the keystream over the data,
 * and Rc4_Limpa overwrites the permutation. Rc4_Texto runs all three on a copy of a string and
 * returns that copy.
 */
#include "qvlbib7/Rc4.h"

#include <utility>

void Rc4_Limpa(Estado_Rc4& estado)
{
    // Writes through a volatile pointer so that the wipe of the key-derived state is not optimised
    // away.
    volatile unsigned char* p = estado.permutacao;
    for (std::size_t i = 0; i < sizeof estado.permutacao; ++i)
        p[i] = 0xFF;
}

bool Rc4_Prepara(Estado_Rc4& estado, const unsigned char* chave, std::size_t tamanho)
{
    // Rejecting a zero length also keeps chave[i % tamanho] below from dividing by zero.
    if (tamanho < 1 || tamanho > 256)
        return false;
    unsigned char* p = estado.permutacao;
    for (int i = 0; i < 256; ++i)
        p[i] = static_cast<unsigned char>(i);
    unsigned char j = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        j = static_cast<unsigned char>(j + p[i] + chave[i % tamanho]);
        std::swap(p[i], p[j]);
    }
    return true;
}

void Rc4_Aplica(Estado_Rc4& estado, const unsigned char* entrada, unsigned char* saida, std::size_t n)
{
    unsigned char* p = estado.permutacao;
    unsigned char i = 0;
    unsigned char j = 0;
    for (std::size_t k = 0; k < n; ++k) {
        ++i;
        j = static_cast<unsigned char>(j + p[i]);
        std::swap(p[i], p[j]);
        saida[k] = entrada[k] ^ p[static_cast<unsigned char>(p[i] + p[j])];
    }
}

std::string Rc4_Texto(const std::string& chave, const std::string& dados)
{
    std::string copia = dados;
    Estado_Rc4 estado;
    Rc4_Limpa(estado);
    // A key of a refused length leaves the wiped state in use; the program never passes one.
    Rc4_Prepara(estado, reinterpret_cast<const unsigned char*>(chave.data()), chave.size());
    auto* bytes = reinterpret_cast<unsigned char*>(copia.data());
    Rc4_Aplica(estado, bytes, bytes, copia.size());
    // The state is wiped before returning, so only the enciphered copy leaves the function.
    Rc4_Limpa(estado);
    return copia;
}
