/*
 * Reads text files line by line. Abre_Texto opens the descriptor and allocates the buffer;
 * Tem_Byte refills it through Enche whenever posicao has reached fim, and Le_Linha scans the
 * unread span with Proximo_Especial. A Ctrl-Z is never consumed, so Fim_Texto stays true once it
 * is reached. Every reader calls Exige_Aberto first.
 */
#include "qvlbib7/Arquivo_Texto.h"

#include "qvlbib7/Erros.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char ctrl_z = 26;

void Exige_Aberto(const Arquivo_Texto& arquivo)
{
    if (arquivo.descritor < 0)
        throw EInOutError("I/O error: file not open" +
                          (arquivo.caminho.empty() ? std::string() : " (" + arquivo.caminho + ")"));
}

// Refills the buffer; false at the end of the file.
bool Enche(Arquivo_Texto& arquivo)
{
    ssize_t lidos;
    do
        lidos = ::read(arquivo.descritor, arquivo.buffer.get(), Arquivo_Texto::tamanho_buffer);
    while (lidos < 0 && errno == EINTR);
    // Reads cut short by a signal were retried above; any other failure raises.
    if (lidos < 0)
        throw EInOutError("I/O error reading " + arquivo.caminho + ": " + std::strerror(errno));
    arquivo.posicao = 0;
    // At the end of the file fim becomes 0, so each later Tem_Byte tries another read.
    arquivo.fim = static_cast<std::size_t>(lidos);
    return lidos > 0;
}

bool Tem_Byte(Arquivo_Texto& arquivo)
{
    return arquivo.posicao < arquivo.fim || Enche(arquivo);
}

// The first LF, CR or Ctrl-Z in [inicio, limite), or limite. memchr keeps long lines fast.
const char* Proximo_Especial(const char* inicio, const char* limite)
{
    // The LF bounds the searches for CR and Ctrl-Z, so each call scans no further than the current
    // line. Example: "ab\rc\n" returns the CR at offset 2.
    const auto* lf = static_cast<const char*>(std::memchr(inicio, '\n', static_cast<std::size_t>(limite - inicio)));
    const char* fim = lf ? lf : limite;
    for (const char especial : {'\r', ctrl_z})
        if (const auto* q = static_cast<const char*>(std::memchr(inicio, especial, static_cast<std::size_t>(fim - inicio))))
            fim = q;
    return fim;
}

void Fecha_Descritor(Arquivo_Texto& arquivo)
{
    ::close(arquivo.descritor);
    arquivo.descritor = -1;
    arquivo.buffer.reset();
}

} // namespace

Arquivo_Texto::~Arquivo_Texto()
{
    if (descritor >= 0)
        ::close(descritor);
}

bool Abre_Texto(Arquivo_Texto& arquivo, const std::string& caminho)
{
    if (arquivo.descritor >= 0)
        Fecha_Descritor(arquivo);
    // Set before the open, so later errors name this path.
    arquivo.caminho = caminho;
    arquivo.buffer = std::make_unique<char[]>(Arquivo_Texto::tamanho_buffer);
    arquivo.posicao = arquivo.fim = 0;
    // O_CLOEXEC keeps the descriptor out of programs this process runs.
    const int descritor = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    // open can succeed on a folder, so fstat rejects it here.
    if (descritor >= 0 && ::fstat(descritor, &info) == 0 && !S_ISDIR(info.st_mode)) {
        arquivo.descritor = descritor;
        return true;
    }
    if (descritor >= 0)
        ::close(descritor);
    arquivo.buffer.reset();
    return false;
}

void Fecha_Texto(Arquivo_Texto& arquivo)
{
    Exige_Aberto(arquivo);
    Fecha_Descritor(arquivo);
}

bool Fim_Texto(Arquivo_Texto& arquivo)
{
    Exige_Aberto(arquivo);
    return !Tem_Byte(arquivo) || arquivo.buffer[arquivo.posicao] == ctrl_z;
}

void Le_Linha(Arquivo_Texto& arquivo, std::string& linha)
{
    Exige_Aberto(arquivo);
    linha.clear();
    while (Tem_Byte(arquivo)) {
        const char* inicio = arquivo.buffer.get() + arquivo.posicao;
        const char* limite = arquivo.buffer.get() + arquivo.fim;
        const char* p = Proximo_Especial(inicio, limite);
        linha.append(inicio, p);
        arquivo.posicao += static_cast<std::size_t>(p - inicio);
        // The span reached the end of the buffered data with no special byte; the loop refills and
        // goes on with the same line.
        if (p == limite)
            continue;
        if (*p == ctrl_z) // left in place: the file ends here for every later read
            return;
        ++arquivo.posicao;
        if (*p == '\n')
            return;
        // A CR ends the line only together with the LF after it; a lone one is dropped.
        if (!Tem_Byte(arquivo))
            return;
        // Example: "a\rb\r\n" reads as "ab". When the CR was the buffer's last byte, Tem_Byte
        // above refilled it, so this looks at the byte that followed in the file; a CR as the
        // file's last byte ends the line.
        if (arquivo.buffer[arquivo.posicao] == '\n') {
            ++arquivo.posicao;
            return;
        }
    }
}
