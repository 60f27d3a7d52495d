#pragma once
// The application object of the windowed program: title "Runvex", Qt dialogs, one pending window
// message handed on by Processa_Mensagens, and the general error report for whatever escapes a handler.
#include "platform/qt/Dialogos_Qt.h"

#include <QApplication>

#include <functional>

// Runs an event handler of ours; an error that escapes it gets the general error report right here,
// before it could unwind through the toolkit's frames, which release nothing on the way.
void Executa_Manipulador(const std::function<void()>& manipulador);

class Aplicacao_Runvex : public QApplication {
public:
    Aplicacao_Runvex(int& argc, char** argv);
    ~Aplicacao_Runvex() override;
    bool notify(QObject* destino, QEvent* evento) override;

private:
    QtDialogHost dialogos_;
    DialogHost* anfitriao_anterior_;
    std::function<void()> processa_anterior_;
};
