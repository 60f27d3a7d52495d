/*
 * Builds the Qt dialog for the first database configuration: one tab for each entry of
 * Paginas_Banco, each holding one line edit per field, laid out by Linhas_Paginas. The editors are
 * kept in campos_, one list per page, so that Campo(pagina, k) is field k of that page's table.
 * Prosseguir hands their texts to Verifica_Pagina and then to Grava_Conexao. Leaving through Sair,
 * Escape or closing the window asks for confirmation first.
 */
#include "config/Un_IniBanco.h"

#include "app/Un_Dm_Runvex.h"
#include "config/Paginas_Banco.h"
#include "platform/qt/Aplicacao_Qt.h"
#include "platform/qt/Texto_Qt.h"
#include "qvlbib7/Mensagens.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

TFrm_IniBanco* Frm_IniBanco = nullptr;

namespace {

const QString Legenda = QStringLiteral("CONFIGURAÇÃO INICIAL DE ACESSO AO BANCO DE DADOS");

// Rows of fields per page, by their position in the page's table; -1 stands for the check box.
const std::vector<std::vector<std::vector<int>>> Linhas_Paginas = {
    {{0}, {1}, {2}, {3}},
    {{0}, {1}, {2}, {3, 4}},
    {{0}, {1}, {2}, {3, 4}, {-1}, {5, 6}},
    {{0, 1}, {2}, {3}, {4, 5}},
    {{0}, {1}, {2}, {3}},
    {{0}},
};

QPixmap Logotipo()
{
    // Draws three stacked cylinders, bottom first (y at 30, then 19, then 8), so each upper one is
    // painted over the one below. Each is a rectangle body followed by its bottom and top
    // ellipses.
    QPixmap imagem(48, 48);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 50, 130), 2));
    p.setBrush(QColor(70, 120, 210));
    for (int camada = 2; camada >= 0; --camada) {
        const qreal y = 8 + camada * 11;
        p.drawRect(QRectF(8, y + 4, 32, 10));
        p.drawEllipse(QRectF(8, y + 9, 32, 10));
        p.drawEllipse(QRectF(8, y, 32, 10));
    }
    return imagem;
}

// Keeps the text in upper case as it is typed, cursor in place.
void Forca_Maiusculas(QLineEdit* campo)
{
    // textEdited fires only for user edits, not for setText, so the rewrite does not trigger
    // itself. setText moves the cursor to the end, which is why the position is saved and
    // restored. The text passes through Da_Tela and Para_Tela because Maiusculas works on
    // std::string.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
        const QString maiusculo = Para_Tela(Maiusculas(Da_Tela(texto)));
        if (maiusculo != texto) {
            const int cursor = campo->cursorPosition();
            campo->setText(maiusculo);
            campo->setCursorPosition(cursor);
        }
    });
}

} // namespace

TFrm_IniBanco::TFrm_IniBanco(QWidget* pai) : QDialog(pai)
{
    // The flags ask for a title bar without system buttons, leaving Sair or Escape as the ways
    // out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(595, 484);

    PGC_Banco = new QTabWidget(this);
    // Tabs are added in page order, so the tab index equals the page index used by Paginas_Banco
    // and campos_.
    for (std::size_t pagina = 0; pagina < Paginas_Banco().size(); ++pagina)
        PGC_Banco->addTab(Monta_Pagina(pagina), Para_Tela(std::string(Paginas_Banco()[pagina].legenda)));
    PGC_Banco->setCurrentIndex(static_cast<int>(Pagina_Inicial));

    auto* comando = new QWidget(this);
    comando->setObjectName(QStringLiteral("Pn_Comando"));
    Bt_Sair = new QPushButton(QStringLiteral("&Sair"), comando);
    Bt_Prosseguir = new QPushButton(QStringLiteral("&Prosseguir >>"), comando);
    Bt_Sair->setAutoDefault(false);
    Bt_Prosseguir->setDefault(true);
    auto* botoes = new QHBoxLayout(comando);
    botoes->addStretch(1);
    botoes->addWidget(Bt_Sair);
    botoes->addWidget(Bt_Prosseguir);
    STB_IniBanco = new QStatusBar(this);
    STB_IniBanco->setSizeGripEnabled(false);

    auto* leiaute = new QVBoxLayout(this);
    leiaute->setContentsMargins(0, 0, 0, 0);
    leiaute->addWidget(Monta_Topo());
    auto* meio = new QVBoxLayout;
    meio->setContentsMargins(8, 8, 8, 0);
    meio->addWidget(PGC_Banco);
    leiaute->addLayout(meio, 1);
    leiaute->addWidget(comando);
    leiaute->addWidget(STB_IniBanco);

    // These are connected only after the tabs exist, because ChBox_Charset_Firebird is created
    // while the Firebird page is built.
    connect(Bt_Prosseguir, &QPushButton::clicked, this, [this] { Executa_Manipulador([this] { Bt_ProsseguirClick(); }); });
    connect(Bt_Sair, &QPushButton::clicked, this, [this] { Executa_Manipulador([this] { Bt_SairClick(); }); });
    connect(ChBox_Charset_Firebird, &QCheckBox::toggled, this, [this] { Executa_Manipulador([this] { ChBox_Charset_FirebirdClick(); }); });
    // Runs last because it needs the editors and the check box created above.
    FormCreate();
}

QWidget* TFrm_IniBanco::Monta_Topo()
{
    auto* topo = new QWidget(this);
    topo->setObjectName(QStringLiteral("Pn_Top"));
    topo->setFixedHeight(64);
    topo->setAutoFillBackground(true);
    QPalette cores = topo->palette();
    cores.setColor(QPalette::Window, Qt::white);
    topo->setPalette(cores);
    auto* texto = new QLabel(QLatin1Char(' ') + Legenda, topo);
    QFont fonte = texto->font();
    fonte.setBold(true);
    texto->setFont(fonte);
    QPalette cores_texto = texto->palette();
    cores_texto.setColor(QPalette::WindowText, Qt::blue);
    texto->setPalette(cores_texto);
    auto* logo = new QLabel(topo);
    logo->setPixmap(Logotipo());
    auto* leiaute = new QHBoxLayout(topo);
    leiaute->addWidget(texto, 1, Qt::AlignLeft | Qt::AlignVCenter);
    leiaute->addWidget(logo, 0, Qt::AlignRight | Qt::AlignVCenter);
    return topo;
}

QWidget* TFrm_IniBanco::Monta_Pagina(std::size_t pagina)
{
    auto* folha = new QWidget;
    const auto& campos = Paginas_Banco()[pagina].campos;
    QList<QLineEdit*> editores;
    for (const Campo_Banco& campo : campos) {
        auto* editor = new QLineEdit(folha);
        editor->setObjectName(QString::fromLatin1(campo.objeto.data(), static_cast<qsizetype>(campo.objeto.size())));
        // A size of 0 leaves the editor's default length limit in place.
        if (campo.tamanho)
            editor->setMaxLength(static_cast<int>(campo.tamanho));
        if (campo.oculto)
            editor->setEchoMode(QLineEdit::Password);
        if (campo.maiusculo)
            Forca_Maiusculas(editor);
        editores.append(editor);
    }
    auto* grade = new QGridLayout;
    int linha_grade = 0;
    for (const auto& linha : Linhas_Paginas[pagina]) {
        int coluna = 0;
        for (const int indice : linha) {
            // An index of -1 puts the check box in column 0 across both grid rows and uses up no
            // column.
            if (indice < 0) {
                ChBox_Charset_Firebird = new QCheckBox(QStringLiteral("Configurar Charset e Collate?"), folha);
                ChBox_Charset_Firebird->setObjectName(QStringLiteral("ChBox_Charset_Firebird"));
                grade->addWidget(ChBox_Charset_Firebird, linha_grade, 0, 2, 1);
                continue;
            }
            const auto k = static_cast<std::size_t>(indice);
            grade->addWidget(new QLabel(Para_Tela(std::string(campos[k].rotulo)), folha), linha_grade, coluna);
            // Each label goes on grid row linha_grade and its editor directly below it, in the
            // same column.
            grade->addWidget(editores[indice], linha_grade + 1, coluna);
            ++coluna;
        }
        linha_grade += 2;
    }
    grade->setColumnStretch(0, 1);
    grade->setColumnStretch(1, 1);
    auto* leiaute = new QVBoxLayout(folha);
    leiaute->addLayout(grade);
    leiaute->addStretch(1);
    // Appended in call order, so pages must be built from 0 upward for campos_ to line up with the
    // page indices.
    campos_.append(editores);
    return folha;
}

void TFrm_IniBanco::FormCreate()
{
    setWindowTitle(Legenda);
    // Every editor is cleared, and Charset and Collate start disabled to match the unchecked box.
    for (const auto& editores : campos_)
        for (QLineEdit* editor : editores)
            editor->clear();
    ChBox_Charset_Firebird->setChecked(false);
    // Positions 5 and 6 of the Firebird table are Charset and Collate.
    Campo(Pagina_Firebird, 5)->setEnabled(false);
    Campo(Pagina_Firebird, 6)->setEnabled(false);
}

QLineEdit* TFrm_IniBanco::Campo(std::size_t pagina, std::size_t indice) const
{
    return campos_[static_cast<int>(pagina)][static_cast<int>(indice)];
}

void TFrm_IniBanco::ChBox_Charset_FirebirdClick()
{
    QLineEdit* charset = Campo(Pagina_Firebird, 5);
    QLineEdit* collate = Campo(Pagina_Firebird, 6);
    // Checking enables both fields and focuses Charset. Unchecking disables and clears them, so
    // the file then gets empty values for those keys.
    if (ChBox_Charset_Firebird->isChecked()) {
        charset->setEnabled(true);
        collate->setEnabled(true);
        charset->setFocus();
        return;
    }
    for (QLineEdit* campo : {charset, collate}) {
        campo->setEnabled(false);
        campo->clear();
    }
}

void TFrm_IniBanco::Bt_ProsseguirClick()
{
    // The current tab decides which page is checked and written.
    const auto pagina = static_cast<std::size_t>(PGC_Banco->currentIndex());
    std::vector<std::string> textos;
    for (QLineEdit* editor : campos_[static_cast<int>(pagina)])
        textos.push_back(Da_Tela(editor->text()));
    const Resultado_Verificacao resultado = Verifica_Pagina(pagina, textos, ChBox_Charset_Firebird->isChecked());
    switch (resultado.tipo) {
    case Verificacao::Senha_Recusada:
        return;
    case Verificacao::Senha_Diferente:
        // Here resultado.campo is the confirmation field, which is cleared before it gets the
        // focus, as in the blank-field case.
        Campo(pagina, resultado.campo)->clear();
        [[fallthrough]];
    case Verificacao::Campo_Branco:
        // This reselects the same tab and moves the focus to the field named by the check.
        PGC_Banco->setCurrentIndex(static_cast<int>(pagina));
        Campo(pagina, resultado.campo)->setFocus();
        return;
    case Verificacao::Valida:
        break;
    }
    // The file is written only after every check has passed; accept then closes the dialog with
    // success.
    Grava_Conexao(Arquivo_Conexao, pagina, textos);
    Mensagem_Informacao("O Banco Foi Configurado.");
    accept();
}

void TFrm_IniBanco::Bt_SairClick()
{
    if (Mensagem_Confirmacao("Deseja sair do Modulo de Configuração?"))
        QDialog::reject();
}

// Escape and closing the window both arrive here, so they ask the same confirmation as Sair; only
// a yes reaches the base reject.
void TFrm_IniBanco::reject()
{
    Bt_SairClick();
}
