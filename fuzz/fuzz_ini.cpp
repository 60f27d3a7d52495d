// The INI reader on arbitrary contents, and the writer's promise: a value written is read back as
// written (trimmed and unquoted as the reader does), and no other key of the file changes.
#include "platform/profile/Profile.h"
#include "qvlbib7/Textos.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

std::string Le_Tudo(const std::string& caminho)
{
    std::string conteudo;
    if (std::FILE* arquivo = std::fopen(caminho.c_str(), "rb")) {
        char bloco[4096];
        for (std::size_t n; (n = std::fread(bloco, 1, sizeof bloco, arquivo)) > 0;)
            conteudo.append(bloco, n);
        std::fclose(arquivo);
    }
    return conteudo;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* dados, std::size_t tamanho)
{
    const std::string entrada(reinterpret_cast<const char*>(dados), tamanho);
    // The first line names section, key and value to write; the rest is the file.
    const auto quebra = entrada.find('\n');
    const std::string pedido = entrada.substr(0, quebra == std::string::npos ? 0 : quebra);
    const std::string conteudo = quebra == std::string::npos ? entrada : entrada.substr(quebra + 1);
    const auto b1 = pedido.find('\x01'), b2 = b1 == std::string::npos ? b1 : pedido.find('\x01', b1 + 1);
    const std::string secao = b2 == std::string::npos ? "Config" : pedido.substr(0, b1);
    const std::string chave = b2 == std::string::npos ? "Senha" : pedido.substr(b1 + 1, b2 - b1 - 1);
    const std::string valor = b2 == std::string::npos ? pedido : pedido.substr(b2 + 1);

    const std::string antes_outra = ReadProfileText(conteudo, "Banco", "BANCO");
    static const std::string caminho = "/tmp/runvex-fuzz-ini-" + std::to_string(::getpid()) + ".cfg";
    std::FILE* arquivo = std::fopen(caminho.c_str(), "wb");
    std::fwrite(conteudo.data(), 1, conteudo.size(), arquivo);
    std::fclose(arquivo);
    try {
        WriteProfileString(caminho, secao, chave, valor);
    } catch (const std::runtime_error&) {
        return 0; // refused names or values with line breaks
    }
    const std::string depois = Le_Tudo(caminho);
    std::string esperado(Apara(valor));
    if (esperado.size() >= 2 && (esperado.front() == '"' || esperado.front() == '\'') && esperado.back() == esperado.front())
        esperado = esperado.substr(1, esperado.size() - 2);
    esperado = esperado.substr(0, Profile_Value_Limit);
    // Names with blanks around them or brackets inside are the caller's affair, as with the desktop
    // profile functions; the program writes only plain names.
    auto simples = [](const std::string& nome) {
        return !nome.empty() && Apara(nome) == nome && nome.find_first_of("[]=") == std::string::npos;
    };
    auto iguais = [](const std::string& a, const std::string& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    if (simples(secao) && simples(chave)) {
        if (ReadProfileText(depois, secao, chave) != esperado)
            std::abort();
        if (!(iguais(secao, "Banco") && iguais(chave, "BANCO")) && ReadProfileText(depois, "Banco", "BANCO") != antes_outra)
            std::abort();
    }
    return 0;
}
