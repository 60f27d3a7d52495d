/*
 * Runs the desktop-database engine over SQLite, with one process-wide session that keeps its
 * databases, aliases and private folder lock. A TDatabase adds itself to the session when it is
 * made and removes itself when destroyed. Open merges its Params over the driver defaults,
 * registers the alias, takes the network control lock and then opens the tables file. A TQuery
 * looks its database up by name, opens it when needed, compiles a single statement and runs it
 * only when that statement has no parameters.
 */
#include "platform/bde/Motor_Bde.h"

#include "platform/bde/Controle_Rede.h"
#include "qvlbib7/Textos.h"

#include <algorithm>
#include <filesystem>
#include <sqlite3.h>
#include <sys/file.h>

namespace fs = std::filesystem;

namespace {

// Waits this long for another user's write to finish before a statement fails as busy.
constexpr int Espera_Ocupado_Ms = 10000;

void Confere_Pasta(const std::string& pasta, const char* papel)
{
    if (!fs::is_directory(pasta))
        throw EDBEngineError(std::string("The ") + papel + " " + pasta + " does not exist");
}

std::string Literal_Sql(const std::string& texto)
{
    // Each apostrophe is doubled: it's becomes 'it''s'.
    std::string literal = "'";
    for (char c : texto)
        literal += c == '\'' ? std::string("''") : std::string(1, c);
    return literal + "'";
}

// Each statement of the text but the first is refused: the engine runs one per query.
void Confere_Resto(sqlite3* banco, const char* resto)
{
    sqlite3_stmt* outro = nullptr;
    // A rest holding only blanks or comments compiles to no statement, which is the one case
    // accepted.
    if (sqlite3_prepare_v2(banco, resto, -1, &outro, nullptr) == SQLITE_OK && !outro)
        return;
    sqlite3_finalize(outro);
    throw EDBEngineError("Only one SQL statement can be run at a time");
}

} // namespace

TStrings Configuracao_Driver(const std::string& driver)
{
    if (driver != "STANDARD")
        throw EDBEngineError("Unknown driver: " + driver);
    TStrings configuracao;
    // Open only replaces lines already here, so a Params line with any other name has no effect.
    for (const char* linha : {"PATH=", "DEFAULT DRIVER=PARADOX", "ENABLE BCD=FALSE", "NET DIR=", "LOCAL SHARE=FALSE",
                              "LEVEL=4", "BLOCK SIZE=2048"})
        configuracao.Add(linha);
    return configuracao;
}

TSession& Session()
{
    // Never destroyed: databases held by other static objects leave it on their way out.
    static TSession& sessao = *new TSession;
    return sessao;
}

void TSession::Open()
{
    // A second Open keeps the existing lock and does nothing.
    if (ativa_)
        return;
    if (!NetFileDir.empty())
        Confere_Pasta(NetFileDir, "network control folder");
    if (!PrivateDir.empty()) {
        Confere_Pasta(PrivateDir, "private folder");
        // The lock does not wait, so a second session on the same private folder fails at once.
        auto privada = std::make_unique<Trava_Arquivo>(fs::path(PrivateDir) / "sessao.lck", LOCK_EX, false);
        if (!privada->Travado())
            throw EDBEngineError("The private folder " + PrivateDir + " is locked by another session");
        // The lock is kept only after the check passes, so a failed Open holds nothing.
        privada_ = std::move(privada);
    }
    ativa_ = true;
}

void TSession::Close()
{
    // Databases are closed but stay registered, so they can be opened again later.
    for (TDatabase* banco : bancos_)
        banco->Close();
    privada_.reset();
    ativa_ = false;
}

void TSession::AddAlias(const std::string& nome, const std::string& driver, const TStrings& configuracao)
{
    // Called only for its check: an unknown driver throws before the alias is stored.
    Configuracao_Driver(driver);
    aliases_[nome] = configuracao;
}

const TStrings& TSession::GetAliasParams(const std::string& nome) const
{
    const auto alias = aliases_.find(nome);
    if (alias == aliases_.end())
        throw EDBEngineError("Unknown alias: " + nome);
    return alias->second;
}

TDatabase* TSession::FindDatabase(const std::string& nome) const
{
    // Database names are matched without regard to ASCII case.
    const auto banco = std::find_if(bancos_.begin(), bancos_.end(), [&](TDatabase* b) { return Mesmo_Nome(b->DatabaseName, nome); });
    return banco == bancos_.end() ? nullptr : *banco;
}

TDatabase::TDatabase()
{
    Session().bancos_.push_back(this);
}

TDatabase::~TDatabase()
{
    Close();
    std::erase(Session().bancos_, this);
}

void TDatabase::Open()
{
    if (Connected())
        return;
    TSession& sessao = Session();
    sessao.Open();
    TStrings configuracao = Configuracao_Driver(DriverName);
    // Each Params line replaces the default of the same name; for example "PATH=/data" fills the
    // empty PATH.
    for (const std::string& linha : Params.Linhas())
        configuracao.Substitui(TStrings::Nome(linha), TStrings::Valor(linha));
    sessao.AddAlias(DatabaseName, DriverName, configuracao);

    const std::string tabelas = configuracao.Values("PATH");
    if (Em_Branco(tabelas))
        throw EDBEngineError("The database " + DatabaseName + " has no table folder (PATH)");
    Confere_Pasta(tabelas, "table folder");
    // The session's folder wins, then the alias's NET DIR, then the table folder itself.
    std::string rede = sessao.NetFileDir.empty() ? configuracao.Values("NET DIR") : sessao.NetFileDir;
    if (rede.empty())
        rede = tabelas;
    Confere_Pasta(rede, "network control folder");
    // The control lock is taken before the file is opened, so a refused folder never opens the
    // tables; on a later failure this local releases it.
    auto controle = std::make_unique<Controle_Rede>(rede, tabelas);

    sqlite3* banco = nullptr;
    const std::string arquivo = (fs::path(tabelas) / Arquivo_Tabelas).string();
    if (sqlite3_open_v2(arquivo.c_str(), &banco, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(banco, Espera_Ocupado_Ms) != SQLITE_OK ||
        (!sessao.PrivateDir.empty() &&
         sqlite3_exec(banco, ("PRAGMA temp_store_directory = " + Literal_Sql(sessao.PrivateDir)).c_str(), nullptr,
                      nullptr, nullptr) != SQLITE_OK)) {
        // Without a handle, SQLite could not even allocate one.
        const std::string erro = banco ? sqlite3_errmsg(banco) : "out of memory";
        sqlite3_close_v2(banco);
        throw EDBEngineError("Cannot open the tables of " + arquivo + ": " + erro);
    }
    banco_ = banco;
    controle_ = std::move(controle);
}

void TDatabase::Close()
{
    sqlite3_close_v2(banco_); // a statement still compiled keeps it until it is finalised
    banco_ = nullptr;
    controle_.reset();
}

TQuery::~TQuery()
{
    Close();
}

void TQuery::Close()
{
    sqlite3_finalize(comando_);
    comando_ = nullptr;
}

void TQuery::Prepare()
{
    Close();
    // The lookup happens on every Prepare, so the database must exist by then.
    TDatabase* banco = Session().FindDatabase(DatabaseName);
    if (!banco)
        throw EDBEngineError("Unknown database: " + DatabaseName);
    banco->Open();
    std::string texto;
    for (const std::string& linha : SQL)
        texto += (texto.empty() ? "" : "\n") + linha;
    parametros_ = Marcadores_Parametros(texto);
    const char* resto = nullptr;
    if (sqlite3_prepare_v2(banco->Handle(), texto.c_str(), static_cast<int>(texto.size()), &comando_, &resto) != SQLITE_OK)
        throw EDBEngineError(sqlite3_errmsg(banco->Handle()));
    // Text that is empty or only comments compiles to a null statement without an error.
    if (!comando_)
        throw EDBEngineError("No SQL statement available");
    try {
        // The statement is already compiled here, so it is dropped before the error goes on.
        Confere_Resto(banco->Handle(), resto);
    } catch (...) {
        Close();
        throw;
    }
}

void TQuery::ExecSQL()
{
    if (!comando_)
        Prepare();
    if (!parametros_.empty())
        throw EDBEngineError("No value for parameter " + parametros_.front());
    // SQLite's own markers, such as "?", also stop the run, since no value is ever bound.
    if (sqlite3_bind_parameter_count(comando_) > 0) {
        const char* nome = sqlite3_bind_parameter_name(comando_, 1);
        throw EDBEngineError(std::string("No value for parameter ") + (nome ? nome : "?"));
    }
    int passo;
    // Rows are read and thrown away until the statement finishes or fails.
    while ((passo = sqlite3_step(comando_)) == SQLITE_ROW) {
    }
    // The message is read before the reset.
    const std::string erro = passo == SQLITE_DONE ? std::string() : sqlite3_errmsg(sqlite3_db_handle(comando_));
    // The reset lets the same compiled statement run again on the next ExecSQL.
    sqlite3_reset(comando_);
    if (passo != SQLITE_DONE)
        throw EDBEngineError(erro);
}
