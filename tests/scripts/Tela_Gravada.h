/*
 * Implements every Tela_Scripts override over public members, so that tests can both set the input
 * and inspect the output. Entries and their check marks come from entradas and marcadas, which
 * Marca fills together. Calls that clear or add to the view, add status lines or repaint append to
 * eventos in call order. Meanwhile visualizacao and status hold only the current contents, and
 * resumo holds the last summary.
 */
#pragma once
// A script list in memory that records everything the runner and the view do to the window.
#include "scripts/Tela_Scripts.h"

#include <string>
#include <vector>

class Tela_Gravada : public Tela_Scripts {
public:
    std::size_t Quantidade_Entradas() const override { return entradas.size(); }
    // indice must be below Quantidade_Entradas(), and marcadas must stay the same length as
    // entradas.
    std::string Entrada(std::size_t indice) const override { return entradas[indice]; }
    bool Marcada(std::size_t indice) const override { return marcadas[indice]; }
    void Limpa_Visualizacao() override
    {
        visualizacao.clear();
        eventos.push_back("limpa");
    }
    void Adiciona_Visualizacao(const std::string& linha) override
    {
        visualizacao.push_back(linha);
        eventos.push_back("ver:" + linha);
    }
    // Clearing the status list is not recorded in eventos, unlike clearing the view.
    void Limpa_Status() override { status.clear(); }
    void Adiciona_Status(const std::string& linha, bool marcada) override
    {
        // Checked lines are stored with "[v] " and others with "[ ] ", the form the tests compare
        // against.
        status.push_back((marcada ? "[v] " : "[ ] ") + linha);
        eventos.push_back("status:" + status.back());
    }
    std::size_t Quantidade_Status() const override { return status.size(); }
    void Repinta() override { eventos.push_back("repinta"); }
    void Mostra_Resumo(const std::string& texto) override { resumo = texto; }

    void Marca(std::vector<std::string> novas, bool todas_marcadas = true)
    {
        entradas = std::move(novas);
        // Every mark is reset to one value; tests then flip single entries through marcadas.
        marcadas.assign(entradas.size(), todas_marcadas);
    }

    std::vector<std::string> entradas;
    std::vector<bool> marcadas;
    std::vector<std::string> visualizacao;
    std::vector<std::string> status;
    std::vector<std::string> eventos;
    std::string resumo;
};
