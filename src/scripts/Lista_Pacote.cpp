#include "scripts/Lista_Pacote.h"

#include "scripts/Pacote.h"

void Lista_Pacote(const std::string& caminho, const std::string& chave, Destino_Listagem& destino)
{
    destino.Adiciona_Entrada(std::string(Entrada_Todos));
    for (const auto campo : {Campo_Cabecalho::Empresa, Campo_Cabecalho::Versao, Campo_Cabecalho::Data})
        destino.Define_Cabecalho(campo, std::string());

    Leitor_Pacote leitor(chave);
    if (!leitor.Abre(caminho))
        return;
    while (!leitor.Fim()) {
        const std::string& linha = leitor.Proxima();
        switch (Classifica_Linha(linha)) {
        case Tipo_Linha::Empresa:
            // substr(2) drops the "@n" marker; a later line of the same kind overwrites the value.
            destino.Define_Cabecalho(Campo_Cabecalho::Empresa, linha.substr(2));
            break;
        case Tipo_Linha::Versao:
            destino.Define_Cabecalho(Campo_Cabecalho::Versao, linha.substr(2));
            break;
        case Tipo_Linha::Data:
            destino.Define_Cabecalho(Campo_Cabecalho::Data, linha.substr(2));
            break;
        case Tipo_Linha::Titulo:
            destino.Adiciona_Entrada(Entrada_Titulo(linha));
            break;
        case Tipo_Linha::Outra:
            break;
        }
    }
    leitor.Fecha();
}
