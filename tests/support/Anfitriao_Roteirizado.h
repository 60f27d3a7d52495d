#pragma once
// Dialog host for tests: records every dialog shown and answers Yes/No questions from a queue
// (No when the queue is empty). Installs itself on construction and restores the previous host.
#include "qvlbib7/Mensagens.h"
#include "qvlbib7/Processo.h"

#include <deque>
#include <stdexcept>
#include <vector>

class ScriptedDialogHost : public DialogHost {
public:
    ScriptedDialogHost() : anterior_(Instala_Anfitriao(this)) {}
    ~ScriptedDialogHost() override { Instala_Anfitriao(anterior_); }
    ScriptedDialogHost(const ScriptedDialogHost&) = delete;
    ScriptedDialogHost& operator=(const ScriptedDialogHost&) = delete;

    bool Mostra(const Dialogo& dialogo) override
    {
        mostrados.push_back(dialogo);
        if (!dialogo.sim_nao || respostas.empty())
            return false;
        const bool sim = respostas.front();
        respostas.pop_front();
        return sim;
    }

    std::vector<Dialogo> mostrados;
    std::deque<bool> respostas;

private:
    DialogHost* anterior_;
};

// Thrown instead of ending the process while a Finalizacao_Capturada is alive.
struct Processo_Finalizado {};

// Replaces the halting routine by throwing Processo_Finalizado, and restores it afterwards.
class Finalizacao_Capturada {
public:
    Finalizacao_Capturada() : anterior_(Define_Finalizacao([] { throw Processo_Finalizado{}; })) {}
    ~Finalizacao_Capturada() { Define_Finalizacao(std::move(anterior_)); }
    Finalizacao_Capturada(const Finalizacao_Capturada&) = delete;
    Finalizacao_Capturada& operator=(const Finalizacao_Capturada&) = delete;

private:
    std::function<void()> anterior_;
};
