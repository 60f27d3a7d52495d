/*
 * Collects one script's body text from an enciphered package. Coletor_Literal scans the file on
 * every call: it takes each line whose key matches the entry and stops at the first stop-rule line
 * whose number exceeds the entry's. Coletor_Indexado reads the file once into per-key body lists,
 * rising-number steps and the positions where conversion or reading fails. Fim_Para then works out
 * where a literal scan would stop, and with which error. Both add each taken line to the view.
 */
#include "scripts/Coleta_Scripts.h"

#include "qvlbib7/Erros.h"
#include "qvlbib7/Textos.h"
#include "scripts/Pacote.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// Header, title, empty and "Todos" lines never stop the reading of a script.
bool Ignorada_Na_Regra(std::string_view linha)
{
    return linha.empty() || linha.front() == '@' || linha.front() == '#' || Apara(linha) == Entrada_Todos;
}

void Acrescenta(std::string& texto, const std::string& corpo, Tela_Scripts& tela)
{
    texto += corpo;
    texto += ' ';
    tela.Adiciona_Visualizacao(corpo);
}

} // namespace

std::string_view Corpo_Linha(std::string_view linha)
{
    // The first 10 characters hold the key; a line of 10 characters or fewer has no body.
    return linha.size() > 10 ? linha.substr(10) : std::string_view();
}

long Numero_Chave(std::string_view chave)
{
    std::string_view digitos = chave;
    // from_chars rejects a leading '+', so one is stripped here; "+-5" is still refused by the
    // check below.
    if (digitos.starts_with('+'))
        digitos.remove_prefix(1);
    long numero = 0;
    const char* const fim = digitos.data() + digitos.size();
    const auto convertido = std::from_chars(digitos.data(), fim, numero);
    const bool sinal_duplo = chave.starts_with('+') && digitos.starts_with('-');
    // The whole text must convert and fit in int, so "12a" or "99999999999" throws, naming the key
    // as given.
    if (digitos.empty() || sinal_duplo || convertido.ec != std::errc() || convertido.ptr != fim ||
        numero < std::numeric_limits<int>::min() || numero > std::numeric_limits<int>::max())
        throw EConvertError(Texto_Inteiro_Invalido(std::string(chave)));
    return numero;
}

std::string Coletor_Literal::Coleta(const std::string& entrada, Tela_Scripts& tela)
{
    const std::string chave = Chave_Entrada(entrada);
    std::string texto;
    Leitor_Pacote leitor(chave_);
    leitor.Abre(pacote_); // a package that did not open fails at the first end-of-file test
    while (!leitor.Fim()) {
        const std::string& linha = leitor.Proxima();
        const std::string chave_linha = Chave_Linha(linha);
        // Matching lines are taken wherever they stand, even after lines of smaller keys.
        if (chave_linha == chave) {
            Acrescenta(texto, std::string(Corpo_Linha(linha)), tela);
        } else if (!Ignorada_Na_Regra(linha)) {
            // Because this runs inside the loop, an entry whose key does not convert only throws
            // at the first stop-rule line of another key; Fim_Para reproduces that.
            const long numero_entrada = Numero_Chave(chave); // the entry's key is converted first
            // Only a strictly greater number stops the scan. With entry 5 and lines keyed 3, 5, 7,
            // the scan takes the 5 lines and stops at 7.
            if (numero_entrada < Numero_Chave(chave_linha))
                break;
        }
    }
    leitor.Fecha();
    return texto;
}

void Coletor_Indexado::Indexa()
{
    // Set first, so an index that fails is not rebuilt; later calls answer from fim_leitura_,
    // which holds the read error.
    indexado_ = true;
    Leitor_Pacote leitor(chave_);
    leitor.Abre(pacote_);
    std::size_t posicao = 0;
    long maior = std::numeric_limits<long>::min();
    // Sem_Linha makes the comparison in Fim_Para never pick this when every key converts.
    primeira_nao_numerica_.posicao = Sem_Linha;
    std::vector<Corpo>* corpos = nullptr; // body lines of one script mostly stand together
    std::string chave_anterior;
    try {
        for (; !leitor.Fim(); ++posicao) {
            const std::string& linha = leitor.Proxima();
            std::string chave = Chave_Linha(linha);
            // The body list is cached while consecutive lines share a key. The pointer stays valid
            // because unordered_map never moves its elements on rehash.
            if (!corpos || chave != chave_anterior) {
                corpos = &corpos_[chave];
                chave_anterior = chave;
            }
            // Every line is indexed, ignored ones included, because the literal scan takes any
            // line whose key matches.
            corpos->push_back(Corpo{posicao, std::string(Corpo_Linha(linha))});
            if (Ignorada_Na_Regra(linha))
                continue;
            try {
                const long numero = Numero_Chave(chave);
                // Only a number greater than all before it becomes a step, so degraus_ rises in
                // both position and number, as upper_bound needs. Keys 3, 5, 4, 8 give steps at
                // positions 0, 1 and 3.
                if (numero > maior) {
                    maior = numero;
                    degraus_.push_back(Degrau{posicao, numero});
                }
            } catch (const EConvertError&) {
                // Only the first failure is kept, since a numeric entry's scan throws at the first
                // key that does not convert, if it gets that far.
                if (!primeira_nao_numerica_.erro)
                    primeira_nao_numerica_ = Fim_Leitura{posicao, std::current_exception()};
            }
            // These two positions serve entry keys that do not convert, in Fim_Para.
            if (primeira_regra_ == Sem_Linha) {
                primeira_regra_ = posicao;
                chave_primeira_regra_ = chave;
            } else if (primeira_diferente_ == Sem_Linha && chave != chave_primeira_regra_) {
                primeira_diferente_ = posicao;
            }
        }
        leitor.Fecha();
        // At a clean end the position equals the line count, so every indexed body lies before it.
        fim_leitura_ = Fim_Leitura{posicao, nullptr};
    } catch (const std::exception&) {
        // Every later script stops at this line with this error, as a fresh read would.
        fim_leitura_ = Fim_Leitura{posicao, std::current_exception()};
    }
}

// Where a fresh read for the entry key would end, and with which error.
Coletor_Indexado::Fim_Leitura Coletor_Indexado::Fim_Para(const std::string& chave) const
{
    Fim_Leitura fim = fim_leitura_;
    long numero = 0;
    try {
        numero = Numero_Chave(chave);
    } catch (const EConvertError&) {
        // The entry's own key does not convert: the first stop-rule line of another script fails.
        const std::size_t falha = chave != chave_primeira_regra_ ? primeira_regra_ : primeira_diferente_;
        // A read that ended or failed earlier wins over the conversion failure.
        return falha < fim.posicao ? Fim_Leitura{falha, std::current_exception()} : fim;
    }
    if (primeira_nao_numerica_.posicao < fim.posicao)
        fim = primeira_nao_numerica_;
    // The first line whose number is greater than the entry's is always a step, because every
    // earlier number is smaller or equal. With steps 3, 5, 8 and entry 5, the scan stops at the
    // step of 8.
    const auto degrau = std::upper_bound(degraus_.begin(), degraus_.end(), numero,
                                         [](long n, const Degrau& d) { return n < d.numero; });
    if (degrau != degraus_.end() && degrau->posicao < fim.posicao)
        fim = Fim_Leitura{degrau->posicao, nullptr};
    return fim;
}

std::string Coletor_Indexado::Coleta(const std::string& entrada, Tela_Scripts& tela)
{
    if (!indexado_)
        Indexa();
    const std::string chave = Chave_Entrada(entrada);
    const Fim_Leitura fim = Fim_Para(chave);
    std::string texto;
    if (const auto corpos = corpos_.find(chave); corpos != corpos_.end())
        for (const Corpo& corpo : corpos->second) {
            // Positions rise within each list, so the first body at or past the end closes the
            // text.
            if (corpo.posicao >= fim.posicao)
                break;
            Acrescenta(texto, corpo.texto, tela);
        }
    // The lines before the error are already in the view when it is rethrown, just as a literal
    // scan leaves them.
    if (fim.erro)
        std::rethrow_exception(fim.erro);
    return texto;
}
