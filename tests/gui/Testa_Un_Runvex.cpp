#include "Anfitriao_Roteirizado.h"
#include "Backend_Sqlite.h"
#include "Pacote_Teste.h"
#include "app/Un_Dm_Runvex.h"
#include "scripts/Un_Runvex.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class Janela : public testing::Test {
protected:
    void SetUp() override
    {
        Reinicia_Dm_Runvex();
        Chave_Base = Monta_Chave_Base();
        Arquivo_Script = pasta / "ZiZedovid.sql";
        Arquivo_Conexao = pasta / "qvlbd.cfg";
        Grava_Texto(Arquivo_Conexao, "[Banco]\r\nBANCO=PARADOX\r\n[Config]\r\nDatabase=" + (pasta / "b.db") + "\r\n");
        sqlite3* banco = nullptr;
        sqlite3_open((pasta / "b.db").c_str(), &banco);
        sqlite3_close(banco);
        Instala_Sqlite_Teste();
        Conecta_Banco();
        // Script 1 spreads its statement over two lines. Script 2 inserts into a table that does
        // not exist, so one run yields one success and one failure.
        Grava_Pacote(Arquivo_Script, {"@1Quarvel", "@2 01.00.04", "@3 11/06/2024", "#0000000001Cria tabela",
                                      "#0000000002Insere", "Todos", "0000000001create table t", "0000000001(a int)",
                                      "0000000002insert into nada values (1)"});
    }
    void TearDown() override { Desconecta_Banco(); }

    // Sets the current row and then clicks at the item's centre on the viewport, so the list sees
    // both a selection and a real click.
    void Clica(QListWidget* lista, int linha)
    {
        lista->setCurrentRow(linha);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(lista->item(linha)).center());
    }
    std::vector<bool> Marcas(const TFo_Runvex& janela)
    {
        std::vector<bool> marcas;
        for (std::size_t k = 0; k < janela.Quantidade_Entradas(); ++k)
            marcas.push_back(janela.Marcada(k));
        return marcas;
    }

    Pasta_Temporaria pasta;
    ScriptedDialogHost dialogos;
    Finalizacao_Capturada finalizacao;
};

// The number is padded with blanks before " - " and the script's name.
const std::string Entrada_1 = "1          - Cria tabela";
const std::string Entrada_2 = "2          - Insere";

TEST_F(Janela, CriacaoListaOPacoteELegendas)
{
    TFo_Runvex janela;
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Quarvel Middleware - Execução de Scripts"));
    // The window starts maximized, and the version is added to the title only once it is shown.
    EXPECT_TRUE(janela.windowState() & Qt::WindowMaximized);
    ASSERT_EQ(janela.Quantidade_Entradas(), 3u);
    EXPECT_EQ(janela.Entrada(1), Entrada_1);
    EXPECT_EQ(janela.list_scripts->item(2)->text().toStdString(), Entrada_2);
    EXPECT_EQ(janela.La_Empresa->text(), QStringLiteral("Quarvel"));
    EXPECT_EQ(janela.La_Versao->text(), QStringLiteral(" 01.00.04"));
    EXPECT_EQ(Marcas(janela), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(janela.Tb_Executar->text(), QStringLiteral("&Executar"));
    EXPECT_EQ(janela.Tb_Executar->iconSize(), QSize(32, 32));
    EXPECT_EQ(janela.Img_ToolBar.size(), 3);
    EXPECT_EQ(janela.Principal->orientation(), Qt::Vertical);
    janela.show();
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Quarvel Middleware - Execução de Scripts - 01.00.04"));
    janela.hide();
}

TEST_F(Janela, RegraDosCliquesNaLista)
{
    TFo_Runvex janela;
    QListWidget* lista = janela.list_scripts;
    // "Todos" ticked: a click ticks every script again.
    lista->item(2)->setCheckState(Qt::Unchecked);
    Clica(lista, 1);
    EXPECT_EQ(Marcas(janela), (std::vector<bool>{true, true, true}));
    // "Todos" unticked and another entry selected: the operator's ticks stay.
    lista->item(0)->setCheckState(Qt::Unchecked);
    lista->item(2)->setCheckState(Qt::Unchecked);
    Clica(lista, 1);
    EXPECT_EQ(Marcas(janela), (std::vector<bool>{false, true, false}));
    // "Todos" unticked and selected: every script unticked.
    Clica(lista, 0);
    EXPECT_EQ(Marcas(janela), (std::vector<bool>{false, false, false}));
}

TEST_F(Janela, VisualizarMostraOBlocoTodosPrimeiro)
{
    TFo_Runvex janela;
    QTest::mouseClick(janela.Tb_Visualizar, Qt::LeftButton);
    EXPECT_EQ(janela.Me_Visualiza_Script->toPlainText().toStdString(),
              "Todos\n\n\n\n\n" + Entrada_1 + "\n\ncreate table t\n(a int)\n\n\n" + Entrada_2 +
                  "\n\ninsert into nada values (1)\n\n");
}

TEST_F(Janela, ExecutarNoBancoRealListaStatusResumoEApagaOPacote)
{
    TFo_Runvex janela;
    QTest::mouseClick(janela.Tb_Executar, Qt::LeftButton);
    // One status line per script. Only the successful line has an icon, and the failed one carries
    // the database's error text.
    ASSERT_EQ(janela.rx_list_status->count(), 2);
    EXPECT_EQ(janela.rx_list_status->item(0)->text().toStdString(), "Script : " + Entrada_1 + "... OK");
    EXPECT_FALSE(janela.rx_list_status->item(0)->icon().isNull());
    EXPECT_EQ(janela.rx_list_status->item(1)->text().toStdString(),
              "Script : " + Entrada_2 + "... Erro - no such table: nada");
    EXPECT_TRUE(janela.rx_list_status->item(1)->icon().isNull());
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    // The summary separates its lines with "\r". After the run the package file is gone.
    EXPECT_EQ(dialogos.mostrados[0].texto, "Arquivo de Scripts Executados!\rTotal     : 2\rOk        : 1\rFalharam  : 1");
    EXPECT_FALSE(std::filesystem::exists(Arquivo_Script));
    // The table exists now: the script ran against the database.
    EXPECT_TRUE(Executa_Sql("insert into t values (1)"));
    // A later view finds the package gone.
    QTest::mouseClick(janela.Tb_Visualizar, Qt::LeftButton);
    EXPECT_EQ(dialogos.mostrados.back().texto,
              "O scrtip já foi executado e o mesmo já foi apagado.\rImpossível de visualiza - lo!");
    // A later run reports the missing package through the general handler.
    QTest::mouseClick(janela.Tb_Executar, Qt::LeftButton);
    // With the package deleted, a second run ends in the general handler, whose caption is
    // "Runvex".
    EXPECT_EQ(dialogos.mostrados.back().legenda, "Runvex");
}

// Sees the close request that a command sends, and holds it back.
class Retem_Fechamento : public QObject {
public:
    // Counts each close event and returns true for it, which stops its delivery, so Sair can be
    // observed while the window stays open.
    bool eventFilter(QObject*, QEvent* evento) override
    {
        pedidos += evento->type() == QEvent::Close;
        return evento->type() == QEvent::Close;
    }
    int pedidos = 0;
};

// Makes the protected closeEvent callable from the test.
class Janela_Exposta : public TFo_Runvex {
public:
    using TFo_Runvex::closeEvent;
};

TEST_F(Janela, SairFechaEFecharDesconectaEEncerra)
{
    // The hook is assigned a lambda with no captures, so the counter is a static local that the
    // lambda can reach without capturing it.
    static int desconexoes = 0;
    Desconecta_Banco = [] { ++desconexoes; };
    Janela_Exposta janela;
    janela.show();
    Retem_Fechamento filtro;
    janela.installEventFilter(&filtro);
    QTest::mouseClick(janela.Tb_Sair, Qt::LeftButton);
    EXPECT_EQ(filtro.pedidos, 1);
    QCloseEvent fechamento;
    // A direct close disconnects exactly once and then ends the process.
    EXPECT_THROW(janela.closeEvent(&fechamento), Processo_Finalizado);
    EXPECT_EQ(desconexoes, 1);
    janela.removeEventFilter(&filtro);
    Instala_Sqlite_Teste();
}

TEST_F(Janela, SemPacoteAvisaDesconectaEEncerra)
{
    std::filesystem::remove(Arquivo_Script);
    // Without a package the constructor shows one error message and ends the process before the
    // window exists.
    EXPECT_THROW(TFo_Runvex janela, Processo_Finalizado);
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    EXPECT_EQ(dialogos.mostrados[0].legenda, "Mensagem de Erro");
}

} // namespace
