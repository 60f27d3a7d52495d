/*
 * Runs the windowed program: starts the MySQL client, builds the application, checks the command
 * line, creates the data module with a callback that shows the connection setup dialog, then runs
 * and tears down the main window.
 */
#include "app/Principal_Runvex.h"

#include "app/Un_Dm_Runvex.h"
#include "backends/qmysql.h"
#include "config/Un_IniBanco.h"
#include "platform/qt/Aplicacao_Qt.h"
#include "scripts/Un_Runvex.h"

#include <memory>

namespace {

void Mostra_Configuracao()
{
    // Deleted and cleared after the modal run, so each call shows a newly built dialog.
    if (!Frm_IniBanco)
        Frm_IniBanco = new TFrm_IniBanco;
    Frm_IniBanco->exec();
    delete Frm_IniBanco;
    Frm_IniBanco = nullptr;
}

} // namespace

int Principal_Runvex(int argc, char** argv)
{
    Inicia_MySql();
    Aplicacao_Runvex aplicacao(argc, argv);
    const std::vector<std::string> argumentos(argv + 1, argv + argc);
    Confere_Parametros(argumentos);
    DataModuleCreate(Parametros_Inicio{Caminho_Executavel(), argumentos, Mostra_Configuracao});
    auto janela = std::make_unique<TFo_Runvex>();
    Fo_Runvex = janela.get();
    janela->exec(); // closing the window ends the process, so this returns only in unusual cases
    QApplication::exec();
    Fo_Runvex = nullptr;
    janela.reset();
    return 0;
}
