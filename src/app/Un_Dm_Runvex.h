#pragma once
// Program-wide values and the driver slots through which the rest of the program reaches the database.
#include <string>

// Database kind codes, in the order of the BANCO values.
enum : unsigned char { Banco_Oracle = 0, Banco_SqlServer = 1, Banco_Interbase = 2, Banco_Paradox = 3, Banco_MySql = 4, Banco_Db2 = 5 };

extern std::string Pasta_Programa;  // folder of the executable, ending in the separator
extern std::string Arquivo_Conexao; // connection file
extern std::string Arquivo_Script;  // script package
extern unsigned char Tipo_Banco;
extern std::string Chave_Base; // base key of the package line cipher
extern std::string Erro_Sql;   // last error of Executa_Sql

// Filled once by the chosen back-end's Instala_Driver; empty until then.
using Rotina_Conecta = bool (*)();
using Rotina_Executa = bool (*)(const std::string& sql);
using Rotina_Desconecta = void (*)();
extern Rotina_Conecta Conecta_Banco;
extern Rotina_Executa Executa_Sql;
extern Rotina_Desconecta Desconecta_Banco;
