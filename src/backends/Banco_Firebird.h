#pragma once
// Connection, transaction and statement objects over the Firebird/InterBase call interface.
#include "backends/Cliente_Firebird.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A failed call of the client library, with the server's text.
class EFirebirdError : public std::runtime_error {
public:
    EFirebirdError(const std::string& texto, ISC_STATUS codigo) : std::runtime_error(texto), Codigo(codigo) {}
    ISC_STATUS Codigo; // the first error code of the status vector
};

class TTransacao_Firebird;
class TQuery_Firebird;

class TBanco_Firebird {
public:
    TBanco_Firebird(); // binds the client library
    ~TBanco_Firebird();
    TBanco_Firebird(const TBanco_Firebird&) = delete;
    TBanco_Firebird& operator=(const TBanco_Firebird&) = delete;

    std::vector<std::string> Params; // "user_name=", "password=", "lc_ctype=" lines
    std::string DatabaseName;
    int SQLDialect = 3; // requested

    void Open();  // attaches and learns the database's dialect
    void Close(); // ends an open transaction with its default action, then detaches
    bool Connected() const { return Handle != 0; }
    int Dialeto() const { return dialeto_; } // effective dialect

    // Objects owned by the connection and destroyed with it.
    std::unique_ptr<TQuery_Firebird> Query;
    std::unique_ptr<TTransacao_Firebird> Transacao;

    const Cliente_Firebird& Cliente;
    isc_db_handle Handle = 0;

    // Raises EFirebirdError with the status vector's text when the call failed.
    void Confere(ISC_STATUS resultado, const ISC_STATUS* status) const;

private:
    std::string Monta_Dpb() const;
    int dialeto_ = 3;
};

// Started with the server's default options (no parameter block); commits when the connection is
// closed with it still open.
class TTransacao_Firebird {
public:
    explicit TTransacao_Firebird(TBanco_Firebird& banco) : Banco(banco) {}
    TBanco_Firebird& Banco;
    isc_tr_handle Handle = 0;

    bool InTransaction() const { return Handle != 0; }
    void StartTransaction();
    void Commit();
    void Rollback();
};

// One statement text run once in the connection's transaction.
class TQuery_Firebird {
public:
    explicit TQuery_Firebird(TBanco_Firebird& banco);
    ~TQuery_Firebird(); // drops the statement handle
    TQuery_Firebird(const TQuery_Firebird&) = delete;
    TQuery_Firebird& operator=(const TQuery_Firebird&) = delete;

    std::string SQL; // sent with every line break as CR LF and CR LF at the end, no parameters

    void ExecQuery(); // prepares and runs it; raises EFirebirdError, or "Not permitted"
    void Close();     // closes an open cursor

private:
    void Prepara(int dialeto);
    int Tipo_Comando();
    void Descreve();
    void Prepara_Colunas();
    XSQLDA* Saida() { return descritor_.empty() ? nullptr : reinterpret_cast<XSQLDA*>(descritor_.data()); }
    void Executa_Procedimento();

    TBanco_Firebird& banco_;
    isc_stmt_handle handle_ = 0;
    std::string cursor_;
    std::vector<char> descritor_;          // output descriptor (XSQLDA), empty when there are no columns
    std::vector<std::vector<char>> colunas_; // the buffers it points into
    std::vector<ISC_SHORT> nulos_;
    bool cursor_aberto_ = false;
};
