#pragma once
// The base key of the package line cipher and the password codec built on it.
#include <string>

// The number joined to the base key whenever a connection-file password is stored or read.
extern const int Numero_Chave_Senha;

// The 12-byte base key: the stored value enciphered under the digits of the fixed constant.
std::string Monta_Chave_Base();

// Hex text of the password enciphered under the base key + the six zero-filled digits of numero.
std::string Codifica_Senha(int numero, const std::string& senha);
// The inverse; a text that is not hex raises EConvertError.
std::string Decodifica_Senha(int numero, const std::string& hex);
