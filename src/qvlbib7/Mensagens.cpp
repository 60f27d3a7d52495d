/*
 * Sends every message dialog through one process-wide host pointer. When no host is installed, the
 * first dialog installs a console host that asks on stdin. Each public function only fixes the
 * caption, the icon and whether Yes/No buttons are shown.
 */
#include "qvlbib7/Mensagens.h"

#include "qvlbib7/Console_Dialogos.h"

namespace {

DialogHost* anfitriao_atual = nullptr;

bool Mostra(std::string legenda, std::string texto, Icone_Dialogo icone, bool sim_nao = false)
{
    // The console host is created once and reused, so after Instala_Anfitriao(nullptr) the next
    // dialog goes back to it.
    if (!anfitriao_atual) {
        static ConsoleDialogHost console(Resposta_Console::Pergunta);
        anfitriao_atual = &console;
    }
    return anfitriao_atual->Mostra(Dialogo{std::move(legenda), std::move(texto), icone, sim_nao});
}

} // namespace

DialogHost* Instala_Anfitriao(DialogHost* anfitriao)
{
    DialogHost* anterior = anfitriao_atual;
    anfitriao_atual = anfitriao;
    return anterior;
}

void Mensagem_Atencao(const std::string& texto)
{
    Mostra("Mensagem de Atenção", texto, Icone_Dialogo::Atencao);
}

void Mensagem_Campo_Branco(const std::string& campo)
{
    Mostra("Campo em Branco", "O campo <" + campo + "> não foi preenchido!", Icone_Dialogo::Atencao);
}

bool Mensagem_Confirmacao(const std::string& texto)
{
    return Mostra("Mensagem de Confirmação", texto, Icone_Dialogo::Pergunta, true);
}

void Mensagem_Informacao(const std::string& texto)
{
    Mostra("Mensagem de Informação", texto, Icone_Dialogo::Informacao);
}

void Mensagem_Erro(const std::string& texto)
{
    Mostra("Mensagem de Erro", texto, Icone_Dialogo::Erro);
}

void Mostra_Erro_Geral(const std::string& mensagem)
{
    std::string texto = mensagem;
    // The comparison is on character codes. A text ending in a letter or digit gets a period; one
    // ending in '.', ',', '!' or a blank does not. For example, "Falha" becomes "Falha.".
    if (!texto.empty() && static_cast<unsigned char>(texto.back()) > '.')
        texto += '.';
    Mostra("Runvex", texto, Icone_Dialogo::Erro);
}
