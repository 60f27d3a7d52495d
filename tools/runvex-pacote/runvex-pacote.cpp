// runvex-pacote: makes and reads script packages, for the vendors who ship them.
#include "qvlbib7/Arquivo_Texto.h"
#include "qvlbib7/Chaves.h"
#include "qvlbib7/Erros.h"
#include "qvlbib7/Textos.h"
#include "scripts/Pacote.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Usage text, printed to stdout for help and to stderr after each Uso_Errado; it describes the
// three command forms that Executa accepts.
constexpr const char* uso =
    "Uso:\n"
    "  runvex-pacote cifra FONTE PACOTE [--sobrescrever]\n"
    "      cada linha do texto FONTE vira uma linha cifrada do PACOTE\n"
    "  runvex-pacote decifra PACOTE\n"
    "      escreve as linhas do PACOTE em claro\n"
    "  runvex-pacote monta PASTA PACOTE --empresa E --versao V --data D [--sobrescrever]\n"
    "      monta o PACOTE com os arquivos .sql da PASTA, cujos nomes começam pelo número do\n"
    "      script (0042_criar_tabela.sql); o título é o resto do nome, com '_' trocado por\n"
    "      espaço. Cada linha do arquivo vira uma linha do corpo do script.\n"
    "O PACOTE é gravado ao lado do destino e só então posto no lugar; um pacote que já\n"
    "existe só é substituído com --sobrescrever.\n";

// A failure whose text is shown to the vendor as it stands.
struct Falha : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Misuse of the command line. main prints its message followed by the usage text and exits with 2,
// while a Falha exits with 1.
struct Uso_Errado : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes the package beside its destination; it takes the destination's place only when complete.
class Pacote_Em_Gravacao {
public:
    // The key is built once here and serves every line. The temporary name is the destination plus
    // a suffix that mkstemp fills in, so it lands in the same folder.
    Pacote_Em_Gravacao(std::string destino, bool sobrescrever)
        : destino_(std::move(destino)), sobrescrever_(sobrescrever), chave_(Monta_Chave_Base())
    {
        // Refuses an existing package before any work is done. Conclui checks again through
        // link(), because the file can appear in between.
        if (!sobrescrever_ && fs::exists(destino_))
            throw Falha("o pacote já existe: " + destino_ + " (use --sobrescrever para substituí-lo)");
        temporario_ = destino_ + ".XXXXXX";
        // mkstemp rewrites the Xs in place, so temporario_ must be a writable string, and
        // afterwards it holds the real temporary name.
        const int descritor = ::mkstemp(temporario_.data());
        if (descritor < 0 || !(arquivo_ = ::fdopen(descritor, "wb")))
            throw Falha("não foi possível gravar " + destino_ + ": " + std::strerror(errno));
    }
    // Runs on every exit path, including a throw from Linha or Conclui. Unless Conclui finished,
    // the temporary file is removed, so a failed run leaves no partial package behind; the key
    // text is wiped either way.
    ~Pacote_Em_Gravacao()
    {
        if (arquivo_)
            std::fclose(arquivo_);
        if (!concluido_)
            ::unlink(temporario_.c_str());
        Limpa_Texto(chave_);
    }
    Pacote_Em_Gravacao(const Pacote_Em_Gravacao&) = delete;
    Pacote_Em_Gravacao& operator=(const Pacote_Em_Gravacao&) = delete;

    // Each plain line is enciphered on its own and ended with CRLF, so the package holds one
    // cipher line per input line, in order.
    void Linha(const std::string& plain)
    {
        const std::string linha = Cifra_Linha(chave_, plain) + "\r\n";
        if (std::fwrite(linha.data(), 1, linha.size(), arquivo_) != linha.size())
            Recusa();
    }

    // Must be the last call, because arquivo_ is null afterwards.
    void Conclui()
    {
        // The data is flushed and synced before the file gets its final name, so the destination
        // never names a package that is only partly on disk.
        const bool gravado = std::fflush(arquivo_) == 0 && ::fsync(::fileno(arquivo_)) == 0;
        // arquivo_ is cleared whether or not fclose succeeded, so the destructor never closes it a
        // second time.
        const bool fechado = std::fclose(arquivo_) == 0;
        arquivo_ = nullptr;
        if (!gravado || !fechado)
            Recusa();
        // link() refuses an existing destination, so a package that appeared meanwhile is kept.
        const bool no_lugar = sobrescrever_ ? ::rename(temporario_.c_str(), destino_.c_str()) == 0
                                            : ::link(temporario_.c_str(), destino_.c_str()) == 0;
        if (!no_lugar)
            Recusa();
        // After link() the package has two names; removing the temporary one leaves only the
        // destination. rename already moved it.
        if (!sobrescrever_)
            ::unlink(temporario_.c_str());
        // Set last, so that after any earlier Recusa the destructor still deletes the temporary
        // file.
        concluido_ = true;
    }

private:
    // Adds the system's text for errno to the message, so the vendor sees why the write was
    // refused.
    [[noreturn]] void Recusa() { throw Falha("não foi possível gravar " + destino_ + ": " + std::strerror(errno)); }

    std::string destino_;
    bool sobrescrever_;
    std::string chave_;
    std::string temporario_;
    std::FILE* arquivo_ = nullptr;
    bool concluido_ = false;
};

// Calls f with each line of a text file, read by the same line rules as the program.
template <typename F>
void Para_Cada_Linha(const std::string& caminho, F f)
{
    Arquivo_Texto arquivo;
    if (!Abre_Texto(arquivo, caminho))
        throw Falha("não foi possível ler " + caminho);
    std::string linha;
    // Each line Le_Linha yields goes to f once, in file order, until Fim_Texto reports the end.
    while (!Fim_Texto(arquivo)) {
        Le_Linha(arquivo, linha);
        f(linha);
    }
    Fecha_Texto(arquivo);
}

// If the source cannot be read, the Falha leaves the pacote destructor to delete the temporary
// file, and the destination is untouched.
int Cifra(const std::string& fonte, const std::string& destino, bool sobrescrever)
{
    Pacote_Em_Gravacao pacote(destino, sobrescrever);
    Para_Cada_Linha(fonte, [&](const std::string& linha) { pacote.Linha(linha); });
    pacote.Conclui();
    return 0;
}

// Writes each deciphered line followed by '\n'. It returns 1 only when the final flush of stdout
// fails; a bad line becomes a Falha.
int Decifra(const std::string& caminho)
{
    Leitor_Pacote leitor(Monta_Chave_Base());
    if (!leitor.Abre(caminho))
        throw Falha("não foi possível ler " + caminho);
    // numero counts from 1, so a line that fails to decipher is reported by its position, for
    // example "linha 3: ...".
    for (unsigned long numero = 1; !leitor.Fim(); ++numero) {
        try {
            const std::string& linha = leitor.Proxima();
            std::fwrite(linha.data(), 1, linha.size(), stdout);
            std::fputc('\n', stdout);
        } catch (const EConvertError& e) {
            // The lines already written are flushed before the error, so the output shows
            // everything up to the bad line.
            std::fflush(stdout);
            throw Falha("linha " + std::to_string(numero) + ": " + e.what());
        }
    }
    leitor.Fecha();
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// One .sql file of the folder: the number from its name, the title taken from the rest of the
// name, and the path used for reading and for messages.
struct Script {
    unsigned long long numero;
    std::string titulo;
    std::string caminho;
};

// Example: for 0042_criar_tabela.sql the stem is 0042_criar_tabela and digitos is 4, so
// Remove_Zeros gets "0042". The rest, "_criar_tabela", becomes " criar tabela" before Apara.
Script Le_Nome_Script(const fs::path& caminho)
{
    const std::string nome = caminho.stem().string();
    // Counts the leading decimal digits; the count is 0 when the name starts with anything else.
    const auto digitos = std::find_if(nome.begin(), nome.end(), [](char c) { return c < '0' || c > '9'; }) - nome.begin();
    const std::string numero = Remove_Zeros(nome.substr(0, static_cast<std::size_t>(digitos)));
    if (digitos == 0)
        throw Falha("o nome do script não começa pelo número: " + caminho.string());
    // The limit of ten digits matches the ten-character field that Monta writes and keeps stoull
    // within range.
    if (numero.empty() || numero.size() > 10)
        throw Falha("número de script fora de 1 a 9999999999: " + caminho.string());
    std::string titulo = nome.substr(static_cast<std::size_t>(digitos));
    std::replace(titulo.begin(), titulo.end(), '_', ' ');
    titulo = std::string(Apara(titulo));
    // A '-' left after the number, as in 0042-criar.sql, is dropped as well, and Apara runs again
    // on what follows.
    if (!titulo.empty() && titulo.front() == '-')
        titulo = std::string(Apara(titulo.substr(1)));
    return {std::stoull(numero), titulo, caminho.string()};
}

// Reads only the folder itself, not its subfolders. Because the map is ordered by number, the
// vector comes back in ascending order of number, whatever order the directory lists.
std::vector<Script> Scripts_Da_Pasta(const std::string& pasta)
{
    if (!fs::is_directory(pasta))
        throw Falha("pasta não encontrada: " + pasta);
    std::map<unsigned long long, Script> por_numero;
    for (const fs::directory_entry& entrada : fs::directory_iterator(pasta)) {
        std::string extensao = entrada.path().extension().string();
        // Lowers the extension's case, so .SQL and .Sql are accepted too.
        std::transform(extensao.begin(), extensao.end(), extensao.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!entrada.is_regular_file() || extensao != ".sql")
            continue;
        Script script = Le_Nome_Script(entrada.path());
        // emplace keeps an existing entry, so for duplicates such as 42_a.sql and 0042_b.sql the
        // error names both paths.
        const auto [lugar, novo] = por_numero.emplace(script.numero, script);
        if (!novo)
            throw Falha("número de script repetido (" + std::to_string(script.numero) + "): " + lugar->second.caminho +
                        " e " + script.caminho);
    }
    if (por_numero.empty())
        throw Falha("nenhum arquivo .sql em " + pasta);
    std::vector<Script> scripts;
    for (auto& [numero, script] : por_numero)
        scripts.push_back(std::move(script));
    return scripts;
}

void Avisa(const Script& script, const std::string& texto)
{
    std::fprintf(stderr, "runvex-pacote: aviso: %s: %s\n", script.caminho.c_str(), texto.c_str());
}

// The folder is fully read and checked before the package is created, so a bad name or a repeated
// number fails without touching the destination. The package is written as three header lines, one
// '#' index line per script, and then the body lines.
int Monta(const std::string& pasta, const std::string& destino, const std::string& empresa, const std::string& versao,
          const std::string& data, bool sobrescrever)
{
    const std::vector<Script> scripts = Scripts_Da_Pasta(pasta);
    Pacote_Em_Gravacao pacote(destino, sobrescrever);
    pacote.Linha("@1" + empresa);
    pacote.Linha("@2" + versao);
    pacote.Linha("@3" + data);
    for (const Script& script : scripts)
        pacote.Linha("#" + Zeros_Esquerda(std::to_string(script.numero), 10) + script.titulo);
    for (const Script& script : scripts) {
        // Every body line starts with the same field as its script's '#' index line, which ties
        // the line to its script.
        const std::string campo = Zeros_Esquerda(std::to_string(script.numero), 10);
        bool vazio = true;
        unsigned long numero_linha = 0;
        Para_Cada_Linha(script.caminho, [&](const std::string& linha) {
            ++numero_linha;
            // Stays true only while every line read so far passes Em_Branco, so a file with no
            // lines also counts as empty.
            vazio = vazio && Em_Branco(linha);
            // The lines of a script are joined into one, so a line comment hides all that follows.
            if (linha.find("--") != std::string::npos)
                Avisa(script, "linha " + std::to_string(numero_linha) +
                                  " tem '--': as linhas de um script são unidas numa só, e o comentário esconde o resto");
            pacote.Linha(campo + linha);
        });
        if (vazio)
            Avisa(script, "script vazio: não será executado");
    }
    pacote.Conclui();
    return 0;
}

// opcoes is keyed by the name without its dashes; when an option is repeated, the last value wins.
struct Argumentos {
    std::vector<std::string> posicionais;
    std::map<std::string, std::string> opcoes;
    bool sobrescrever = false;
    bool ajuda = false;
};

Argumentos Le_Argumentos(int argc, char** argv)
{
    Argumentos a;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Help is only recorded here, so the rest of the command line is still parsed, and an
        // unknown option fails before help is shown.
        if (arg == "--help" || arg == "-h" || arg == "--ajuda") {
            a.ajuda = true;
        } else if (arg == "--sobrescrever") {
            a.sobrescrever = true;
        } else if (arg == "--empresa" || arg == "--versao" || arg == "--data") {
            if (i + 1 >= argc)
                throw Uso_Errado("falta o valor de " + arg);
            // Takes the next argument as the value even when it starts with dashes; substr(2)
            // strips the leading "--" from the key.
            a.opcoes[arg.substr(2)] = argv[++i];
        } else if (arg.starts_with("--") && arg.find('=') != std::string::npos) {
            const auto igual = arg.find('=');
            const std::string nome = arg.substr(2, igual - 2);
            if (nome != "empresa" && nome != "versao" && nome != "data")
                throw Uso_Errado("opção desconhecida: " + arg);
            a.opcoes[nome] = arg.substr(igual + 1);
        } else if (arg.starts_with("--")) {
            throw Uso_Errado("opção desconhecida: " + arg);
        } else {
            a.posicionais.push_back(arg);
        }
    }
    return a;
}

// The command and its number of positionals must match exactly; anything else is a usage error.
int Executa(const Argumentos& a)
{
    const auto& p = a.posicionais;
    const std::string comando = p.empty() ? std::string() : p[0];
    if (comando == "cifra" && p.size() == 3)
        return Cifra(p[1], p[2], a.sobrescrever);
    if (comando == "decifra" && p.size() == 2)
        return Decifra(p[1]);
    if (comando == "monta" && p.size() == 3) {
        // The three header options are required only by monta; the other commands ignore them.
        for (const char* nome : {"empresa", "versao", "data"})
            if (!a.opcoes.count(nome))
                throw Uso_Errado(std::string("monta precisa de --") + nome);
        return Monta(p[1], p[2], a.opcoes.at("empresa"), a.opcoes.at("versao"), a.opcoes.at("data"), a.sobrescrever);
    }
    throw Uso_Errado(comando.empty() ? "falta o comando" : "comando ou argumentos inválidos: " + comando);
}

} // namespace

// Exits with 0 on success or help, 2 on a usage error, and 1 on any other exception, Falha
// included. Decifra can also return 1 when stdout fails.
int main(int argc, char** argv)
{
    try {
        const Argumentos argumentos = Le_Argumentos(argc, argv);
        if (argumentos.ajuda) {
            std::fputs(uso, stdout);
            return 0;
        }
        return Executa(argumentos);
    } catch (const Uso_Errado& e) {
        std::fprintf(stderr, "runvex-pacote: %s\n%s", e.what(), uso);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "runvex-pacote: %s\n", e.what());
        return 1;
    }
}
