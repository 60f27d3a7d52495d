#pragma once
// The desktop-database engine: one default session with its directories and aliases, databases opened
// through an alias of a driver, queries bound to a database by name. The tables of a database live in
// one SQLite file in its PATH folder; network control as in Controle_Rede.h.
#include "platform/acesso/Parametros_Acesso.h"
#include "platform/bde/Erro_Motor.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class Controle_Rede;
class Trava_Arquivo;
class TDatabase;

// The tables' file inside a database's PATH folder.
inline constexpr const char* Arquivo_Tabelas = "tabelas.db";

// The default settings of a driver; "STANDARD" is the only one. Raises EDBEngineError for others.
TStrings Configuracao_Driver(const std::string& driver);

class TSession {
public:
    // Network control folder and private folder; an empty one leaves the engine's own setting (the
    // database's NET DIR, else its table folder; the system's temporary folder, unlocked).
    std::string NetFileDir;
    std::string PrivateDir;

    // Checks the folders and locks the private folder. Raises EDBEngineError.
    void Open();
    // Closes every database of the session, then releases the private folder.
    void Close();
    bool Active() const { return ativa_; }

    void AddAlias(const std::string& nome, const std::string& driver, const TStrings& configuracao);
    // The settings of an alias; raises EDBEngineError for an unknown one.
    const TStrings& GetAliasParams(const std::string& nome) const;

    TDatabase* FindDatabase(const std::string& nome) const;

private:
    friend class TDatabase;
    bool ativa_ = false;
    std::unique_ptr<Trava_Arquivo> privada_;
    std::map<std::string, TStrings> aliases_;
    std::vector<TDatabase*> bancos_;
};

// The engine's default session.
TSession& Session();

class TDatabase {
public:
    TDatabase();  // belongs to the default session
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    std::string DriverName;
    std::string DatabaseName;
    TStrings Params; // overrides the driver's settings of the same name

    // Opens the session when needed, registers DatabaseName as an alias of the driver with the
    // resulting settings and opens the tables through it. Raises EDBEngineError.
    void Open();
    void Close();
    bool Connected() const { return banco_ != nullptr; }
    sqlite3* Handle() const { return banco_; }

private:
    sqlite3* banco_ = nullptr;
    std::unique_ptr<Controle_Rede> controle_;
};

// A statement run on the database of the session named DatabaseName, opened when needed.
class TQuery {
public:
    TQuery() = default;
    ~TQuery();
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;

    std::string DatabaseName;
    std::vector<std::string> SQL; // lines, joined by line breaks

    // Drops the compiled statement.
    void Close();
    // Compiles the text on the database and reads its ":name" markers as parameters (nothing gives
    // them values, so a text with one does not run). Raises EDBEngineError.
    void Prepare();
    // Runs the statement, reading and dropping any rows; raises EDBEngineError.
    void ExecSQL();
    const std::vector<std::string>& Params() const { return parametros_; }

private:
    sqlite3_stmt* comando_ = nullptr;
    std::vector<std::string> parametros_;
};
