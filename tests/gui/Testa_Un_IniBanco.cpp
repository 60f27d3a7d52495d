/*
 * Drives TFrm_IniBanco, the database connection setup dialog, as an operator would. Each test
 * picks a tab, types into its fields through Digita and presses Prosseguir or Sair. It then checks
 * the messages recorded by the ScriptedDialogHost and the connection file that was written. Before
 * the dialog is shown, SetUp points Arquivo_Conexao into the temporary folder, so every file lands
 * there. The tests show that a question with no queued answer is taken as "no".
 */
#include "Anfitriao_Roteirizado.h"
#include "Pacote_Teste.h"
#include "app/Un_Dm_Runvex.h"
#include "config/Paginas_Banco.h"
#include "config/Senha_Conexao.h"
#include "config/Un_IniBanco.h"
#include "platform/profile/Profile.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The members are built in declaration order: the folder and the dialog host come before dialogo
// and are destroyed after it.
class Dialogo_Banco : public testing::Test {
protected:
    void SetUp() override
    {
        Reinicia_Dm_Runvex();
        Arquivo_Conexao = pasta / "qvlbd.cfg";
        dialogo.show();
    }
    // Shows the tab first, then clears the field and types key by key. The field's own input rules
    // therefore apply, such as the upper-casing of "orcl" to "ORCL" seen in the Sair test.
    void Digita(std::size_t pagina, std::size_t campo, const QString& texto)
    {
        dialogo.PGC_Banco->setCurrentIndex(static_cast<int>(pagina));
        QLineEdit* editor = dialogo.Campo(pagina, campo);
        editor->clear();
        QTest::keyClicks(editor, texto);
    }
    // Reads a key from the [Config] section of the written connection file.
    std::string Valor(const char* chave) { return ReadProfileString(Arquivo_Conexao, "Config", chave); }

    Pasta_Temporaria pasta;
    ScriptedDialogHost dialogos;
    TFrm_IniBanco dialogo;
};

// Index 2 of the six tabs is Firebird, which opens selected. Its field 5 starts disabled until the
// charset box is ticked.
TEST_F(Dialogo_Banco, AbreNaAbaFirebirdComAsSeisAbas)
{
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("CONFIGURAÇÃO INICIAL DE ACESSO AO BANCO DE DADOS"));
    ASSERT_EQ(dialogo.PGC_Banco->count(), 6);
    const char* abas[] = {"ORACLE", "SQL SERVER", "FIREBIRD/INTERBASE", "MY SQL", "DB2", "PARADOX"};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(dialogo.PGC_Banco->tabText(k).toStdString(), abas[k]);
    EXPECT_EQ(dialogo.PGC_Banco->currentIndex(), 2);
    EXPECT_FALSE(dialogo.Campo(Pagina_Firebird, 5)->isEnabled());
    EXPECT_EQ(dialogo.Campo(Pagina_Oracle, 1)->maxLength(), 10);
    EXPECT_EQ(dialogo.Campo(Pagina_Oracle, 2)->echoMode(), QLineEdit::Password);
}

// On an empty Oracle tab only the first blank field is reported, the focus moves to it, and
// nothing is written.
TEST_F(Dialogo_Banco, CampoEmBrancoNaOrdemDaAba)
{
    dialogo.PGC_Banco->setCurrentIndex(Pagina_Oracle);
    QTest::mouseClick(dialogo.Bt_Prosseguir, Qt::LeftButton);
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    EXPECT_EQ(dialogos.mostrados[0].legenda, "Campo em Branco");
    EXPECT_EQ(dialogos.mostrados[0].texto, "O campo <Oracle Database> não foi preenchido!");
    EXPECT_EQ(dialogo.focusWidget(), dialogo.Campo(Pagina_Oracle, 0));
    EXPECT_FALSE(std::filesystem::exists(Arquivo_Conexao));
}

TEST_F(Dialogo_Banco, SenhasDiferentesLimpamAConfirmacao)
{
    Digita(Pagina_Db2, 0, "base");
    Digita(Pagina_Db2, 1, "ana");
    // The confirmation differs only in case, and that is enough to reject it, so password fields
    // keep their case.
    Digita(Pagina_Db2, 2, "Um");
    Digita(Pagina_Db2, 3, "um");
    QTest::mouseClick(dialogo.Bt_Prosseguir, Qt::LeftButton);
    EXPECT_EQ(dialogos.mostrados.back().texto, "Senha de confirmação não e igual, redigite a senha!");
    EXPECT_TRUE(dialogo.Campo(Pagina_Db2, 3)->text().isEmpty());
    EXPECT_EQ(dialogo.focusWidget(), dialogo.Campo(Pagina_Db2, 3));
}

TEST_F(Dialogo_Banco, SenhaVaziaPerguntaENaoParaSemGravar)
{
    Digita(Pagina_Oracle, 0, "orcl");
    Digita(Pagina_Oracle, 1, "scott");
    QTest::keyClick(dialogo.Campo(Pagina_Oracle, 1), Qt::Key_Return); // Enter presses Prosseguir
    EXPECT_EQ(dialogos.mostrados.back().texto, "A senha de conexão no banco esta em branco, deseja continuar?");
    EXPECT_FALSE(std::filesystem::exists(Arquivo_Conexao));
    // The queued "yes" lets the same press write the file. Database and Usuario are stored in
    // upper case, and Senha is stored empty.
    dialogos.respostas = {true};
    QTest::mouseClick(dialogo.Bt_Prosseguir, Qt::LeftButton);
    EXPECT_EQ(Le_Texto(Arquivo_Conexao),
              "[Banco]\r\nBANCO=ORACLE\r\n[Config]\r\nDatabase=ORCL\r\nUsuario=SCOTT\r\nSenha=\r\n");
    EXPECT_EQ(dialogos.mostrados.back().texto, "O Banco Foi Configurado.");
}

TEST_F(Dialogo_Banco, FirebirdComCharsetExigeCollateEGravaEntreAspas)
{
    Digita(Pagina_Firebird, 0, "srv");
    Digita(Pagina_Firebird, 1, "/dados/base.fdb");
    Digita(Pagina_Firebird, 2, "sysdba");
    // The confirmation lacks the trailing blank and is still accepted, yet the stored password
    // keeps the blank.
    Digita(Pagina_Firebird, 3, "chave ");
    Digita(Pagina_Firebird, 4, "chave");
    dialogo.ChBox_Charset_Firebird->setChecked(true);
    // Ticking the charset box moves the focus to the charset field. Once a charset is given,
    // Collate becomes required.
    EXPECT_EQ(dialogo.focusWidget(), dialogo.Campo(Pagina_Firebird, 5));
    Digita(Pagina_Firebird, 5, "win1252");
    QTest::mouseClick(dialogo.Bt_Prosseguir, Qt::LeftButton);
    EXPECT_EQ(dialogos.mostrados.back().texto, "O campo <Firebird Collate> não foi preenchido!");
    EXPECT_EQ(dialogo.focusWidget(), dialogo.Campo(Pagina_Firebird, 6));
    Digita(Pagina_Firebird, 6, "pxw_intl");
    QTest::mouseClick(dialogo.Bt_Prosseguir, Qt::LeftButton);
    EXPECT_EQ(Valor("Server"), "SRV");
    EXPECT_EQ(Valor("Database"), "/DADOS/BASE.FDB"); // stored in double quotes
    EXPECT_NE(Le_Texto(Arquivo_Conexao).find("Database=\"/DADOS/BASE.FDB\"\r\n"), std::string::npos);
    // On this tab the user name stays in lower case, while the server, base, charset and collate
    // are upper-cased.
    EXPECT_EQ(Valor("Usuario"), "sysdba");
    EXPECT_EQ(Decodifica_Senha_Conexao(Valor("Senha")), "chave "); // the stored password keeps its blank
    EXPECT_EQ(Valor("Charset"), "WIN1252");
    EXPECT_EQ(Valor("Collate"), "PXW_INTL");
}

TEST_F(Dialogo_Banco, DesmarcarLimpaCharsetECollate)
{
    dialogo.ChBox_Charset_Firebird->setChecked(true);
    Digita(Pagina_Firebird, 5, "utf8");
    // Unticking clears the charset and disables the collate field again.
    dialogo.ChBox_Charset_Firebird->setChecked(false);
    EXPECT_TRUE(dialogo.Campo(Pagina_Firebird, 5)->text().isEmpty());
    EXPECT_FALSE(dialogo.Campo(Pagina_Firebird, 6)->isEnabled());
}

// Each case lists the texts typed into fields 0, 1, 2… of one tab and the expected start of the
// file after "[Banco]\r\n". The case is per tab: SQL Server upper-cases the server and base, MySQL
// keeps them as typed, and the port "abc" is not checked as a number.
TEST_F(Dialogo_Banco, CadaAbaGravaSuasChavesNaOrdem)
{
    const struct {
        std::size_t pagina;
        std::vector<QString> textos;
        std::string arquivo;
    } casos[] = {
        {Pagina_SqlServer, {"srv", "base", "sa", "s", "s"},
         "BANCO=SQLSERVER\r\n[Config]\r\nServer=SRV\r\nDatabase=BASE\r\nUsuario=sa\r\nSenha="},
        {Pagina_MySql, {"host", "abc", "loja", "root", "s", "s"},
         "BANCO=MYSQL\r\n[Config]\r\nServer=host\r\nPort=abc\r\nDatabase=loja\r\nUsuario=root\r\nSenha="},
        {Pagina_Db2, {"sample", "db2inst", "s", "s"}, "BANCO=DB2\r\n[Config]\r\nDatabase=SAMPLE\r\nUsuario=DB2INST\r\nSenha="},
    };
    for (const auto& caso : casos) {
        // Deleting the file first means each case sees only what its own tab wrote.
        std::filesystem::remove(Arquivo_Conexao);
        for (std::size_t k = 0; k < caso.textos.size(); ++k)
            Digita(caso.pagina, k, caso.textos[k]);
        QTest::mouseClick(dialogo.Bt_Prosseguir, Qt::LeftButton);
        const std::string texto = Le_Texto(Arquivo_Conexao);
        // 9 is the length of "[Banco]\r\n". The comparison stops where the encoded password
        // begins, and the password's one character "s" is stored as four characters and decodes
        // back.
        EXPECT_EQ(texto.substr(0, 9 + caso.arquivo.size()), "[Banco]\r\n" + caso.arquivo) << caso.pagina;
        EXPECT_EQ(Decodifica_Senha_Conexao(Valor("Senha")), "s");
        EXPECT_EQ(Valor("Senha").size(), 4u);
    }
}

TEST_F(Dialogo_Banco, ParadoxGravaARaizECriaAsPastas)
{
    Digita(Pagina_Paradox, 0, QString::fromStdString(pasta / "sis"));
    QTest::mouseClick(dialogo.Bt_Prosseguir, Qt::LeftButton);
    // The typed root gains a trailing slash. PrivateDir and PATH add TMPBD/ and dados/ to it, and
    // both folders are created on disk.
    const std::string raiz = pasta / "sis/";
    EXPECT_EQ(Le_Texto(Arquivo_Conexao), "[Banco]\r\nBANCO=PARADOX\r\n[Config]\r\nNetFileDir=" + raiz +
                                             "\r\nPrivateDir=" + raiz + "TMPBD/\r\nPATH=" + raiz +
                                             "dados/\r\nNET DIR=" + raiz + "\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(raiz + "dados"));
    EXPECT_TRUE(std::filesystem::is_directory(raiz + "TMPBD"));
}

TEST_F(Dialogo_Banco, SairPerguntaENaoMantemODialogo)
{
    Digita(Pagina_Oracle, 0, "orcl");
    // Without a queued answer the exit question counts as "no": the dialog stays open and keeps
    // the typed text. The second press, answered yes, hides it without writing a file.
    QTest::mouseClick(dialogo.Bt_Sair, Qt::LeftButton);
    EXPECT_EQ(dialogos.mostrados.back().texto, "Deseja sair do Modulo de Configuração?");
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_EQ(dialogo.Campo(Pagina_Oracle, 0)->text(), QStringLiteral("ORCL"));
    dialogos.respostas = {true};
    QTest::mouseClick(dialogo.Bt_Sair, Qt::LeftButton);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_FALSE(std::filesystem::exists(Arquivo_Conexao));
}

} // namespace
