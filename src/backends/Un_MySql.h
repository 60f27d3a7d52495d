#pragma once
// Back-end of database kind MYSQL: a fresh connection before every statement.
#include <string>

struct st_mysql;
// The client handle of the current connection, replaced by every connect.
extern st_mysql* Handle_MySql;

bool Conecta_MySql();
bool Executa_MySql(const std::string& sql);
void Desconecta_MySql();

namespace Un_MySql {
void Instala_Driver();
}
