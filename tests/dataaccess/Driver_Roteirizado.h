#pragma once
// A scripted driver for the framework's tests: a driver connection, command and record set that
// write every call into a journal and fail where the script says, plus the component subclasses
// that name them. One script is current at a time (a Roteiro installs itself while it lives).
#include "dataaccess/DBAccess.h"

#include <cctype>
#include <deque>
#include <map>
#include <string>
#include <vector>

// The database error of the scripted driver.
class EScriptedError : public EDAError {
public:
    using EDAError::EDAError;
};

struct Roteiro {
    Roteiro() : anterior(atual) { atual = this; }
    ~Roteiro() { atual = anterior; }
    Roteiro(const Roteiro&) = delete;
    Roteiro& operator=(const Roteiro&) = delete;

    struct Falha {
        int codigo;
        std::string texto;
    };

    // Every driver call, in order ("connect scott/tiger@orcl", "execute ...", "commit" ...).
    std::vector<std::string> diario;
    // Failures still to come, per operation ("connect", "disconnect", "prepare", "execute",
    // "commit", "rollback", "start", "fetch"), taken in order.
    std::map<std::string, std::deque<Falha>> falhas;
    // Errors with this code count as a lost connection.
    int codigo_perda = 3113;
    // The password that the server accepts (any when empty).
    std::string senha_valida;
    // Rows that a query returns.
    std::vector<std::vector<TVariant>> linhas;
    // The command keeps a query's result pending for the data set's open (as the SQL Server one).
    bool resultado_pendente = false;
    // The command scans its text for parameters itself (property 11), as the Oracle one.
    bool comando_varre_parametros = false;
    // Values the command writes into output parameters at execution, by name.
    std::map<std::string, TVariant> saidas;
    // Parameter values the command saw at its last execution.
    std::vector<std::pair<std::string, TVariant>> valores_vistos;

    void Falhe(const std::string& operacao, int codigo, const std::string& texto)
    {
        falhas[operacao].push_back({codigo, texto});
    }
    bool Proxima_Falha(const std::string& operacao, Falha& f)
    {
        auto it = falhas.find(operacao);
        if (it == falhas.end() || it->second.empty())
            return false;
        f = it->second.front();
        it->second.pop_front();
        return true;
    }
    int Conta(const std::string& prefixo) const
    {
        int n = 0;
        for (const auto& d : diario)
            if (d.rfind(prefixo, 0) == 0)
                ++n;
        return n;
    }

    static inline Roteiro* atual = nullptr;

private:
    Roteiro* anterior;
};

inline Roteiro& Roteiro_Atual()
{
    if (!Roteiro::atual)
        throw std::logic_error("no current Roteiro");
    return *Roteiro::atual;
}

class TScriptedConnection : public TCRConnection {
public:
    void Connect(const std::string&) override
    {
        Roteiro& r = Roteiro_Atual();
        r.diario.push_back("connect " + Username() + "/" + Password() + "@" + Server());
        Roteiro::Falha f;
        if (r.Proxima_Falha("connect", f))
            DoError(std::make_exception_ptr(EScriptedError(f.codigo, f.texto)));
        if (!r.senha_valida.empty() && Password() != r.senha_valida)
            DoError(std::make_exception_ptr(EScriptedError(1017, "ORA-01017: invalid username/password")));
        MarkConnected();
    }
    void Disconnect() override
    {
        Roteiro& r = Roteiro_Atual();
        r.diario.push_back("disconnect");
        connected_ = false;
        Roteiro::Falha f;
        if (r.Proxima_Falha("disconnect", f))
            DoError(std::make_exception_ptr(EScriptedError(f.codigo, f.texto)));
    }
    void StartTransaction() override { Chama("start"); }
    void Commit() override { Chama("commit"); }
    void Rollback() override { Chama("rollback"); }

    // Writes the call and fails when the script says so (through the error wrapper).
    void Chama(const std::string& operacao)
    {
        Roteiro& r = Roteiro_Atual();
        r.diario.push_back(operacao);
        Roteiro::Falha f;
        if (r.Proxima_Falha(operacao, f))
            DoError(std::make_exception_ptr(EScriptedError(f.codigo, f.texto)));
    }
};

class TScriptedCommand : public TCRCommand {
public:
    enum class Tipo { Desconhecido, Consulta, Outro };

    void Prepare() override
    {
        Chama("prepare");
        prepared_ = true;
        cursorState_ = TCursorState::csPrepared;
    }
    void Unprepare() override
    {
        Roteiro_Atual().diario.push_back("unprepare");
        prepared_ = false;
        if (!(Roteiro_Atual().resultado_pendente && cursorState_ == TCursorState::csExecuted))
            cursorState_ = TCursorState::csInactive;
    }
    bool IsPrepared() const override { return prepared_; }
    void Execute(int) override
    {
        Roteiro& r = Roteiro_Atual();
        try {
            r.diario.push_back("execute " + SQL());
            r.valores_vistos.clear();
            for (const auto& p : params_)
                r.valores_vistos.emplace_back(p->Name, p->Value);
            Roteiro::Falha f;
            if (r.Proxima_Falha("execute", f))
                Falha(f);
            tipo = ComecaCom(SQL(), "SELECT") ? Tipo::Consulta : Tipo::Outro;
            for (auto& p : params_)
                if (p->ParamType != TParamType::ptInput) {
                    auto it = r.saidas.find(p->Name);
                    if (it != r.saidas.end())
                        p->Value = it->second;
                }
            cursorState_ = tipo == Tipo::Consulta ? TCursorState::csExecuted : TCursorState::csPrepared;
        } catch (...) {
            if (AfterExecute)
                AfterExecute(false);
            throw;
        }
        if (AfterExecute)
            AfterExecute(true);
    }
    void SetSQL(const std::string& sql) override
    {
        TCRCommand::SetSQL(sql);
        tipo = Tipo::Desconhecido;
        if (Roteiro_Atual().comando_varre_parametros)
            VarreParametros();
    }
    bool GetDriverProperty(int prop, TVariant& value) const override
    {
        if (prop == prScanParams) {
            value = Roteiro_Atual().comando_varre_parametros;
            return true;
        }
        return TCRCommand::GetDriverProperty(prop, value);
    }

    Tipo tipo = Tipo::Desconhecido;

private:
    static bool ComecaCom(const std::string& texto, const std::string& palavra)
    {
        std::size_t i = 0;
        while (i < texto.size() && static_cast<unsigned char>(texto[i]) <= 32)
            ++i;
        if (texto.size() - i < palavra.size())
            return false;
        for (std::size_t k = 0; k < palavra.size(); ++k)
            if (std::toupper(static_cast<unsigned char>(texto[i + k])) != palavra[k])
                return false;
        return true;
    }
    // A simple scan of its own: every ":name" once, typed as a string input.
    void VarreParametros()
    {
        params_.clear();
        TParser parser(SQL());
        std::string lexeme;
        while (parser.ToLexeme(":", lexeme) != lcEnd) {
            if (parser.GetNext(lexeme) != lcIdent)
                continue;
            bool visto = false;
            for (const auto& p : params_)
                visto = visto || p->Name == lexeme;
            if (visto)
                continue;
            TParamDesc& d = AddParam();
            d.Name = lexeme;
            d.DataType = TFieldType::ftString;
            d.ParamType = TParamType::ptInput;
            d.Size = 10;
        }
    }
    void Chama(const std::string& operacao)
    {
        Roteiro& r = Roteiro_Atual();
        r.diario.push_back(operacao);
        Roteiro::Falha f;
        if (r.Proxima_Falha(operacao, f))
            Falha(f);
    }
    [[noreturn]] void Falha(const Roteiro::Falha& f)
    {
        EScriptedError e(f.codigo, f.texto, Component);
        if (connection_)
            connection_->DoError(std::make_exception_ptr(e));
        throw e;
    }

    bool prepared_ = false;
};

class TScriptedRecordSet : public TCRRecordSet {
public:
    TScriptedRecordSet() : TCRRecordSet(std::make_unique<TScriptedCommand>()) {}
    bool IsQuery() const override
    {
        const auto* c = dynamic_cast<const TScriptedCommand*>(&GetCommand());
        return c && c->tipo == TScriptedCommand::Tipo::Consulta;
    }
    bool FetchedAll() const override { return lidas_ >= Roteiro_Atual().linhas.size(); }
    std::size_t lidas_ = 0;

protected:
    void Fetch(int count) override
    {
        Roteiro& r = Roteiro_Atual();
        r.diario.push_back("fetch " + std::to_string(count));
        Roteiro::Falha f;
        if (r.Proxima_Falha("fetch", f))
            throw EScriptedError(f.codigo, f.texto);
        lidas_ = 0;
        while (lidas_ < r.linhas.size() && (count < 0 || lidas_ < static_cast<std::size_t>(count)))
            Rows.push_back(r.linhas[lidas_++]);
    }
};

// A command of another class, to see the data set replace its command.
class TOtherCommand : public TScriptedCommand {};

class TScriptedDAConnection : public TCustomDAConnection {
public:
    using TCustomDAConnection::TCustomDAConnection;
    ~TScriptedDAConnection() override { BeforeDestroy(); }

    TCRConnectionClass GetIConnectionClass() const override { return ClassOf<TScriptedConnection, TCRConnection>(); }
    TCRCommandClass GetICommandClass() const override
    {
        return outro_comando ? ClassOf<TOtherCommand, TCRCommand>() : ClassOf<TScriptedCommand, TCRCommand>();
    }
    TCRRecordSetClass GetIRecordSetClass() const override { return ClassOf<TScriptedRecordSet, TCRRecordSet>(); }
    bool IsConnectionLost(const EDAError& e) const override { return e.ErrorCode() == Roteiro_Atual().codigo_perda; }
    bool CommitOnDisconnect() const override { return confirma_ao_desconectar; }

    bool confirma_ao_desconectar = true;
    bool outro_comando = false;
};

class TScriptedQuery : public TCustomDADataSet {
public:
    explicit TScriptedQuery(TParserClass parser = &TParser::Create)
        : TCustomDADataSet(
              nullptr, [parser](TCustomDADataSet* ds) { return std::make_unique<TCustomDASQL>(ds, parser); },
              std::make_unique<TScriptedRecordSet>())
    {
    }
    TScriptedCommand& Comando() { return static_cast<TScriptedCommand&>(GetIRecordSet().GetCommand()); }
};

// A connection component that names no driver classes.
class TBareConnection : public TCustomDAConnection {
public:
    ~TBareConnection() override { BeforeDestroy(); }
};
