/*
 * Checks how QtDialogHost turns a Dialogo into a QMessageBox: its caption, text, icon, buttons and
 * the answer it returns. Mostra_E_Clica queues a zero-delay timer and then calls Mostra, which
 * blocks in the box's modal loop. The timer fires inside that loop, copies what the box shows into
 * a Visto and clicks the named button. The click closes the box, and Mostra returns the answer.
 */
#include "platform/qt/Dialogos_Qt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// What the timer saw on the open box: caption, text, icon and button captions in the box's order.
struct Visto {
    QString legenda, texto;
    QMessageBox::Icon icone{};
    QStringList botoes;
};

// Shows the dialog and, once it is up, records it and presses the button with the given text.
Visto Mostra_E_Clica(const Dialogo& dialogo, const QString& botao, bool& resposta)
{
    Visto visto;
    // A zero-delay single shot runs on the first pass of the event loop, which is the modal loop
    // of the box that Mostra opens below, so the box already exists. Capturing by reference is
    // valid because Mostra only returns after the lambda has run.
    QTimer::singleShot(0, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caixa, nullptr);
        visto = {caixa->windowTitle(), caixa->text(), caixa->icon(), {}};
        for (QAbstractButton* b : caixa->buttons())
            visto.botoes << b->text();
        // Every caption is recorded before any click, so the list is complete even when the click
        // closes the box.
        for (QAbstractButton* b : caixa->buttons())
            if (b->text() == botao)
                b->click();
    });
    QtDialogHost anfitriao;
    resposta = anfitriao.Mostra(dialogo);
    return visto;
}

TEST(Dialogos_Qt, LegendaIconeBotoesEQuebraDeLinha)
{
    bool resposta = true;
    // The "\r" in the text is shown as a line break. An error notice has only OK, and its answer
    // is false.
    Visto visto = Mostra_E_Clica({"Mensagem de Erro", "linha 1\rlinha 2", Icone_Dialogo::Erro, false}, "OK", resposta);
    EXPECT_EQ(visto.legenda, QStringLiteral("Mensagem de Erro"));
    EXPECT_EQ(visto.texto, QStringLiteral("linha 1\nlinha 2"));
    EXPECT_EQ(visto.icone, QMessageBox::Critical);
    EXPECT_EQ(visto.botoes, QStringList{"OK"});
    EXPECT_FALSE(resposta);

    // The last field set to true gives a question with "&Sim" and "&Não", and the answer follows
    // the button pressed: true for Sim, false for Não.
    visto = Mostra_E_Clica({"Mensagem de Confirmação", "?", Icone_Dialogo::Pergunta, true}, "&Sim", resposta);
    EXPECT_EQ(visto.icone, QMessageBox::Question);
    EXPECT_TRUE(visto.botoes.contains("&Sim") && visto.botoes.contains("&Não"));
    EXPECT_TRUE(resposta);
    Mostra_E_Clica({"Mensagem de Confirmação", "?", Icone_Dialogo::Pergunta, true}, "&Não", resposta);
    EXPECT_FALSE(resposta);

    visto = Mostra_E_Clica({"Campo em Branco", "x", Icone_Dialogo::Atencao, false}, "OK", resposta);
    EXPECT_EQ(visto.icone, QMessageBox::Warning);
    visto = Mostra_E_Clica({"Mensagem de Informação", "\xE9", Icone_Dialogo::Informacao, false}, "OK", resposta);
    EXPECT_EQ(visto.icone, QMessageBox::Information);
    EXPECT_EQ(visto.texto, QStringLiteral("é")); // not UTF-8: read as Windows-1252
}

} // namespace
