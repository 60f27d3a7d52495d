/*
 * Holds flock locks on files through Trava_Arquivo, and uses them to tie each table folder to one
 * network control folder. Controle_Rede locks the table folder's marker exclusively, checks
 * whether the control folder named in it is still in use, and then holds a shared lock on its own
 * control file for as long as it lives. The table folder is written into that control file once,
 * and the marker is rewritten when it names another folder. The marker's lock is dropped when the
 * constructor returns.
 */
#include "platform/bde/Controle_Rede.h"

#include "platform/bde/Erro_Motor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

Trava_Arquivo::Trava_Arquivo(const fs::path& caminho, int operacao, bool espera)
{
    arquivo_ = ::open(caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (arquivo_ < 0)
        throw EDBEngineError("Cannot open " + caminho.string() + ": " + std::strerror(errno));
    int resultado;
    // A call cut short by a signal is retried; without espera, LOCK_NB makes a lock held elsewhere
    // fail at once.
    while ((resultado = ::flock(arquivo_, operacao | (espera ? 0 : LOCK_NB))) < 0 && errno == EINTR) {
    }
    // Any failure other than an interruption also leaves travado_ false; the file stays open
    // either way.
    travado_ = resultado == 0;
}

Trava_Arquivo::~Trava_Arquivo()
{
    ::close(arquivo_);
}

namespace {

std::string Le_Tudo(int arquivo)
{
    std::string texto;
    char bloco[4096];
    ::lseek(arquivo, 0, SEEK_SET);
    for (ssize_t lidos; (lidos = ::read(arquivo, bloco, sizeof bloco)) > 0;)
        texto.append(bloco, static_cast<std::size_t>(lidos));
    return texto;
}

void Grava(int arquivo, const std::string& texto, const fs::path& caminho)
{
    // The text is written at the current end of the file, so Grava appends; a short write counts
    // as a failure.
    if (::pwrite(arquivo, texto.data(), texto.size(), ::lseek(arquivo, 0, SEEK_END)) != static_cast<ssize_t>(texto.size()))
        throw EDBEngineError("Cannot write " + caminho.string() + ": " + std::strerror(errno));
}

// The control folder named by the marker, or empty.
std::string Dono_Marca(int marca)
{
    std::string dono = Le_Tudo(marca);
    while (!dono.empty() && (dono.back() == '\n' || dono.back() == '\r'))
        dono.pop_back();
    return dono;
}

} // namespace

Controle_Rede::Controle_Rede(const fs::path& pasta_controle, const fs::path& pasta_tabelas)
{
    // canonical makes two spellings of one folder compare equal as strings, and it throws
    // std::filesystem::filesystem_error when a folder does not exist.
    const fs::path controle = fs::canonical(pasta_controle), tabelas = fs::canonical(pasta_tabelas);
    // The marker stays locked while it is checked and rewritten, so two users cannot both claim it.
    const fs::path caminho_marca = tabelas / Arquivo_Marca;
    Trava_Arquivo marca(caminho_marca, LOCK_EX, true);
    const std::string dono = Dono_Marca(marca.Descritor());
    if (!dono.empty() && dono != controle.string() && fs::exists(fs::path(dono) / Arquivo_Controle)) {
        // A non-blocking exclusive lock on the other control file fails only while some user holds
        // it, so an unused control folder can be taken over; this lock goes at the end of the
        // block.
        const Trava_Arquivo outro(fs::path(dono) / Arquivo_Controle, LOCK_EX, false);
        if (!outro.Travado())
            throw EDBEngineError("The table folder " + tabelas.string() + " is in use through the network control folder " +
                                 dono + " and cannot be opened through " + controle.string());
    }
    const fs::path caminho_controle = controle / Arquivo_Controle;
    // The shared lock is held for the life of this object, which keeps a later takeover check from
    // another control folder failing.
    controle_ = std::make_unique<Trava_Arquivo>(caminho_controle, LOCK_SH, true);
    const std::string linha = tabelas.string() + "\n";
    // Adding a leading line break makes only whole lines match: "/d/a\n" is not found in "/d/ab\n"
    // because "\n/d/a\n" does not occur in "\n/d/ab\n".
    if (("\n" + Le_Tudo(controle_->Descritor())).find("\n" + linha) == std::string::npos)
        Grava(controle_->Descritor(), linha, caminho_controle);
    if (dono != controle.string()) {
        // The marker is emptied first because Grava appends; without this the new owner would
        // follow the old one.
        if (::ftruncate(marca.Descritor(), 0) != 0)
            throw EDBEngineError("Cannot write " + caminho_marca.string() + ": " + std::strerror(errno));
        Grava(marca.Descritor(), controle.string() + "\n", caminho_marca);
    }
}
