/*
 * Connects through a driver library: Open loads the library, finds its entry function by name,
 * builds the driver over the vendor library and opens a connection with the Params settings. Close
 * releases these in reverse order, and a failure partway through Open calls it too. Commands are
 * made from the open connection with the RowsetSize setting applied. TSimpleDataSet checks its
 * text, its parameters and its connection before it runs one command.
 */
#include "platform/dbexpress/SQLConnection.h"

#include "platform/acesso/Biblioteca.h"
#include "qvlbib7/Textos.h"

#include <algorithm>
#include <charconv>
#include <dlfcn.h>

namespace {

// A whole number of Params, or the fallback when it is missing or not a number.
int Numero_Parametro(const TStrings& params, std::string_view nome, int sem_valor)
{
    // Apara trims the text before it is parsed.
    const std::string texto(Apara(params.Values(nome)));
    int numero = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    // "12" gives 12, while "12k" stops before the end and "" is empty, so both give sem_valor.
    return texto.empty() || erro != std::errc() || fim != texto.data() + texto.size() ? sem_valor : numero;
}

} // namespace

TSQLConnection::TSQLConnection() = default;

TSQLConnection::~TSQLConnection()
{
    Close();
}

void TSQLConnection::Open()
{
    if (Connected())
        return;
    const std::string banco = Params.Values("Database");
    if (banco.empty())
        throw EDatabaseError("Missing Database property");
    biblioteca_ = Carrega_Biblioteca(LibraryName);
    if (!biblioteca_)
        throw EDatabaseError("Unable to Load " + LibraryName);
    try {
        const auto entrada = reinterpret_cast<Funcao_Driver_Dbx>(::dlsym(biblioteca_, GetDriverFunc.c_str()));
        if (!entrada)
            throw EDatabaseError("Unable to Find Procedure " + GetDriverFunc);
        const std::string erros(Apara(Params.Values("ErrorResourceFile")));
        // The driver takes ownership of the object the entry function returns.
        driver_.reset(entrada(VendorLib.c_str(), erros.c_str()));
        if (!driver_)
            throw EDatabaseError("Unable to Load " + VendorLib);
        auto conexao = driver_->Cria_Conexao();
        conexao->Conecta(std::string(Apara(banco)), Params.Values("User_Name"), Params.Values("Password"));
        // A missing or non-numeric BlobSize becomes -1, which takes blobs whole.
        conexao->Define_Tamanho_Blob(Numero_Parametro(Params, "BlobSize", -1));
        // conexao_ is set only once every step has worked, so a failure leaves it empty.
        conexao_ = std::move(conexao);
    } catch (const std::runtime_error& erro) {
        Close();
        throw EDatabaseError(erro.what());
    }
}

void TSQLConnection::Close()
{
    // The connection and the driver go before the library is closed, since their code comes from
    // that library.
    conexao_.reset();
    driver_.reset();
    if (biblioteca_)
        ::dlclose(biblioteca_);
    biblioteca_ = nullptr;
}

TSimpleDataSet& TSQLConnection::Cria_DataSet()
{
    // The connection owns each data set; the reference stays valid until Libera or the
    // connection's destruction.
    return *data_sets_.emplace_back(std::make_unique<TSimpleDataSet>());
}

void TSQLConnection::Libera(TSimpleDataSet& data_set)
{
    std::erase_if(data_sets_, [&](const std::unique_ptr<TSimpleDataSet>& d) { return d.get() == &data_set; });
}

std::unique_ptr<Comando_Dbx> TSQLConnection::Cria_Comando()
{
    auto comando = conexao_->Cria_Comando();
    // Only a positive RowsetSize is passed on; missing, 0 or invalid leaves the driver's own batch
    // size.
    if (const int linhas = Numero_Parametro(Params, "RowsetSize", 0); linhas > 0)
        comando->Define_Tamanho_Lote(linhas);
    return comando;
}

void TSQLDataSet::SetCommandText(const std::string& texto)
{
    // Leading bytes up to 32 (blanks and control characters) are dropped, so a text of only blanks
    // becomes empty and Execute refuses it.
    const auto inicio = std::find_if(texto.begin(), texto.end(), [](char c) { return static_cast<unsigned char>(c) > 32; });
    texto_.assign(inicio, texto.end());
    parametros_ = Marcadores_Parametros(texto_);
}

void TSimpleDataSet::Execute()
{
    // The checks need no connection, so a text that cannot run fails before any library is loaded.
    if (DataSet.CommandText().empty())
        throw EDatabaseError("No SQL statement available");
    if (!DataSet.Params().empty())
        throw EDatabaseError("No value for parameter " + DataSet.Params().front());
    if (!Connection)
        throw EDatabaseError("Missing SQLConnection property");
    Connection->Open();
    try {
        // The command is destroyed when this block ends, whether it ran or threw.
        const auto comando = Connection->Cria_Comando();
        comando->Prepara(DataSet.CommandText());
        comando->Executa();
    } catch (const std::runtime_error& erro) {
        // Any runtime_error from the driver comes out as EDatabaseError with the same text.
        throw EDatabaseError(erro.what());
    }
}
