#pragma once
// RC4 stream cipher as published; the state is wiped by the caller through Rc4_Limpa.
#include <cstddef>
#include <string>

struct Estado_Rc4 {
    unsigned char permutacao[256];
};

void Rc4_Limpa(Estado_Rc4& estado);
// False, with the state untouched, when the key is shorter than 1 or longer than 256 bytes.
bool Rc4_Prepara(Estado_Rc4& estado, const unsigned char* chave, std::size_t tamanho);
// The counters start at 0 on every call; saida may be entrada.
void Rc4_Aplica(Estado_Rc4& estado, const unsigned char* entrada, unsigned char* saida, std::size_t n);
// Enciphers and deciphers alike: the keystream starts afresh from the key on every call.
std::string Rc4_Texto(const std::string& chave, const std::string& dados);
