/*
 * Deletes files by wildcard mask and tests for files. Apaga_Arquivos splits the mask at its last
 * separator, lists that folder, and passes each name through Combina_Mascara before unlinking it.
 */
#include "qvlbib7/Apaga_Arquivos.h"

#include "qvlbib7/Processo.h"
#include "qvlbib7/Textos.h"

#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

bool Combina_Mascara(const std::string& mascara, const std::string& nome)
{
    std::size_t m = 0, n = 0;
    std::size_t estrela = std::string::npos, retorno = 0;
    while (n < nome.size()) {
        // Example: "a*c" against "abcbc": after each mismatch only the last '*' is retried,
        // swallowing one more character each time, until the final "c" lines up.
        if (m < mascara.size() && (mascara[m] == '?' || mascara[m] == nome[n])) {
            ++m;
            ++n;
        } else if (m < mascara.size() && mascara[m] == '*') {
            estrela = m++;
            retorno = n;
        } else if (estrela != std::string::npos) {
            m = estrela + 1;
            n = ++retorno;
        } else {
            return false;
        }
    }
    // Stars left at the end of the mask match the empty rest of the name.
    while (m < mascara.size() && mascara[m] == '*')
        ++m;
    return m == mascara.size();
}

void Apaga_Arquivos(const std::string& mascara)
{
    const auto barra = mascara.rfind(Barra);
    const std::string pasta = barra == std::string::npos ? std::string() : Inclui_Barra(mascara.substr(0, barra + 1));
    const std::string padrao = mascara.substr(barra == std::string::npos ? 0 : barra + 1);

    // An empty folder part means the current directory; a folder that cannot be opened deletes
    // nothing.
    std::unique_ptr<DIR, int (*)(DIR*)> busca(::opendir(pasta.empty() ? "." : pasta.c_str()), ::closedir);
    if (!busca)
        return;
    while (const dirent* entrada = ::readdir(busca.get())) {
        const std::string nome = entrada->d_name;
        if (nome == "." || nome == ".." || !Combina_Mascara(padrao, nome))
            continue;
        const std::string caminho = pasta + nome;
        struct stat info;
        // lstat does not follow links, so a link is removed itself, even one pointing at a folder.
        if (::lstat(caminho.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        ::unlink(caminho.c_str());
        Processa_Mensagens();
    }
}

bool Existe_Arquivo(const std::string& caminho)
{
    struct stat estado {};
    // stat follows links, unlike the lstat used when deleting.
    return ::stat(caminho.c_str(), &estado) == 0 && !S_ISDIR(estado.st_mode);
}
