#pragma once
#include <string>

// Deletes every file (not folder) matching mask, whose last part may hold the wildcards * and ?.
// Failures are ignored; Processa_Mensagens runs once per file found. A plain path deletes that file.
void Apaga_Arquivos(const std::string& mascara);

// Wildcard match of a whole name: * any run of characters, ? any one character, case-sensitive.
bool Combina_Mascara(const std::string& mascara, const std::string& nome);

// True when a file (not a folder) exists at caminho.
bool Existe_Arquivo(const std::string& caminho);
