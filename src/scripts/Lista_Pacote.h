#pragma once
// Listing of a package into a header and a list of entries, for whatever shows them.
#include <string>

enum class Campo_Cabecalho { Empresa, Versao, Data };

class Destino_Listagem {
public:
    virtual ~Destino_Listagem() = default;
    // Entries are added ticked.
    virtual void Adiciona_Entrada(const std::string& entrada) = 0;
    virtual void Define_Cabecalho(Campo_Cabecalho campo, const std::string& texto) = 0;
};

// "Todos" first, header fields emptied, then one entry per title line in file order; the last header
// line of a kind wins. A package that cannot be opened lists "Todos" alone. A line that is not hex
// text raises EConvertError there; what was listed before it stays.
void Lista_Pacote(const std::string& caminho, const std::string& chave, Destino_Listagem& destino);
