#pragma once
// What the runner and the view command need of the window that shows the script list.
#include <cstddef>
#include <string>

class Tela_Scripts {
public:
    virtual ~Tela_Scripts() = default;

    // The script list: entry 0 is "Todos".
    virtual std::size_t Quantidade_Entradas() const = 0;
    virtual std::string Entrada(std::size_t indice) const = 0;
    virtual bool Marcada(std::size_t indice) const = 0;

    virtual void Limpa_Visualizacao() = 0;
    virtual void Adiciona_Visualizacao(const std::string& linha) = 0;

    virtual void Limpa_Status() = 0;
    virtual void Adiciona_Status(const std::string& linha, bool marcada) = 0;
    virtual std::size_t Quantidade_Status() const = 0;

    // Shows the outcome of the last script before the next one starts.
    virtual void Repinta() = 0;
    virtual void Mostra_Resumo(const std::string& texto) = 0;
};
