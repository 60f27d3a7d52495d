/*
 * Implements runvex-lote, which either applies a script package to the database of a connection
 * file without a window or writes a new connection file from command-line keys. Principal_Lote
 * routes to --help, --cria-conexao or a package run. Executa starts the data module, lists the
 * package into Tela_Lote, marks the requested scripts, and hands the screen to Executa_Scripts,
 * which prints status lines through it. Cria_Conexao fills one database page's fields with the
 * dialog's rules, reads passwords separately, and writes only after Verifica_Pagina accepts. Each
 * path returns one of three exit codes.
 */
#include "lote/Lote.h"

#include "app/Un_Dm_Runvex.h"
#include "backends/qmysql.h"
#include "config/Paginas_Banco.h"
#include "qvlbib7/Apaga_Arquivos.h"
#include "qvlbib7/Console_Dialogos.h"
#include "qvlbib7/Mensagens.h"
#include "qvlbib7/Processo.h"
#include "qvlbib7/Textos.h"
#include "scripts/Executa_Scripts.h"
#include "scripts/Lista_Pacote.h"
#include "scripts/Pacote.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int Codigo_Ok = 0;
constexpr int Codigo_Falhas = 1;
constexpr int Codigo_Parada = 2;

const char* const Uso =
    "Uso: runvex-lote CONEXAO PACOTE [--lista] [--scripts N,M,...] [--pausa MS] [--manter]\n"
    "     runvex-lote --cria-conexao CONEXAO BANCO Chave=Valor ... [--senha-stdin]\n";

const char* const Ajuda =
    "\n"
    "Aplica os scripts do PACOTE ao banco do arquivo de CONEXAO, como o Runvex, sem janela: cada\n"
    "linha de situação vai para a saída padrão, as mensagens para a saída de erros.\n"
    "  --lista     mostra o cabeçalho e os scripts e não executa nada\n"
    "  --scripts   executa só os scripts destes números (sem a opção, todos)\n"
    "  --pausa     espera antes de cada script, em milissegundos (sem a opção, 0)\n"
    "  --manter    não apaga o pacote depois da execução\n"
    "Códigos de saída: 0 todos os scripts OK, 1 algum script falhou, 2 a execução não\n"
    "começou ou parou.\n"
    "\n"
    "--cria-conexao grava um arquivo de conexão novo para BANCO (ORACLE, SQLSERVER, INTERBASE,\n"
    "MYSQL, DB2 ou PARADOX), como o diálogo de configuração o gravaria, com as chaves Server,\n"
    "Port, Database, Usuario, Charset e Collate do banco (Raiz para PARADOX). A senha é lida do\n"
    "terminal, sem eco, ou da entrada padrão com --senha-stdin; nunca da linha de comando.\n";

// Thrown for a malformed command line. Principal_Lote prints its reason and the usage text and
// returns 2.
struct Uso_Invalido {
    std::string motivo;
};

// The list, the header and the status lines, printed as they come.
class Tela_Lote : public Tela_Scripts, public Destino_Listagem {
public:
    std::size_t Quantidade_Entradas() const override { return entradas.size(); }
    std::string Entrada(std::size_t indice) const override { return entradas[indice]; }
    // marcadas grows in step with entradas, so an index valid for one is valid for the other.
    bool Marcada(std::size_t indice) const override { return marcadas[indice]; }
    void Limpa_Visualizacao() override {}
    void Adiciona_Visualizacao(const std::string&) override {}
    void Limpa_Status() override { status = 0; }
    void Adiciona_Status(const std::string& linha, bool) override
    {
        // The count is what Quantidade_Status reports, while the line itself goes straight to
        // stdout.
        ++status;
        std::cout << linha << std::endl;
    }
    std::size_t Quantidade_Status() const override { return status; }
    void Repinta() override {}
    // Any CR in the summary becomes a line break on the terminal.
    void Mostra_Resumo(const std::string& texto) override { std::cout << Linhas(texto) << std::endl; }

    // Every listed entry starts marked, so with no --scripts nothing is unmarked.
    void Adiciona_Entrada(const std::string& entrada) override
    {
        entradas.push_back(entrada);
        marcadas.push_back(true);
    }
    void Define_Cabecalho(Campo_Cabecalho campo, const std::string& texto) override { cabecalho[static_cast<int>(campo)] = texto; }

    static std::string Linhas(std::string texto)
    {
        std::replace(texto.begin(), texto.end(), '\r', '\n');
        return texto;
    }

    std::vector<std::string> entradas;
    std::vector<bool> marcadas;
    // Indexed by Campo_Cabecalho cast to int, which needs the enum's values to stay between 0 and
    // 2.
    std::string cabecalho[3];
    std::size_t status = 0;
};

struct Opcoes_Execucao {
    std::string conexao;
    std::string pacote;
    bool lista = false;
    bool manter = false;
    std::vector<std::string> scripts; // keys; empty runs all
    long pausa = 0;
};

long Numero_Opcao(const std::string& texto, const char* opcao)
{
    long numero = 0;
    const auto fim = texto.data() + texto.size();
    const auto convertido = std::from_chars(texto.data(), fim, numero);
    // Rejects empty text, a trailing non-digit ("12x" stops at 'x', so ptr is not at the end),
    // overflow of long, and any negative value.
    if (texto.empty() || convertido.ec != std::errc() || convertido.ptr != fim || numero < 0)
        throw Uso_Invalido{std::string(opcao) + " espera um número inteiro não negativo: " + texto};
    return numero;
}

Opcoes_Execucao Le_Opcoes(const std::vector<std::string>& argumentos)
{
    Opcoes_Execucao opcoes;
    std::vector<std::string> posicionais;
    for (std::size_t k = 0; k < argumentos.size(); ++k) {
        const std::string& argumento = argumentos[k];
        // An option that needs a value but comes last falls through to the "--" branch and is
        // reported as unknown or missing its value.
        const bool tem_valor = k + 1 < argumentos.size();
        if (argumento == "--lista") {
            opcoes.lista = true;
        } else if (argumento == "--manter") {
            opcoes.manter = true;
        } else if (argumento == "--pausa" && tem_valor) {
            opcoes.pausa = Numero_Opcao(argumentos[++k], "--pausa");
        } else if (argumento == "--scripts" && tem_valor) {
            const std::string& lista = argumentos[++k];
            // Splits at commas, trimming each piece and dropping its leading zeros, so "1, 03"
            // gives "1" and "3". Because the bound is <= size, a trailing comma or an empty list
            // yields one empty key.
            for (std::size_t inicio = 0; inicio <= lista.size();) {
                const std::size_t virgula = std::min(lista.find(',', inicio), lista.size());
                opcoes.scripts.emplace_back(Apara(Remove_Zeros(Apara(lista.substr(inicio, virgula - inicio)))));
                inicio = virgula + 1;
            }
        } else if (argumento.starts_with("--")) {
            throw Uso_Invalido{"opção desconhecida ou sem valor: " + argumento};
        } else {
            posicionais.push_back(argumento);
        }
    }
    if (posicionais.size() != 2)
        throw Uso_Invalido{"CONEXAO e PACOTE são obrigatórios"};
    opcoes.conexao = posicionais[0];
    opcoes.pacote = posicionais[1];
    return opcoes;
}

void Marca_Scripts(Tela_Lote& tela, const std::vector<std::string>& scripts)
{
    if (scripts.empty())
        return;
    // Duplicates collapse here, so "1,1" marks and checks script 1 once.
    std::set<std::string> pedidos(scripts.begin(), scripts.end());
    // Entry 0 is not a script key and is unmarked whenever a selection is given.
    tela.marcadas[0] = false;
    for (std::size_t k = 1; k < tela.entradas.size(); ++k) {
        const std::string chave = Chave_Entrada(tela.entradas[k]);
        tela.marcadas[k] = pedidos.count(chave) > 0;
    }
    // Each requested key must match some entry. The runtime_error reaches Executa's handler, so
    // the run ends with code 2 before any script.
    for (const std::string& pedido : pedidos) {
        bool achou = false;
        for (std::size_t k = 1; k < tela.entradas.size(); ++k)
            achou = achou || Chave_Entrada(tela.entradas[k]) == pedido;
        if (!achou)
            throw std::runtime_error("O script " + pedido + " não consta do pacote.");
    }
}

int Executa(const Opcoes_Execucao& opcoes)
{
    // Any yes/no question raised during the run is answered No on the console.
    ConsoleDialogHost dialogos(Resposta_Console::Nao);
    Instala_Anfitriao(&dialogos);
    // The data module gets the connection and package names as start-up parameters. A halt in here
    // exits with code 2 through the routine Principal_Lote installed.
    DataModuleCreate(Parametros_Inicio{Caminho_Executavel(), {opcoes.conexao, opcoes.pacote}, {}});
    Tela_Lote tela;
    // Starts at 2 so that any exception below leaves the stop code.
    int codigo = Codigo_Parada;
    try {
        Confere_Pacote(Arquivo_Script);
        Lista_Pacote(Arquivo_Script, Chave_Base, tela);
        if (opcoes.lista) {
            std::cout << "Empresa: " << tela.cabecalho[static_cast<int>(Campo_Cabecalho::Empresa)] << '\n'
                      << "Data : " << tela.cabecalho[static_cast<int>(Campo_Cabecalho::Data)] << '\n'
                      << "Versão: " << tela.cabecalho[static_cast<int>(Campo_Cabecalho::Versao)] << '\n';
            // Entry 0 is skipped, so only script lines follow the header.
            for (std::size_t k = 1; k < tela.entradas.size(); ++k)
                std::cout << tela.entradas[k] << '\n';
            codigo = Codigo_Ok;
        } else {
            Marca_Scripts(tela, opcoes.scripts);
            Coletor_Indexado coletor(Arquivo_Script, Chave_Base);
            const Contagem_Execucao contagem =
                Executa_Scripts(tela, coletor, Arquivo_Script, std::chrono::milliseconds(opcoes.pausa),
                                opcoes.manter ? Destino_Pacote::Mantem : Destino_Pacote::Apaga);
            // Only the failure count decides between 1 and 0.
            codigo = contagem.falhas ? Codigo_Falhas : Codigo_Ok;
        }
    } catch (const std::exception& erro) {
        Mostra_Erro_Geral(erro.what());
    }
    // A connection lost during the run may fail to close; that is reported, not a crash.
    try {
        // Runs on every path out of the try above, and a throw here sets code 2 whatever the
        // scripts gave.
        Desconecta_Banco();
    } catch (const std::exception& erro) {
        Mostra_Erro_Geral(erro.what());
        codigo = Codigo_Parada;
    }
    return codigo;
}

// A password line from the terminal without echo, or from stdin.
std::string Le_Senha(const char* pergunta, bool da_entrada)
{
    // Opened "r+" so the same stream prompts and reads. With --senha-stdin nothing is prompted.
    std::FILE* terminal = da_entrada ? stdin : std::fopen("/dev/tty", "r+");
    if (!terminal)
        throw std::runtime_error("Sem terminal para ler a senha; use --senha-stdin");
    termios antes{};
    // Echo is turned off only for a terminal whose attributes could be read; otherwise the line is
    // read as it comes.
    const bool eco = !da_entrada && tcgetattr(fileno(terminal), &antes) == 0;
    if (eco) {
        termios sem_eco = antes;
        sem_eco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards input typed before the prompt.
        tcsetattr(fileno(terminal), TCSAFLUSH, &sem_eco);
        std::fputs(pergunta, terminal);
        std::fflush(terminal);
    }
    std::string senha;
    for (int c; (c = std::fgetc(terminal)) != EOF && c != '\n';)
        senha += static_cast<char>(c);
    // Drops the CR of a CR LF line, so "a\r\n" reads as "a".
    if (!senha.empty() && senha.back() == '\r')
        senha.pop_back();
    if (eco) {
        tcsetattr(fileno(terminal), TCSAFLUSH, &antes);
        // Restores the old attributes and prints the newline that the hidden Enter did not echo.
        std::fputc('\n', terminal);
    }
    if (!da_entrada)
        std::fclose(terminal);
    return senha;
}

std::size_t Pagina_Do_Banco(const std::string& banco)
{
    // Exact, case-sensitive match on the page's database name, where the first match wins.
    for (std::size_t pagina = 0; pagina < Paginas_Banco().size(); ++pagina)
        if (Paginas_Banco()[pagina].banco == banco)
            return pagina;
    throw std::runtime_error("O banco de dados " + banco + " não é suportado!");
}

// Puts one field's text in place with the dialog's own entry rules.
void Preenche(const Campo_Banco& campo, std::string valor, std::string& texto)
{
    if (campo.maiusculo)
        valor = Maiusculas(valor);
    // A tamanho of 0 means no limit, and the length is measured with Tamanho_Texto.
    if (campo.tamanho && Tamanho_Texto(valor) > campo.tamanho)
        throw std::runtime_error("O campo <" + std::string(Apara(campo.rotulo)) + "> aceita no máximo " +
                                 std::to_string(campo.tamanho) + " caracteres.");
    texto = std::move(valor);
}

int Cria_Conexao(const std::vector<std::string>& argumentos)
{
    ConsoleDialogHost dialogos(Resposta_Console::Pergunta);
    Instala_Anfitriao(&dialogos);
    bool senha_stdin = false;
    std::vector<std::string> posicionais;
    for (const std::string& argumento : argumentos) {
        if (argumento == "--senha-stdin")
            senha_stdin = true;
        else
            posicionais.push_back(argumento);
    }
    // CONEXAO and BANCO come first, and the rest are Chave=Valor pairs.
    if (posicionais.size() < 2)
        throw Uso_Invalido{"CONEXAO e BANCO são obrigatórios"};
    const std::string& arquivo = posicionais[0];
    try {
        const std::size_t pagina = Pagina_Do_Banco(posicionais[1]);
        // Checked before any password is read, so an existing file is never touched and no prompt
        // appears.
        if (std::filesystem::exists(arquivo))
            throw std::runtime_error("O arquivo de conexão " + arquivo + " já existe e não será alterado.");
        const auto& campos = Paginas_Banco()[pagina].campos;
        std::vector<std::string> textos(campos.size());
        bool charset = false;
        for (std::size_t k = 2; k < posicionais.size(); ++k) {
            const std::size_t igual = posicionais[k].find('=');
            // With no '=', substr takes the whole argument as the name, and the npos check below
            // rejects it.
            const std::string nome = posicionais[k].substr(0, igual);
            // A Senha key is refused before the field lookup, with its own message.
            if (nome == "Senha")
                throw std::runtime_error("A senha não é aceita na linha de comando: ela é lida do terminal ou, com "
                                         "--senha-stdin, da entrada padrão.");
            std::size_t campo = 0;
            // Password-role fields never match by name, so only Le_Senha below can fill them.
            while (campo < campos.size() && (campos[campo].chave != nome || campos[campo].papel == Papel_Campo::Senha))
                ++campo;
            if (igual == std::string::npos || campo == campos.size())
                throw std::runtime_error("Parâmetro desconhecido para " + posicionais[1] + ": " + posicionais[k]);
            Preenche(campos[campo], posicionais[k].substr(igual + 1), textos[campo]);
            // Records whether any Charset field was given, which Verifica_Pagina takes as a flag.
            charset = charset || campos[campo].papel == Papel_Campo::Charset;
        }
        // Password and confirmation fields are read in the order the page lists them and go
        // through the same Preenche rules.
        for (std::size_t k = 0; k < campos.size(); ++k)
            if (campos[k].papel == Papel_Campo::Senha || campos[k].papel == Papel_Campo::Confirmacao)
                Preenche(campos[k], Le_Senha(std::string(campos[k].rotulo).c_str(), senha_stdin), textos[k]);
        // Any verdict other than Valida returns 2 without writing the file, and no message is
        // added here.
        if (Verifica_Pagina(pagina, textos, charset).tipo != Verificacao::Valida)
            return Codigo_Parada;
        Grava_Conexao(arquivo, pagina, textos);
        Mensagem_Informacao("O Banco Foi Configurado.");
        return Codigo_Ok;
    } catch (const std::exception& erro) {
        Mensagem_Erro(erro.what());
        return Codigo_Parada;
    }
}

} // namespace

int Principal_Lote(int argc, char** argv)
{
    Inicia_MySql();
    const std::vector<std::string> argumentos(argv + 1, argv + argc);
    // Set before any command runs, Cria_Conexao included.
    Define_Finalizacao([] { std::exit(Codigo_Parada); }); // every halt of start-up stops the run
    // --help anywhere on the line wins, even after other arguments.
    if (std::find(argumentos.begin(), argumentos.end(), "--help") != argumentos.end()) {
        std::cout << Uso << Ajuda;
        return Codigo_Ok;
    }
    try {
        // --cria-conexao counts only as the first argument; anywhere else Le_Opcoes rejects it as
        // an unknown option.
        if (!argumentos.empty() && argumentos[0] == "--cria-conexao")
            return Cria_Conexao({argumentos.begin() + 1, argumentos.end()});
        return Executa(Le_Opcoes(argumentos));
    } catch (const Uso_Invalido& erro) {
        std::cerr << "runvex-lote: " << erro.motivo << '\n' << Uso;
        return Codigo_Parada;
    }
}
