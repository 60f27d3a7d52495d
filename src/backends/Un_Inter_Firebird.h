#pragma once
// Back-end of database kind INTERBASE: one attachment per run, one transaction per statement.
#include "backends/Banco_Firebird.h"

#include <memory>
#include <string>

extern std::unique_ptr<TBanco_Firebird> Banco_Firebird;
extern TQuery_Firebird* Query_Firebird;         // owned by Banco_Firebird
extern TTransacao_Firebird* Transacao_Firebird; // owned by Banco_Firebird

bool Conecta_Firebird();
bool Executa_Firebird(const std::string& sql);
void Desconecta_Firebird();

namespace Un_Inter_Firebird {
// Creates the connection object (binding the client library) and the objects it owns, then installs
// the driver.
void Seleciona();
void Instala_Driver();
} // namespace Un_Inter_Firebird
