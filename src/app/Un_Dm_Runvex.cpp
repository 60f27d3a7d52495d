#include "app/Un_Dm_Runvex.h"

std::string Pasta_Programa;
std::string Arquivo_Conexao;
std::string Arquivo_Script;
unsigned char Tipo_Banco = 0;
std::string Chave_Base;
std::string Erro_Sql;

Rotina_Conecta Conecta_Banco = nullptr;
Rotina_Executa Executa_Sql = nullptr;
Rotina_Desconecta Desconecta_Banco = nullptr;
