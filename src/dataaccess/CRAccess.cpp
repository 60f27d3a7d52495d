/*
 * Shared code of the driver level: variant conversions, the connection's error wrapper with its
 * reconnect loop, a command's prepare-execute-unprepare cycle, and a record set's open and close.
 * Each SetDriverProperty and GetDriverProperty handles a few numbered properties and returns false
 * for any other number. A record set owns its command and hands its connection to it. Open
 * executes the command unless its cursor is already csExecuted. Close clears the rows and resets
 * the cursor to csInactive, so the next Open runs the statement again.
 */
#include "dataaccess/CRAccess.h"

#include <chrono>

bool VarToBool(const TVariant& v)
{
    if (const bool* b = std::get_if<bool>(&v))
        return *b;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&v))
        return *i != 0;
    return false;
}

// The cast truncates toward zero, so 2.9 gives 2 and -2.9 gives -2; strings and nulls give 0.
std::int64_t VarToInt(const TVariant& v)
{
    if (const std::int64_t* i = std::get_if<std::int64_t>(&v))
        return *i;
    if (const bool* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (const double* d = std::get_if<double>(&v))
        return static_cast<std::int64_t>(*d);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// TCRConnection

void TCRConnection::DoError(std::exception_ptr error)
{
    // Rethrown so that the handlers below can tell a database error from any other exception held
    // in the pointer.
    try {
        std::rethrow_exception(error);
    } catch (const EDAError& e) {
        TErrorFlags flags;
        int attempt = 0;
        bool tried = false;
        bool reconnected = false;
        // Reconnect is cleared on each pass, but Fail and Reexecute carry over from earlier
        // passes. Example: the hook asks to reconnect twice and the first Connect throws; attempt
        // 0 disconnects and fails, attempt 1 connects and calls OnReconnected, and the loop ends
        // with attempt at 2.
        for (;;) {
            flags.Reconnect = false;
            if (OnError)
                OnError(e, flags, attempt);
            if (!flags.Reconnect)
                break;
            tried = true;
            reconnected = false;
            try {
                // Only the first attempt disconnects, ignoring its errors; later attempts follow a
                // failed Connect.
                if (attempt == 0) {
                    try {
                        Disconnect();
                    } catch (...) {
                    }
                }
                Connect("");
                reconnected = true;
            } catch (...) {
                reconnected = false;
            }
            if (reconnected) {
                if (OnReconnected)
                    OnReconnected();
                // Leaves the function from inside the handler, so the close step and the final
                // rethrow are skipped.
                if (flags.Reexecute)
                    throw EFailOver(flags.ConnLostCause);
            }
            ++attempt;
            if (reconnected)
                break;
        }
        // Reached only when a reconnect was asked for and the last one failed.
        if (tried && !reconnected) {
            // Marked connected for the moment so that the component's close request runs through;
            // the component ends closed whatever that raises.
            connected_ = true;
            if (OnClose) {
                try {
                    OnClose();
                } catch (...) {
                }
            }
            connected_ = false;
        }
        // Fail starts true, so the original error is rethrown unless a handler cleared it.
        if (!flags.Fail)
            throw EAbort();
    } catch (...) {
        // Not a database error: it passes unchanged. (What the handler above raises, the silent
        // abort or a fail-over, leaves this function directly.)
    }
    std::rethrow_exception(error);
}

void TCRConnection::MarkConnected()
{
    connected_ = true;
    isValid_ = true;
    // A steady-clock tick in milliseconds, not wall time.
    connectTime_ = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now().time_since_epoch())
                                                  .count());
}

// prUsername can only be read here; SetUsername sets it.
bool TCRConnection::SetDriverProperty(int prop, const TVariant& value)
{
    switch (prop) {
    case prAutoCommit: autoCommit_ = VarToBool(value); return true;
    case prConvertEOL: convertEOL_ = VarToBool(value); return true;
    case prDisconnectedMode: disconnectedMode_ = VarToBool(value); return true;
    default: return false;
    }
}

bool TCRConnection::GetDriverProperty(int prop, TVariant& value) const
{
    switch (prop) {
    case prUsername: value = username_; return true;
    case prAutoCommit: value = autoCommit_; return true;
    case prConvertEOL: value = convertEOL_; return true;
    case prDisconnectedMode: value = disconnectedMode_; return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// TCRCommand

void TCRCommand::ExecuteOnce()
{
    // Noted before Prepare, so a command that the caller prepared stays prepared afterwards.
    const bool preparedHere = !IsPrepared();
    if (preparedHere)
        Prepare();
    try {
        Execute(1);
    } catch (...) {
        // The run's own error is the one to report, not a failing clean-up after it.
        if (preparedHere && IsPrepared()) {
            try {
                Unprepare();
            } catch (...) {
            }
        }
        throw;
    }
    // After a successful run, an Unprepare error does propagate.
    if (preparedHere && IsPrepared())
        Unprepare();
}

TParamDesc& TCRCommand::AddParam()
{
    // The returned reference survives growth of the vector, because each descriptor is its own
    // heap object.
    params_.push_back(CreateParamDesc());
    return *params_.back();
}

bool TCRCommand::SetDriverProperty(int prop, const TVariant& value)
{
    if (prop == prAutoCommit) {
        autoCommit_ = VarToBool(value);
        return true;
    }
    return false;
}

bool TCRCommand::GetDriverProperty(int prop, TVariant& value) const
{
    switch (prop) {
    case prAutoCommit: value = autoCommit_; return true;
    case prScanParams: value = false; return true;
    case prExecuting: value = false; return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// TCRRecordSet

TCRRecordSet::TCRRecordSet(std::unique_ptr<TCRCommand> command) : command_(std::move(command))
{
    if (!command_)
        throw EAssertionFailed("Record set without a command");
}

void TCRRecordSet::SetCommand(std::unique_ptr<TCRCommand> command)
{
    // Checked before the move, so a null argument leaves the old command in place.
    if (!command)
        throw EAssertionFailed("Record set without a command");
    command_ = std::move(command);
    command_->AttachConnection(connection_);
}

void TCRRecordSet::SetConnection(TCRConnection* connection)
{
    connection_ = connection;
    command_->AttachConnection(connection);
}

void TCRRecordSet::ExecuteStatement()
{
    command_->ExecuteOnce();
}

void TCRRecordSet::Open()
{
    if (active_)
        return;
    // A statement already executed, with its result pending, is only fetched from.
    if (command_->GetCursorState() != TCursorState::csExecuted) {
        if (!command_->IsPrepared())
            command_->Prepare();
        command_->Execute(1);
    }
    // Set before Fetch so that Close, which returns early when inactive, clears the data and
    // resets the cursor if Fetch fails. FetchAll passes -1, meaning every row.
    active_ = true;
    try {
        Fetch(fetchAll_ ? -1 : fetchRows_);
    } catch (...) {
        Close();
        throw;
    }
}

void TCRRecordSet::Close()
{
    if (!active_)
        return;
    // Cleared first so that a repeated Close returns at once.
    active_ = false;
    ClearData();
    command_->SetCursorState(TCursorState::csInactive);
}

bool TCRRecordSet::SetDriverProperty(int prop, const TVariant& value)
{
    switch (prop) {
    case prUniDirectional: uniDirectional_ = VarToBool(value); return true;
    case prFetchRows: fetchRows_ = static_cast<int>(VarToInt(value)); return true;
    case prFetchAll: fetchAll_ = VarToBool(value); return true;
    case prLongStrings: longStrings_ = VarToBool(value); return true;
    case prFlatBuffers: flatBuffers_ = VarToBool(value); return true;
    default: return false;
    }
}

bool TCRRecordSet::GetDriverProperty(int prop, TVariant& value) const
{
    switch (prop) {
    case prUniDirectional: value = uniDirectional_; return true;
    // Widened so the value sits in the int64 alternative, which VarToInt reads back.
    case prFetchRows: value = static_cast<std::int64_t>(fetchRows_); return true;
    case prFetchAll: value = fetchAll_; return true;
    case prLongStrings: value = longStrings_; return true;
    case prFlatBuffers: value = flatBuffers_; return true;
    default: return false;
    }
}
