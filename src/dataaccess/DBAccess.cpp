/*
 * Holds the data-access layer's base objects: a line list that reports changes, parameter and
 * macro lists, a connection that wraps a driver connection, a statement object that turns SQL text
 * into a driver command, and a data set built on a driver record set. Text set on a statement
 * flows through SQLChanged, which scans macros, expands them through FinalSQL, replaces named ":"
 * parameters with "?" and writes the text and parameter descriptors to the driver command. The
 * connection keeps lists of its data sets and statements under lock_. It tells them when it
 * connects, disconnects, attaches a driver connection or is destroyed. It counts uses through
 * AcquireConnection and ReleaseConnection, and HandleDriverError decides whether a lost link may
 * be reconnected.
 */
#include "dataaccess/DBAccess.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

// Hooks run around server work and for monitor notices; an empty one is skipped (see CallHook and
// Monitor).
std::function<void()> StartWaitProc;
std::function<void()> StopWaitProc;
std::function<void(TMonitorNotice notice, const std::string& text)> SQLMonitorProc;

namespace {

// Names are compared without regard to letter case (ASCII letters; other bytes compare exactly).
std::string UpperKey(std::string_view s)
{
    // Only bytes "a" to "z" change, so keys built here agree with SameText: "Emp_1" and "EMP_1"
    // both give "EMP_1", while bytes of 128 and above stay as they are.
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

// Same folding as UpperKey without building strings: lengths must match first, so "id" equals "ID"
// but not "id ".
bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// Without every trailing character of code 32 or less.
std::string TrimRight(std::string text)
{
    // Every byte of 32 or less counts, so spaces, tabs, line ends and other control bytes are cut:
    // "select 1\r\n" becomes "select 1", and an all-blank text becomes empty.
    std::size_t n = text.size();
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 32)
        --n;
    text.resize(n);
    return text;
}

void CallHook(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

// Keeps each pointer once, so registering the same member twice leaves one entry and one
// notification.
template <class T>
void AddOnce(std::vector<T*>& list, T* item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

template <class T>
void Remove(std::vector<T*>& list, T* item)
{
    // Erases every copy of the pointer; an absent pointer leaves the list unchanged.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

void Monitor(TMonitorNotice notice, const std::string& text = {})
{
    if (SQLMonitorProc)
        SQLMonitorProc(notice, text);
}

// Reads the lexeme after a macro character; true with the name when it names a macro: an
// identifier, a number where numbers are allowed as macro names, or a keyword of the class. A
// number directly followed by an identifier or keyword forms one name with it.
bool ReadMacroName(TParser& parser, std::string& lexeme, std::string& name)
{
    const int code = parser.GetNext(lexeme);
    // A number counts only when the class allows numbers as macro names; otherwise "&1" is no
    // macro and the scan goes on.
    const bool number = code == lcNumber && parser.NumbersAsMacroNames();
    if (code != lcIdent && !number && !parser.IsKeyword(code))
        return false;
    name = lexeme;
    if (number) {
        // The saved state lets the lookahead be undone. The next lexeme joins the name only when
        // it starts right after the number (state.pos is 0-based, PrevPos 1-based): "&1abc" read
        // as "1" and "abc" gives "1abc", while in "&1 abc" the blank lexeme comes between and the
        // name stays "1".
        const TParser::TState state = parser.SaveState();
        const int next = parser.GetNext(lexeme);
        if ((next == lcIdent || parser.IsKeyword(next)) && parser.PrevPos() == state.pos + 1)
            name += lexeme;
        else
            parser.RestoreState(state);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TStrings

void TStrings::Add(std::string line)
{
    lines_.push_back(std::move(line));
    Changed();
}

void TStrings::Clear()
{
    // An already empty list raises no change.
    if (lines_.empty())
        return;
    lines_.clear();
    Changed();
}

std::string TStrings::Text() const
{
    // Sizes are summed first so the text is built with one allocation; each line, the last
    // included, is followed by LineBreak.
    std::size_t size = 0;
    for (const auto& l : lines_)
        size += l.size() + LineBreak.size();
    std::string text;
    text.reserve(size);
    for (const auto& l : lines_) {
        text += l;
        text += LineBreak;
    }
    return text;
}

void TStrings::SetText(std::string_view text)
{
    lines_.clear();
    std::size_t i = 0;
    // CR, LF and CR LF each count as one break. "a\r\nb\n" gives "a","b" because a final break
    // adds no empty line, "a\n\nb" gives "a","","b", and "\r\r" gives two empty lines.
    while (i < text.size()) {
        const std::size_t e = text.find_first_of("\r\n", i);
        if (e == std::string_view::npos) {
            lines_.emplace_back(text.substr(i));
            break;
        }
        lines_.emplace_back(text.substr(i, e - i));
        i = e + 1;
        if (text[e] == '\r' && i < text.size() && text[i] == '\n')
            ++i;
    }
    // The change fires even when the new lines equal the old ones, and also for an empty text.
    Changed();
}

void TStrings::EndUpdate()
{
    // Only the call that brings the count to zero fires, and only once however many changes came
    // in between; a call when the count is already zero does nothing.
    if (updating_ > 0 && --updating_ == 0 && changedWhileUpdating_) {
        changedWhileUpdating_ = false;
        Changed();
    }
}

void TStrings::Changed()
{
    // While updating, the change is only noted for EndUpdate.
    if (updating_ > 0) {
        changedWhileUpdating_ = true;
        return;
    }
    if (OnChange)
        OnChange();
}

// ---------------------------------------------------------------------------------------------
// Parameters and macros

void TDAParam::AssignValue(const TDAParam& source)
{
    // Copies the value side only; Name stays, so a parameter keeps its own name when it takes
    // another's value.
    DataType = source.DataType;
    ParamType = source.ParamType;
    Value = source.Value;
    Size = source.Size;
}

TDAParam& TDAParams::Add(std::unique_ptr<TDAParam> param)
{
    items_.push_back(std::move(param));
    return *items_.back();
}

TDAParam* TDAParams::FindParam(std::string_view name) const
{
    // Linear search in list order, so with duplicate names the first one is found.
    for (const auto& p : items_)
        if (SameText(p->Name, name))
            return p.get();
    return nullptr;
}

TDAParam& TDAParams::ParamByName(std::string_view name) const
{
    if (TDAParam* p = FindParam(name))
        return *p;
    throw EDatabaseError("Parameter '" + std::string(name) + "' not found");
}

void TDAParams::AssignValues(const TDAParams& source)
{
    // Matching is by name without regard to case, not by position, so values survive an edit that
    // reorders or adds parameters. Only the first source parameter of a name is indexed, every
    // target of that name takes its value, and targets with no match keep theirs.
    if (items_.empty() || source.items_.empty())
        return;
    std::unordered_map<std::string, const TDAParam*> byName;
    byName.reserve(source.items_.size());
    for (const auto& p : source.items_)
        byName.emplace(UpperKey(p->Name), p.get()); // the first of a name wins
    for (auto& p : items_) {
        const auto it = byName.find(UpperKey(p->Name));
        if (it != byName.end())
            p->AssignValue(*it->second);
    }
}

TMacro* TMacros::FindMacro(std::string_view name)
{
    for (auto& m : items_)
        if (SameText(m.Name, name))
            return &m;
    return nullptr;
}

const TMacro* TMacros::FindMacro(std::string_view name) const
{
    // Reuses the non-const search; the result goes back as const.
    return const_cast<TMacros*>(this)->FindMacro(name);
}

TMacro& TMacros::MacroByName(std::string_view name)
{
    if (TMacro* m = FindMacro(name))
        return *m;
    throw EDatabaseError("Macro " + std::string(name) + " not found");
}

// ---------------------------------------------------------------------------------------------
// TCustomDAConnection

TCustomDAConnection::TCustomDAConnection(TComponent* owner) : TComponent(owner) {}

TCustomDAConnection::~TCustomDAConnection()
{
    BeforeDestroy();
}

void TCustomDAConnection::BeforeDestroy()
{
    // destroyed_ makes a second call return at once, so the destructor may call this again after
    // an earlier call.
    if (destroyed_)
        return;
    destroyed_ = true;
    SetDestroying();
    // A destructor cannot pass an error on; what Disconnect would raise here is dropped.
    try {
        Disconnect();
    } catch (...) {
    }
    // The lists are emptied under lock_ and each member told afterwards, outside the lock. After
    // this the connection has no members and no driver connection.
    std::vector<TCustomDADataSet*> dataSets;
    std::vector<TCustomDASQL*> clients;
    {
        std::lock_guard guard(lock_);
        dataSets.swap(dataSets_);
        clients.swap(clients_);
    }
    for (TCustomDADataSet* ds : dataSets)
        ds->ConnectionDestroyed();
    for (TCustomDASQL* sql : clients)
        sql->ConnectionDestroyed();
    iConnection_.reset();
}

void TCustomDAConnection::SetServer(const std::string& value)
{
    // An unchanged value leaves the link open; any change closes it first, and the new value is
    // used at the next Connect.
    if (value == server_)
        return;
    Disconnect();
    server_ = value;
}

void TCustomDAConnection::SetUsername(const std::string& value)
{
    if (value == username_)
        return;
    Disconnect();
    username_ = value;
}

void TCustomDAConnection::SetPassword(const std::string& value)
{
    if (value == password_)
        return;
    Disconnect();
    password_ = value;
}

bool TCustomDAConnection::Connected() const
{
    // Connected needs both a driver connection and that connection reporting itself connected.
    return iConnection_ && iConnection_->GetConnected();
}

void TCustomDAConnection::SetConnected(bool value)
{
    if (value)
        Connect();
    else
        Disconnect();
}

bool TCustomDAConnection::NeedPrompt() const
{
    // A prompt needs both LoginPrompt and a dialog; without a dialog LoginPrompt has no effect.
    return LoginPrompt && static_cast<bool>(ConnectDialog);
}

void TCustomDAConnection::Connect()
{
    // Example with usageCount_ 0: afterRequest is 1, OpenStep raises the count to 2, and success
    // sets it back to 1. A cancelled dialog restores 0 and raises EAbort, or a database error at
    // design time. When OpenStep fails, the count returns to 0 if the link stayed closed, or stays
    // 1 if a later step raised after the link opened.
    if (Connected())
        return;
    const int before = usageCount_;
    ++usageCount_;
    const int afterRequest = usageCount_;
    if (NeedPrompt() && !ConnectDialog(*this)) {
        usageCount_ = before;
        if (Designing())
            throw EDatabaseError("Cannot connect to database");
        throw EAbort();
    }
    try {
        OpenStep();
    } catch (...) {
        usageCount_ = Connected() ? afterRequest : before;
        throw;
    }
    usageCount_ = afterRequest;
}

void TCustomDAConnection::OpenStep()
{
    CallHook(BeforeConnect);
    DoConnect();
    ++usageCount_;
    // The member list is copied under lock_ and walked outside it; the walk sees the list as it
    // was at the copy.
    std::vector<TCustomDADataSet*> dataSets;
    {
        std::lock_guard guard(lock_);
        dataSets = dataSets_;
    }
    for (TCustomDADataSet* ds : dataSets)
        ds->ConnectChange(true);
    CallHook(AfterConnect);
}

void TCustomDAConnection::DoConnect()
{
    // (Local fail-over: none in this program.)
    Monitor(TMonitorNotice::ConnectStart, server_);
    // The driver connection is created once and reused by later connects, while the login values
    // are copied to it on every connect. EndConnectStep runs on both paths, so StopWaitProc and
    // ConnectEnd follow each ConnectStart.
    try {
        if (!iConnection_)
            CreateDriverConnection();
        CallHook(StartWaitProc);
        iConnection_->SetUsername(username_);
        iConnection_->SetPassword(password_);
        iConnection_->SetServer(server_);
        iConnection_->Connect("");
    } catch (...) {
        EndConnectStep();
        throw;
    }
    EndConnectStep();
}

void TCustomDAConnection::EndConnectStep()
{
    CallHook(StopWaitProc);
    Monitor(TMonitorNotice::ConnectEnd, server_);
}

void TCustomDAConnection::CreateDriverConnection()
{
    // The new driver connection takes the auto-commit, end-of-line and disconnected-mode settings
    // before any member sees it.
    std::unique_ptr<TCRConnection> connection = GetIConnectionClass().create();
    connection->SetDriverProperty(prAutoCommit, autoCommit_);
    connection->SetDriverProperty(prConvertEOL, convertEOL_);
    connection->SetDriverProperty(prDisconnectedMode, Options.DisconnectedMode);
    SetIConnection(std::move(connection));
}

void TCustomDAConnection::SetIConnection(std::unique_ptr<TCRConnection> connection)
{
    // Driver events come back through lambdas that capture this: errors go to HandleDriverError, a
    // close by the driver to Disconnect, a reconnect to AfterConnect. Statements are told before
    // data sets, and a null connection is passed on too, which detaches them all.
    iConnection_ = std::move(connection);
    if (iConnection_) {
        iConnection_->OnError = [this](const EDAError& e, TErrorFlags& flags, int attempt) {
            HandleDriverError(e, flags, attempt);
        };
        iConnection_->OnClose = [this] { Disconnect(); };
        iConnection_->OnReconnected = [this] { CallHook(AfterConnect); };
    }
    std::vector<TCustomDADataSet*> dataSets;
    std::vector<TCustomDASQL*> clients;
    {
        std::lock_guard guard(lock_);
        dataSets = dataSets_;
        clients = clients_;
    }
    for (TCustomDASQL* sql : clients)
        sql->ConnectionAttached(iConnection_.get());
    for (TCustomDADataSet* ds : dataSets)
        ds->ConnectionAttached(iConnection_.get());
}

void TCustomDAConnection::Disconnect()
{
    // The use count is reset to 0 however many uses were counted. reopen_ is set so the next
    // AcquireConnection may prompt again.
    if (!Connected())
        return;
    usageCount_ = 0;
    reopen_ = true;
    CallHook(BeforeDisconnect);
    // The data sets close themselves; told again as long as that reports a lost connection.
    for (;;) {
        std::vector<TCustomDADataSet*> dataSets;
        {
            std::lock_guard guard(lock_);
            dataSets = dataSets_;
        }
        try {
            for (TCustomDADataSet* ds : dataSets)
                ds->ConnectChange(false);
            break;
        } catch (const EDAError& e) {
            // Only an EDAError that reports a lost connection repeats the round. Any other error
            // leaves before DoDisconnect, with the link still open.
            if (!IsConnectionLost(e))
                throw;
        }
    }
    DoDisconnect();
    // The marker is cleared whether DoDisconnect committed, rolled back or found no transaction.
    transactionMarker_.clear();
    CallHook(AfterDisconnect);
}

void TCustomDAConnection::DoDisconnect()
{
    // Both steps run even when the first fails, and when both fail the second error is kept. The
    // transaction is not ended while closingAfterLoss_ is set by HandleDriverError.
    std::exception_ptr error;
    try {
        if (InTransaction() && !closingAfterLoss_) {
            if (CommitOnDisconnect())
                Commit();
            else
                Rollback();
        }
    } catch (...) {
        error = std::current_exception();
    }
    try {
        if (iConnection_ && iConnection_->GetConnected()) {
            Monitor(TMonitorNotice::DisconnectStart, server_);
            // A pooled connection that is still valid goes back to the pool and is detached from
            // this object and its members, so the next Connect creates a new one. Otherwise the
            // same driver connection is closed and kept.
            if (iConnection_->Pooled() && iConnection_->IsValid()) {
                iConnection_->ReturnToPool();
                SetIConnection(nullptr);
            } else {
                iConnection_->Disconnect();
            }
            Monitor(TMonitorNotice::DisconnectEnd, server_);
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!error)
        return;
    // The kept error is rethrown; only an EDAError that reports a lost connection is dropped, and
    // only while the object is being destroyed.
    bool swallow = false;
    try {
        std::rethrow_exception(error);
    } catch (const EDAError& e) {
        swallow = Destroying() && IsConnectionLost(e);
    } catch (...) {
    }
    if (!swallow)
        std::rethrow_exception(error);
}

bool TCustomDAConnection::InTransaction() const
{
    return !GetTransactionId().empty();
}

void TCustomDAConnection::Commit()
{
    EndTransaction(true);
}

void TCustomDAConnection::Rollback()
{
    EndTransaction(false);
}

void TCustomDAConnection::EndTransaction(bool commit)
{
    if (!Connected())
        throw EDatabaseError("Operation is not allowed when the connection is closed");
    // wasInTransaction is read before the marker is cleared. Auto-commit is set back after either
    // outcome, and in disconnected mode the use taken by StartTransaction is given back only if a
    // transaction was open, which may close the link.
    const bool wasInTransaction = InTransaction();
    Monitor(commit ? TMonitorNotice::CommitStart : TMonitorNotice::RollbackStart);
    if (commit)
        iConnection_->Commit();
    else
        iConnection_->Rollback();
    transactionMarker_.clear();
    // The driver may have switched auto-commit off for the transaction.
    iConnection_->SetDriverProperty(prAutoCommit, autoCommit_);
    Monitor(commit ? TMonitorNotice::CommitEnd : TMonitorNotice::RollbackEnd);
    if (wasInTransaction && Options.DisconnectedMode)
        ReleaseConnection();
}

void TCustomDAConnection::StartTransaction()
{
    // In disconnected mode the link is opened and a use counted before the checks; the matching
    // release is in EndTransaction. A second StartTransaction raises while one is open.
    if (Options.DisconnectedMode)
        AcquireConnection();
    if (!Connected())
        throw EDatabaseError("Operation is not allowed when the connection is closed");
    if (InTransaction())
        throw EDatabaseError("User transaction is already in progress");
    // EFailOver restarts the attempt with no limit. On success the marker is set and auto-commit
    // is switched off for the transaction.
    for (;;) {
        try {
            iConnection_->StartTransaction();
            transactionMarker_ = "Local";
            iConnection_->SetDriverProperty(prAutoCommit, false);
            return;
        } catch (const EFailOver&) {
            // repeated after the reconnect
        }
    }
}

void TCustomDAConnection::AcquireConnection()
{
    // One use is counted before connecting. The prompt is allowed only when reopen_ is set:
    // Disconnect sets it and ReleaseConnection clears it, so a link closed by the last release
    // reopens without asking. On failure the prompt switch is restored and the use withdrawn if
    // the link stayed closed, while EFailOver is swallowed with the use kept.
    ++usageCount_;
    const bool loginPrompt = LoginPrompt;
    LoginPrompt = LoginPrompt && reopen_;
    try {
        Connect();
    } catch (const EFailOver&) {
        // swallowed: the operation is repeated by its caller
    } catch (...) {
        LoginPrompt = loginPrompt;
        reopen_ = !Connected();
        if (!Connected() && usageCount_ > 0)
            --usageCount_;
        throw;
    }
    LoginPrompt = loginPrompt;
    reopen_ = !Connected();
}

void TCustomDAConnection::ReleaseConnection()
{
    // The count never goes below zero. In disconnected mode the last release outside a transaction
    // closes the link, and reopen_ is cleared in every case.
    if (usageCount_ > 0)
        --usageCount_;
    if (Options.DisconnectedMode && usageCount_ == 0 && !InTransaction())
        Disconnect();
    reopen_ = false;
}

bool TCustomDAConnection::IsConnectionLost(const EDAError&) const
{
    // With this body no error counts as a lost connection, so HandleDriverError only reports and
    // Disconnect rethrows whatever a data set raises.
    return false;
}

void TCustomDAConnection::HandleDriverError(const EDAError& error, TErrorFlags& flags, int attempt)
{
    // Every error reaches the monitor first. An error that is not a lost connection only goes to
    // OnError, which may change flags.Fail.
    Monitor(TMonitorNotice::Error, error.what());
    if (!IsConnectionLost(error)) {
        if (OnError)
            OnError(error, flags.Fail);
        return;
    }
    flags.ConnLostCause = 0; // the kind of the operation in progress: none without local fail-over
    // A reconnect needs no user transaction and either an open link or a repeated attempt under
    // local fail-over. It is then vetoed by a data set with a partly fetched open cursor or a
    // prepared statement that is not executing. Example: connected, no transaction, every data set
    // fully fetched, the one prepared statement executing: Reconnect is true.
    bool reconnect = (Connected() || (Options.LocalFailover && attempt > 0)) && transactionMarker_.empty();
    if (reconnect) {
        std::lock_guard guard(lock_);
        for (const TCustomDADataSet* ds : dataSets_)
            if (ds->HoldsOpenCursor())
                reconnect = false;
        for (const TCustomDASQL* sql : clients_) {
            TVariant executing = false;
            const TCRCommand* command = sql->GetICommand();
            if (command)
                command->GetDriverProperty(prExecuting, executing);
            if (sql->Prepared() && !VarToBool(executing))
                reconnect = false;
        }
    }
    flags.Reconnect = reconnect;
    if (!Options.LocalFailover)
        flags.Reexecute = false; // no OnConnectionLost event, no retry
    if (OnError)
        OnError(error, flags.Fail);
    // The driver connection is marked invalid, so DoDisconnect will not pool it. Without a
    // reconnect the first attempt closes the link, and any error from that close is dropped.
    // closingAfterLoss_ stops DoDisconnect from ending the transaction and stops a nested error
    // from closing again.
    if (iConnection_)
        iConnection_->SetIsValid(false);
    if (!flags.Reconnect && attempt == 0 && !closingAfterLoss_) {
        closingAfterLoss_ = true;
        try {
            Disconnect();
        } catch (...) {
        }
        closingAfterLoss_ = false;
    }
}

void TCustomDAConnection::RegisterDataSet(TCustomDADataSet* dataSet)
{
    // The member lists are read and changed only under lock_, the counts below included.
    std::lock_guard guard(lock_);
    AddOnce(dataSets_, dataSet);
}

void TCustomDAConnection::UnregisterDataSet(TCustomDADataSet* dataSet)
{
    std::lock_guard guard(lock_);
    Remove(dataSets_, dataSet);
}

void TCustomDAConnection::RegisterClient(TCustomDASQL* sql)
{
    std::lock_guard guard(lock_);
    AddOnce(clients_, sql);
}

void TCustomDAConnection::UnregisterClient(TCustomDASQL* sql)
{
    std::lock_guard guard(lock_);
    Remove(clients_, sql);
}

std::size_t TCustomDAConnection::DataSetCount() const
{
    std::lock_guard guard(lock_);
    return dataSets_.size();
}

std::size_t TCustomDAConnection::ClientCount() const
{
    std::lock_guard guard(lock_);
    return clients_.size();
}

TCRConnectionClass TCustomDAConnection::GetIConnectionClass() const
{
    // Raises EAssertionFailed with this body, as do the two methods below; CreateDriverConnection,
    // TCustomDASQL::SetConnection and ReplaceCommandIfNeeded rely on their results.
    throw EAssertionFailed("Must be overrided");
}

TCRCommandClass TCustomDAConnection::GetICommandClass() const
{
    throw EAssertionFailed("Must be overrided");
}

TCRRecordSetClass TCustomDAConnection::GetIRecordSetClass() const
{
    throw EAssertionFailed("Must be overrided");
}

// ---------------------------------------------------------------------------------------------
// TCustomDASQL

TCustomDASQL::TCustomDASQL(TCustomDADataSet* dataSet, TParserClass parserClass)
    : TComponent(dataSet), parserClass_(parserClass ? parserClass : &TParser::Create), dataSet_(dataSet)
{
    // A null parser class falls back to the framework scanner. Every change of the SQL lines
    // rescans macros and parameters.
    sql_.OnChange = [this] { SQLChanged(); };
}

TCustomDASQL::~TCustomDASQL()
{
    SetDestroying();
    // Unregistering keeps the connection from later telling a destroyed statement of connects and
    // detaches.
    if (connection_)
        connection_->UnregisterClient(this);
}

std::unique_ptr<TParser> TCustomDASQL::NewParser(const std::string& text) const
{
    return parserClass_(text);
}

void TCustomDASQL::SetAutoCommit(bool value)
{
    autoCommit_ = value;
    if (command_)
        command_->SetDriverProperty(prAutoCommit, value);
}

void TCustomDASQL::SQLChanged()
{
    // A data set's statement lets the data set close and unprepare, while a standalone one only
    // unprepares. Macros are scanned first because the parameter scan reads the text with macros
    // expanded.
    if (dataSet_)
        dataSet_->SQLChanging();
    else if (Prepared())
        UnPrepare();
    ScanMacros();
    ScanParams();
}

std::string TCustomDASQL::MacroScanText() const
{
    // The data set's update statements join the scanned text, appended with no separator, so a
    // macro used only there is found too.
    std::string text = sql_.Text();
    if (dataSet_)
        for (const std::string& s : dataSet_->UpdateSQL)
            text += s;
    return text;
}

void TCustomDASQL::ScanMacros()
{
    const std::string text = MacroScanText();
    // A text without "&" has no macros: the list is cleared with no scan.
    if (text.find(TParser::MacroChar) == std::string::npos) {
        macros_.Clear();
        return;
    }
    std::unique_ptr<TParser> parser = NewParser(text);
    // Blanks stay lexemes so a name is never joined across a gap; keyword case is kept so macros
    // keep their written names.
    parser->OmitBlanks = false;
    parser->Uppered = false;

    // Known macros keep Value and Active when their name, in any case, is found again. A name seen
    // twice gives one macro with the first spelling, and a name no longer in the text is dropped.
    // The list is replaced only when the result differs.
    std::unordered_map<std::string, const TMacro*> old;
    for (const TMacro& m : macros_.Items())
        old.emplace(UpperKey(m.Name), &m);
    std::vector<TMacro> found;
    std::unordered_set<std::string> taken;
    std::string lexeme, name;
    const std::string_view macroChar(&TParser::MacroChar, 1);
    for (;;) {
        const int code = parser->GetNext(lexeme);
        if (code == lcEnd)
            break;
        // Only a lexeme that is exactly "&" and accepted by IsMacroAllowed starts a macro; an "&"
        // inside a string is part of the string lexeme and never matches.
        if (lexeme != macroChar || !parser->IsMacroAllowed(code))
            continue;
        if (!ReadMacroName(*parser, lexeme, name))
            continue;
        std::string key = UpperKey(name);
        if (!taken.insert(key).second)
            continue;
        TMacro macro;
        macro.Name = name;
        if (const auto it = old.find(key); it != old.end()) {
            macro.Value = it->second->Value;
            macro.Active = it->second->Active;
        }
        found.push_back(std::move(macro));
    }
    if (found != macros_.Items())
        macros_.Assign(std::move(found));
}

std::string TCustomDASQL::ExpandMacros(const std::string& text) const
{
    // Without macros the text comes back unchanged and unscanned.
    if (macros_.Empty())
        return text;
    std::unique_ptr<TParser> parser = NewParser(text);
    parser->OmitBlanks = false;
    parser->Uppered = false;
    parser->QuotedString = true;

    std::unordered_map<std::string, const TMacro*> byName;
    for (const TMacro& m : macros_.Items())
        byName.emplace(UpperKey(m.Name), &m);
    // Text is copied in pieces by position: everything up to the "&", then the macro's value, and
    // scanning resumes after the name. Example: "from &tbl where x=1" with tbl active and Value
    // "emp" gives "from emp where x=1". An inactive or unknown macro is removed with its "&",
    // giving "from  where x=1".
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0; // 0-based: text before this is in result
    std::string lexeme, name;
    const std::string_view macroChar(&TParser::MacroChar, 1);
    for (;;) {
        const int code = parser->GetNext(lexeme);
        if (code == lcEnd)
            break;
        if (lexeme != macroChar || !parser->IsMacroAllowed(code))
            continue;
        // PrevPos and CurrPos are 1-based; amp and copied are 0-based offsets into text.
        const std::size_t amp = parser->PrevPos() - 1;
        if (!ReadMacroName(*parser, lexeme, name))
            continue; // the "&" and the lexeme after it stay
        result.append(text, copied, amp - copied);
        if (const auto it = byName.find(UpperKey(name)); it != byName.end() && it->second->Active)
            result += it->second->Value;
        copied = parser->CurrPos() - 1;
    }
    result.append(text, copied, std::string::npos);
    return result;
}

std::string TCustomDASQL::OwnFinalSQL() const
{
    // Trailing blanks, the line break that Text adds after the last line included, go before
    // macros are expanded.
    std::string text = TrimRight(sql_.Text());
    if (macros_.Empty())
        return text;
    return ExpandMacros(text);
}

std::string TCustomDASQL::FinalSQL() const
{
    // A data set's statement takes its final text from the data set.
    return dataSet_ ? dataSet_->FinalSQL() : OwnFinalSQL();
}

std::pair<char, char> TCustomDASQL::IdentQuotes() const
{
    // Without a data set, double quotes delimit a quoted parameter name.
    if (dataSet_)
        return {dataSet_->QuoteOpen, dataSet_->QuoteClose};
    return {'"', '"'};
}

void TCustomDASQL::ScanParams()
{
    // The final text is kept in finalText_ even when no parameters are scanned.
    finalText_ = FinalSQL();
    // With ParamCheck off outside design time, the text goes to the command unchanged and the
    // parameter list stays as it is.
    if (!ParamCheck && !Designing()) {
        if (command_)
            command_->SetSQL(finalText_);
        return;
    }
    TVariant selfScan = false;
    // When the driver command reports that it scans parameters itself, its descriptors become the
    // list and values come over from the old list by name.
    if (command_ && command_->GetDriverProperty(prScanParams, selfScan) && VarToBool(selfScan)) {
        // The command scans the text itself; its descriptors are the new parameter list.
        command_->SetSQL(finalText_);
        TDAParams old = std::move(params_);
        params_ = TDAParams();
        for (const auto& desc : command_->Params()) {
            std::unique_ptr<TDAParam> param = CreateParam();
            AssignParamDesc(*param, *desc);
            params_.Add(std::move(param));
        }
        params_.AssignValues(old);
        return;
    }
    // Otherwise the scan is done here: names become "?" in the text sent to the command, the fresh
    // list takes old values by name, and descriptors are written without values.
    TDAParams fresh;
    const std::string rewritten = ParseSQL(finalText_, fresh);
    fresh.AssignValues(params_);
    params_ = std::move(fresh);
    if (command_) {
        command_->SetSQL(rewritten);
        WriteParams(false);
    }
}

std::string TCustomDASQL::ParseSQL(const std::string& text, TDAParams& params) const
{
    // A text without any ":" is still scanned, so that a character the scanner cannot classify
    // raises when SQL is set rather than later at the server.
    std::unique_ptr<TParser> parser = NewParser(text);
    // Strings and comments are whole lexemes, so a ":" inside them never equals the ":" searched
    // for, and the copied text keeps them as written.
    parser->OmitBlanks = false;
    parser->OmitComments = true;
    parser->QuotedString = true;
    const auto [open, close] = IdentQuotes();

    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    std::string lexeme;
    // Example where the class quotes identifiers with double quotes: "id = :id and n = :"My Name"
    // and t = '10:30'" becomes "id = ? and n = ? and t = '10:30'", with parameters id and My Name.
    // A ":" followed by anything else, as the blank in ": x", is copied unchanged with the lexeme
    // after it.
    for (;;) {
        if (parser->ToLexeme(":", lexeme) == lcEnd)
            break;
        const std::size_t colon = parser->PrevPos() - 1;
        result.append(text, copied, colon - copied);
        int code = parser->GetNext(lexeme);
        // ":@p" gives a parameter named "@p"; a number such as ":1" or a keyword of the class also
        // counts as a name.
        const bool at = lexeme == "@";
        if (at)
            code = parser->GetNext(lexeme);
        if (code == lcIdent || code == lcNumber || parser->IsKeyword(code)) {
            std::string name = at ? "@" + lexeme : lexeme;
            if (name.size() >= 2 && name.front() == open && name.back() == close)
                name = name.substr(1, name.size() - 2);
            std::unique_ptr<TDAParam> param = CreateParam();
            param->Name = std::move(name);
            params.Add(std::move(param));
            result += '?';
        } else {
            result.append(text, colon, parser->CurrPos() - 1 - colon);
        }
        copied = parser->CurrPos() - 1;
    }
    result.append(text, copied, std::string::npos);
    return result;
}

void TCustomDASQL::SetICommand(TCRCommand* command)
{
    // A null command only clears the pointer. Otherwise the command gets auto-commit, a component
    // (the owner, or this statement when it has none) and the after-execute callback, then either
    // an empty text or the full scan.
    command_ = command;
    if (!command_)
        return;
    command_->SetDriverProperty(prAutoCommit, autoCommit_);
    command_->Component = Owner() ? Owner() : this;
    command_->AfterExecute = [this](bool succeeded) { AfterExecute(succeeded); };
    if (sql_.Count() == 0) {
        finalText_.clear();
        command_->SetSQL(finalText_);
    } else {
        ScanParams();
    }
}

void TCustomDASQL::AssignParamDesc(TDAParam& param, const TParamDesc& desc) const
{
    param.Name = desc.Name;
    param.DataType = desc.DataType;
    param.ParamType = desc.ParamType;
    param.Size = desc.Size;
}

void TCustomDASQL::AssignParamToDesc(TParamDesc& desc, const TDAParam& param, bool valuesRequired) const
{
    desc.Name = param.Name;
    desc.DataType = param.DataType;
    desc.ParamType = param.ParamType;
    desc.Size = param.Size;
    // Values go only when required, as in Execute; the text scan writes names and types alone.
    if (!valuesRequired)
        return;
    if (param.IsNull())
        desc.SetNull();
    else
        desc.Value = param.Value;
}

void TCustomDASQL::WriteParams(bool valuesRequired)
{
    if (!command_)
        return;
    auto& descs = command_->Params();
    // Descriptors match the list by position: AddParam supplies those beyond the command's count
    // and surplus ones are cut, so both end with the same count.
    for (std::size_t i = 0; i < params_.Count(); ++i) {
        if (i >= descs.size())
            command_->AddParam();
        AssignParamToDesc(*descs[i], params_[i], valuesRequired);
    }
    if (descs.size() > params_.Count())
        descs.resize(params_.Count());
}

void TCustomDASQL::ReadParams()
{
    if (!command_)
        return;
    const auto& descs = command_->Params();
    // Only positions in both lists are read, and input parameters keep their own value.
    const std::size_t n = std::min(descs.size(), params_.Count());
    for (std::size_t i = 0; i < n; ++i)
        if (params_[i].ParamType != TParamType::ptInput)
            params_[i].Value = descs[i]->Value;
}

void TCustomDASQL::AfterExecute(bool succeeded)
{
    // Output values are read only after a successful run. One use of the connection is given back
    // on either outcome; a standalone Execute keeps its use on success and releases it only on
    // failure.
    if (succeeded)
        ReadParams();
    if (NonBlocking)
        CallHook(StopWaitProc);
    // (Disconnected mode's implicit-transaction bookkeeping: off in this program.)
    TCustomDAConnection* connection = dataSet_ ? dataSet_->Connection() : connection_;
    if (connection)
        connection->ReleaseConnection();
    if (AfterExecuteEvent)
        AfterExecuteEvent(succeeded);
}

void TCustomDASQL::SetConnection(TCustomDAConnection* connection)
{
    // A data set's statement always uses the data set's connection.
    if (dataSet_)
        throw EDatabaseError("The statement object of a data set uses the data set's connection");
    if (connection == connection_)
        return;
    if (connection_) {
        // A prepared statement is unprepared while still tied to the old connection, so its use is
        // given back there.
        if (Prepared())
            UnPrepare();
        connection_->UnregisterClient(this);
    }
    connection_ = connection;
    if (!connection_) {
        if (command_)
            command_->AttachConnection(nullptr);
        return;
    }
    connection_->RegisterClient(this);
    const TCRCommandClass cls = connection_->GetICommandClass();
    // The own command is recreated only when absent or not of the class the new connection asks
    // for.
    if (!ownCommand_ || !cls.IsClassOf(*ownCommand_)) {
        ownCommand_ = cls.create();
        SetICommand(ownCommand_.get());
    }
    ownCommand_->AttachConnection(connection_->GetIConnection());
}

void TCustomDASQL::ConnectionAttached(TCRConnection* connection)
{
    if (command_)
        command_->AttachConnection(connection);
}

void TCustomDASQL::ConnectionDestroyed()
{
    if (command_)
        command_->AttachConnection(nullptr);
    // Only a standalone statement drops its connection pointer.
    if (!dataSet_)
        connection_ = nullptr;
}

bool TCustomDASQL::Prepared() const
{
    return command_ && command_->IsPrepared();
}

void TCustomDASQL::Prepare()
{
    // A data set's statement defers to the data set. Otherwise one use is acquired and kept while
    // prepared; UnPrepare gives it back, and a failed prepare releases it at once.
    if (dataSet_) {
        dataSet_->Prepare();
        return;
    }
    if (Prepared())
        return;
    if (!connection_)
        throw EDatabaseError("Connection is not defined");
    connection_->AcquireConnection();
    try {
        command_->AttachConnection(connection_->GetIConnection());
        command_->Prepare();
    } catch (...) {
        connection_->ReleaseConnection();
        throw;
    }
}

void TCustomDASQL::UnPrepare()
{
    if (dataSet_) {
        dataSet_->UnPrepare();
        return;
    }
    if (!Prepared())
        return;
    command_->Unprepare();
    if (connection_)
        connection_->ReleaseConnection();
}

void TCustomDASQL::Execute()
{
    if (dataSet_) {
        dataSet_->Execute();
        return;
    }
    if (!connection_)
        throw EDatabaseError("Connection is not defined");
    connection_->AcquireConnection();
    try {
        // The command is attached to the connection's current driver connection on each run before
        // values are written. A failure releases the use at once; success leaves it for
        // AfterExecute.
        command_->AttachConnection(connection_->GetIConnection());
        WriteParams(true);
        command_->ExecuteOnce();
    } catch (...) {
        connection_->ReleaseConnection();
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// TMemDataSet

void TMemDataSet::SetActive(bool value)
{
    if (value == active_)
        return;
    // active_ is set only after OpenCursor succeeds, so a failing open leaves the data set
    // inactive.
    if (value) {
        OpenCursor();
        active_ = true;
    } else {
        // Inactive first, so that a failing close does not leave the data set open.
        active_ = false;
        CloseCursor();
    }
}

// ---------------------------------------------------------------------------------------------
// TCustomDADataSet

TCustomDADataSet::TCustomDADataSet(TComponent* owner, const TSQLFactory& makeSQL,
                                   std::unique_ptr<TCRRecordSet> recordSet)
    : TMemDataSet(owner), recordSet_(std::move(recordSet))
{
    // A record set and a factory are both required, and the factory must return a statement whose
    // DataSet is this one. The record set takes its fetch and buffer settings, and its command
    // becomes the statement's command.
    if (!recordSet_ || !makeSQL)
        throw EAssertionFailed("Data set without a record set or statement object");
    sqlObject_ = makeSQL(this);
    if (!sqlObject_ || sqlObject_->DataSet() != this)
        throw EAssertionFailed("The statement object does not belong to this data set");
    recordSet_->SetDriverProperty(prUniDirectional, uniDirectional_);
    recordSet_->SetDriverProperty(prFetchRows, static_cast<std::int64_t>(fetchRows_));
    recordSet_->SetDriverProperty(prFetchAll, fetchAll_);
    recordSet_->SetDriverProperty(prLongStrings, Options.LongStrings);
    recordSet_->SetDriverProperty(prFlatBuffers, Options.FlatBuffers);
    sqlObject_->SetICommand(&recordSet_->GetCommand());
    recordSet_->GetCommand().SetDriverProperty(prAutoCommit, autoCommit_);
}

TCustomDADataSet::~TCustomDADataSet()
{
    SetDestroying();
    // Errors from Close are dropped here. A use kept by Prepare is given back before
    // unregistering.
    try {
        Close();
    } catch (...) {
    }
    if (connection_) {
        if (preparedByUser_) {
            preparedByUser_ = false;
            connection_->ReleaseConnection();
        }
        connection_->UnregisterDataSet(this);
    }
}

void TCustomDADataSet::SetAutoCommit(bool value)
{
    autoCommit_ = value;
    recordSet_->GetCommand().SetDriverProperty(prAutoCommit, value);
}

void TCustomDADataSet::CheckConnection() const
{
    if (!connection_)
        throw EDatabaseError("Connection is not defined");
}

void TCustomDADataSet::ReplaceCommandIfNeeded()
{
    // A new command is created only when the record set's command is not of the connection's
    // class; the statement is then pointed at it and auto-commit set on it.
    const TCRCommandClass cls = connection_->GetICommandClass();
    if (cls.IsClassOf(recordSet_->GetCommand()))
        return;
    recordSet_->SetCommand(cls.create());
    sqlObject_->SetICommand(&recordSet_->GetCommand());
    recordSet_->GetCommand().SetDriverProperty(prAutoCommit, autoCommit_);
}

void TCustomDADataSet::SetConnection(TCustomDAConnection* connection)
{
    if (connection == connection_)
        return;
    // Closing and unpreparing come before the switch, so a use held by Prepare is released to the
    // old connection.
    Close();
    UnPrepare();
    if (connection_)
        connection_->UnregisterDataSet(this);
    connection_ = connection;
    if (!connection_) {
        recordSet_->SetConnection(nullptr);
        return;
    }
    connection_->RegisterDataSet(this);
    ReplaceCommandIfNeeded();
    recordSet_->SetConnection(connection_->GetIConnection());
}

void TCustomDADataSet::ConnectionAttached(TCRConnection* connection)
{
    recordSet_->SetConnection(connection);
}

void TCustomDADataSet::ConnectionDestroyed()
{
    // The connection is going away: Close errors are dropped, and the Prepare use is forgotten
    // without a release before the record set is detached.
    try {
        Close();
    } catch (...) {
    }
    preparedByUser_ = false;
    connection_ = nullptr;
    recordSet_->SetConnection(nullptr);
}

void TCustomDADataSet::ConnectChange(bool connected)
{
    // Only a disconnect matters: the data set closes, and a connect changes nothing.
    if (!connected)
        Close();
}

bool TCustomDADataSet::HoldsOpenCursor() const
{
    // An open cursor with rows still unfetched vetoes a reconnect in HandleDriverError.
    return Active() && !recordSet_->FetchedAll();
}

bool TCustomDADataSet::Prepared() const
{
    return recordSet_->IsPrepared();
}

void TCustomDADataSet::Prepare()
{
    if (Prepared())
        return;
    // Closes first, then keeps one use for as long as the data set stays prepared. preparedByUser_
    // records it, so UnPrepare or the destructor releases it once.
    CheckConnection();
    Close();
    connection_->AcquireConnection();
    try {
        recordSet_->Prepare();
    } catch (...) {
        connection_->ReleaseConnection();
        throw;
    }
    preparedByUser_ = true;
}

void TCustomDADataSet::UnPrepare()
{
    // The release follows preparedByUser_ even when the record set was no longer prepared.
    if (Prepared())
        recordSet_->Unprepare();
    if (preparedByUser_) {
        preparedByUser_ = false;
        if (connection_)
            connection_->ReleaseConnection();
    }
}

void TCustomDADataSet::SQLChanging()
{
    // (No cached texts derived from the statement in this program.)
    Close();
    // fieldDefsUpdated_ is cleared and the command's cursor set inactive.
    UnPrepare();
    fieldDefsUpdated_ = false;
    recordSet_->GetCommand().SetCursorState(TCursorState::csInactive);
}

void TCustomDADataSet::OpenCursor()
{
    CheckConnection();
    // A use is held only during the open, acquired before and released after on both paths, so an
    // open data set keeps no counted use.
    connection_->AcquireConnection();
    try {
        recordSet_->Open();
    } catch (...) {
        connection_->ReleaseConnection();
        throw;
    }
    fieldDefsUpdated_ = true;
    connection_->ReleaseConnection();
}

void TCustomDADataSet::CloseCursor()
{
    recordSet_->Close();
}

void TCustomDADataSet::RunStatement()
{
    const std::string& text = recordSet_->GetCommand().SQL();
    // ExecuteEnd is sent on both paths, pairing each ExecuteStart.
    Monitor(TMonitorNotice::ExecuteStart, text);
    try {
        recordSet_->ExecuteStatement();
    } catch (...) {
        Monitor(TMonitorNotice::ExecuteEnd, text);
        throw;
    }
    Monitor(TMonitorNotice::ExecuteEnd, text);
}

void TCustomDADataSet::Execute()
{
    TVariant executing = false;
    // A call while the command reports it is executing returns at once.
    if (recordSet_->GetCommand().GetDriverProperty(prExecuting, executing) && VarToBool(executing))
        return;
    CheckConnection();
    // The local keeps every release on the connection acquired here even if connection_ changes
    // meanwhile. One use covers the whole call and is released on each way out.
    TCustomDAConnection* const connection = connection_;
    connection->AcquireConnection();
    try {
        if (Active())
            Close();
    } catch (...) {
        connection->ReleaseConnection();
        throw;
    }
    for (;;) {
        if (!NonBlocking)
            CallHook(StartWaitProc);
        try {
            // With AutoPrepare, Prepare keeps its own separate use. A query opens; any other
            // statement gets parameter values and runs, and is opened afterwards if the record set
            // then reports a query.
            if (Options.AutoPrepare)
                Prepare();
            if (recordSet_->IsQuery()) {
                Open();
            } else {
                sqlObject_->WriteParams(true);
                RunStatement();
                if (recordSet_->IsQuery())
                    Open();
            }
            break;
        } catch (const EFailOver&) {
            if (NonBlocking)
                CallHook(StopWaitProc);
            if (connection->Options.LocalFailover)
                continue; // repeated after the reconnect
            connection->ReleaseConnection();
            throw;
        } catch (...) {
            if (NonBlocking)
                CallHook(StopWaitProc);
            connection->ReleaseConnection();
            throw;
        }
    }
    connection->ReleaseConnection();
}
