// The connection and statement framework over the scripted driver.
#include "Driver_Roteirizado.h"

#include <gtest/gtest.h>

namespace {

using Diario = std::vector<std::string>;

// A connection with server, user and password set and no login dialog; r is declared first, so it
// is built before and destroyed after the connection whose driver calls it records in diario.
struct Base {
    Roteiro r;
    TScriptedDAConnection con;
    Base()
    {
        con.SetServer("orcl");
        con.SetUsername("scott");
        con.SetPassword("tiger");
        con.LoginPrompt = false;
    }
    // Valid only after a Connect has created the driver connection; before that GetIConnection
    // returns null.
    TScriptedConnection& Driver() { return static_cast<TScriptedConnection&>(*con.GetIConnection()); }
};

// The back-end's way of running one statement: a new query on the connection, SQL set, Execute.
struct Comando : Base {
    TScriptedQuery q;
    Comando() { q.SetConnection(&con); }
    // Replaces the statement text and runs it; Execute connects first when the connection is
    // closed.
    void Executa(const std::string& sql)
    {
        q.SQL().Clear();
        q.SQL().Add(sql);
        q.Execute();
    }
};

// Returns the message of an E that f raises, or a marker text if nothing is raised; other
// exception types pass through.
template <class E, class F>
std::string Erro(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "(nothing raised)";
}

} // namespace

TEST(DBAccessConnection, ConnectOnOpenAndDisconnectOnClosedDoNothing)
{
    Base b;
    // Disconnect on a closed connection does not reach the driver.
    EXPECT_NO_THROW(b.con.Disconnect());
    EXPECT_TRUE(b.r.diario.empty());
    b.con.Connect();
    EXPECT_TRUE(b.con.Connected());
    EXPECT_NO_THROW(b.con.Connect());
    b.con.SetConnected(true);
    // Connect, a second Connect and SetConnected(true) log one connect, with the credentials as
    // user/password@server.
    EXPECT_EQ(b.r.diario, (Diario{"connect scott/tiger@orcl"}));
    EXPECT_EQ(b.con.UsageCount(), 1); // a successful Connect adds exactly 1
    b.con.Disconnect();
    EXPECT_FALSE(b.con.Connected());
    EXPECT_NO_THROW(b.con.Disconnect());
    b.con.SetConnected(false);
    EXPECT_EQ(b.r.diario, (Diario{"connect scott/tiger@orcl", "disconnect"}));
    EXPECT_EQ(b.con.UsageCount(), 0);
    // Disconnect sets the reopen flag, which AcquireConnection reads to decide on the login
    // dialog.
    EXPECT_TRUE(b.con.ReopenFlag());
}

TEST(DBAccessConnection, DriverConnectionIsCreatedOnceWithItsSettings)
{
    Base b;
    EXPECT_EQ(b.con.GetIConnection(), nullptr);
    // Settings made before the first Connect are handed to the driver connection when it is
    // created.
    b.con.SetAutoCommit(false);
    b.con.Options.DisconnectedMode = false;
    b.con.Connect();
    TCRConnection* driver = b.con.GetIConnection();
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->AutoCommit());
    EXPECT_FALSE(driver->ConvertEOL());
    EXPECT_FALSE(driver->DisconnectedMode());
    EXPECT_EQ(driver->Username(), "scott");
    EXPECT_EQ(driver->Server(), "orcl");
    TVariant user;
    EXPECT_TRUE(driver->GetDriverProperty(prUsername, user));
    EXPECT_EQ(user, TVariant(std::string("scott")));
    EXPECT_GT(driver->ConnectTime(), 0u);
    b.con.Disconnect();
    b.con.Connect();
    // Disconnect keeps the driver object, so the reconnect reuses it.
    EXPECT_EQ(b.con.GetIConnection(), driver); // kept for the next Connect
}

TEST(DBAccessConnection, WrongCredentialsRaiseAndLeaveTheConnectionClosed)
{
    Comando c;
    c.r.senha_valida = "right";
    // The failed Connect leaves the connection closed and the use count at 0.
    EXPECT_EQ(Erro<EScriptedError>([&] { c.con.Connect(); }), "ORA-01017: invalid username/password");
    EXPECT_FALSE(c.con.Connected());
    EXPECT_EQ(c.con.UsageCount(), 0);
    // A later Execute tries to connect again.
    EXPECT_THROW(c.Executa("update t set a = 1"), EScriptedError);
    // One connect from Connect and one from Execute; the statement never reaches the driver.
    EXPECT_EQ(c.r.Conta("connect"), 2);
    EXPECT_EQ(c.r.Conta("execute"), 0);
    EXPECT_FALSE(c.con.Connected());
    EXPECT_EQ(c.con.UsageCount(), 0);
    c.con.SetPassword("right");
    c.Executa("update t set a = 1");
    EXPECT_EQ(c.r.Conta("connect"), 3);
    EXPECT_EQ(c.r.Conta("execute"), 1);
    EXPECT_TRUE(c.con.Connected());
}

TEST(DBAccessConnection, CommitAfterAnAutoCommittedStatementChangesNothing)
{
    Comando c;
    c.Executa("insert into t values (1)");
    EXPECT_FALSE(c.con.InTransaction());
    EXPECT_NO_THROW(c.con.Commit());
    EXPECT_TRUE(c.con.Connected());
    EXPECT_FALSE(c.con.InTransaction());
    EXPECT_TRUE(c.Driver().AutoCommit()); // handed again after the commit
    // Without a transaction the Commit still reaches the driver; the insert itself ran with
    // auto-commit.
    EXPECT_EQ(c.r.diario, (Diario{"connect scott/tiger@orcl", "prepare", "execute insert into t values (1)",
                                  "unprepare", "commit"}));
}

TEST(DBAccessConnection, ChangingServerWhileConnectedClosesFirst)
{
    Base b;
    b.con.Connect();
    b.con.SetServer("orcl");
    EXPECT_TRUE(b.con.Connected()); // the same value changes nothing
    b.con.SetServer("other");
    EXPECT_FALSE(b.con.Connected());
    // A different server disconnects at once; the next Connect uses it, and user and password
    // behave the same.
    EXPECT_EQ(b.r.diario, (Diario{"connect scott/tiger@orcl", "disconnect"}));
    b.con.Connect();
    EXPECT_EQ(b.r.diario.back(), "connect scott/tiger@other");
    b.con.SetUsername("u");
    EXPECT_FALSE(b.con.Connected());
    b.con.Connect();
    b.con.SetPassword("p");
    EXPECT_FALSE(b.con.Connected());
    b.con.Connect();
    EXPECT_EQ(b.r.diario.back(), "connect u/p@other");
}

TEST(DBAccessConnection, DisconnectWithoutTransactionNeitherCommitsNorRollsBack)
{
    Comando c;
    c.Executa("update t set a = 1");
    c.con.Disconnect();
    EXPECT_EQ(c.r.Conta("commit"), 0);
    EXPECT_EQ(c.r.Conta("rollback"), 0);
    EXPECT_EQ(c.r.diario.back(), "disconnect");
}

TEST(DBAccessConnection, DisconnectInsideATransaction)
{
    {
        Base b;
        b.con.Connect();
        b.con.StartTransaction();
        EXPECT_TRUE(b.con.InTransaction());
        // StartTransaction turns auto-commit off on the driver, and a second start raises while
        // the first is open.
        EXPECT_EQ(b.con.TransactionMarker(), "Local");
        EXPECT_FALSE(b.Driver().AutoCommit());
        EXPECT_EQ(Erro<EDatabaseError>([&] { b.con.StartTransaction(); }), "User transaction is already in progress");
        b.con.Disconnect();
        // Disconnecting with a transaction open commits it first.
        EXPECT_EQ(b.r.diario, (Diario{"connect scott/tiger@orcl", "start", "commit", "disconnect"}));
        EXPECT_FALSE(b.con.InTransaction());
    }
    {
        Base b;
        b.con.confirma_ao_desconectar = false; // as the SQL Server connection
        b.con.Connect();
        b.con.StartTransaction();
        b.con.Disconnect();
        // With confirma_ao_desconectar off the open transaction is rolled back instead.
        EXPECT_EQ(b.r.diario, (Diario{"connect scott/tiger@orcl", "start", "rollback", "disconnect"}));
    }
    {
        // Destruction disconnects too, committing the open transaction.
        Roteiro r;
        {
            TScriptedDAConnection con;
            con.LoginPrompt = false;
            con.Connect();
            con.StartTransaction();
        }
        // With no credentials set, user, password and server are empty in the connect line.
        EXPECT_EQ(r.diario, (Diario{"connect /@", "start", "commit", "disconnect"}));
    }
}

TEST(DBAccessConnection, FailingCommitAtDisconnectStillDisconnectsTheDriver)
{
    Base b;
    b.con.Connect();
    b.con.StartTransaction();
    b.r.Falhe("commit", 1, "commit failed");
    EXPECT_EQ(Erro<EScriptedError>([&] { b.con.Disconnect(); }), "commit failed");
    // The commit error propagates, but the driver disconnect still runs.
    EXPECT_EQ(b.r.diario, (Diario{"connect scott/tiger@orcl", "start", "commit", "disconnect"}));
    EXPECT_FALSE(b.con.Connected());
}

TEST(DBAccessConnection, TransactionsOnAClosedConnection)
{
    Base b;
    const std::string fechada = "Operation is not allowed when the connection is closed";
    EXPECT_EQ(Erro<EDatabaseError>([&] { b.con.Commit(); }), fechada);
    EXPECT_EQ(Erro<EDatabaseError>([&] { b.con.Rollback(); }), fechada);
    EXPECT_EQ(Erro<EDatabaseError>([&] { b.con.StartTransaction(); }), fechada);
    // None of these reach the driver.
    EXPECT_TRUE(b.r.diario.empty());
}

TEST(DBAccessConnection, RollbackEndsTheTransaction)
{
    Base b;
    b.con.Connect();
    b.con.StartTransaction();
    b.con.Rollback();
    EXPECT_FALSE(b.con.InTransaction());
    EXPECT_TRUE(b.Driver().AutoCommit());
    EXPECT_EQ(b.r.diario, (Diario{"connect scott/tiger@orcl", "start", "rollback"}));
}

TEST(DBAccessConnection, NonQueryRunsExactlyOncePerExecute)
{
    Comando c;
    c.Executa("delete from t");
    EXPECT_EQ(c.r.Conta("execute"), 1);
    c.q.Execute();
    EXPECT_EQ(c.r.Conta("execute"), 2);
    EXPECT_FALSE(c.q.Active());
    // Each Execute of a non-query prepares, runs and unprepares, so two Executes log two full
    // rounds.
    EXPECT_EQ(c.r.diario, (Diario{"connect scott/tiger@orcl", "prepare", "execute delete from t", "unprepare",
                                  "prepare", "execute delete from t", "unprepare"}));
}

TEST(DBAccessConnection, QueryRunsAgainWhenTheDataSetOpens)
{
    Comando c;
    c.r.linhas = {{std::int64_t{1}}, {std::int64_t{2}}, {std::int64_t{3}}};
    c.Executa("select a from t");
    EXPECT_TRUE(c.q.Active());
    // The first Execute runs the statement to learn its type and again when the data set opens, so
    // two executes are logged.
    EXPECT_EQ(c.r.Conta("execute"), 2);
    EXPECT_EQ(c.q.GetIRecordSet().Rows.size(), 3u);
    EXPECT_TRUE(c.q.FieldDefsUpdated());
    // Now the statement type is known: the next Execute opens at once and runs it once.
    c.q.Execute();
    EXPECT_EQ(c.r.Conta("execute"), 3);
    // The open fetches in blocks of FetchRows, 25 by default.
    EXPECT_EQ(c.r.diario.back(), "fetch 25");
}

TEST(DBAccessConnection, QueryWithPendingResultRunsOnce)
{
    Comando c;
    c.r.resultado_pendente = true;
    c.r.linhas.assign(30, {std::int64_t{1}});
    c.Executa("select a from t");
    EXPECT_TRUE(c.q.Active());
    EXPECT_EQ(c.r.Conta("execute"), 1);
    // With the result already pending the statement runs once, and only 25 of the 30 rows are
    // fetched, keeping the cursor open.
    EXPECT_EQ(c.q.GetIRecordSet().Rows.size(), 25u); // the first FetchRows rows
    EXPECT_TRUE(c.q.HoldsOpenCursor());
    // Changing the text closes the data set and resets its command.
    c.q.SQL().Clear();
    EXPECT_FALSE(c.q.Active());
    EXPECT_FALSE(c.q.FieldDefsUpdated());
    // Clearing the text also sets the command's cursor back to inactive.
    EXPECT_EQ(c.q.Comando().GetCursorState(), TCursorState::csInactive);
}

TEST(DBAccessConnection, DataSetHandsItsSettingsToTheDriver)
{
    Roteiro r;
    TScriptedQuery q;
    TVariant v;
    TCRRecordSet& rs = q.GetIRecordSet();
    // These are the record set defaults the driver sees before any connection exists.
    EXPECT_TRUE(rs.GetDriverProperty(prFetchRows, v));
    EXPECT_EQ(v, TVariant(std::int64_t{25}));
    EXPECT_FALSE(rs.FetchAll());
    EXPECT_FALSE(rs.UniDirectional());
    EXPECT_TRUE(rs.LongStrings());
    EXPECT_FALSE(rs.FlatBuffers());
    // The data set's AutoCommit (true) replaces the statement object's own (false).
    EXPECT_FALSE(q.SQLObject().AutoCommit());
    EXPECT_TRUE(q.Comando().AutoCommit());
    q.SetAutoCommit(false);
    EXPECT_FALSE(q.Comando().AutoCommit());
    EXPECT_EQ(q.Comando().Component, &q);
    EXPECT_FALSE(q.NonBlocking);
    EXPECT_FALSE(q.Options.AutoPrepare);
}

TEST(DBAccessConnection, ExecuteWithoutConnection)
{
    Roteiro r;
    TScriptedQuery q;
    q.SQL().Add("delete from t");
    // Open fails the same way as Execute.
    EXPECT_EQ(Erro<EDatabaseError>([&] { q.Execute(); }), "Connection is not defined");
    EXPECT_EQ(Erro<EDatabaseError>([&] { q.Open(); }), "Connection is not defined");
}

TEST(DBAccessConnection, ClassesMustBeNamed)
{
    Roteiro r;
    TBareConnection con;
    con.LoginPrompt = false;
    // TBareConnection names no driver classes, so Connect fails on the assertion and leaves
    // nothing counted.
    EXPECT_EQ(Erro<EAssertionFailed>([&] { con.Connect(); }), "Must be overrided");
    EXPECT_FALSE(con.Connected());
    EXPECT_EQ(con.UsageCount(), 0);
    TScriptedQuery q;
    // Attaching a data set also asks for those classes and fails; nullptr then detaches it.
    EXPECT_EQ(Erro<EAssertionFailed>([&] { q.SetConnection(&con); }), "Must be overrided");
    EXPECT_THROW(con.GetIRecordSetClass(), EAssertionFailed);
    q.SetConnection(nullptr);
}

TEST(DBAccessConnection, DriverErrorLeavesTheConnectionAsItWas)
{
    Comando c;
    c.r.Falhe("execute", 942, "ORA-00942: table or view does not exist");
    EXPECT_EQ(Erro<EScriptedError>([&] { c.Executa("delete from nada"); }), "ORA-00942: table or view does not exist");
    EXPECT_TRUE(c.con.Connected());
    EXPECT_TRUE(c.Driver().IsValid());
    EXPECT_EQ(c.r.Conta("connect"), 1);
    EXPECT_EQ(c.r.Conta("disconnect"), 0);
    // A plain statement error keeps the connection and the driver; only the statement is
    // unprepared.
    EXPECT_EQ(c.r.diario.back(), "unprepare");
    // The error names the data set it belongs to.
    try {
        c.r.Falhe("execute", 1, "again");
        c.q.Execute();
        FAIL();
    } catch (const EScriptedError& e) {
        // The raised error carries the data set and the driver's code.
        EXPECT_EQ(e.Component(), &c.q);
        EXPECT_EQ(e.ErrorCode(), 1);
    }
}

TEST(DBAccessConnection, ErrorHandlerMayTurnTheErrorIntoTheSilentAbort)
{
    Comando c;
    int vistos = 0;
    c.con.OnError = [&](const EDAError& e, bool& fail) {
        ++vistos;
        EXPECT_EQ(e.ErrorCode(), 5);
        // Clearing fail makes the framework raise EAbort in place of the driver error, after the
        // handler ran once.
        fail = false;
    };
    c.r.Falhe("execute", 5, "x");
    EXPECT_THROW(c.Executa("delete from t"), EAbort);
    EXPECT_EQ(vistos, 1);
}

TEST(DBAccessConnection, LostConnectionIsReopenedOnceAndTheStatementFails)
{
    Comando c;
    c.Executa("update t set a = 1");
    c.r.diario.clear();
    int depois = 0;
    c.con.AfterConnect = [&] { ++depois; };
    c.r.Falhe("execute", 3113, "ORA-03113: end-of-file on communication channel");
    EXPECT_EQ(Erro<EScriptedError>([&] { c.q.Execute(); }), "ORA-03113: end-of-file on communication channel");
    // Code 3113 makes the framework disconnect and connect again, then unprepare; the statement is
    // not rerun and its error is raised.
    EXPECT_EQ(c.r.diario, (Diario{"prepare", "execute update t set a = 1", "disconnect",
                                  "connect scott/tiger@orcl", "unprepare"}));
    EXPECT_TRUE(c.con.Connected());
    EXPECT_TRUE(c.Driver().IsValid());
    EXPECT_EQ(depois, 1); // the after-reconnect notice
    // The next statement runs on the new connection.
    c.Executa("update t set a = 2");
    // The failed run is counted too, so 2.
    EXPECT_EQ(c.r.Conta("execute"), 2);
}

TEST(DBAccessConnection, FailedReconnectLeavesTheConnectionClosed)
{
    Comando c;
    c.Executa("update t set a = 1");
    c.r.diario.clear();
    c.r.Falhe("execute", 3113, "ORA-03113: end-of-file on communication channel");
    c.r.Falhe("connect", 12541, "ORA-12541: TNS:no listener");
    EXPECT_EQ(Erro<EScriptedError>([&] { c.q.Execute(); }), "ORA-03113: end-of-file on communication channel");
    EXPECT_FALSE(c.con.Connected());
    // The diario was cleared before, so this one connect is the failed reconnect.
    EXPECT_EQ(c.r.Conta("connect"), 1);
    EXPECT_EQ(c.r.diario[0], "prepare");
    EXPECT_EQ(c.r.diario[2], "disconnect");
    EXPECT_EQ(c.r.diario[3], "connect scott/tiger@orcl");
    // The component's close request ran: the driver was told to disconnect again.
    EXPECT_EQ(c.r.Conta("disconnect"), 2);
    // A later Execute connects anew.
    c.Executa("update t set a = 2");
    EXPECT_TRUE(c.con.Connected());
}

TEST(DBAccessConnection, LostConnectionInsideATransactionClosesWithoutReconnect)
{
    Comando c;
    c.con.Connect();
    c.con.StartTransaction();
    c.r.diario.clear();
    c.r.Falhe("execute", 3113, "lost");
    EXPECT_THROW(c.Executa("update t set a = 1"), EScriptedError);
    // No reconnect while a transaction is open; the component closes itself, committing nothing.
    EXPECT_EQ(c.r.Conta("connect"), 0);
    EXPECT_EQ(c.r.Conta("commit"), 0);
    // The component closed itself and the transaction went with it.
    EXPECT_FALSE(c.con.Connected());
    EXPECT_FALSE(c.con.InTransaction());
}

TEST(DBAccessConnection, LostConnectionWithAnOpenCursorClosesWithoutReconnect)
{
    Comando c;
    c.r.resultado_pendente = true;
    c.r.linhas.assign(30, {std::int64_t{1}});
    c.Executa("select a from t");
    // The first query keeps a cursor open on the connection.
    ASSERT_TRUE(c.q.HoldsOpenCursor());
    TScriptedQuery outra;
    outra.SetConnection(&c.con);
    outra.SQL().Add("update t set a = 1");
    c.r.Falhe("execute", 3113, "lost");
    EXPECT_THROW(outra.Execute(), EScriptedError);
    // Another data set's open cursor also blocks the reconnect, and that data set is closed with
    // the connection.
    EXPECT_EQ(c.r.Conta("connect"), 1);
    EXPECT_FALSE(c.con.Connected());
    EXPECT_FALSE(c.q.Active()); // closed with the connection
}

TEST(DBAccessConnection, UsageCounterAndReopenFlag)
{
    Comando c;
    c.con.AcquireConnection();
    EXPECT_TRUE(c.con.Connected());
    // AcquireConnection on the closed connection connects, adding 1, and adds 1 of its own, so 2;
    // a connect clears the reopen flag.
    EXPECT_EQ(c.con.UsageCount(), 2);
    EXPECT_FALSE(c.con.ReopenFlag());
    c.con.ReleaseConnection();
    c.con.ReleaseConnection();
    c.con.ReleaseConnection();
    EXPECT_EQ(c.con.UsageCount(), 0); // not below 0
    EXPECT_TRUE(c.con.Connected());   // only disconnected mode closes here
    c.con.Disconnect();
    EXPECT_TRUE(c.con.ReopenFlag());
    c.r.Falhe("connect", 1, "no");
    // A failed connect leaves the count at 0 and the reopen flag still set.
    EXPECT_THROW(c.con.AcquireConnection(), EScriptedError);
    EXPECT_EQ(c.con.UsageCount(), 0);
    EXPECT_TRUE(c.con.ReopenFlag());
}

TEST(DBAccessConnection, DisconnectedModeClosesWhenTheLastUserLeaves)
{
    Comando c;
    c.con.Options.DisconnectedMode = true;
    c.Executa("update t set a = 1");
    // In disconnected mode the driver closes as soon as the statement releases the connection.
    EXPECT_FALSE(c.con.Connected());
    EXPECT_EQ(c.r.diario.back(), "disconnect");
    EXPECT_TRUE(c.Driver().DisconnectedMode());
}

TEST(DBAccessConnection, LoginDialog)
{
    Base b;
    int mostrado = 0;
    b.con.ConnectDialog = [&](TCustomDAConnection&) {
        ++mostrado;
        // Returning false cancels the login.
        return false;
    };
    // With LoginPrompt off the question does not arise.
    b.con.Connect();
    EXPECT_EQ(mostrado, 0);
    b.con.Disconnect();
    b.con.LoginPrompt = true;
    // Cancel raises the silent EAbort and leaves nothing counted.
    EXPECT_THROW(b.con.Connect(), EAbort);
    EXPECT_EQ(mostrado, 1);
    EXPECT_FALSE(b.con.Connected());
    EXPECT_EQ(b.con.UsageCount(), 0);
    // AcquireConnection shows it only after a Disconnect (reopen flag set).
    EXPECT_THROW(b.con.AcquireConnection(), EAbort);
    EXPECT_EQ(mostrado, 2);
    EXPECT_TRUE(b.con.LoginPrompt);
    b.con.ReleaseConnection();
    // ReleaseConnection clears the reopen flag, so the next AcquireConnection connects without the
    // dialog.
    EXPECT_FALSE(b.con.ReopenFlag());
    b.con.AcquireConnection();
    EXPECT_EQ(mostrado, 2);
    EXPECT_TRUE(b.con.Connected());
    // Cancelled while the connection is being designed: an error with a text, not the silent abort.
    b.con.Disconnect();
    b.con.SetDesigning(true);
    // While designing, a cancel raises EDatabaseError with a text instead.
    EXPECT_EQ(Erro<EDatabaseError>([&] { b.con.Connect(); }), "Cannot connect to database");
    EXPECT_EQ(mostrado, 3);
    EXPECT_FALSE(b.con.Connected());
    EXPECT_EQ(b.con.UsageCount(), 0);
}

TEST(DBAccessConnection, EventsAndHooks)
{
    Base b;
    Diario eventos;
    b.con.BeforeConnect = [&] { eventos.push_back("before connect"); };
    b.con.AfterConnect = [&] { eventos.push_back("after connect"); };
    b.con.BeforeDisconnect = [&] { eventos.push_back("before disconnect"); };
    b.con.AfterDisconnect = [&] { eventos.push_back("after disconnect"); };
    // StartWaitProc and StopWaitProc are globals, so they are set back to null below.
    StartWaitProc = [&] { eventos.push_back("start wait"); };
    StopWaitProc = [&] { eventos.push_back("stop wait"); };
    b.con.Connect();
    b.con.Disconnect();
    StartWaitProc = nullptr;
    StopWaitProc = nullptr;
    // The wait notices come between BeforeConnect and AfterConnect; Disconnect gives none.
    EXPECT_EQ(eventos, (Diario{"before connect", "start wait", "stop wait", "after connect", "before disconnect",
                               "after disconnect"}));
}

TEST(DBAccessConnection, MonitorIsToldAroundEveryCallAndOfErrors)
{
    // Indexed by the TMonitorNotice value, so these names must follow the enum's order.
    static const char* const nomes[] = {"connect", "connected", "disconnect", "disconnected", "commit",
                                        "committed", "rollback", "rolled back", "execute", "executed", "error"};
    Diario avisos;
    SQLMonitorProc = [&](TMonitorNotice n, const std::string& texto) {
        avisos.push_back(std::string(nomes[static_cast<int>(n)]) + (texto.empty() ? "" : " " + texto));
    };
    // Clears the global monitor when the test ends, so later tests never call this lambda after
    // avisos is gone.
    struct Limpa {
        ~Limpa() { SQLMonitorProc = nullptr; }
    } limpa;
    Comando c;
    c.Executa("update t set a = 1");
    c.con.Commit();
    c.con.Rollback();
    c.r.Falhe("execute", 942, "ORA-00942: table or view does not exist");
    EXPECT_THROW(c.q.Execute(), EScriptedError);
    c.con.Disconnect();
    // Each call gives a start and an end notice carrying the server or SQL text; a failed execute
    // sends its error before 'executed', and the rerun uses the last text set.
    EXPECT_EQ(avisos, (Diario{"connect orcl", "connected orcl", "execute update t set a = 1",
                              "executed update t set a = 1", "commit", "committed", "rollback", "rolled back",
                              "execute update t set a = 1", "error ORA-00942: table or view does not exist",
                              "executed update t set a = 1", "disconnect orcl", "disconnected orcl"}));
}

TEST(DBAccessConnection, FailingAfterConnectKeepsTheConnectionOpen)
{
    Base b;
    b.con.AfterConnect = [] { throw std::runtime_error("after"); };
    EXPECT_THROW(b.con.Connect(), std::runtime_error);
    // The exception from AfterConnect leaves the connection open and counted.
    EXPECT_TRUE(b.con.Connected());
    EXPECT_EQ(b.con.UsageCount(), 1);
}

TEST(DBAccessConnection, ParametersGoToTheCommandAndOutputsComeBack)
{
    Comando c;
    c.q.SQL().Add("begin p(:a, :b); end;");
    c.q.Params()[0].Value = std::string("in");
    c.q.Params()[0].ParamType = TParamType::ptInput;
    c.q.Params()[1].ParamType = TParamType::ptOutput;
    c.r.saidas["b"] = std::int64_t{42};
    c.r.saidas["a"] = std::string("changed");
    c.q.Execute();
    // Named parameters reach the driver as '?' placeholders, in order.
    EXPECT_EQ(c.r.diario[2], "execute begin p(?, ?); end;");
    ASSERT_EQ(c.r.valores_vistos.size(), 2u);
    EXPECT_EQ(c.r.valores_vistos[0], (std::pair<std::string, TVariant>{"a", std::string("in")}));
    // The output parameter is sent as null.
    EXPECT_EQ(c.r.valores_vistos[1].second, TVariant(TNull{}));
    EXPECT_EQ(c.q.Params()[1].Value, TVariant(std::int64_t{42}));
    // Only outputs are copied back; the 'changed' value the driver gives for input a is ignored.
    EXPECT_EQ(c.q.Params()[0].Value, TVariant(std::string("in"))); // an input stays
    // Fewer parameters: the extra descriptors go.
    c.q.SQL().Clear();
    c.q.SQL().Add("begin p(:a); end;");
    c.q.Execute();
    // Fewer parameters in the text trims the command's descriptors to match.
    EXPECT_EQ(c.q.Comando().Params().size(), 1u);
}

TEST(DBAccessConnection, AutoPrepareKeepsTheStatementPrepared)
{
    Comando c;
    c.q.Options.AutoPrepare = true;
    c.Executa("update t set a = 1");
    EXPECT_TRUE(c.q.Prepared());
    c.q.Execute();
    // With AutoPrepare the statement stays prepared between runs, so two executes share one
    // prepare, and the driver unprepares only on UnPrepare.
    EXPECT_EQ(c.r.Conta("prepare"), 1);
    EXPECT_EQ(c.r.Conta("execute"), 2);
    c.q.UnPrepare();
    EXPECT_FALSE(c.q.Prepared());
    EXPECT_EQ(c.r.Conta("unprepare"), 1);
}

TEST(DBAccessConnection, AttachingAndDetachingDataSets)
{
    Base b;
    TScriptedQuery q;
    q.SetConnection(&b.con);
    q.SetConnection(&b.con);
    // Setting the same connection twice registers the data set once.
    EXPECT_EQ(b.con.DataSetCount(), 1u);
    b.con.Connect();
    EXPECT_EQ(q.GetIRecordSet().GetConnection(), b.con.GetIConnection());
    EXPECT_EQ(q.Comando().GetConnection(), b.con.GetIConnection());
    {
        TScriptedDAConnection outra;
        outra.LoginPrompt = false;
        outra.outro_comando = true;
        q.SQL().Add("select :p from t");
        q.SetConnection(&outra);
        EXPECT_EQ(b.con.DataSetCount(), 0u);
        EXPECT_EQ(outra.DataSetCount(), 1u);
        // The command is of the class that the connection names, with the text and settings.
        EXPECT_NE(dynamic_cast<TOtherCommand*>(&q.GetIRecordSet().GetCommand()), nullptr);
        // The rebuilt command gets the text already turned into placeholders and the data set's
        // auto-commit.
        EXPECT_EQ(q.Comando().SQL(), "select ? from t");
        EXPECT_TRUE(q.Comando().AutoCommit());
        // The record set has no driver connection until the new connection connects.
        EXPECT_EQ(q.GetIRecordSet().GetConnection(), nullptr);
        outra.Connect();
        EXPECT_EQ(q.Comando().GetConnection(), outra.GetIConnection());
    }
    // The connection went away: the data set is detached.
    EXPECT_EQ(q.Connection(), nullptr);
    // Destroying the connection detached the data set and cleared its command's driver connection.
    EXPECT_EQ(q.Comando().GetConnection(), nullptr);
}

TEST(DBAccessConnection, DestroyingADataSetUnregistersIt)
{
    Base b;
    {
        TScriptedQuery q;
        q.SetConnection(&b.con);
        EXPECT_EQ(b.con.DataSetCount(), 1u);
    }
    // Destroying the data set unregisters it.
    EXPECT_EQ(b.con.DataSetCount(), 0u);
}

TEST(DBAccessConnection, StatementObjectOfItsOwn)
{
    Base b;
    TCustomDASQL sql;
    sql.SQL().Add("update t set a = :v");
    sql.SetConnection(&b.con);
    // A statement object counts as a client, not a data set.
    EXPECT_EQ(b.con.ClientCount(), 1u);
    ASSERT_NE(sql.GetICommand(), nullptr);
    EXPECT_EQ(sql.GetICommand()->SQL(), "update t set a = ?");
    EXPECT_EQ(sql.GetICommand()->Component, &sql);
    sql.Params()[0].Value = std::int64_t{3};
    bool depois = false;
    sql.AfterExecuteEvent = [&](bool ok) { depois = ok; };
    sql.Execute();
    // AfterExecuteEvent gets true for a successful run, and the parameter value reaches the
    // driver.
    EXPECT_TRUE(depois);
    EXPECT_TRUE(b.con.Connected());
    EXPECT_EQ(b.r.valores_vistos[0].second, TVariant(std::int64_t{3}));
    // A prepared statement object of its own keeps the connection from reconnecting.
    sql.Prepare();
    EXPECT_TRUE(sql.Prepared());
    TScriptedQuery q;
    q.SetConnection(&b.con);
    q.SQL().Add("delete from t");
    b.r.Falhe("execute", 3113, "lost");
    EXPECT_THROW(q.Execute(), EScriptedError);
    // Like an open cursor, the prepared statement object blocks the reconnect after the lost
    // connection.
    EXPECT_EQ(b.r.Conta("connect"), 1);
    EXPECT_FALSE(b.con.Connected());
    sql.SetConnection(nullptr);
    EXPECT_EQ(b.con.ClientCount(), 0u);
}

TEST(DBAccessConnection, VariantHelpers)
{
    // Null and empty count as null, an empty string not; VarToBool is true for a nonzero integer
    // but false for the string 'true', and VarToInt truncates 2.9 to 2 and gives 0 for the string
    // '5'.
    EXPECT_TRUE(VarIsNullOrEmpty(TVariant{}));
    EXPECT_TRUE(VarIsNullOrEmpty(TVariant(TNull{})));
    EXPECT_FALSE(VarIsNullOrEmpty(TVariant(std::string())));
    EXPECT_TRUE(VarToBool(TVariant(std::int64_t{2})));
    EXPECT_FALSE(VarToBool(TVariant(std::string("true"))));
    EXPECT_EQ(VarToInt(TVariant(true)), 1);
    EXPECT_EQ(VarToInt(TVariant(2.9)), 2);
    EXPECT_EQ(VarToInt(TVariant(std::string("5"))), 0);
}
