/*
 * Prints each dialog's caption and text to the output stream, turning CR line breaks into
 * newlines. A yes/no dialog is answered from the fixed choice, or, for Pergunta, from one line
 * read from the input.
 */
#include "qvlbib7/Console_Dialogos.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// Reads to a newline or the end of input, lower-cased and without trailing blanks. Only "s" or
// "sim" count as yes, so an empty line or end of input means No.
bool Le_Sim(std::FILE* entrada)
{
    std::string linha;
    for (int c; (c = std::fgetc(entrada)) != EOF && c != '\n';)
        linha += static_cast<char>(std::tolower(c));
    while (!linha.empty() && std::isspace(static_cast<unsigned char>(linha.back())))
        linha.pop_back();
    return linha == "s" || linha == "sim";
}

} // namespace

bool ConsoleDialogHost::Mostra(const Dialogo& dialogo)
{
    std::string texto = dialogo.texto;
    std::replace(texto.begin(), texto.end(), '\r', '\n');
    std::fprintf(saida_, "[%s] %s\n", dialogo.legenda.c_str(), texto.c_str());
    if (!dialogo.sim_nao)
        return false;
    bool sim = resposta_ == Resposta_Console::Sim;
    if (resposta_ == Resposta_Console::Pergunta) {
        std::fputs("(s/n) ", saida_);
        std::fflush(saida_);
        sim = Le_Sim(entrada_);
    }
    std::fprintf(saida_, "%s\n", sim ? "Sim" : "Não");
    return sim;
}
