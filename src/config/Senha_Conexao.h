#pragma once
// The stored form of a connection-file password: the password codec's hex text, hex-encoded again.
#include <string>

std::string Codifica_Senha_Conexao(const std::string& senha);
// Raises EConvertError when the stored value is not hex text.
std::string Decodifica_Senha_Conexao(const std::string& valor);

// The password of section Config of the connection file at caminho.
std::string Le_Senha_Conexao(const std::string& caminho);
