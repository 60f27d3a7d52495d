#pragma once
// The configuration dialog: one tab per database kind; checks the shown tab and writes the
// connection file at Arquivo_Conexao.
#include <QDialog>
#include <QList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

class TFrm_IniBanco : public QDialog {
public:
    explicit TFrm_IniBanco(QWidget* pai = nullptr);

    void Bt_ProsseguirClick();
    void Bt_SairClick();
    void ChBox_Charset_FirebirdClick();

    // The field of a page by its position in the page's table.
    QLineEdit* Campo(std::size_t pagina, std::size_t indice) const;

    QTabWidget* PGC_Banco = nullptr;
    QCheckBox* ChBox_Charset_Firebird = nullptr;
    QPushButton* Bt_Sair = nullptr;
    QPushButton* Bt_Prosseguir = nullptr;
    QStatusBar* STB_IniBanco = nullptr;

protected:
    void reject() override; // Escape asks like Sair

private:
    QWidget* Monta_Topo();
    QWidget* Monta_Pagina(std::size_t pagina);
    void FormCreate();

    QList<QList<QLineEdit*>> campos_;
};

// Created, shown modally and destroyed by start-up when the connection file is missing.
extern TFrm_IniBanco* Frm_IniBanco;
