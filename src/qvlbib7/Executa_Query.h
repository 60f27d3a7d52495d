#pragma once
// Runs one statement that returns no rows through a desktop-engine query. Catches nothing.
#include "platform/bde/Motor_Bde.h"

#include <string>

void Executa_Query(TQuery& query, const std::string& sql);
