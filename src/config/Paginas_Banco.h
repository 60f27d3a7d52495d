#pragma once
// The pages of the configuration: their fields, checks, and what each writes into the connection file.
// The dialog and the headless tool both go through these.
#include <array>
#include <string>
#include <string_view>
#include <vector>

enum class Papel_Campo { Texto, Senha, Confirmacao, Charset };

struct Campo_Banco {
    std::string_view objeto;        // name of the field on its page
    std::string_view rotulo;        // label above it
    std::size_t tamanho;            // most characters accepted; 0 without limit
    bool maiusculo;                 // typed letters turn into upper case
    bool oculto;                    // shows "*" for each character
    std::string_view chave;         // key in Config; empty for the confirmation
    std::string_view rotulo_branco; // named by the blank check
    Papel_Campo papel;
};

struct Pagina_Banco {
    std::string_view legenda; // tab caption
    std::string_view banco;   // BANCO value written
    std::vector<Campo_Banco> campos;
};

enum : std::size_t { Pagina_Oracle, Pagina_SqlServer, Pagina_Firebird, Pagina_MySql, Pagina_Db2, Pagina_Paradox };
inline constexpr std::size_t Pagina_Inicial = Pagina_Firebird;

const std::array<Pagina_Banco, 6>& Paginas_Banco();

enum class Verificacao { Valida, Campo_Branco, Senha_Diferente, Senha_Recusada };
struct Resultado_Verificacao {
    Verificacao tipo;
    std::size_t campo; // the field to focus (cleared first for Senha_Diferente)
};

// The checks of one page, in their order, each failure with its message. textos holds the page's
// fields in the page's order; charset is the Firebird check box.
Resultado_Verificacao Verifica_Pagina(std::size_t pagina, const std::vector<std::string>& textos, bool charset);

// Writes BANCO and the Config keys of the page, untrimmed, in the page's order; for Paradox the
// root folders are created as well.
void Grava_Conexao(const std::string& arquivo, std::size_t pagina, const std::vector<std::string>& textos);

// Upper case of ASCII and Latin-1 letters, in UTF-8 or in 8-bit text.
std::string Maiusculas(const std::string& texto);
// Characters of a UTF-8 text (bytes of an 8-bit one).
std::size_t Tamanho_Texto(std::string_view texto);
