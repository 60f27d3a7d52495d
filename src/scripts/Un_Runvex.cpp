/*
 * Builds and drives the script runner's main window: a vertical splitter whose upper half holds
 * the header panel (tool buttons plus company, date and version labels) beside the checkable
 * script list, and whose lower half holds the view pane beside the status list. Construction
 * builds the widgets first and then runs FormCreate, which checks the package and fills the list
 * and labels through the Destino_Listagem callbacks Adiciona_Entrada and Define_Cabecalho. The Run
 * and View buttons hand the window, as a Tela_Scripts, to Executa_Scripts and Visualiza_Scripts,
 * which read entries and marks and write the view and status panes. Closing by any route
 * disconnects the database and ends the process.
 */
#include "scripts/Un_Runvex.h"

#include "app/Un_Dm_Runvex.h"
#include "platform/qt/Aplicacao_Qt.h"
#include "platform/qt/Texto_Qt.h"
#include "qvlbib7/Mensagens.h"
#include "qvlbib7/Processo.h"
#include "scripts/Executa_Scripts.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <functional>

TFo_Runvex* Fo_Runvex = nullptr;

namespace {

// The caption set while building; FormShow replaces it with Legenda_Exibida once the window is
// shown.
const QString Legenda_Criacao = QStringLiteral("Quarvel Middleware - Execução de Scripts");
const QString Legenda_Exibida = QStringLiteral("Quarvel Middleware - Execução de Scripts - 01.00.04");
// Handed to Executa_Scripts on every run as the pause between scripts.
constexpr std::chrono::milliseconds Pausa_Script{500};

// Paints through the callback onto a transparent lado-by-lado pixmap with antialiasing and wraps
// the result in an icon; all four icons here are drawn this way, at 32 or 16 pixels.
QIcon Desenha(int lado, const std::function<void(QPainter&)>& desenho)
{
    QPixmap imagem(lado, lado);
    imagem.fill(Qt::transparent);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    desenho(pintor);
    return QIcon(imagem);
}

// Run: a green arrow.
QIcon Imagem_Executar()
{
    return Desenha(32, [](QPainter& p) {
        QPainterPath seta;
        seta.moveTo(8, 4);
        seta.lineTo(28, 16);
        seta.lineTo(8, 28);
        seta.closeSubpath();
        p.setPen(QPen(QColor(0, 90, 0), 2));
        p.setBrush(QColor(40, 170, 60));
        p.drawPath(seta);
    });
}

// View: a sheet of text under a magnifying glass.
QIcon Imagem_Visualizar()
{
    return Desenha(32, [](QPainter& p) {
        p.setPen(QPen(Qt::darkGray, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 2, 18, 24));
        for (int y = 7; y <= 19; y += 4)
            p.drawLine(QPointF(7, y), QPointF(19, y));
        p.setPen(QPen(QColor(30, 60, 160), 3));
        p.setBrush(QColor(200, 220, 255, 160));
        p.drawEllipse(QPointF(19, 18), 7, 7);
        p.drawLine(QPointF(24, 23), QPointF(30, 29));
    });
}

// Leave: a red door with an arrow out.
QIcon Imagem_Sair()
{
    return Desenha(32, [](QPainter& p) {
        p.setPen(QPen(QColor(110, 20, 20), 2));
        p.setBrush(QColor(200, 50, 40));
        p.drawRect(QRectF(5, 3, 14, 26));
        p.setPen(QPen(QColor(60, 60, 60), 3));
        p.drawLine(QPointF(14, 16), QPointF(29, 16));
        p.drawLine(QPointF(24, 11), QPointF(29, 16));
        p.drawLine(QPointF(24, 21), QPointF(29, 16));
    });
}

// A green tick on 16 pixels, kept in marca_ and set on the status lines added as marked.
QIcon Imagem_Marca()
{
    return Desenha(16, [](QPainter& p) {
        p.setPen(QPen(QColor(0, 140, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 3)}));
    });
}

// Plain-text format means text from the package, set on the header labels, is shown literally and
// never read as rich text.
QLabel* Rotulo(const QString& texto, QWidget* pai)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setTextFormat(Qt::PlainText);
    return rotulo;
}

} // namespace

// marca_ is drawn in the initializer list before any status line can need it; Monta_Tela must run
// before FormCreate, which fills list_scripts and the header labels that Monta_Tela creates.
TFo_Runvex::TFo_Runvex(QWidget* pai) : QDialog(pai), marca_(Imagem_Marca())
{
    Monta_Tela();
    FormCreate();
}

void TFo_Runvex::Monta_Tela()
{
    setWindowTitle(Legenda_Criacao);
    // Flags of a normal top-level window, with minimize, maximize and close buttons, in place of
    // the plain dialog frame.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(768, 491);

    // The widths 234 and 534 set below add up to the initial 768-pixel width; only the list, at
    // index 1, stretches when the window widens.
    Principal = new QSplitter(Qt::Vertical, this);
    Splitter1 = new QSplitter(Qt::Horizontal, Principal);
    Splitter1->addWidget(Monta_Cabecalho());
    list_scripts = new QListWidget(Splitter1);
    list_scripts->setSelectionMode(QAbstractItemView::SingleSelection);
    list_scripts->setUniformItemSizes(true);
    Splitter1->addWidget(list_scripts);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({234, 534});

    Inferior = new QSplitter(Qt::Horizontal, Principal);
    Inferior->addWidget(Monta_Visualizacao());
    rx_list_status = new QListWidget(Inferior);
    rx_list_status->setFrameShape(QFrame::NoFrame);
    rx_list_status->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Inferior->addWidget(rx_list_status);
    // The view pane and the status list share the 768-pixel width in equal halves.
    Inferior->setSizes({384, 384});

    Principal->addWidget(Splitter1);
    Principal->addWidget(Inferior);
    Principal->setStretchFactor(1, 1);
    // 222 plus 269 is the initial 491-pixel height; extra height goes to the lower half.
    Principal->setSizes({222, 269});

    auto* leiaute = new QVBoxLayout(this);
    leiaute->setContentsMargins(0, 0, 0, 0);
    leiaute->addWidget(Principal);

    // Every handler runs inside Executa_Manipulador, the same wrapper FormCreate uses. These
    // connections need the buttons, so they must come after Monta_Cabecalho has run from the
    // addWidget call above; before that the button pointers are still null.
    connect(list_scripts, &QListWidget::itemClicked, this, [this] { Executa_Manipulador([this] { list_scriptsClick(); }); });
    connect(Tb_Executar, &QToolButton::clicked, this, [this] { Executa_Manipulador([this] { Tb_ExecutarClick(); }); });
    connect(Tb_Visualizar, &QToolButton::clicked, this, [this] { Executa_Manipulador([this] { Tb_VisualizarClick(); }); });
    connect(Tb_Sair, &QToolButton::clicked, this, [this] { Executa_Manipulador([this] { Tb_SairClick(); }); });
}

// The panel is made without a parent; Splitter1->addWidget in Monta_Tela adopts it. Its value
// labels stay empty until Define_Cabecalho fills them.
QWidget* TFo_Runvex::Monta_Cabecalho()
{
    auto* painel = new QFrame;
    Panel2 = painel;
    painel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    painel->setMinimumWidth(234);

    auto* barra = new QFrame(painel);
    Pn_ToolBar = barra;
    barra->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // 59 pixels leave, after the one-pixel margins, room for the 52-pixel-high buttons.
    barra->setFixedHeight(59);
    Tb_Botoes = new QToolBar(barra);
    Tb_Botoes->setIconSize(QSize(32, 32));
    Tb_Botoes->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Tb_Botoes->setMovable(false);
    // Indices 0, 1 and 2 are the Run, View and Leave icons used just below.
    Img_ToolBar = {Imagem_Executar(), Imagem_Visualizar(), Imagem_Sair()};
    auto botao = [this](const QString& legenda, const QIcon& imagem) {
        auto* b = new QToolButton(Tb_Botoes);
        b->setText(legenda);
        b->setIcon(imagem);
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setFixedSize(57, 52);
        QFont fonte = b->font(); // the window's small 8-point face, so that "Visualizar" fits in 57
        fonte.setPointSize(8);
        b->setFont(fonte);
        Tb_Botoes->addWidget(b);
        return b;
    };
    // The ampersands give the Alt+E, Alt+V and Alt+S shortcuts.
    Tb_Executar = botao(QStringLiteral("&Executar"), Img_ToolBar[0]);
    Tb_Visualizar = botao(QStringLiteral("&Visualizar"), Img_ToolBar[1]);
    Tb_Sair = botao(QStringLiteral("&Sair"), Img_ToolBar[2]);
    auto* leiaute_barra = new QVBoxLayout(barra);
    leiaute_barra->setContentsMargins(1, 1, 1, 1);
    leiaute_barra->addWidget(Tb_Botoes);

    auto* grade = new QGridLayout;
    grade->setContentsMargins(6, 6, 6, 6);
    grade->setVerticalSpacing(2);
    // Grid rows are Empresa, Data and Versão, in that order; column 1, holding the values, takes
    // the spare width.
    La_Empresa = Rotulo(QString(), painel);
    La_Data = Rotulo(QString(), painel);
    La_Versao = Rotulo(QString(), painel);
    grade->addWidget(Rotulo(QStringLiteral("Empresa:"), painel), 0, 0);
    grade->addWidget(La_Empresa, 0, 1);
    grade->addWidget(Rotulo(QStringLiteral("Data :"), painel), 1, 0);
    grade->addWidget(La_Data, 1, 1);
    grade->addWidget(Rotulo(QStringLiteral("Versão:"), painel), 2, 0);
    grade->addWidget(La_Versao, 2, 1);
    grade->setColumnStretch(1, 1);

    auto* leiaute = new QVBoxLayout(painel);
    leiaute->setContentsMargins(1, 1, 1, 1);
    leiaute->addWidget(barra);
    leiaute->addLayout(grade);
    leiaute->addStretch(1);
    return painel;
}

QWidget* TFo_Runvex::Monta_Visualizacao()
{
    auto* painel = new QWidget;
    // A fixed 41-pixel bar with white bold 10-point text on blue, painted through the palette
    // because autoFillBackground is set.
    Titulo_Visualizacao = new QLabel(QStringLiteral("  Script em Execução"), painel);
    Titulo_Visualizacao->setFixedHeight(41);
    Titulo_Visualizacao->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Titulo_Visualizacao->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Titulo_Visualizacao->setAutoFillBackground(true);
    QPalette cores = Titulo_Visualizacao->palette();
    cores.setColor(QPalette::Window, Qt::blue);
    cores.setColor(QPalette::WindowText, Qt::white);
    Titulo_Visualizacao->setPalette(cores);
    QFont fonte = Titulo_Visualizacao->font();
    fonte.setBold(true);
    fonte.setPointSize(10);
    Titulo_Visualizacao->setFont(fonte);

    // Read-only and without wrapping, with both scroll bars always shown, so long script lines
    // scroll sideways.
    Me_Visualiza_Script = new QPlainTextEdit(painel);
    Me_Visualiza_Script->setReadOnly(true);
    Me_Visualiza_Script->setLineWrapMode(QPlainTextEdit::NoWrap);
    Me_Visualiza_Script->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Me_Visualiza_Script->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* leiaute = new QVBoxLayout(painel);
    leiaute->setContentsMargins(0, 0, 0, 0);
    leiaute->setSpacing(0);
    leiaute->addWidget(Titulo_Visualizacao);
    leiaute->addWidget(Me_Visualiza_Script);
    return painel;
}

// The order matters: the package is checked before it is listed (without it the process ends, per
// the constructor's comment), and the window is then maximized, repainted and pending events
// processed so it appears filled before the constructor returns.
void TFo_Runvex::FormCreate()
{
    // An error here is reported and the window goes on, as after any creation handler.
    Executa_Manipulador([this] {
        move(1, 1);
        Confere_Pacote(Arquivo_Script);
        Lista_scrips(Arquivo_Script);
        setWindowState(windowState() | Qt::WindowMaximized);
        repaint();
        Processa_Mensagens();
    });
}

// The base handler runs first, then the caption changes to the shown one.
void TFo_Runvex::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    FormShow();
}

void TFo_Runvex::FormShow()
{
    setWindowTitle(Legenda_Exibida);
}

// Accepting and then running FormClose means every close, whether from the Leave button, the title
// bar or Escape, disconnects the database and ends the process.
void TFo_Runvex::closeEvent(QCloseEvent* evento)
{
    evento->accept();
    FormClose();
}

// QDialog::reject would only hide the window; routing through close makes closeEvent, and so
// FormClose, run.
void TFo_Runvex::reject()
{
    close();
}

void TFo_Runvex::FormClose()
{
    Desconecta_Banco();
    Finaliza_Processo();
}

// Lista_Pacote reads the package under Chave_Base and calls back this window through
// Destino_Listagem for each entry and header field.
void TFo_Runvex::Lista_scrips(const std::string& caminho)
{
    Lista_Pacote(caminho, Chave_Base, *this);
}

// The exact entry bytes go into UserRole so that Entrada returns them unchanged, while the shown
// text passes through Para_Tela; every entry starts checked.
void TFo_Runvex::Adiciona_Entrada(const std::string& entrada)
{
    auto* item = new QListWidgetItem(Para_Tela(entrada), list_scripts);
    item->setData(Qt::UserRole, QByteArray::fromStdString(entrada));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}

void TFo_Runvex::Define_Cabecalho(Campo_Cabecalho campo, const std::string& texto)
{
    // Any field other than Empresa and Versao lands on La_Data.
    QLabel* rotulo = campo == Campo_Cabecalho::Empresa ? La_Empresa : campo == Campo_Cabecalho::Versao ? La_Versao : La_Data;
    rotulo->setText(Para_Tela(texto));
}

void TFo_Runvex::list_scriptsClick()
{
    if (list_scripts->count() == 0)
        return;
    Qt::CheckState marca;
    if (list_scripts->item(0)->checkState() == Qt::Checked)
        marca = Qt::Checked;
    else if (list_scripts->currentRow() == 0)
        marca = Qt::Unchecked;
    else
        return;
    for (int linha = 1; linha < list_scripts->count(); ++linha)
        list_scripts->item(linha)->setCheckState(marca);
}

void TFo_Runvex::Tb_ExecutarClick()
{
    // A fresh Coletor_Indexado is built for each run from the package path and the base key.
    Coletor_Indexado coletor(Arquivo_Script, Chave_Base);
    Executa_Scripts(*this, coletor, Arquivo_Script, Pausa_Script);
}

void TFo_Runvex::Tb_VisualizarClick()
{
    Visualiza_Scripts(*this, Arquivo_Script, Chave_Base);
}

void TFo_Runvex::Tb_SairClick()
{
    close();
}

std::size_t TFo_Runvex::Quantidade_Entradas() const
{
    return static_cast<std::size_t>(list_scripts->count());
}

// Indexes straight into the list, so indice must be below Quantidade_Entradas; it returns the
// UserRole bytes stored by Adiciona_Entrada, not the shown text.
std::string TFo_Runvex::Entrada(std::size_t indice) const
{
    return list_scripts->item(static_cast<int>(indice))->data(Qt::UserRole).toByteArray().toStdString();
}

bool TFo_Runvex::Marcada(std::size_t indice) const
{
    return list_scripts->item(static_cast<int>(indice))->checkState() == Qt::Checked;
}

void TFo_Runvex::Limpa_Visualizacao()
{
    Me_Visualiza_Script->clear();
}

void TFo_Runvex::Adiciona_Visualizacao(const std::string& linha)
{
    Me_Visualiza_Script->appendPlainText(Para_Tela(linha));
}

void TFo_Runvex::Limpa_Status()
{
    rx_list_status->clear();
}

// A marked line carries the tick icon; the others carry none.
void TFo_Runvex::Adiciona_Status(const std::string& linha, bool marcada)
{
    auto* item = new QListWidgetItem(Para_Tela(linha), rx_list_status);
    if (marcada)
        item->setIcon(marca_);
}

std::size_t TFo_Runvex::Quantidade_Status() const
{
    return static_cast<std::size_t>(rx_list_status->count());
}

// repaint paints at once instead of scheduling, so the status list and view pane show each outcome
// while the run still holds control.
void TFo_Runvex::Repinta()
{
    rx_list_status->repaint();
    Me_Visualiza_Script->repaint();
}

void TFo_Runvex::Mostra_Resumo(const std::string& texto)
{
    Mensagem_Informacao(texto);
}
