#pragma once
// Connection and data-set objects over a driver library loaded at connect.
#include "platform/acesso/Parametros_Acesso.h"
#include "platform/dbexpress/Driver_Dbx.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSimpleDataSet;

class TSQLConnection {
public:
    TSQLConnection();
    ~TSQLConnection();
    TSQLConnection(const TSQLConnection&) = delete;
    TSQLConnection& operator=(const TSQLConnection&) = delete;

    std::string ConnectionName;
    std::string DriverName;
    std::string GetDriverFunc; // entry function of the driver library
    std::string LibraryName;   // driver library
    std::string VendorLib;     // client library the driver talks to
    bool LoginPrompt = true;   // there is no login dialog here: Params always supplies the login
    TStrings Params;           // Database, User_Name, Password, BlobSize, ErrorResourceFile, RowsetSize

    // Raises EDatabaseError with the layer's or the driver's text.
    void Open();
    void Close();
    bool Connected() const { return conexao_ != nullptr; }

    // A data set owned by this connection, released with it or by Libera.
    TSimpleDataSet& Cria_DataSet();
    void Libera(TSimpleDataSet& data_set);
    std::size_t Quantidade_DataSets() const { return data_sets_.size(); }

    // A command on the open connection, with the rowset size of Params.
    std::unique_ptr<Comando_Dbx> Cria_Comando();

private:
    void* biblioteca_ = nullptr;
    std::unique_ptr<Driver_Dbx> driver_;
    std::unique_ptr<Conexao_Dbx> conexao_;
    std::vector<std::unique_ptr<TSimpleDataSet>> data_sets_;
};

enum TSQLCommandType { ctQuery = 0 };

// The statement of a data set. Leading blanks and control characters of the text are dropped, and
// its ":name" markers are read as parameters.
class TSQLDataSet {
public:
    TSQLCommandType CommandType = ctQuery;
    void SetCommandText(const std::string& texto);
    const std::string& CommandText() const { return texto_; }
    const std::vector<std::string>& Params() const { return parametros_; }

private:
    std::string texto_;
    std::vector<std::string> parametros_;
};

class TSimpleDataSet {
public:
    TSQLConnection* Connection = nullptr;
    TSQLDataSet DataSet;

    // Runs the command without reading rows, opening the connection first when it is closed.
    void Execute();
};
