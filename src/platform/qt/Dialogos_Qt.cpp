/*
 * Shows a Dialogo as an application-modal Qt message box and reports whether the operator chose
 * Sim. Icone maps the dialog kind to the box icon, with Erro and any other value falling to
 * Critical.
 */
#include "platform/qt/Dialogos_Qt.h"

#include "platform/qt/Texto_Qt.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon Icone(Icone_Dialogo icone)
{
    switch (icone) {
    case Icone_Dialogo::Atencao:
        return QMessageBox::Warning;
    case Icone_Dialogo::Pergunta:
        return QMessageBox::Question;
    case Icone_Dialogo::Informacao:
        return QMessageBox::Information;
    case Icone_Dialogo::Erro:
        break;
    }
    return QMessageBox::Critical;
}

} // namespace

bool QtDialogHost::Mostra(const Dialogo& dialogo)
{
    QString texto = Para_Tela(dialogo.texto);
    // Each CR becomes a line break, so a CR LF pair shows as a blank line.
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox caixa(Icone(dialogo.icone), Para_Tela(dialogo.legenda), texto);
    caixa.setWindowModality(Qt::ApplicationModal);
    caixa.setTextFormat(Qt::PlainText);
    QPushButton* sim = nullptr;
    if (dialogo.sim_nao) {
        sim = caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        caixa.setDefaultButton(sim);
        caixa.setEscapeButton(caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole));
    } else {
        caixa.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    }
    caixa.exec();
    // Esc or closing the box picks Não; a box with only OK always gives false.
    return sim && caixa.clickedButton() == sim;
}
