#pragma once
// Dialogs for the headless tools: caption and text on stderr, answers from a fixed choice or stdin.
#include "qvlbib7/Mensagens.h"

#include <cstdio>

enum class Resposta_Console { Pergunta, Sim, Nao };

class ConsoleDialogHost : public DialogHost {
public:
    explicit ConsoleDialogHost(Resposta_Console resposta, std::FILE* entrada = stdin, std::FILE* saida = stderr)
        : resposta_(resposta), entrada_(entrada), saida_(saida) {}
    bool Mostra(const Dialogo& dialogo) override;

private:
    Resposta_Console resposta_;
    std::FILE* entrada_;
    std::FILE* saida_;
};
