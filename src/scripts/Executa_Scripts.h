#pragma once
// The commands of the main window, free of any window system: run, view, and the package check.
#include "scripts/Coleta_Scripts.h"
#include "scripts/Tela_Scripts.h"

#include <chrono>
#include <string>

// The text without its block comments. Quotes are not looked at, comments do not nest, and a "/*"
// that is never closed takes the rest of the text with it.
std::string remove_comentarios(std::string texto);

// Runs every ticked script after "Todos" through Executa_Sql, one status line each, waiting pausa
// before each script sent; then the summary, then the package is deleted. A conversion or
// input/output error stops the run where it occurs, without summary and without deletion.
enum class Destino_Pacote { Apaga, Mantem };
struct Contagem_Execucao {
    int ok = 0;
    int falhas = 0;
};
Contagem_Execucao Executa_Scripts(Tela_Scripts& tela, Coletor_Scripts& coletor, const std::string& pacote,
                     std::chrono::milliseconds pausa, Destino_Pacote destino = Destino_Pacote::Apaga);

std::string Texto_Resumo(std::size_t total, int ok, int falhas);

// Every ticked entry, "Todos" included, with every line of its key wherever it stands.
void Visualiza_Scripts(Tela_Scripts& tela, const std::string& pacote, const std::string& chave);

// Without the package there is nothing to do: the message, disconnect, end of the process.
void Confere_Pacote(const std::string& pacote);
