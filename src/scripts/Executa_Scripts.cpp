/*
 * Runs the main-window commands through the Tela_Scripts view. Executa_Scripts collects each
 * ticked script, strips its block comments, sends it through Executa_Sql and logs one status line.
 * Visualiza_Scripts lists every line of each ticked key, and Confere_Pacote ends the process when
 * the package file is gone.
 */
#include "scripts/Executa_Scripts.h"

#include "app/Un_Dm_Runvex.h"
#include "qvlbib7/Apaga_Arquivos.h"
#include "qvlbib7/Mensagens.h"
#include "qvlbib7/Processo.h"
#include "qvlbib7/Textos.h"
#include "scripts/Pacote.h"

#include <thread>

std::string remove_comentarios(std::string texto)
{
    for (auto inicio = texto.find("/*"); inicio != std::string::npos; inicio = texto.find("/*")) {
        const auto fim = texto.find("*/", inicio + 1);
        // Unterminated: dropping the rest is the only reading that still ends.
        texto.erase(inicio, fim == std::string::npos ? std::string::npos : fim - inicio + 2);
    }
    return texto;
}

std::string Texto_Resumo(std::size_t total, int ok, int falhas)
{
    // Line breaks are CR, as the dialogs expect; the labels are padded so the colons line up.
    return "Arquivo de Scripts Executados!\rTotal     : " + std::to_string(total) + "\r" +
           "Ok        : " + std::to_string(ok) + "\r" + "Falharam  : " + std::to_string(falhas);
}

Contagem_Execucao Executa_Scripts(Tela_Scripts& tela, Coletor_Scripts& coletor, const std::string& pacote,
                     std::chrono::milliseconds pausa, Destino_Pacote destino)
{
    tela.Limpa_Visualizacao();
    tela.Limpa_Status();
    int ok = 0;
    int falhas = 0;
    for (std::size_t indice = 1; indice < tela.Quantidade_Entradas(); ++indice) {
        if (!tela.Marcada(indice))
            continue;
        const std::string entrada = tela.Entrada(indice);
        // The collector also fills the view with the script's lines; the view is cleared again
        // after each entry.
        std::string texto = coletor.Coleta(entrada, tela);
        // A script that is empty or all blanks is not sent, writes no status line and does not
        // wait the pause.
        if (!Em_Branco(texto)) {
            std::this_thread::sleep_for(pausa);
            texto = remove_comentarios(std::move(texto));
            // Cleared so that an earlier script's failure text cannot appear in this script's
            // status line.
            Erro_Sql.clear();
            if (Executa_Sql(texto)) {
                tela.Adiciona_Status("Script : " + entrada + "... OK", true);
                ++ok;
            } else {
                tela.Adiciona_Status("Script : " + entrada + "... Erro - " + Erro_Sql, false);
                ++falhas;
            }
        }
        tela.Limpa_Visualizacao();
        tela.Repinta();
        Processa_Mensagens();
    }
    // The total is the count of status lines written in this run, which means scripts actually
    // sent, not entries ticked.
    tela.Mostra_Resumo(Texto_Resumo(tela.Quantidade_Status(), ok, falhas));
    if (destino == Destino_Pacote::Apaga)
        Apaga_Arquivos(pacote);
    return Contagem_Execucao{ok, falhas};
}

void Visualiza_Scripts(Tela_Scripts& tela, const std::string& pacote, const std::string& chave)
{
    tela.Limpa_Visualizacao();
    if (!Existe_Arquivo(pacote)) {
        Mensagem_Informacao("O scrtip já foi executado e o mesmo já foi apagado.\rImpossível de visualiza - lo!");
        return;
    }
    for (std::size_t indice = 0; indice < tela.Quantidade_Entradas(); ++indice) {
        if (!tela.Marcada(indice))
            continue;
        const std::string entrada = tela.Entrada(indice);
        const std::string chave_entrada = Chave_Entrada(entrada);
        // A fresh reader per entry reads the package from its start for each ticked entry.
        Leitor_Pacote leitor(chave);
        leitor.Abre(pacote);
        tela.Adiciona_Visualizacao(entrada);
        tela.Adiciona_Visualizacao(std::string());
        while (!leitor.Fim()) {
            const std::string& linha = leitor.Proxima();
            if (Chave_Linha(linha) == chave_entrada)
                tela.Adiciona_Visualizacao(std::string(Corpo_Linha(linha)));
        }
        leitor.Fecha();
        tela.Adiciona_Visualizacao(std::string());
        tela.Adiciona_Visualizacao(std::string());
    }
}

void Confere_Pacote(const std::string& pacote)
{
    if (Existe_Arquivo(pacote))
        return;
    Mensagem_Erro("O script de atualização não se encontra no diretório. Impossível executar script.\r"
                  "A aplicação será finalizada.");
    // Disconnects first because Finaliza_Processo does not return.
    Desconecta_Banco();
    Finaliza_Processo();
}
