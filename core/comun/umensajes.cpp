#include "core/comun/umensajes.h"

#include <initializer_list>
#include <iterator>

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/connect.h"

namespace {

GuionMensajes *guionActivo = nullptr;

constexpr int ResultadoSi = 6;
constexpr int ResultadoNo = 7;
constexpr int ResultadoOk = 1;
constexpr int ResultadoCerrado = 2;

QLabel *Imagen(QWidget *parent, const char *nombreTema, QStyle::StandardPixmap estandar)
{
    auto *imagen = new QLabel(parent);
    const QIcon icono = QIcon::fromTheme(QLatin1String(nombreTema), parent->style()->standardIcon(estandar));
    imagen->setPixmap(icono.pixmap(48, 48));
    imagen->setFixedSize(48, 48);
    imagen->setVisible(false);
    return imagen;
}

QPushButton *Boton(QWidget *parent, const QString &texto)
{
    auto *boton = new QPushButton(texto, parent);
    // Never reached with Tab, and never the dialog's own default: FormKeyPress decides what Enter does.
    boton->setFocusPolicy(Qt::ClickFocus);
    boton->setAutoDefault(false);
    boton->setDefault(false);
    boton->setVisible(false);
    return boton;
}

} // namespace

QString QuitaSaltosLinea(const QString &texto)
{
    QString limpio = texto;
    limpio.remove(QLatin1Char('\r'));
    limpio.remove(QLatin1Char('\n'));
    return limpio;
}

int RespuestaSinGuion(int botones)
{
    if (botones & 4)
        return ResultadoOk;
    if (botones & (2 | 8))
        return ResultadoNo;
    return ResultadoCerrado;
}

GuionMensajes::GuionMensajes(std::vector<int> respuestas)
    : respuestas_(std::move(respuestas))
    , anterior_(guionActivo)
{
    guionActivo = this;
}

GuionMensajes::~GuionMensajes()
{
    guionActivo = anterior_;
}

GuionMensajes *GuionMensajes::Activo()
{
    return guionActivo;
}

int GuionMensajes::Responde(const QString &texto, int tipo, int botones)
{
    const int respuesta = siguiente_ < respuestas_.size() ? respuestas_[siguiente_++] : RespuestaSinGuion(botones);
    mostrados_.push_back({QuitaSaltosLinea(texto), tipo, botones, respuesta});
    return respuesta;
}

TfrmMensajes::TfrmMensajes(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Esperando acción del usuario"));
    setFixedSize(480, 210);

    auto *panelSuperior = new QWidget(this);
    imgInformation = Imagen(this, "dialog-information", QStyle::SP_MessageBoxInformation);
    imgWarning = Imagen(this, "dialog-warning", QStyle::SP_MessageBoxWarning);
    imgPregunta = Imagen(this, "dialog-question", QStyle::SP_MessageBoxQuestion);
    imgError = Imagen(this, "dialog-error", QStyle::SP_MessageBoxCritical);

    lblProducto = new QLabel(QStringLiteral("Quorvante"), this);
    QFont fuente = lblProducto->font();
    fuente.setBold(true);
    fuente.setPointSizeF(fuente.pointSizeF() * 1.3);
    lblProducto->setFont(fuente);

    edLibro = new QPlainTextEdit(this);
    edLibro->setReadOnly(true);
    edLibro->setFrameShape(QFrame::NoFrame);
    edLibro->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edLibro->setTabChangesFocus(true);
    edLibro->setFocusPolicy(Qt::ClickFocus);
    QPalette paleta = edLibro->palette();
    paleta.setColor(QPalette::Base, paleta.color(QPalette::Window));
    edLibro->setPalette(paleta);

    bYes = Boton(this, QStringLiteral("&Si"));
    bNo = Boton(this, QStringLiteral("&No"));
    bOk = Boton(this, QStringLiteral("&Ok"));
    ui::Enlaza(bYes, &QPushButton::clicked, this, [this] { done(ResultadoSi); });
    ui::Enlaza(bNo, &QPushButton::clicked, this, [this] { done(ResultadoNo); });
    ui::Enlaza(bOk, &QPushButton::clicked, this, [this] { done(ResultadoOk); });

    auto *imagenes = new QVBoxLayout;
    for (QLabel *imagen : {imgInformation, imgWarning, imgPregunta, imgError})
        imagenes->addWidget(imagen);
    imagenes->addStretch();
    auto *texto = new QVBoxLayout;
    texto->addWidget(lblProducto);
    texto->addWidget(edLibro, 1);
    auto *arriba = new QHBoxLayout(panelSuperior);
    arriba->addLayout(imagenes);
    arriba->addLayout(texto, 1);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    for (QPushButton *boton : {bYes, bNo, bOk})
        botones->addWidget(boton);

    auto *todo = new QVBoxLayout(this);
    todo->addWidget(panelSuperior, 1);
    todo->addLayout(botones);

    // Enter and Escape reach the window's own handling whichever child has the focus.
    for (QWidget *hijo : std::initializer_list<QWidget *>{edLibro, bYes, bNo, bOk})
        hijo->installEventFilter(this);
}

void TfrmMensajes::Prepara(const QString &texto, int tipo, int botones)
{
    bYes->setVisible(botones & 1);
    bNo->setVisible(botones & (2 | 8));
    bOk->setVisible(botones & 4);

    edLibro->setPlainText(QuitaSaltosLinea(texto));

    setWindowTitle(QStringLiteral("Esperando acción del usuario"));
    for (QLabel *imagen : {imgInformation, imgWarning, imgPregunta, imgError})
        imagen->setVisible(false);

    struct Tipo { const char *titulo; QLabel *imagen; };
    const Tipo tipos[] = {{"Atención", imgWarning},
                          {"Error", imgError},
                          {"Información", imgInformation},
                          {"Se necesita confirmación", imgPregunta}};
    if (tipo >= 0 && tipo < int(std::size(tipos))) {
        setWindowTitle(QString::fromUtf8(tipos[tipo].titulo));
        tipos[tipo].imagen->setVisible(true);
    }
}

void TfrmMensajes::reject()
{
    done(ResultadoCerrado);
}

void TfrmMensajes::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *pantalla = screen())
        move(pantalla->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    if (bOk->isVisible())
        bOk->setFocus(Qt::OtherFocusReason);
}

void TfrmMensajes::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyPress(event))
        QDialog::keyPressEvent(event);
}

bool TfrmMensajes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TfrmMensajes::FormKeyPress(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (bYes->isVisible())
            bYes->click();
        else if (auto *enfocado = qobject_cast<QPushButton *>(focusWidget()); enfocado && enfocado->isVisible())
            enfocado->click();
        return true;
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

int MostrarMensaje(const QString &texto, int tipo, int botones)
{
    if (GuionMensajes *guion = GuionMensajes::Activo())
        return guion->Responde(texto, tipo, botones);

    // Owned by the window in front, so that it stays above it, a modal one included.
    QWidget *propietario = QApplication::activeModalWidget();
    if (!propietario)
        propietario = QApplication::activeWindow();
    QPointer<TfrmMensajes> frmMensajes = new TfrmMensajes(propietario);
    frmMensajes->Prepara(texto, tipo, botones);
    const int resultado = frmMensajes->exec();
    // The owner may have gone during exec(), taking the window with it.
    if (!frmMensajes)
        return ResultadoCerrado;
    delete frmMensajes;
    return resultado;
}
