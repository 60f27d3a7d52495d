/*
 * Holds the table of configuration pages and the logic shared by the dialog and the headless tool.
 * Verifica_Pagina checks a page's texts in a fixed order, and Grava_Conexao writes them into the
 * connection file. Maiusculas and Tamanho_Texto upper-case typed text. All indexing goes by field
 * position in Paginas_Banco, so callers must pass one text for each field of the page, in the
 * page's order.
 */
#include "config/Paginas_Banco.h"

#include "config/Senha_Conexao.h"
#include "platform/profile/Profile.h"
#include "qvlbib7/Mensagens.h"
#include "qvlbib7/Textos.h"

#include <filesystem>

namespace {

using P = Papel_Campo;

// Returns the position of the first field with that role, or the field count when the page has
// none. For example, Paradox has no Senha field, so the call gives 1.
std::size_t Indice_Papel(std::size_t pagina, Papel_Campo papel)
{
    const auto& campos = Paginas_Banco()[pagina].campos;
    for (std::size_t k = 0; k < campos.size(); ++k)
        if (campos[k].papel == papel)
            return k;
    return campos.size();
}

// Stops at the first field of that role whose text is blank, shows its rotulo_branco and leaves
// campo at that position. On success campo ends equal to the field count.
bool Confere_Brancos(std::size_t pagina, const std::vector<std::string>& textos, Papel_Campo papel,
                     std::size_t& campo)
{
    const auto& campos = Paginas_Banco()[pagina].campos;
    for (campo = 0; campo < campos.size(); ++campo)
        if (campos[campo].papel == papel && Em_Branco(textos[campo])) {
            Mensagem_Campo_Branco(std::string(campos[campo].rotulo_branco));
            return false;
        }
    return true;
}

void Cria_Pasta(const std::string& pasta)
{
    std::error_code erro; // a folder that cannot be created is passed over
    std::filesystem::create_directories(pasta, erro);
}

} // namespace

const std::array<Pagina_Banco, 6>& Paginas_Banco()
{
    // Built once, on the first call. The page order matches the Pagina_ enumeration and the
    // dialog's tabs. The field order of each page is the order of the texts everywhere else,
    // including the dialog's Linhas_Paginas.
    static const std::array<Pagina_Banco, 6> paginas = {{
        {"ORACLE", "ORACLE",
         {{"Ed_Database", "Database: ", 50, true, false, "Database", "Oracle Database", P::Texto},
          {"Ed_Usuario", "Nome do Usuário: ", 10, true, false, "Usuario", "Oracle Usuario", P::Texto},
          {"Ed_Senha", "Senha: ", 8, false, true, "Senha", "", P::Senha},
          {"Ed_ConfSenha", "Confirme a Senha: ", 8, false, true, "", "", P::Confirmacao}}},
        {"SQL SERVER", "SQLSERVER",
         {{"Ed_SERVIDOR_SQL", "Servidor:", 50, true, false, "Server", "SqlServer Servidor", P::Texto},
          {"Ed_DataBase_SQL", "Database: ", 50, true, false, "Database", "SqlServer Database", P::Texto},
          {"Ed_USUARIO_SQL", "Nome do Usuário: ", 8, false, false, "Usuario", "SqlServer Usuario", P::Texto},
          {"ED_Senha_Sql", "Senha: ", 15, false, true, "Senha", "", P::Senha},
          {"Ed_Conf_Senha_Sql", "Confirme a Senha: ", 15, false, true, "", "", P::Confirmacao}}},
        {"FIREBIRD/INTERBASE", "INTERBASE",
         {{"Ed_Serv_Firebird", "Servidor:", 50, true, false, "Server", "Firebird Servidor", P::Texto},
          {"Ed_Db_Firebird", "Database: ", 50, true, false, "Database", "Firebird Database", P::Texto},
          {"Ed_Usu_Firebird", "Nome do Usuário: ", 8, false, false, "Usuario", "Firebird Usuario", P::Texto},
          {"Ed_Senha_Firebird", "Senha: ", 15, false, true, "Senha", "", P::Senha},
          {"Ed_Conf_Senha_Firebird", "Confirme a Senha: ", 15, false, true, "", "", P::Confirmacao},
          {"Ed_Charset_Firebird", "Charset: ", 15, true, false, "Charset", "Firebird Charset", P::Charset},
          {"Ed_Collate_Firebird", "Collate: ", 15, true, false, "Collate", "Firebird Collate", P::Charset}}},
        {"MY SQL", "MYSQL",
         {{"ED_SERVIDOR_MYSQL", "Servidor:", 50, false, false, "Server", "MYSQLSql Servidor", P::Texto},
          {"ED_PORTA_MYSQL", "Porta:", 50, false, false, "Port", "MYSQLSql Porta", P::Texto},
          {"Ed_DataBase_MYSQL", "Database: ", 50, false, false, "Database", "MYSQLSql Database", P::Texto},
          {"Ed_USUARIO_MYSQL", "Nome do Usuário: ", 8, false, false, "Usuario", "MYSQLSql Usuario", P::Texto},
          {"ED_Senha_MYSQL", "Senha: ", 15, false, true, "Senha", "", P::Senha},
          {"Ed_Conf_Senha_MYSql", "Confirme a Senha: ", 15, false, true, "", "", P::Confirmacao}}},
        {"DB2", "DB2",
         {{"Ed_Database_Db2", "Database: ", 50, true, false, "Database", "DB2 Database", P::Texto},
          {"Ed_Usuario_Db2", "Nome do Usuário: ", 15, true, false, "Usuario", "DB2 Usuario", P::Texto},
          {"Ed_Senha_Db2", "Senha: ", 8, false, true, "Senha", "", P::Senha},
          {"Ed_Conf_Senha_Db2", "Confirme a Senha: ", 8, false, true, "", "", P::Confirmacao}}},
        {"PARADOX", "PARADOX",
         {{"ED_Database_Px", "Caminho da Pasta Raiz do sistema:", 0, false, false, "Raiz", "Paradox", P::Texto}}},
    }};
    return paginas;
}

Resultado_Verificacao Verifica_Pagina(std::size_t pagina, const std::vector<std::string>& textos, bool charset)
{
    std::size_t campo = 0;
    // First come the required text fields, then the password pair, then the Charset fields, which
    // are checked only when charset is set. The first failure ends the check.
    if (!Confere_Brancos(pagina, textos, P::Texto, campo))
        return {Verificacao::Campo_Branco, campo};
    const std::size_t senha = Indice_Papel(pagina, P::Senha);
    // Pages without a password field get the field count here, which is not below textos.size(),
    // so the password checks are skipped.
    if (senha < textos.size()) {
        const std::size_t confirmacao = Indice_Papel(pagina, P::Confirmacao);
        // The two are compared after trimming, so "abc " and "abc" match. On a mismatch the focus
        // goes to the confirmation field.
        if (Apara(textos[senha]) != Apara(textos[confirmacao])) {
            Mensagem_Erro("Senha de confirmação não e igual, redigite a senha!");
            return {Verificacao::Senha_Diferente, confirmacao};
        }
        // A blank password is accepted only after the user confirms it.
        if (Em_Branco(textos[senha]) &&
            !Mensagem_Confirmacao("A senha de conexão no banco esta em branco, deseja continuar?"))
            return {Verificacao::Senha_Recusada, senha};
    }
    // Only the Firebird page has fields with the Charset role, so on every other page this passes.
    if (charset && !Confere_Brancos(pagina, textos, P::Charset, campo))
        return {Verificacao::Campo_Branco, campo};
    return {Verificacao::Valida, 0};
}

void Grava_Conexao(const std::string& arquivo, std::size_t pagina, const std::vector<std::string>& textos)
{
    const Pagina_Banco& dados = Paginas_Banco()[pagina];
    WriteProfileString(arquivo, "Banco", "BANCO", std::string(dados.banco));
    // For Paradox, one root folder yields all four keys. With root R, PrivateDir is R plus TMPBD
    // and PATH is R plus dados, each followed by Barra, and both folders are created.
    if (pagina == Pagina_Paradox) {
        const std::string raiz = Inclui_Barra(textos[0]);
        WriteProfileString(arquivo, "Config", "NetFileDir", raiz);
        WriteProfileString(arquivo, "Config", "PrivateDir", raiz + "TMPBD" + Barra);
        WriteProfileString(arquivo, "Config", "PATH", raiz + "dados" + Barra);
        WriteProfileString(arquivo, "Config", "NET DIR", raiz);
        Cria_Pasta(raiz + "dados" + Barra);
        Cria_Pasta(raiz + "TMPBD" + Barra);
        return;
    }
    for (std::size_t k = 0; k < dados.campos.size(); ++k) {
        const Campo_Banco& campo = dados.campos[k];
        std::string valor = textos[k];
        // The confirmation has no key and is never written.
        if (campo.papel == P::Confirmacao)
            continue;
        if (campo.papel == P::Senha)
            valor = Codifica_Senha_Conexao(valor);
        else if (pagina == Pagina_Firebird && campo.chave == "Database")
            valor = '"' + valor + '"';
        WriteProfileString(arquivo, "Config", std::string(campo.chave), valor);
    }
}

std::string Maiusculas(const std::string& texto)
{
    // The text counts as UTF-8 only when it holds a multi-byte character, because Tamanho_Texto
    // then returns fewer characters than bytes. Pure ASCII and invalid UTF-8 take the 8-bit
    // branch, which treats ASCII letters the same way.
    const bool utf8 = Tamanho_Texto(texto) != texto.size();
    std::string resultado = texto;
    for (std::size_t k = 0; k < resultado.size(); ++k) {
        auto c = static_cast<unsigned char>(resultado[k]);
        if (c >= 'a' && c <= 'z') {
            resultado[k] = static_cast<char>(c - 32);
        } else if (utf8 && c == 0xC3 && k + 1 < resultado.size()) {
            const auto seguinte = static_cast<unsigned char>(resultado[k + 1]);
            if (seguinte >= 0xA0 && seguinte <= 0xBE && seguinte != 0xB7) // à to þ, not ÷
                resultado[k + 1] = static_cast<char>(seguinte - 0x20);
            ++k;
        } else if (!utf8 && c >= 0xE0 && c <= 0xFE && c != 0xF7) {
            resultado[k] = static_cast<char>(c - 0x20);
        }
    }
    return resultado;
}

std::size_t Tamanho_Texto(std::string_view texto)
{
    std::size_t caracteres = 0;
    for (std::size_t k = 0; k < texto.size();) {
        const auto c = static_cast<unsigned char>(texto[k]);
        // Sequence length from the lead byte: 1 for ASCII, 2, 3 or 4 for the multi-byte leads, and
        // 0 for a byte that cannot start a character.
        const std::size_t bytes = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // A bad lead byte, a sequence that runs past the end, or a following byte not of the form
        // 10xxxxxx makes the whole text count as 8-bit, and its byte count is returned. For
        // example, "ção" in UTF-8 is 5 bytes and gives 3.
        if (bytes == 0 || k + bytes > texto.size())
            return texto.size();
        for (std::size_t j = 1; j < bytes; ++j)
            if ((static_cast<unsigned char>(texto[k + j]) & 0xC0) != 0x80)
                return texto.size();
        k += bytes;
        ++caracteres;
    }
    return caracteres;
}
