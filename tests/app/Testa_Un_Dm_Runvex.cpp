/*
 * Checks the start-up of the data module: how the arguments pick the connection and script files,
 * how the database type in the connection file is read, and which dialogs appear on each path. The
 * Paradox installer is swapped for one whose Conecta_Banco only counts calls. Dialogs are recorded
 * and answered by a scripted host, and the tests expect the end of the process as a
 * Processo_Finalizado exception.
 */
#include "Anfitriao_Roteirizado.h"
#include "Pacote_Teste.h"
#include "app/Un_Dm_Runvex.h"

#include <gtest/gtest.h>

namespace {

int conexoes = 0;
// Counts each connection and succeeds only if Chave_Base is already set, so a connection attempted
// before the key exists would fail.
void Instalador_Teste()
{
    Conecta_Banco = [] {
        ++conexoes;
        return !Chave_Base.empty(); // the key exists before the first call of any slot
    };
}

class Inicio : public testing::Test {
protected:
    // State is reset before the counter and the installer are set, so an earlier test leaves
    // nothing behind; TearDown puts the previous installer back.
    void SetUp() override
    {
        Reinicia_Dm_Runvex();
        conexoes = 0;
        anterior = Define_Instalador(Banco_Paradox, Instalador_Teste);
    }
    void TearDown() override { Define_Instalador(Banco_Paradox, anterior); }
    void Conexao(const std::string& caminho, const std::string& banco)
    {
        Grava_Texto(caminho, "[Banco]\r\nBANCO=" + banco + "\r\n");
    }
    void Cria(std::vector<std::string> argumentos, std::function<void()> configuracao = {})
    {
        DataModuleCreate(Parametros_Inicio{pasta / "runvex", std::move(argumentos), std::move(configuracao)});
    }

    Pasta_Temporaria pasta;
    ScriptedDialogHost dialogos;
    Finalizacao_Capturada finalizacao;
    Instalador_Banco anterior = nullptr;
};

// Arguments of only blanks count as absent: the program folder supplies both files, one connection
// follows, and the key has 12 characters.
TEST_F(Inicio, ArgumentosEmBrancoUsamAPastaDoPrograma)
{
    Conexao(pasta / "qvlbd.cfg", "PARADOX");
    Cria({" \t", "\t "});
    EXPECT_EQ(Pasta_Programa, pasta.Caminho());
    EXPECT_EQ(Arquivo_Conexao, pasta / "qvlbd.cfg");
    EXPECT_EQ(Arquivo_Script, pasta / "ZiZedovid.sql");
    EXPECT_EQ(Tipo_Banco, Banco_Paradox);
    EXPECT_EQ(conexoes, 1);
    EXPECT_EQ(Chave_Base.size(), 12u);
    EXPECT_TRUE(dialogos.mostrados.empty());
}

// A non-blank argument is taken verbatim, surrounding spaces included.
TEST_F(Inicio, ArgumentoNaoEmBrancoUsadoSemAparar)
{
    const std::string conexao = pasta / " c.cfg ";
    Conexao(conexao, "PARADOX");
    Cria({conexao, " p.sql "});
    EXPECT_EQ(Arquivo_Conexao, conexao);
    EXPECT_EQ(Arquivo_Script, " p.sql ");
}

// The configuration callback runs and exec_script.exe is deleted even though start-up ends because
// the connection file is missing.
TEST_F(Inicio, ApagaExecScriptMesmoQuandoTerminaPorFaltarAConexao)
{
    Grava_Texto(pasta / "exec_script.exe", "x");
    bool configurou = false;
    EXPECT_THROW(Cria({}, [&] { configurou = true; }), Processo_Finalizado);
    EXPECT_TRUE(configurou);
    EXPECT_FALSE(std::filesystem::exists(pasta / "exec_script.exe"));
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    EXPECT_EQ(dialogos.mostrados[0].legenda, "Mensagem de Erro");
    EXPECT_EQ(dialogos.mostrados[0].texto,
              "O arquivo de conexão com o banco de dados, não foi encontrado.\rO Runvex, será finalizado.");
}

// The configuration runs before the connection file is looked for, so a file it writes is found.
TEST_F(Inicio, ConfiguracaoQueGravaOArquivoSegue)
{
    Cria({}, [&] { Conexao(pasta / "qvlbd.cfg", "PARADOX"); });
    EXPECT_EQ(conexoes, 1);
}

TEST_F(Inicio, BancoNaoSuportadoComparadoExatamente)
{
    // Quotes around the value are dropped, but nothing else: "oracle" differs from the known
    // ORACLE by case, "MYSQL " keeps its trailing space, and a missing BANCO key reports an empty
    // name. None of them reaches a connection.
    for (const std::string banco : {"oracle", "", "MYSQL "}) {
        dialogos.mostrados.clear();
        Grava_Texto(pasta / "c.cfg", banco.empty() ? "[Banco]\r\n" : "[Banco]\r\nBANCO=x\r\n");
        if (!banco.empty())
            Grava_Texto(pasta / "c.cfg", "[Banco]\r\nBANCO=\"" + banco + "\"\r\n");
        EXPECT_THROW(Cria({pasta / "c.cfg", "p"}), Processo_Finalizado);
        ASSERT_EQ(dialogos.mostrados.size(), 1u);
        EXPECT_EQ(dialogos.mostrados[0].texto,
                  "O banco de dados " + banco + " não é suportado!\rO sistema será finalizado!");
    }
    EXPECT_EQ(conexoes, 0);
}

// ORACLE passes the name check but has no back-end; the general handler reports it, and start-up
// ends with no key and no Conecta_Banco.
TEST_F(Inicio, BancoSemBackendRelatadoPeloTratadorGeralEEncerra)
{
    Conexao(pasta / "c.cfg", "ORACLE");
    EXPECT_THROW(Cria({pasta / "c.cfg", "p"}), Processo_Finalizado);
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    EXPECT_EQ(dialogos.mostrados[0].legenda, "Runvex");
    EXPECT_EQ(dialogos.mostrados[0].icone, Icone_Dialogo::Erro);
    EXPECT_EQ(dialogos.mostrados[0].texto, "O acesso ao banco de dados ORACLE ainda não está disponível nesta "
                                           "versão do Runvex.");
    EXPECT_TRUE(Chave_Base.empty());
    EXPECT_EQ(Conecta_Banco, nullptr);
}

// An exception from Conecta_Banco is shown with a full stop added, and Cria returns normally.
TEST_F(Inicio, ErroQueEscapaDaConexaoNaoParaOInicio)
{
    Define_Instalador(Banco_Paradox, [] { Conecta_Banco = []() -> bool { throw std::runtime_error("sem rede"); }; });
    Conexao(pasta / "c.cfg", "PARADOX");
    Cria({pasta / "c.cfg", "p"});
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    EXPECT_EQ(dialogos.mostrados[0].texto, "sem rede.");
}

TEST_F(Inicio, MenosDeDoisArgumentosPergunta)
{
    // One "yes" answer is queued: the one-argument call goes on, the empty call finds no answer
    // left and ends, and three arguments ask nothing.
    dialogos.respostas = {true};
    Confere_Parametros({"um"});
    EXPECT_THROW(Confere_Parametros({}), Processo_Finalizado); // no answer left: No
    ASSERT_EQ(dialogos.mostrados.size(), 2u);
    EXPECT_EQ(dialogos.mostrados[0].legenda, "Mensagem de Confirmação");
    EXPECT_EQ(dialogos.mostrados[0].texto,
              "Faltando paramentros para inicialização do Runvex.\rDeseja buscar os arquivos no diretório local?");
    Confere_Parametros({"um", "dois", "tres"});
    EXPECT_EQ(dialogos.mostrados.size(), 2u);
}

} // namespace
