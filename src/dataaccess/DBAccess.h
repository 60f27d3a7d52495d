#pragma once
// The component level of the data-access framework: the connection component,
// the data set with its statement object, parameters and macros. The logic here is the same for
// every database; each database names its driver classes and adds its settings in subclasses
// (the Oracle and SQL Server layers).
#include "dataaccess/CRAccess.h"
#include "dataaccess/CRParser.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TCustomDAConnection;
class TCustomDADataSet;
class TCustomDASQL;

// The start-wait and stop-wait hooks (a busy cursor); empty in this program.
extern std::function<void()> StartWaitProc;
extern std::function<void()> StopWaitProc;

// The statement monitor: told before and after each connect, disconnect, commit, rollback and
// statement run, and of every driver error, with the server, the statement or the error text.
// None in this program.
enum class TMonitorNotice {
    ConnectStart, ConnectEnd, DisconnectStart, DisconnectEnd, CommitStart, CommitEnd,
    RollbackStart, RollbackEnd, ExecuteStart, ExecuteEnd, Error
};
extern std::function<void(TMonitorNotice notice, const std::string& text)> SQLMonitorProc;

// ---------------------------------------------------------------------------------------------
// String list (the statement text): each change fires OnChange.

class TStrings {
public:
    // The line break that Text puts after every line.
    static constexpr std::string_view LineBreak = "\n";

    std::size_t Count() const { return lines_.size(); }
    const std::string& operator[](std::size_t i) const { return lines_[i]; }
    void Add(std::string line);
    // Does nothing (and fires nothing) on an empty list.
    void Clear();
    // Every line followed by LineBreak.
    std::string Text() const;
    // Splits at carriage return, line feed or the pair.
    void SetText(std::string_view text);
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

    std::function<void()> OnChange;

private:
    void Changed();
    std::vector<std::string> lines_;
    int updating_ = 0;
    bool changedWhileUpdating_ = false;
};

// ---------------------------------------------------------------------------------------------
// Parameters.

class TDAParam {
public:
    virtual ~TDAParam() = default;
    std::string Name;
    TFieldType DataType = TFieldType::ftUnknown;
    TParamType ParamType = TParamType::ptUnknown;
    TVariant Value; // unassigned, which counts as null
    int Size = 0;
    bool IsNull() const { return VarIsNullOrEmpty(Value); }
    // Takes over value and types of another parameter (its name stays).
    virtual void AssignValue(const TDAParam& source);
};

class TDAParams {
public:
    std::size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    TDAParam& operator[](std::size_t i) { return *items_[i]; }
    const TDAParam& operator[](std::size_t i) const { return *items_[i]; }
    TDAParam& Add(std::unique_ptr<TDAParam> param);
    void Clear() { items_.clear(); }
    // The first parameter of that name, compared without regard to letter case; nullptr for none.
    TDAParam* FindParam(std::string_view name) const;
    // As FindParam; raises EDatabaseError "Parameter '%s' not found" for none.
    TDAParam& ParamByName(std::string_view name) const;
    // Every parameter whose name is in source takes over that parameter's value and types.
    void AssignValues(const TDAParams& source);

private:
    std::vector<std::unique_ptr<TDAParam>> items_;
};

// ---------------------------------------------------------------------------------------------
// Macros: "&" and a name in the statement text, replaced by their values before the driver sees it.

struct TMacro {
    std::string Name;
    std::string Value;
    bool Active = true;
    bool operator==(const TMacro&) const = default;
};

class TMacros {
public:
    std::size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    TMacro& operator[](std::size_t i) { return items_[i]; }
    const TMacro& operator[](std::size_t i) const { return items_[i]; }
    void Clear() { items_.clear(); }
    // Compared without regard to letter case; nullptr for none.
    TMacro* FindMacro(std::string_view name);
    const TMacro* FindMacro(std::string_view name) const;
    // Raises EDatabaseError "Macro %s not found" for a name that is not held.
    TMacro& MacroByName(std::string_view name);
    const std::vector<TMacro>& Items() const { return items_; }
    void Assign(std::vector<TMacro> items) { items_ = std::move(items); }

private:
    std::vector<TMacro> items_;
};

// ---------------------------------------------------------------------------------------------
// Connection component.

struct TDAConnectionOptions {
    bool KeepDesignConnected = true;
    bool DisconnectedMode = false;
    bool LocalFailover = false;
};

class TCustomDAConnection : public TComponent {
public:
    explicit TCustomDAConnection(TComponent* owner = nullptr);
    // Subclasses call BeforeDestroy() first in their own destructors, so that the disconnect that
    // destruction runs still sees their overrides.
    ~TCustomDAConnection() override;

    // Assigning a value that differs from the current one first disconnects.
    const std::string& Server() const { return server_; }
    void SetServer(const std::string& value);
    const std::string& Username() const { return username_; }
    void SetUsername(const std::string& value);
    const std::string& Password() const { return password_; }
    void SetPassword(const std::string& value);

    bool AutoCommit() const { return autoCommit_; }
    virtual void SetAutoCommit(bool value) { autoCommit_ = value; }
    bool LoginPrompt = true;
    TDAConnectionOptions Options;
    bool Pooling = false;
    // A connect dialog (shows, returns false when the operator cancels). None in this program.
    std::function<bool(TCustomDAConnection&)> ConnectDialog;

    // Connected: a driver connection exists and its connected flag is set.
    bool Connected() const;
    void SetConnected(bool value);
    void Connect();
    void Disconnect();

    virtual void Commit();
    virtual void Rollback();
    virtual void StartTransaction();
    virtual bool InTransaction() const;

    // Called by a data set around a statement.
    virtual void AcquireConnection();
    virtual void ReleaseConnection();

    // The hook through which every error of the driver connection passes.
    virtual void HandleDriverError(const EDAError& error, TErrorFlags& flags, int attempt);
    // Whether the error means that the connection was lost (base: never).
    virtual bool IsConnectionLost(const EDAError& error) const;

    TCRConnection* GetIConnection() const { return iConnection_.get(); }
    int UsageCount() const { return usageCount_; }
    bool ReopenFlag() const { return reopen_; }
    const std::string& TransactionMarker() const { return transactionMarker_; }

    // Registration of data sets (the platform's client list) and of statement objects that stand
    // alone (under the connection's critical section).
    void RegisterDataSet(TCustomDADataSet* dataSet);
    void UnregisterDataSet(TCustomDADataSet* dataSet);
    void RegisterClient(TCustomDASQL* sql);
    void UnregisterClient(TCustomDASQL* sql);
    std::size_t DataSetCount() const;
    std::size_t ClientCount() const;

    // The driver classes of the database (the base raises "Must be overrided").
    virtual TCRConnectionClass GetIConnectionClass() const;
    virtual TCRCommandClass GetICommandClass() const;
    virtual TCRRecordSetClass GetIRecordSetClass() const;

    // Events.
    std::function<void()> BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;
    // Any driver error; clearing fail ends the operation with the silent abort.
    std::function<void(const EDAError& error, bool& fail)> OnError;

protected:
    // The transaction identifier text (base: the transaction marker).
    virtual std::string GetTransactionId() const { return transactionMarker_; }
    // Creates the driver connection, hands it its settings through numbered properties and
    // attaches it. Subclasses add their own properties.
    virtual void CreateDriverConnection();
    // Attaches a driver connection: hooks and every registered statement object and data set.
    virtual void SetIConnection(std::unique_ptr<TCRConnection> connection);
    virtual bool CommitOnDisconnect() const { return true; }
    // The connect and disconnect steps.
    virtual void DoConnect();
    virtual void DoDisconnect();
    void EndConnectStep();
    // Commit (true) or Rollback (false).
    void EndTransaction(bool commit);
    // Whether the login dialog is shown on connect.
    virtual bool NeedPrompt() const;
    // Runs Disconnect with the component marked as being destroyed, detaches every statement
    // object and data set, and frees the driver connection. Runs once.
    void BeforeDestroy();

    std::unique_ptr<TCRConnection> iConnection_;
    bool convertEOL_ = false;

private:
    void OpenStep();
    std::string server_, username_, password_;
    bool autoCommit_ = true;
    int usageCount_ = 0;
    bool reopen_ = false;
    std::string transactionMarker_;
    bool closingAfterLoss_ = false;
    bool destroyed_ = false;
    mutable std::recursive_mutex lock_;
    std::vector<TCustomDADataSet*> dataSets_;
    std::vector<TCustomDASQL*> clients_;
};

// ---------------------------------------------------------------------------------------------
// Statement object: the text, its macros and parameters, and the text handed to the driver command.

class TCustomDASQL : public TComponent {
public:
    // owner: the data set it belongs to, or none for a statement object of its own.
    explicit TCustomDASQL(TCustomDADataSet* dataSet = nullptr, TParserClass parserClass = &TParser::Create);
    ~TCustomDASQL() override;

    TStrings& SQL() { return sql_; }
    const TStrings& SQL() const { return sql_; }
    TDAParams& Params() { return params_; }
    TMacros& Macros() { return macros_; }
    bool ParamCheck = true;
    bool NonBlocking = false;
    bool Debug = false;
    bool AutoCommit() const { return autoCommit_; }
    void SetAutoCommit(bool value);
    TParserClass ParserClass() const { return parserClass_; }
    TCustomDADataSet* DataSet() const { return dataSet_; }

    // The text handed to the driver command by the last ScanParams.
    const std::string& FinalText() const { return finalText_; }
    // The final text: for a data set's statement object the data set's; otherwise SQL without its
    // trailing characters of code 32 or less, then ExpandMacros.
    std::string FinalSQL() const;
    // SQL without trailing characters of code 32 or less, then ExpandMacros.
    std::string OwnFinalSQL() const;

    void ScanMacros();
    // The text with every macro reference replaced (only when Macros is not empty).
    std::string ExpandMacros(const std::string& text) const;
    void ScanParams();
    // The generic parameter scan: returns the rewritten text and fills params.
    std::string ParseSQL(const std::string& text, TDAParams& params) const;

    // Receives its driver command: text, AutoCommit (5), owner for errors, after-execute step.
    void SetICommand(TCRCommand* command);
    TCRCommand* GetICommand() const { return command_; }
    // Writes the parameters into the command's descriptors (values only when valuesRequired).
    virtual void WriteParams(bool valuesRequired = true);
    // Reads back the value of every parameter whose type is not input.
    virtual void ReadParams();

    // A statement object of its own: its connection, prepare and execute.
    TCustomDAConnection* Connection() const { return connection_; }
    void SetConnection(TCustomDAConnection* connection);
    void Execute();
    void Prepare();
    void UnPrepare();
    bool Prepared() const;
    // Called by its connection when it attaches or loses a driver connection.
    void ConnectionAttached(TCRConnection* connection);
    void ConnectionDestroyed();

    std::function<void(bool succeeded)> AfterExecuteEvent;

protected:
    // The handler of a change of SQL.
    virtual void SQLChanged();
    // The text over which ScanMacros runs.
    virtual std::string MacroScanText() const;
    // The parameter class of the database.
    virtual std::unique_ptr<TDAParam> CreateParam() const { return std::make_unique<TDAParam>(); }
    // Builds a parameter from a command's descriptor, and writes one into a descriptor.
    virtual void AssignParamDesc(TDAParam& param, const TParamDesc& desc) const;
    virtual void AssignParamToDesc(TParamDesc& desc, const TDAParam& param, bool valuesRequired) const;
    // The open and close quote of parameter names (the data set's identifier quotes).
    virtual std::pair<char, char> IdentQuotes() const;
    void AfterExecute(bool succeeded);

private:
    std::unique_ptr<TParser> NewParser(const std::string& text) const;
    TStrings sql_;
    TDAParams params_;
    TMacros macros_;
    TParserClass parserClass_;
    TCustomDADataSet* dataSet_;
    TCRCommand* command_ = nullptr;
    std::unique_ptr<TCRCommand> ownCommand_; // a statement object of its own
    TCustomDAConnection* connection_ = nullptr;
    std::string finalText_;
    bool autoCommit_ = false;
};

// ---------------------------------------------------------------------------------------------
// Data sets.

// A data set that keeps its fetched rows in memory: open and close.
class TMemDataSet : public TComponent {
public:
    using TComponent::TComponent;
    bool Active() const { return active_; }
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

protected:
    virtual void OpenCursor() = 0;
    virtual void CloseCursor() = 0;

private:
    bool active_ = false;
};

struct TDADataSetOptions {
    bool AutoPrepare = false;
    bool LongStrings = true;
    bool FlatBuffers = false;
};

class TCustomDADataSet : public TMemDataSet {
public:
    using TSQLFactory = std::function<std::unique_ptr<TCustomDASQL>(TCustomDADataSet*)>;
    // The database's data set passes its statement object (made for this data set) and its driver
    // record set with the record set's command.
    TCustomDADataSet(TComponent* owner, const TSQLFactory& makeSQL, std::unique_ptr<TCRRecordSet> recordSet);
    ~TCustomDADataSet() override;

    TCustomDAConnection* Connection() const { return connection_; }
    // Attaches the data set to a connection (none to detach it).
    void SetConnection(TCustomDAConnection* connection);

    TStrings& SQL() { return sqlObject_->SQL(); }
    TDAParams& Params() { return sqlObject_->Params(); }
    TMacros& Macros() { return sqlObject_->Macros(); }
    TCustomDASQL& SQLObject() const { return *sqlObject_; }
    TCRRecordSet& GetIRecordSet() const { return *recordSet_; }

    bool AutoCommit() const { return autoCommit_; }
    void SetAutoCommit(bool value);
    int FetchRows() const { return fetchRows_; }
    bool FetchAll() const { return fetchAll_; }
    bool UniDirectional() const { return uniDirectional_; }
    bool NonBlocking = false;
    // Edits kept for a later apply. This program never edits rows, so nothing is ever pending.
    bool CachedUpdates = false;
    TDADataSetOptions Options;
    // Identifier quotes of the parameter scan.
    char QuoteOpen = '"';
    char QuoteClose = '"';
    // The texts for generated updates (insert, update, delete, lock, refresh ...); empty here.
    std::array<std::string, 11> UpdateSQL;

    // Runs the statement: a non-query exactly once, a query by opening the data set.
    void Execute();
    void Prepare();
    void UnPrepare();
    bool Prepared() const;
    // The data set's final text: the statement object's own plus filter conditions (none here).
    virtual std::string FinalSQL() const { return sqlObject_->OwnFinalSQL(); }
    bool FieldDefsUpdated() const { return fieldDefsUpdated_; }

    // Called by the statement object when SQL changes.
    virtual void SQLChanging();
    // Called by the connection: opened (true) or closing (false).
    virtual void ConnectChange(bool connected);
    // Called by the connection when it attaches a driver connection, or is destroyed.
    void ConnectionAttached(TCRConnection* connection);
    void ConnectionDestroyed();
    // Whether the data set is open with a cursor that is still being fetched.
    bool HoldsOpenCursor() const;

protected:
    void OpenCursor() override;
    void CloseCursor() override;
    // Checks that there is a connection ("Connection is not defined").
    void CheckConnection() const;

private:
    void ReplaceCommandIfNeeded();
    // ExecuteStatement with the monitor told before and after.
    void RunStatement();
    std::unique_ptr<TCRRecordSet> recordSet_;
    std::unique_ptr<TCustomDASQL> sqlObject_;
    TCustomDAConnection* connection_ = nullptr;
    bool autoCommit_ = true;
    int fetchRows_ = 25;
    bool fetchAll_ = false;
    bool uniDirectional_ = false;
    bool fieldDefsUpdated_ = false;
    bool preparedByUser_ = false;
};
