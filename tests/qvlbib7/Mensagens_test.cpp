/*
 * Checks the message-box helpers, the console dialog host and the process-exit hooks. Most tests
 * create a ScriptedDialogHost first. They then read each shown dialog's caption, text, icon and
 * yes/no flag back from its mostrados, or feed confirmation answers through respostas. The console
 * test drives ConsoleDialogHost with temporary files as its input and output. The process tests
 * use Finalizacao_Capturada to turn Finaliza_Processo into a Processo_Finalizado exception, and a
 * death test covers the real exit.
 */
#include "Anfitriao_Roteirizado.h"
#include "qvlbib7/Console_Dialogos.h"
#include "qvlbib7/Mensagens.h"
#include "qvlbib7/Processo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

TEST(Mensagens, Legendas_icones_e_botoes)
{
    // The host is created before any message call, because the calls below are read back from it.
    ScriptedDialogHost host;
    Mensagem_Atencao("a");
    // Only the field name is passed; the helper builds the whole sentence, with the name in angle
    // brackets.
    Mensagem_Campo_Branco("Usuário");
    Mensagem_Informacao("i");
    // The CR inside the text is passed through unchanged here; the console host test shows it
    // becoming a line break there.
    Mensagem_Erro("e\rlinha 2");
    Mensagem_Confirmacao("c");
    struct Esperado {
        const char* legenda;
        const char* texto;
        Icone_Dialogo icone;
        bool sim_nao;
    };
    const Esperado esperados[] = {
        {"Mensagem de Atenção", "a", Icone_Dialogo::Atencao, false},
        {"Campo em Branco", "O campo <Usuário> não foi preenchido!", Icone_Dialogo::Atencao, false},
        {"Mensagem de Informação", "i", Icone_Dialogo::Informacao, false},
        {"Mensagem de Erro", "e\rlinha 2", Icone_Dialogo::Erro, false},
        {"Mensagem de Confirmação", "c", Icone_Dialogo::Pergunta, true},
    };
    // ASSERT rather than EXPECT, because the loop indexes mostrados and would read past its end if
    // fewer dialogs were shown.
    ASSERT_EQ(host.mostrados.size(), std::size(esperados));
    for (std::size_t i = 0; i < std::size(esperados); ++i) {
        EXPECT_EQ(host.mostrados[i].legenda, esperados[i].legenda);
        EXPECT_EQ(host.mostrados[i].texto, esperados[i].texto);
        EXPECT_EQ(host.mostrados[i].icone, esperados[i].icone);
        EXPECT_EQ(host.mostrados[i].sim_nao, esperados[i].sim_nao);
    }
}

TEST(Mensagens, Confirmacao_so_e_verdadeira_para_Sim)
{
    ScriptedDialogHost host;
    // Answers are consumed in order, one per confirmation call.
    host.respostas = {true, false};
    EXPECT_TRUE(Mensagem_Confirmacao("?"));
    EXPECT_FALSE(Mensagem_Confirmacao("?"));
    EXPECT_FALSE(Mensagem_Confirmacao("?")); // no answer counts as No
}

TEST(Mensagens, Erro_geral_poe_ponto_quando_o_ultimo_codigo_passa_do_ponto)
{
    struct Caso {
        std::string mensagem;
        std::string texto;
    };
    // The cases bracket the rule in the test name. '!' (33) and '-' (45) are not above '.' (46),
    // so they get nothing, while '/' (47) gets a period. The byte 0xE9 counts as 233, so it is
    // compared unsigned. Empty text stays empty.
    for (const Caso& c : {Caso{"Falhou", "Falhou."}, Caso{"Falhou.", "Falhou."}, Caso{"Falhou!", "Falhou!"},
                          Caso{"Linha -", "Linha -"}, Caso{"Caminho /", "Caminho /."}, Caso{"Ação", "Ação."},
                          Caso{"fim\xE9", "fim\xE9."}, Caso{"", ""}}) {
        // A fresh host per case means mostrados holds only this case's dialog.
        ScriptedDialogHost host;
        Mostra_Erro_Geral(c.mensagem);
        ASSERT_EQ(host.mostrados.size(), 1u);
        EXPECT_EQ(host.mostrados[0].legenda, "Runvex");
        EXPECT_EQ(host.mostrados[0].icone, Icone_Dialogo::Erro);
        EXPECT_EQ(host.mostrados[0].texto, c.texto) << c.mensagem;
    }
}

namespace {

using Arquivo = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

Arquivo Arquivo_Com(const std::string& conteudo)
{
    // tmpfile gives an anonymous read-write file that is removed when closed, and fclose is the
    // deleter.
    Arquivo arquivo(std::tmpfile(), std::fclose);
    std::fputs(conteudo.c_str(), arquivo.get());
    // Rewound so that the host reads from the start of what was just written.
    std::rewind(arquivo.get());
    return arquivo;
}

std::string Conteudo(std::FILE* arquivo)
{
    // The host wrote at the current position, so the file is rewound before everything is read
    // back.
    std::rewind(arquivo);
    std::string texto;
    for (int c; (c = std::fgetc(arquivo)) != EOF;)
        texto += static_cast<char>(c);
    return texto;
}

} // namespace

TEST(Mensagens, Console_escreve_legenda_e_texto_e_le_a_resposta)
{
    struct Caso {
        Resposta_Console modo;
        std::string entrada;
        bool sim;
    };
    // In Pergunta mode the reply is read from input: "s" and "SIM" count as yes, while "n" and end
    // of input count as no. Sim and Nao answer the same way whatever the input holds.
    for (const Caso& c : {Caso{Resposta_Console::Pergunta, "s\n", true}, Caso{Resposta_Console::Pergunta, "SIM\n", true},
                          Caso{Resposta_Console::Pergunta, "n\n", false}, Caso{Resposta_Console::Pergunta, "", false},
                          Caso{Resposta_Console::Sim, "", true}, Caso{Resposta_Console::Nao, "s\n", false}}) {
        Arquivo entrada = Arquivo_Com(c.entrada), saida_console = Arquivo_Com("");
        ConsoleDialogHost host(c.modo, entrada.get(), saida_console.get());
        EXPECT_EQ(host.Mostra({"Mensagem de Confirmação", "Linha 1\rLinha 2", Icone_Dialogo::Pergunta, true}), c.sim);
        const std::string saida = Conteudo(saida_console.get());
        // rfind at position 0 is a prefix test. The output must start with the bracketed caption,
        // and the CR in the text must have become a newline.
        EXPECT_EQ(saida.rfind("[Mensagem de Confirmação] Linha 1\nLinha 2\n", 0), 0u) << saida;
        EXPECT_NE(saida.find(c.sim ? "Sim" : "Não"), std::string::npos);
    }
}

TEST(Processo, Finalizacao_e_mensagens_substituiveis)
{
    {
        Finalizacao_Capturada captura;
        // Inside this scope the capture makes the finalization throw instead of ending the test
        // process.
        EXPECT_THROW(Finaliza_Processo(), Processo_Finalizado);
    }
    int chamadas = 0;
    // Define_Processa_Mensagens returns the previous handler, which is restored before the second
    // call, so only the first call reaches the lambda.
    auto anterior = Define_Processa_Mensagens([&] { ++chamadas; });
    Processa_Mensagens();
    Define_Processa_Mensagens(anterior);
    Processa_Mensagens();
    EXPECT_EQ(chamadas, 1);
}

TEST(ProcessoDeathTest, Finalizacao_real_sai_com_codigo_zero)
{
    // With no capture in place the process really exits, so this runs in a gtest death-test child
    // and must exit with code 0.
    EXPECT_EXIT(Finaliza_Processo(), ::testing::ExitedWithCode(0), "");
}
