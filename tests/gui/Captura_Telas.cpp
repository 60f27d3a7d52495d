// Takes the screenshots of docs/ from the real windows: runs under a display (xvfb-run).
#include "Backend_Sqlite.h"
#include "Pacote_Teste.h"
#include "app/Un_Dm_Runvex.h"
#include "config/Un_IniBanco.h"
#include "platform/qt/Aplicacao_Qt.h"
#include "scripts/Un_Runvex.h"

#include <QTest>
#include <QToolButton>
#include <sqlite3.h>

namespace {

// Dialogs answered without showing them, so that the run finishes on its own.
class Sem_Dialogos : public DialogHost {
public:
    // Every dialog gets false as its answer, so questions read as "no" and notices close at once,
    // and the run never waits for a click.
    bool Mostra(const Dialogo&) override { return false; }
};

// Shows the window, then waits 300 ms in the event loop so it can lay out and paint before its
// pixels are grabbed; QPixmap::save picks the image format from the file's suffix.
void Captura(QWidget& janela, const std::string& arquivo)
{
    janela.show();
    QTest::qWait(300);
    janela.grab().save(QString::fromStdString(arquivo));
}

} // namespace

int main(int argc, char** argv)
{
    Aplicacao_Runvex aplicacao(argc, argv);
    // The first argument, when given, replaces the default folder "docs".
    const std::string destino = argc > 1 ? argv[1] : "docs";
    Sem_Dialogos dialogos;
    Instala_Anfitriao(&dialogos);
    Pasta_Temporaria pasta;
    sqlite3* banco = nullptr;
    // Opening and closing at once leaves an empty SQLite file at the path that the connection file
    // names.
    sqlite3_open((pasta / "b.db").c_str(), &banco);
    sqlite3_close(banco);
    Arquivo_Conexao = pasta / "qvlbd.cfg";
    Grava_Texto(Arquivo_Conexao, "[Banco]\r\nBANCO=PARADOX\r\n[Config]\r\nDatabase=" + (pasta / "b.db") + "\r\n");
    Arquivo_Script = pasta / "ZiZedovid.sql";
    Chave_Base = Monta_Chave_Base();
    // The "@" lines carry the header, the "#" lines name each script by its ten-digit number, and
    // each SQL line starts with its script's number, so the three lines numbered 1 form one
    // statement.
    Grava_Pacote(Arquivo_Script,
                 {"@1Quarvel Sistemas", "@2 01.00.04", "@3 11/06/2024", "#0000000001Cria a tabela de clientes",
                  "#0000000002Cria o índice por nome", "#0000000003Carga inicial", "#0000000004Ajusta a tabela antiga",
                  "0000000001create table clientes (", "0000000001  id integer primary key, /* chave */",
                  "0000000001  nome varchar(60))", "0000000002create index ix_nome on clientes (nome)",
                  "0000000003insert into clientes (nome) values ('Ana')", "0000000004alter table antiga add x int"});
    Instala_Sqlite_Teste();
    Conecta_Banco();
    {
        TFo_Runvex janela;
        // Clearing the state lets the 900x560 size apply, so the first two images get that size.
        janela.setWindowState(Qt::WindowNoState);
        janela.resize(900, 560);
        // Visualizar fills the text pane for the first image, and Executar runs the scripts and
        // fills the status list for the second.
        janela.Tb_VisualizarClick();
        Captura(janela, destino + "/runvex-lista.png");
        janela.Tb_ExecutarClick();
        Captura(janela, destino + "/runvex-execucao.png");
        janela.hide();
    }
    TFrm_IniBanco configuracao;
    Captura(configuracao, destino + "/configuracao.png");
    return 0;
}
