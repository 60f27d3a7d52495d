// The driver library: a driver over a vendor library that offers the ODBC/CLI call interface, loaded
// by name when the entry function is called.
#include "platform/acesso/Biblioteca.h"
#include "platform/dbexpress/Driver_Dbx.h"

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>
#include <stdexcept>

namespace {

// The vendor library and the calls taken from it; unloaded when the last user goes.
struct Cli {
    // Filled by Carrega from Carrega_Biblioteca; the destructor closes it only when it was set, so
    // a load that failed leaves nothing to close.
    void* biblioteca = nullptr;
    // Each call pointer is filled by Carrega from the vendor library's symbol of the same name,
    // and is used only after Carrega returned true.
    decltype(&SQLAllocHandle) AllocHandle = nullptr;
    decltype(&SQLFreeHandle) FreeHandle = nullptr;
    decltype(&SQLSetEnvAttr) SetEnvAttr = nullptr;
    decltype(&SQLConnect) Connect = nullptr;
    decltype(&SQLDisconnect) Disconnect = nullptr;
    decltype(&SQLSetStmtAttr) SetStmtAttr = nullptr;
    decltype(&SQLPrepare) Prepare = nullptr;
    decltype(&SQLExecute) Execute = nullptr;
    decltype(&SQLGetDiagRec) GetDiagRec = nullptr;

    ~Cli()
    {
        if (biblioteca)
            ::dlclose(biblioteca);
    }

    // Looks the name up in the loaded library and casts the address to the pointer's declared
    // type; false when the library lacks that name.
    template <typename F> bool Liga(F& funcao, const char* nome)
    {
        funcao = reinterpret_cast<F>(::dlsym(biblioteca, nome));
        return funcao != nullptr;
    }

    bool Carrega(const char* nome)
    {
        biblioteca = Carrega_Biblioteca(nome);
        // The && chain stops at the first missing symbol and gives false, leaving the later
        // pointers null; the caller then drops the Cli, whose destructor closes the library.
        return biblioteca && Liga(AllocHandle, "SQLAllocHandle") && Liga(FreeHandle, "SQLFreeHandle") &&
               Liga(SetEnvAttr, "SQLSetEnvAttr") && Liga(Connect, "SQLConnect") && Liga(Disconnect, "SQLDisconnect") &&
               Liga(SetStmtAttr, "SQLSetStmtAttr") && Liga(Prepare, "SQLPrepare") && Liga(Execute, "SQLExecute") &&
               Liga(GetDiagRec, "SQLGetDiagRec");
    }

    // The message texts of the handle's diagnostic records, one per line.
    std::string Diagnostico(SQLSMALLINT tipo, SQLHANDLE handle) const
    {
        std::string texto;
        // Diagnostic records are numbered from 1; the loop ends at the first number for which
        // GetDiagRec no longer succeeds, which lies past the last record.
        for (SQLSMALLINT registro = 1;; ++registro) {
            SQLCHAR estado[6];
            SQLINTEGER nativo = 0;
            SQLCHAR mensagem[SQL_MAX_MESSAGE_LENGTH];
            SQLSMALLINT tamanho = 0;
            if (!SQL_SUCCEEDED(GetDiagRec(tipo, handle, registro, estado, &nativo, mensagem, sizeof mensagem, &tamanho)))
                break;
            if (!texto.empty())
                texto += '\n';
            // tamanho is the message's full length, which can exceed the buffer when the text was
            // cut; clamping to the buffer minus its terminator keeps the append inside mensagem.
            texto.append(reinterpret_cast<const char*>(mensagem),
                         std::min<std::size_t>(static_cast<std::size_t>(tamanho), sizeof mensagem - 1));
        }
        // A failure that left no record still yields a non-empty text, so the raised error always
        // says something.
        return texto.empty() ? "The ODBC call failed without diagnostics" : texto;
    }

    // SQL_NO_DATA is a statement that touched no row, not a failure.
    void Confere(SQLRETURN retorno, SQLSMALLINT tipo, SQLHANDLE handle) const
    {
        if (!SQL_SUCCEEDED(retorno) && retorno != SQL_NO_DATA)
            throw std::runtime_error(Diagnostico(tipo, handle));
    }
};

SQLCHAR* Texto_Odbc(const std::string& texto)
{
    // The ODBC signatures take a non-const SQLCHAR pointer even for input texts; the pointer stays
    // valid only while texto lives unchanged.
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(texto.c_str()));
}

class Comando_Odbc : public Comando_Dbx {
public:
    Comando_Odbc(std::shared_ptr<const Cli> cli, SQLHDBC conexao, SQLULEN tamanho_blob) : cli_(std::move(cli))
    {
        // A failed allocation is reported with the connection handle's diagnostics, since no
        // statement handle exists yet.
        cli_->Confere(cli_->AllocHandle(SQL_HANDLE_STMT, conexao, &comando_), SQL_HANDLE_DBC, conexao);
        try {
            // SQL_ATTR_MAX_LENGTH caps the bytes returned for long columns; the 0 that a negative
            // blob size yields takes them whole.
            Confere(cli_->SetStmtAttr(comando_, SQL_ATTR_MAX_LENGTH, reinterpret_cast<SQLPOINTER>(tamanho_blob), 0));
        } catch (...) {
            // A constructor that throws gets no destructor call, so the statement handle is freed
            // here before the error goes on.
            cli_->FreeHandle(SQL_HANDLE_STMT, comando_);
            throw;
        }
    }
    ~Comando_Odbc() override { cli_->FreeHandle(SQL_HANDLE_STMT, comando_); }

    void Define_Tamanho_Lote(int linhas) override
    {
        // ODBC passes integer attributes inside the pointer argument, hence the value cast to
        // SQLPOINTER rather than an address.
        Confere(cli_->SetStmtAttr(comando_, SQL_ATTR_ROW_ARRAY_SIZE,
                                  reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(linhas)), 0));
    }
    void Prepara(const std::string& texto) override
    {
        Confere(cli_->Prepare(comando_, Texto_Odbc(texto), static_cast<SQLINTEGER>(texto.size())));
    }
    void Executa() override { Confere(cli_->Execute(comando_)); }

private:
    // Statement-level errors take their diagnostics from this command's own handle.
    void Confere(SQLRETURN retorno) const { cli_->Confere(retorno, SQL_HANDLE_STMT, comando_); }

    std::shared_ptr<const Cli> cli_;
    SQLHSTMT comando_ = SQL_NULL_HSTMT;
};

class Conexao_Odbc : public Conexao_Dbx {
public:
    explicit Conexao_Odbc(std::shared_ptr<const Cli> cli) : cli_(std::move(cli))
    {
        // Without an environment handle there are no diagnostics to read, hence the fixed text.
        if (!SQL_SUCCEEDED(cli_->AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &ambiente_)))
            throw std::runtime_error("The ODBC environment could not be allocated");
        try {
            // The version attribute is set on the environment before the connection handle is
            // allocated from it.
            cli_->Confere(cli_->SetEnvAttr(ambiente_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                          SQL_HANDLE_ENV, ambiente_);
            cli_->Confere(cli_->AllocHandle(SQL_HANDLE_DBC, ambiente_, &conexao_), SQL_HANDLE_ENV, ambiente_);
        } catch (...) {
            // As in Comando_Odbc, a throwing constructor gets no destructor call, so the handles
            // obtained so far are released here.
            Libera();
            throw;
        }
    }
    ~Conexao_Odbc() override { Libera(); }
    Conexao_Odbc(const Conexao_Odbc&) = delete;
    Conexao_Odbc& operator=(const Conexao_Odbc&) = delete;

    void Conecta(const std::string& banco, const std::string& usuario, const std::string& senha) override
    {
        // SQL_NTS marks each text as NUL-terminated, which c_str provides.
        cli_->Confere(cli_->Connect(conexao_, Texto_Odbc(banco), SQL_NTS, Texto_Odbc(usuario), SQL_NTS,
                                    Texto_Odbc(senha), SQL_NTS),
                      SQL_HANDLE_DBC, conexao_);
        // Set only after a successful connect, so Libera disconnects only a live connection.
        conectada_ = true;
    }
    // In kilobytes; -1 (or any negative size) takes blobs whole, which ODBC spells 0.
    void Define_Tamanho_Blob(int tamanho) override
    {
        // Example: 64 gives 65536 bytes, and -1 gives 0.
        tamanho_blob_ = tamanho < 0 ? 0 : static_cast<SQLULEN>(tamanho) * 1024;
    }
    std::unique_ptr<Comando_Dbx> Cria_Comando() override
    {
        // Each command copies the blob size current at its creation; a later Define_Tamanho_Blob
        // leaves existing commands unchanged.
        return std::make_unique<Comando_Odbc>(cli_, conexao_, tamanho_blob_);
    }

private:
    // Releases in the reverse order of acquisition: disconnect, then the connection handle, then
    // the environment.
    void Libera()
    {
        if (conectada_)
            cli_->Disconnect(conexao_);
        // The connection handle is still null when the constructor failed before allocating it.
        if (conexao_ != SQL_NULL_HDBC)
            cli_->FreeHandle(SQL_HANDLE_DBC, conexao_);
        cli_->FreeHandle(SQL_HANDLE_ENV, ambiente_);
    }

    std::shared_ptr<const Cli> cli_;
    SQLHENV ambiente_ = SQL_NULL_HENV;
    SQLHDBC conexao_ = SQL_NULL_HDBC;
    bool conectada_ = false;
    SQLULEN tamanho_blob_ = 0;
};

class Driver_Odbc : public Driver_Dbx {
public:
    explicit Driver_Odbc(std::shared_ptr<const Cli> cli) : cli_(std::move(cli)) {}
    // Every connection shares the driver's Cli, so the vendor library stays loaded while any
    // connection or command holds it.
    std::unique_ptr<Conexao_Dbx> Cria_Conexao() override { return std::make_unique<Conexao_Odbc>(cli_); }

private:
    std::shared_ptr<const Cli> cli_;
};

} // namespace

// The driver does not use an error resource file: its texts come from the diagnostic records.
extern "C" __attribute__((visibility("default"))) Driver_Dbx* getSQLDriverODBC(const char* biblioteca_cliente,
                                                                              const char*)
{
    // On a failed load this returns nullptr and the Cli goes out of scope here, closing any
    // library it opened. The second argument is not read.
    auto cli = std::make_shared<Cli>();
    if (!cli->Carrega(biblioteca_cliente))
        return nullptr;
    return new Driver_Odbc(std::move(cli));
}
