#pragma once
// Program-wide values, the driver slots through which the rest of the program reaches the database,
// and the start-up work of the data module.
#include <functional>
#include <string>
#include <vector>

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

struct Parametros_Inicio {
    std::string executavel;              // path of the running executable
    std::vector<std::string> argumentos; // the command line after the program's name
    std::function<void()> configuracao;  // shows the configuration dialog; empty where there is none
};

// With fewer than two arguments the operator is asked whether to use the program's folder; No ends
// the process.
void Confere_Parametros(const std::vector<std::string>& argumentos);

// The data module's creation: resolves the two files, makes sure a connection file exists, reads the
// database kind, installs its back-end, builds the base key and connects once. Every fatal condition
// shows its message and ends the process.
void DataModuleCreate(const Parametros_Inicio& inicio);

// Creates the objects of the kind in Tipo_Banco and installs its back-end into the slots.
void Seleciona_Banco();

// What Seleciona_Banco runs for one kind: creates the kind's objects and calls its Instala_Driver.
// Returns the previous one; tests install a back-end of their own with it.
using Instalador_Banco = void (*)();
Instalador_Banco Define_Instalador(unsigned char tipo, Instalador_Banco instalador);

// Empties every value and slot, as at process start.
void Reinicia_Dm_Runvex();

// The path of the running executable.
std::string Caminho_Executavel();
