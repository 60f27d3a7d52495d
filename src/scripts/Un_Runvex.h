/*
 * Declares the main window, a QDialog that is at once the Tela_Scripts used by the runner and the
 * view command and, privately, the Destino_Listagem that Lista_Pacote fills. Its widget pointers
 * are public, null until the constructor builds them, and owned through Qt's parent chain.
 */
#pragma once
// The main window: package header, check list of scripts, view pane and status list.
#include "scripts/Lista_Pacote.h"
#include "scripts/Tela_Scripts.h"

#include <QDialog>
#include <QIcon>
#include <QList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QToolButton;

// Destino_Listagem is a private base, so only the window's own members can pass it to Lista_Pacote
// as a listing destination.
class TFo_Runvex : public QDialog, public Tela_Scripts, private Destino_Listagem {
public:
    // Runs FormCreate: without the package the process ends here.
    explicit TFo_Runvex(QWidget* pai = nullptr);

    // Fills list_scripts and the header labels from the package at caminho, read under Chave_Base.
    void Lista_scrips(const std::string& caminho);
    void list_scriptsClick();
    void Tb_ExecutarClick();
    void Tb_VisualizarClick();
    void Tb_SairClick();

    // Tela_Scripts
    std::size_t Quantidade_Entradas() const override;
    std::string Entrada(std::size_t indice) const override;
    bool Marcada(std::size_t indice) const override;
    void Limpa_Visualizacao() override;
    void Adiciona_Visualizacao(const std::string& linha) override;
    void Limpa_Status() override;
    void Adiciona_Status(const std::string& linha, bool marcada) override;
    std::size_t Quantidade_Status() const override;
    void Repinta() override;
    void Mostra_Resumo(const std::string& texto) override;

    QSplitter* Principal = nullptr;
    QSplitter* Splitter1 = nullptr;
    QSplitter* Inferior = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Pn_ToolBar = nullptr;
    QToolBar* Tb_Botoes = nullptr;
    QToolButton* Tb_Executar = nullptr;
    QToolButton* Tb_Visualizar = nullptr;
    QToolButton* Tb_Sair = nullptr;
    QLabel* La_Empresa = nullptr;
    QLabel* La_Data = nullptr;
    QLabel* La_Versao = nullptr;
    QListWidget* list_scripts = nullptr;
    QLabel* Titulo_Visualizacao = nullptr;
    QPlainTextEdit* Me_Visualiza_Script = nullptr;
    QListWidget* rx_list_status = nullptr;
    // The Run, View and Leave icons, at indices 0, 1 and 2.
    QList<QIcon> Img_ToolBar;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void reject() override; // Escape closes the window like any other close

private:
    void Monta_Tela();
    QWidget* Monta_Cabecalho();
    QWidget* Monta_Visualizacao();
    void FormCreate();
    void FormShow();
    void FormClose();

    // Destino_Listagem
    void Adiciona_Entrada(const std::string& entrada) override;
    void Define_Cabecalho(Campo_Cabecalho campo, const std::string& texto) override;

    // The tick set on marked status lines.
    QIcon marca_;
};

// The main window while it exists.
extern TFo_Runvex* Fo_Runvex;
