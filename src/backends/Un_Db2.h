#pragma once
// DB2 through the driver library over the vendor's call-level interface.
#include "platform/dbexpress/SQLConnection.h"

#include <memory>
#include <string>

// Fields of the data module: made by Seleciona_Db2, released by Desconecta_Db2.
namespace Dm_Runvex {
extern std::unique_ptr<TSQLConnection> Conexao_Db2;
extern TSimpleDataSet* DataSet_Db2; // owned by Conexao_Db2
} // namespace Dm_Runvex

// The driver library loaded at connect and the vendor library it talks to.
inline constexpr const char* Biblioteca_Driver_Db2 = "libdbxoodbc.so";
inline constexpr const char* Biblioteca_Cliente_Db2 = "libdb2.so";

bool Conecta_Db2();
bool Executa_Db2(const std::string& sql);
void Desconecta_Db2();

namespace Un_Db2 {
void Instala_Driver();
}

// The DB2 step of Seleciona_Banco: the connection and its data set, then the driver slots.
void Seleciona_Db2();
