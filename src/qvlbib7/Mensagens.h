#pragma once
// The five message dialogs and the general error report, shown through one replaceable host.
#include <string>

enum class Icone_Dialogo { Atencao, Pergunta, Informacao, Erro };

struct Dialogo {
    std::string legenda;
    std::string texto; // a line break is a single CR
    Icone_Dialogo icone;
    bool sim_nao; // buttons Yes/No instead of OK
};

// Draws a dialog and waits for the operator; returns true only for Yes.
class DialogHost {
public:
    virtual ~DialogHost() = default;
    virtual bool Mostra(const Dialogo& dialogo) = 0;
};

// Installs the host that every dialog goes to and returns the previous one (not owned).
DialogHost* Instala_Anfitriao(DialogHost* anfitriao);

void Mensagem_Atencao(const std::string& texto);
void Mensagem_Campo_Branco(const std::string& campo);
bool Mensagem_Confirmacao(const std::string& texto);
void Mensagem_Informacao(const std::string& texto);
void Mensagem_Erro(const std::string& texto);

// An error that escaped a handler: captioned "Runvex", error icon, a period appended when the last
// character's code is above that of the period.
void Mostra_Erro_Geral(const std::string& mensagem);
