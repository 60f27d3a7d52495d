#pragma once
// The driver level of the data-access framework: an abstract connection, command and record set
// that each database implements (the Oracle layer over OCI, the SQL Server layer over OLE DB).
// The component level (DBAccess) talks to it only through these operations and hands it settings
// only through numbered properties. Also the database errors shared by every layer.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <variant>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Platform base pieces that the framework builds on.

// A named object that errors can point at. Lifetime is the C++ owner's business (unique_ptr).
class TComponent {
public:
    explicit TComponent(TComponent* owner = nullptr) : owner_(owner) {}
    virtual ~TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    std::string Name;
    // Set while the object is being destroyed.
    bool Destroying() const { return destroying_; }
    // Whether the object is being designed rather than run: a cancelled login then reports an
    // error instead of aborting silently, and parameters are scanned whatever ParamCheck says.
    // Never set by the program itself. An owned object is designed with its owner.
    bool Designing() const { return designing_ || (owner_ && owner_->Designing()); }
    void SetDesigning(bool value) { designing_ = value; }

protected:
    void SetDestroying() { destroying_ = true; }

private:
    TComponent* owner_;
    bool destroying_ = false;
    bool designing_ = false;
};

// A null value, as opposed to an unassigned one (std::monostate); both count as null.
struct TNull {
    bool operator==(const TNull&) const = default;
};
using TVariant = std::variant<std::monostate, TNull, bool, std::int64_t, double, std::string>;
inline bool VarIsNullOrEmpty(const TVariant& v)
{
    return std::holds_alternative<std::monostate>(v) || std::holds_alternative<TNull>(v);
}
// The value of v as a truth value (false for anything that is not true or a non-zero number).
bool VarToBool(const TVariant& v);
// The value of v as an integer (0 for anything that is not a number or a truth value).
std::int64_t VarToInt(const TVariant& v);

// Database errors.
class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Base of the database errors of the layers (EOraError, EOLEDBError, EMSError): an error code, the
// component it belongs to (may be none) and the message text.
class EDAError : public EDatabaseError {
public:
    EDAError(int errorCode, const std::string& message, TComponent* component = nullptr)
        : EDatabaseError(message), errorCode_(errorCode), component_(component)
    {
    }
    int ErrorCode() const { return errorCode_; }
    TComponent* Component() const { return component_; }
    void SetComponent(TComponent* component) { component_ = component; }

private:
    int errorCode_;
    TComponent* component_;
};

// Why a connection was lost: the kind of the operation in progress (0 without local fail-over).
using TConnLostCause = int;

// Raised only to repeat an operation after a reconnect (local fail-over; never in this program).
class EFailOver : public std::runtime_error {
public:
    explicit EFailOver(TConnLostCause cause) : std::runtime_error("Fail over"), cause_(cause) {}
    TConnLostCause Cause() const { return cause_; }

private:
    TConnLostCause cause_;
};

// The platform's silent abort: ends an operation without any message.
class EAbort : public std::runtime_error {
public:
    EAbort() : std::runtime_error("Operation aborted") {}
};

// A broken assumption of the class tree ("Must be overrided").
class EAssertionFailed : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// ---------------------------------------------------------------------------------------------
// Numbered driver properties: the only way the component level hands a setting to a driver object.
// Each database adds its own numbers.

inline constexpr int prUsername = 1;          // connection, read: the user name
inline constexpr int prAutoCommit = 5;        // connection, command
inline constexpr int prScanParams = 11;       // command: it scans the text for parameters itself
inline constexpr int prUniDirectional = 20;   // record set
inline constexpr int prFetchRows = 21;        // record set
inline constexpr int prFetchAll = 22;         // record set
inline constexpr int prExecuting = 24;        // command, read: executing in the background
inline constexpr int prLongStrings = 25;      // record set
inline constexpr int prFlatBuffers = 27;      // record set
inline constexpr int prConvertEOL = 28;       // connection
inline constexpr int prDisconnectedMode = 31; // connection

enum class TFieldType {
    ftUnknown, ftString, ftFixedChar, ftWideString, ftSmallint, ftInteger, ftLargeint, ftWord,
    ftBoolean, ftFloat, ftCurrency, ftBCD, ftFMTBcd, ftDate, ftTime, ftDateTime, ftBytes,
    ftVarBytes, ftBlob, ftMemo, ftCursor
};

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// The cursor state of a command (0 inactive, 3 prepared, 6 executing, 7 executed ...).
enum class TCursorState {
    csInactive = 0, csOpen, csParsed, csPrepared, csBound, csExecuteFetchAll, csExecuting,
    csExecuted, csFetching, csFetchingAll, csFetched
};

class TCRConnection;
class TCRCommand;
class TCRRecordSet;

// A class reference of the driver level: the class's identity and how to make one.
template <class Base>
struct TClassRef {
    std::type_index type;
    std::unique_ptr<Base> (*create)();
    bool IsClassOf(const Base& object) const { return std::type_index(typeid(object)) == type; }
};
template <class Derived, class Base>
TClassRef<Base> ClassOf()
{
    return {std::type_index(typeid(Derived)), []() -> std::unique_ptr<Base> { return std::make_unique<Derived>(); }};
}
using TCRConnectionClass = TClassRef<TCRConnection>;
using TCRCommandClass = TClassRef<TCRCommand>;
using TCRRecordSetClass = TClassRef<TCRRecordSet>;

// ---------------------------------------------------------------------------------------------
// Driver connection.

// The flags of one pass through the component's error hook.
struct TErrorFlags {
    bool Fail = true;       // raise the error afterwards (an OnError handler may clear it)
    bool Reconnect = false; // reconnect now
    bool Reexecute = false; // repeat the operation after the reconnect (local fail-over)
    TConnLostCause ConnLostCause = 0;
};

class TCRConnection {
public:
    TCRConnection() = default;
    virtual ~TCRConnection() = default;
    TCRConnection(const TCRConnection&) = delete;
    TCRConnection& operator=(const TCRConnection&) = delete;

    // The error wrapper: every failing call of a subclass ends here with the database's error
    // (an EDAError or a subclass of it). Calls the component's error hook, reconnects when asked,
    // and raises the error again (or the silent abort when a handler cleared the fail flag).
    [[noreturn]] virtual void DoError(std::exception_ptr error);

    // connectString is always empty in this program.
    virtual void Connect(const std::string& connectString) = 0;
    virtual void Disconnect() = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual void SetUsername(const std::string& value) { username_ = value; }
    virtual void SetPassword(const std::string& value) { password_ = value; }
    // Whether the connection still works.
    virtual bool CheckIsValid() { return isValid_; }
    // Hands a pooled connection back to its pool (no pool in this program).
    virtual void ReturnToPool() {}
    virtual bool SetDriverProperty(int prop, const TVariant& value);
    virtual bool GetDriverProperty(int prop, TVariant& value) const;

    void SetServer(const std::string& value) { server_ = value; }
    const std::string& Username() const { return username_; }
    const std::string& Password() const { return password_; }
    const std::string& Server() const { return server_; }
    bool GetConnected() const { return connected_; }
    void SetConnected(bool value) { connected_ = value; }
    bool IsValid() const { return isValid_; }
    void SetIsValid(bool value) { isValid_ = value; }
    bool AutoCommit() const { return autoCommit_; }
    bool DisconnectedMode() const { return disconnectedMode_; }
    bool ConvertEOL() const { return convertEOL_; }
    // The system tick count (milliseconds) of the last connect.
    std::uint64_t ConnectTime() const { return connectTime_; }
    bool Pooled() const { return pooled_; }

    // Method references that the component sets when it attaches the connection.
    std::function<void(const EDAError& error, TErrorFlags& flags, int attempt)> OnError;
    std::function<void()> OnClose;       // the component's Disconnect
    std::function<void()> OnReconnected; // the component's AfterConnect event

protected:
    // For subclasses at the end of a successful Connect: connected, valid, tick count noted.
    void MarkConnected();

    std::string username_, password_, server_;
    bool connected_ = false;
    bool isValid_ = true;
    bool autoCommit_ = true;
    bool disconnectedMode_ = false;
    bool convertEOL_ = false;
    bool pooled_ = false;
    std::uint64_t connectTime_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Driver command.

// One parameter descriptor of a command. Databases add their own fields in subclasses.
class TParamDesc {
public:
    virtual ~TParamDesc() = default;
    std::string Name;
    TFieldType DataType = TFieldType::ftUnknown;
    TParamType ParamType = TParamType::ptUnknown;
    int Size = 0;
    TVariant Value;
    bool IsNull() const { return VarIsNullOrEmpty(Value); }
    virtual void SetNull() { Value = TNull{}; }
};

class TCRCommand {
public:
    TCRCommand() = default;
    virtual ~TCRCommand() = default;
    TCRCommand(const TCRCommand&) = delete;
    TCRCommand& operator=(const TCRCommand&) = delete;

    virtual void Prepare() = 0;
    virtual void Unprepare() = 0;
    virtual bool IsPrepared() const = 0;
    // Runs the prepared statement iters times; calls AfterExecute with the outcome.
    virtual void Execute(int iters = 1) = 0;
    virtual void AttachConnection(TCRConnection* connection) { connection_ = connection; }
    virtual void SetSQL(const std::string& sql) { sql_ = sql; }
    virtual TCursorState GetCursorState() const { return cursorState_; }
    virtual void SetCursorState(TCursorState value) { cursorState_ = value; }
    // The parameter descriptor class.
    virtual std::unique_ptr<TParamDesc> CreateParamDesc() const { return std::make_unique<TParamDesc>(); }
    virtual TParamDesc& AddParam();
    virtual bool SetDriverProperty(int prop, const TVariant& value);
    virtual bool GetDriverProperty(int prop, TVariant& value) const;

    // Prepares the command if it is not prepared, executes it once, and unprepares it again if it
    // was prepared here.
    void ExecuteOnce();
    TCRConnection* GetConnection() const { return connection_; }
    const std::string& SQL() const { return sql_; }
    bool AutoCommit() const { return autoCommit_; }
    std::vector<std::unique_ptr<TParamDesc>>& Params() { return params_; }
    const std::vector<std::unique_ptr<TParamDesc>>& Params() const { return params_; }
    void ClearParams() { params_.clear(); }

    // The owner that the database's errors name, and the statement object's after-execute step.
    TComponent* Component = nullptr;
    std::function<void(bool succeeded)> AfterExecute;

protected:
    TCRConnection* connection_ = nullptr;
    std::string sql_;
    bool autoCommit_ = false;
    TCursorState cursorState_ = TCursorState::csInactive;
    std::vector<std::unique_ptr<TParamDesc>> params_;
};

// ---------------------------------------------------------------------------------------------
// Driver record set.

// Rows kept in memory. This program never reads them; they are kept for completeness and tests.
class TMemData {
public:
    virtual ~TMemData() = default;
    std::vector<std::string> FieldNames;
    std::vector<std::vector<TVariant>> Rows;
    void ClearData()
    {
        FieldNames.clear();
        Rows.clear();
    }
};

class TCRRecordSet : public TMemData {
public:
    explicit TCRRecordSet(std::unique_ptr<TCRCommand> command);
    ~TCRRecordSet() override = default;
    TCRRecordSet(const TCRRecordSet&) = delete;
    TCRRecordSet& operator=(const TCRRecordSet&) = delete;

    TCRCommand& GetCommand() const { return *command_; }
    // Replaces the command (the connection names another class); the new one gets the connection.
    void SetCommand(std::unique_ptr<TCRCommand> command);
    virtual void SetConnection(TCRConnection* connection);
    TCRConnection* GetConnection() const { return connection_; }

    // Prepares the command if it is not prepared, executes it once, and unprepares it again if it
    // was prepared here.
    virtual void ExecuteStatement();
    // Whether the statement returns rows (false while its type is unknown).
    virtual bool IsQuery() const { return false; }
    // Opens the cursor: executes the statement unless its result is pending, and fetches the first
    // FetchRows rows (every row with FetchAll).
    virtual void Open();
    virtual void Close();
    bool Active() const { return active_; }
    // Whether every row of the open cursor has been read.
    virtual bool FetchedAll() const { return true; }
    virtual void Prepare() { command_->Prepare(); }
    virtual void Unprepare() { command_->Unprepare(); }
    virtual bool IsPrepared() const { return command_->IsPrepared(); }
    virtual bool SetDriverProperty(int prop, const TVariant& value);
    virtual bool GetDriverProperty(int prop, TVariant& value) const;

    bool UniDirectional() const { return uniDirectional_; }
    int FetchRows() const { return fetchRows_; }
    bool FetchAll() const { return fetchAll_; }
    bool LongStrings() const { return longStrings_; }
    bool FlatBuffers() const { return flatBuffers_; }

protected:
    // Reads up to count rows (all with count < 0) of the executed statement; subclasses.
    virtual void Fetch(int /*count*/) {}

    std::unique_ptr<TCRCommand> command_;
    TCRConnection* connection_ = nullptr;
    bool active_ = false;
    bool uniDirectional_ = false;
    int fetchRows_ = 25;
    bool fetchAll_ = false;
    bool longStrings_ = true;
    bool flatBuffers_ = false;
};
