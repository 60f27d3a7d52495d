#pragma once
// The application object of the windowed program: title "Runvex", Qt dialogs, one pending window
// message handed on by Processa_Mensagens, and the general error report for whatever escapes a handler.
#include "platform/qt/Dialogos_Qt.h"

#include <QApplication>

#include <functional>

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
