#pragma once
// Paradox tables through the desktop-database engine.
#include "platform/bde/Motor_Bde.h"

#include <memory>
#include <string>

// Field of the data module, made by Seleciona_Paradox, in the engine's default session.
namespace Dm_Runvex {
extern std::unique_ptr<TDatabase> Banco_Paradox;
}

// Engine failures escape Conecta_Paradox: the general error report shows them.
bool Conecta_Paradox();
bool Executa_Paradox(const std::string& sql);
void Desconecta_Paradox();

namespace Un_Paradox {
void Instala_Driver();
}

// The Paradox step of Seleciona_Banco: the database object, then the driver slots.
void Seleciona_Paradox();
