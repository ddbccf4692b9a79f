#include "documents/agenda/uRecordatorios.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/arranque/ventanasHijas.h"
#include "core/ventanas/ficha.h"
#include "db/error.h"
#include "ui/connect.h"

namespace {

QString Clave(const TAvisoCita &a) { return QStringLiteral("%1/%2").arg(a.id).arg(a.ocurrencia.toString(Qt::ISODate)); }

QPointer<TfrmRecordatorios> ventana;

} // namespace

// Not kept above the others: above a modal dialog it would take no clicks and cover the dialog's own.
TfrmRecordatorios::TfrmRecordatorios(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmRecordatorios"));
    setWindowTitle(QStringLiteral("Recordatorios de la agenda"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *columna = new QVBoxLayout(this);
    columna->addWidget(new QLabel(QStringLiteral("Citas de la agenda que tienen recordatorio:"), this));
    lista = new QListWidget(this);
    columna->addWidget(lista, 1);
    auto *botones = new QHBoxLayout;
    bDescartar = new QPushButton(QStringLiteral("&Descartar"), this);
    bPosponer = new QPushButton(QStringLiteral("&Posponer"), this);
    cbPosponer = new QComboBox(this);
    for (int m : {5, 10, 15, 30, 60})
        cbPosponer->addItem(QStringLiteral("%1 minutos").arg(m), m);
    botones->addWidget(bDescartar);
    botones->addStretch();
    botones->addWidget(cbPosponer);
    botones->addWidget(bPosponer);
    columna->addLayout(botones);
    resize(520, 260);
    ui::Enlaza(bDescartar, [this] { bDescartarClick(); });
    ui::Enlaza(bPosponer, [this] { bPosponerClick(); });
}

bool TfrmRecordatorios::Muestra(const std::vector<TAvisoCita> &avisos)
{
    bool nuevos = false;
    for (const TAvisoCita &a : avisos) {
        if (mostrados_.contains(Clave(a)))
            continue;
        mostrados_.insert(Clave(a));
        auto *item = new QListWidgetItem(a.ocurrencia.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral("  ") +
                                         a.asunto + (a.tipo.isEmpty() ? QString() : QStringLiteral(" (") + a.tipo + QLatin1Char(')')));
        item->setData(Qt::UserRole, a.id);
        item->setData(Qt::UserRole + 1, a.ocurrencia);
        lista->addItem(item);
        nuevos = true;
    }
    if (lista->currentRow() < 0 && lista->count() > 0)
        lista->setCurrentRow(0);
    return nuevos;
}

void TfrmRecordatorios::bDescartarClick()
{
    QListWidgetItem *item = lista->currentItem();
    if (!item)
        return;
    if (const auto c = LeeCita(item->data(Qt::UserRole).toInt()))
        DescartaRecordatorio(*c, item->data(Qt::UserRole + 1).toDateTime());
    delete item;
    if (lista->count() == 0)
        close();
}

void TfrmRecordatorios::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmRecordatorios::bPosponerClick()
{
    QListWidgetItem *item = lista->currentItem();
    if (!item)
        return;
    PosponeRecordatorio(item->data(Qt::UserRole).toInt(), cbPosponer->currentData().toInt(), QDateTime::currentDateTime());
    // Shown again when it falls due once more.
    TAvisoCita a{item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toDateTime(), {}, {}};
    mostrados_.remove(Clave(a));
    delete item;
    if (lista->count() == 0)
        close();
}

void CompruebaRecordatorios(const QDateTime &ahora)
{
    if (!dm || UsuarioActual.trimmed().isEmpty())
        return;
    // While a modal dialog is open the window could not be used: it waits for the next check.
    if (QApplication::activeModalWidget())
        return;
    std::vector<TAvisoCita> avisos;
    try {
        avisos = RecordatoriosVencidos(LeeCitas(UsuarioAgenda()), ahora);
    } catch (const db::Misuse &) {
        throw;
    } catch (const db::Error &) {
        // A half-minute check tells no failure: the user's next step on the database will.
        return;
    }
    if (avisos.empty())
        return;
    if (!ventana)
        ventana = new TfrmRecordatorios;
    if (ventana->Muestra(avisos) || !ventana->isVisible()) {
        ventana->show();
        ventana->raise();
    }
}

void ArrancaRecordatorios()
{
    static QTimer *reloj = nullptr;
    if (reloj || !qApp)
        return;
    reloj = new QTimer(qApp);
    reloj->setInterval(30 * 1000);
    // Only inside the program's main window: a tool or a test without one has no user working.
    ui::Enlaza(reloj, &QTimer::timeout, [] {
        if (VentanasHijas)
            CompruebaRecordatorios(QDateTime::currentDateTime());
    });
    reloj->start();
}
