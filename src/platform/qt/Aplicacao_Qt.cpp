#include "platform/qt/Aplicacao_Qt.h"

#include "qvlbib7/Processo.h"

#include <exception>

void Executa_Manipulador(const std::function<void()>& manipulador)
{
    try {
        manipulador();
    } catch (const std::exception& erro) {
        // The rest of that handler is skipped; the program goes on with the next event.
        Mostra_Erro_Geral(erro.what());
    }
}

Aplicacao_Runvex::Aplicacao_Runvex(int& argc, char** argv)
    : QApplication(argc, argv), anfitriao_anterior_(Instala_Anfitriao(&dialogos_)),
      processa_anterior_(Define_Processa_Mensagens([] { QCoreApplication::processEvents(); }))
{
    setApplicationName(QStringLiteral("Runvex"));
}

Aplicacao_Runvex::~Aplicacao_Runvex()
{
    Define_Processa_Mensagens(std::move(processa_anterior_));
    Instala_Anfitriao(anfitriao_anterior_);
}

bool Aplicacao_Runvex::notify(QObject* destino, QEvent* evento)
{
    try {
        return QApplication::notify(destino, evento);
    } catch (const std::exception& erro) {
        Mostra_Erro_Geral(erro.what()); // a handler not run through Executa_Manipulador
        return false;
    }
}
