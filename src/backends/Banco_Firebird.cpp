/*
 * Wraps Firebird client calls in connection, transaction and statement objects. A query runs
 * inside the connection's transaction and needs both the open connection and its Transacao,
 * because prepare and execute pass Transacao's handle. Every call passes a fresh status vector to
 * Confere, which turns a nonzero result into EFirebirdError carrying the text built by
 * Texto_Status.
 */
#include "backends/Banco_Firebird.h"

#include <algorithm>
#include <array>
#include <random>

namespace {

constexpr ISC_STATUS Conflito_Bloqueio = 335544345;
constexpr std::size_t Tamanho_Texto_Erro = 20480;

enum Tipo_Comando_Firebird { Select = 1, Get_Segment = 6, Put_Segment = 7, Exec_Procedure = 8, Start_Trans = 9, Select_For_Upd = 12 };

// The pieces of the status vector, one line each, without the final period.
std::string Texto_Status(const Cliente_Firebird& cliente, const ISC_STATUS* status)
{
    cliente.sqlcode(status);
    std::string texto;
    std::vector<char> pedaco(Tamanho_Texto_Erro);
    const ISC_STATUS* vetor = status;
    // isc_interprete copies the next message into pedaco and advances vetor, returning 0 when the
    // vector is used up. Lines are joined with CR LF unless the previous one already ends in a
    // newline.
    while (cliente.interprete(pedaco.data(), &vetor) != 0) {
        if (!texto.empty() && texto.back() != '\n')
            texto += "\r\n";
        texto += pedaco.data();
    }
    if (!texto.empty() && texto.back() == '.')
        texto.pop_back();
    return texto;
}

std::string Texto_Com_Quebras(const std::string& sql)
{
    std::string texto;
    for (std::size_t k = 0; k < sql.size(); ++k) {
        // Each CR, LF or CR LF becomes one CR LF, and one more is added at the end, so "a\rb\n"
        // turns into "a\r\nb\r\n\r\n".
        if (sql[k] == '\r' || sql[k] == '\n') {
            texto += "\r\n";
            if (sql[k] == '\r' && k + 1 < sql.size() && sql[k + 1] == '\n')
                ++k;
        } else {
            texto += sql[k];
        }
    }
    return texto + "\r\n";
}

// Seeded once: opening the system's random source costs more than the rest of a statement's client
// work (30 to 70 us under a hypervisor, where each hardware draw traps), and every statement needs a name.
std::string Nome_Cursor()
{
    static std::mt19937 gerador{std::random_device{}()};
    std::uniform_int_distribution<int> digito(0, 9);
    std::string nome;
    for (int k = 0; k < 8; ++k)
        nome += static_cast<char>('0' + digito(gerador));
    return nome;
}

} // namespace

TBanco_Firebird::TBanco_Firebird() : Cliente(Carrega_Cliente_Firebird()) {}

TBanco_Firebird::~TBanco_Firebird()
{
    try {
        Close();
    } catch (const EFirebirdError&) {
        // the connection is gone either way; Desconecta_Firebird closes first and reports
    }
}

void TBanco_Firebird::Confere(ISC_STATUS resultado, const ISC_STATUS* status) const
{
    if (resultado != 0)
        throw EFirebirdError(Texto_Status(Cliente, status), status[1]);
}

std::string TBanco_Firebird::Monta_Dpb() const
{
    static const std::array<std::pair<std::string_view, char>, 3> itens = {
        {{"user_name", isc_dpb_user_name}, {"password", isc_dpb_password}, {"lc_ctype", isc_dpb_lc_ctype}}};
    // The block is the version byte followed, per line, by the item code, one length byte and the
    // value. For example, "lc_ctype=UTF8" adds isc_dpb_lc_ctype, 4 and UTF8.
    std::string dpb(1, isc_dpb_version1);
    for (const std::string& linha : Params) {
        // Without "=", find gives npos, so the whole line becomes the name and is refused unless
        // it equals an item name.
        const std::size_t igual = linha.find('=');
        const std::string_view nome = std::string_view(linha).substr(0, igual);
        const auto item = std::find_if(itens.begin(), itens.end(), [&](const auto& i) { return i.first == nome; });
        const std::string valor = linha.substr(igual + 1);
        if (item == itens.end())
            throw std::runtime_error("Unknown database parameter " + std::string(nome));
        if (valor.size() > 255) // one length byte; a longer value would go to the server cut short
            throw std::runtime_error("Database parameter " + std::string(nome) + " is longer than 255 bytes");
        dpb += item->second;
        dpb += static_cast<char>(valor.size());
        dpb += valor;
    }
    return dpb;
}

void TBanco_Firebird::Open()
{
    const std::string dpb = Monta_Dpb();
    ISC_STATUS_ARRAY status{};
    const ISC_STATUS resultado = Cliente.attach_database(status, static_cast<short>(DatabaseName.size()), DatabaseName.c_str(),
                                                         &Handle, static_cast<short>(dpb.size()), dpb.data());
    // Cleared before Confere throws, so Connected reports false after a failed attach.
    if (resultado != 0)
        Handle = 0;
    Confere(resultado, status);
    const char pedido[] = {isc_info_db_sql_dialect};
    std::array<char, 512> resposta{};
    Confere(Cliente.database_info(status, &Handle, sizeof pedido, pedido, resposta.size(), resposta.data()), status);
    int dialeto = 1;
    // The reply is the item code, a two-byte length read by isc_vax_integer, then the value. A
    // missing item leaves dialect 1, and SQLDialect caps the result: 3 requested against a
    // dialect-1 database gives 1.
    if (resposta[0] == isc_info_db_sql_dialect) {
        const short tamanho = static_cast<short>(Cliente.vax_integer(resposta.data() + 1, 2));
        dialeto = static_cast<int>(Cliente.vax_integer(resposta.data() + 3, tamanho));
    }
    dialeto_ = std::min(SQLDialect, dialeto);
}

void TBanco_Firebird::Close()
{
    // An open transaction is committed before detaching. If the commit fails it is rolled back,
    // and a failing rollback throws before the detach is tried.
    if (Transacao && Transacao->InTransaction()) {
        try {
            Transacao->Commit();
        } catch (const EFirebirdError&) {
            Transacao->Rollback();
        }
    }
    if (!Handle)
        return;
    ISC_STATUS_ARRAY status{};
    const ISC_STATUS resultado = Cliente.detach_database(status, &Handle);
    Handle = 0; // a detach that fails on a lost connection leaves nothing to detach again
    Confere(resultado, status);
}

void TTransacao_Firebird::StartTransaction()
{
    ISC_STATUS_ARRAY status{};
    // One database of a multi-database start, without transaction parameter block.
    struct {
        isc_db_handle* banco;
        long tamanho_tpb;
        const char* tpb;
    } entrada{&Banco.Handle, 0, nullptr};
    const ISC_STATUS resultado = Banco.Cliente.start_multiple(status, &Handle, 1, &entrada);
    if (resultado != 0)
        Handle = 0;
    Banco.Confere(resultado, status);
}

void TTransacao_Firebird::Commit()
{
    ISC_STATUS_ARRAY status{};
    // On success the client library clears Handle, which is what InTransaction reads.
    Banco.Confere(Banco.Cliente.commit_transaction(status, &Handle), status);
}

void TTransacao_Firebird::Rollback()
{
    ISC_STATUS_ARRAY status{};
    const ISC_STATUS resultado = Banco.Cliente.rollback_transaction(status, &Handle);
    Handle = 0; // on a lost connection the transaction is gone with it
    Banco.Confere(resultado, status);
}

TQuery_Firebird::TQuery_Firebird(TBanco_Firebird& banco) : banco_(banco), cursor_(Nome_Cursor())
{
}

TQuery_Firebird::~TQuery_Firebird()
{
    if (!handle_)
        return;
    ISC_STATUS_ARRAY status{};
    banco_.Cliente.dsql_free_statement(status, &handle_, DSQL_drop);
}

void TQuery_Firebird::Prepara(int dialeto)
{
    const std::string texto = Texto_Com_Quebras(SQL);
    ISC_STATUS_ARRAY status{};
    banco_.Confere(banco_.Cliente.dsql_prepare(status, &banco_.Transacao->Handle, &handle_, 0, texto.c_str(),
                                               static_cast<unsigned short>(dialeto), nullptr),
                   status);
}

int TQuery_Firebird::Tipo_Comando()
{
    const char pedido[] = {isc_info_sql_stmt_type};
    std::array<char, 8> resposta{};
    ISC_STATUS_ARRAY status{};
    banco_.Confere(banco_.Cliente.dsql_sql_info(status, &handle_, sizeof pedido, pedido, resposta.size(), resposta.data()),
                   status);
    // Same reply layout as the dialect query in Open; the value is the statement type, compared
    // with Tipo_Comando_Firebird.
    const short tamanho = static_cast<short>(banco_.Cliente.vax_integer(resposta.data() + 1, 2));
    return static_cast<int>(banco_.Cliente.vax_integer(resposta.data() + 3, tamanho));
}

void TQuery_Firebird::Descreve()
{
    ISC_STATUS_ARRAY status{};
    // Describes with room for one column first. When sqld exceeds sqln, the descriptor is rebuilt
    // for sqld and described again, so 4 columns take two passes while 0 or 1 take one.
    for (short colunas = 1;;) {
        descritor_.assign(XSQLDA_LENGTH(colunas), 0);
        Saida()->version = SQLDA_VERSION1;
        Saida()->sqln = colunas;
        banco_.Confere(banco_.Cliente.dsql_describe(status, &handle_, static_cast<unsigned short>(banco_.Dialeto()), Saida()),
                       status);
        if (Saida()->sqld <= colunas)
            break;
        colunas = Saida()->sqld;
    }
    // Must follow the last describe, because descritor_.assign recreates the XSQLDA and drops the
    // pointers set into it.
    Prepara_Colunas();
}

// Room for every column, so that a row can be fetched into it.
void TQuery_Firebird::Prepara_Colunas()
{
    XSQLDA* saida = Saida();
    colunas_.assign(static_cast<std::size_t>(saida->sqld), {});
    nulos_.assign(colunas_.size(), 0);
    for (std::size_t k = 0; k < colunas_.size(); ++k) {
        XSQLVAR& coluna = saida->sqlvar[k];
        // Each buffer is sqllen plus the size of an ISC_SHORT, so sqllen 10 gets 12 bytes. sqldata
        // and sqlind point into colunas_ and nulos_, which must stay unreassigned while the
        // descriptor is used.
        colunas_[k].assign(static_cast<std::size_t>(coluna.sqllen) + sizeof(ISC_SHORT), 0);
        coluna.sqldata = colunas_[k].data();
        coluna.sqlind = &nulos_[k];
    }
}

void TQuery_Firebird::Executa_Procedimento()
{
    ISC_STATUS_ARRAY status{};
    const auto executa = [&](int dialeto) {
        return banco_.Cliente.dsql_execute2(status, &banco_.Transacao->Handle, &handle_, static_cast<unsigned short>(dialeto),
                                            nullptr, Saida());
    };
    if (executa(banco_.Dialeto()) == 0)
        return;
    // A failure with Conflito_Bloqueio is raised as it is. Any other failure prepares the
    // statement again at dialect 1 and retries once, raising what that retry reports.
    if (status[1] == Conflito_Bloqueio)
        banco_.Confere(1, status);
    Prepara(1);
    banco_.Confere(executa(1), status);
}

void TQuery_Firebird::ExecQuery()
{
    ISC_STATUS_ARRAY status{};
    banco_.Confere(banco_.Cliente.dsql_alloc_statement2(status, &banco_.Handle, &handle_), status);
    Prepara(banco_.Dialeto());
    const int tipo = Tipo_Comando();
    // Blob segment and transaction start statements are refused. The handle is dropped and zeroed
    // so the destructor does not drop it again.
    if (tipo == Get_Segment || tipo == Put_Segment || tipo == Start_Trans) {
        banco_.Cliente.dsql_free_statement(status, &handle_, DSQL_drop);
        handle_ = 0;
        throw std::runtime_error("Not permitted");
    }
    if (tipo == Select || tipo == Exec_Procedure || tipo == Select_For_Upd)
        Descreve();
    const auto dialeto = static_cast<unsigned short>(banco_.Dialeto());
    if (tipo == Select) {
        // Opens the cursor without an output descriptor, names it, then fetches the first row into
        // Saida. 100 is the library's end-of-data result, so an empty result is not an error.
        banco_.Confere(banco_.Cliente.dsql_execute2(status, &banco_.Transacao->Handle, &handle_, dialeto, nullptr, nullptr), status);
        cursor_aberto_ = true;
        banco_.Confere(banco_.Cliente.dsql_set_cursor_name(status, &handle_, cursor_.c_str(), 0), status);
        const ISC_STATUS busca = banco_.Cliente.dsql_fetch(status, &handle_, SQLDA_VERSION1, Saida());
        if (busca != 100)
            banco_.Confere(busca, status);
    } else if (tipo == Exec_Procedure) {
        Executa_Procedimento();
    } else {
        banco_.Confere(banco_.Cliente.dsql_execute(status, &banco_.Transacao->Handle, &handle_, dialeto, nullptr), status);
        cursor_aberto_ = tipo == Select_For_Upd;
    }
}

void TQuery_Firebird::Close()
{
    if (!cursor_aberto_)
        return;
    // The flag drops before the close call, so a later Close does not repeat a close that failed.
    cursor_aberto_ = false;
    ISC_STATUS_ARRAY status{};
    banco_.Confere(banco_.Cliente.dsql_free_statement(status, &handle_, DSQL_close), status);
}
