/*
 * Keeps two replaceable routines in file-level std::function slots. An empty slot means the
 * default: a plain exit with code 0 for ending, and nothing for message handling.
 */
#include "qvlbib7/Processo.h"

#include <cstdlib>
#include <utility>

namespace {
std::function<void()> finalizacao;
std::function<void()> processa_mensagens;
} // namespace

void Finaliza_Processo()
{
    if (finalizacao)
        finalizacao();
    // Reached whenever the installed routine returns, so the process still ends with code 0.
    std::exit(0);
}

std::function<void()> Define_Finalizacao(std::function<void()> rotina)
{
    return std::exchange(finalizacao, std::move(rotina));
}

void Processa_Mensagens()
{
    if (processa_mensagens)
        processa_mensagens();
}

std::function<void()> Define_Processa_Mensagens(std::function<void()> rotina)
{
    return std::exchange(processa_mensagens, std::move(rotina));
}
