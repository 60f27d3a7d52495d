/*
 * Converts connection-file passwords between plain text and stored text. Encoding applies the
 * password codec under Numero_Chave_Senha and then hex; decoding undoes both steps in reverse
 * order.
 */
#include "config/Senha_Conexao.h"

#include "platform/profile/Profile.h"
#include "qvlbib7/Chaves.h"
#include "qvlbib7/Hex.h"

std::string Codifica_Senha_Conexao(const std::string& senha)
{
    return Hex_Codifica(Codifica_Senha(Numero_Chave_Senha, senha));
}

std::string Decodifica_Senha_Conexao(const std::string& valor)
{
    return Decodifica_Senha(Numero_Chave_Senha, Hex_Decodifica(valor));
}

std::string Le_Senha_Conexao(const std::string& caminho)
{
    return Decodifica_Senha_Conexao(ReadProfileString(caminho, "Config", "Senha"));
}
