/*
 * Provides the DB2 back-end. Seleciona_Db2 creates the connection object and a data set from it,
 * then Instala_Driver points the three driver slots at Conecta_Db2, Executa_Db2 and
 * Desconecta_Db2. Conecta_Db2 and Executa_Db2 work on Conexao_Db2, so Seleciona_Db2 must run
 * before them, and Desconecta_Db2 destroys it.
 */
#include "backends/Un_Db2.h"

#include "app/Un_Dm_Runvex.h"
#include "config/Senha_Conexao.h"
#include "platform/profile/Profile.h"
#include "qvlbib7/Mensagens.h"
#include "qvlbib7/Textos.h"

std::unique_ptr<TSQLConnection> Dm_Runvex::Conexao_Db2;
TSimpleDataSet* Dm_Runvex::DataSet_Db2 = nullptr;

using Dm_Runvex::Conexao_Db2;
using Dm_Runvex::DataSet_Db2;

bool Conecta_Db2()
{
    const std::string database = ReadProfileString(Arquivo_Conexao, "Config", "Database");
    const std::string usuario = ReadProfileString(Arquivo_Conexao, "Config", "Usuario");
    TSQLConnection& conexao = *Conexao_Db2;
    conexao.ConnectionName = "zizedovid";
    conexao.DriverName = "DB2";
    conexao.GetDriverFunc = "getSQLDriverODBC";
    conexao.LibraryName = Biblioteca_Driver_Db2;
    conexao.VendorLib = Biblioteca_Cliente_Db2;
    conexao.LoginPrompt = false;
    // Emptied first so that a repeated connect does not pile up a second set of lines.
    conexao.Params.Clear();
    conexao.Params.Add("DataBase=" + database);
    conexao.Params.Add("Password=" + Le_Senha_Conexao(Arquivo_Conexao));
    conexao.Params.Add("User_Name=" + usuario);
    for (const char* linha : {"BlobSize=-1", "DriverName=DB2", "ErrorResourceFile=", "LocaleCode=0000",
                              "DbxDB2 TransIsolation=ReadCommited", "RowsetSize=20"})
        conexao.Params.Add(linha);
    try {
        conexao.Open();
        return true;
    } catch (const std::exception& erro) {
        Mensagem_Erro(std::string("Não foi possível realizar a conexão com o banco, erro: \r") + erro.what());
        return false;
    }
}

// The data set goes after every statement, not only after a failing one: each would stay with the
// connection until the end otherwise.
bool Executa_Db2(const std::string& sql)
{
    TSimpleDataSet& data_set = Conexao_Db2->Cria_DataSet();
    data_set.Connection = Conexao_Db2.get();
    bool executou = true;
    try {
        data_set.DataSet.SetCommandText("");
        data_set.DataSet.CommandType = ctQuery;
        data_set.DataSet.SetCommandText(sql);
        data_set.Execute();
    } catch (const std::exception& erro) {
        // The filtered text is left in Erro_Sql for the caller, and false is returned instead of
        // throwing.
        Erro_Sql = Filtra_Erro(erro.what());
        executou = false;
    }
    Conexao_Db2->Libera(data_set);
    return executou;
}

void Desconecta_Db2()
{
    Conexao_Db2->Close();
    // Cleared before the connection it came from is destroyed.
    DataSet_Db2 = nullptr;
    Conexao_Db2.reset();
}

void Un_Db2::Instala_Driver()
{
    Conecta_Banco = Conecta_Db2;
    Executa_Sql = Executa_Db2;
    Desconecta_Banco = Desconecta_Db2;
}

void Seleciona_Db2()
{
    Conexao_Db2 = std::make_unique<TSQLConnection>();
    DataSet_Db2 = &Conexao_Db2->Cria_DataSet();
    Un_Db2::Instala_Driver();
}
