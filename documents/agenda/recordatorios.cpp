#include "documents/agenda/recordatorios.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/arranque/ventanasHijas.h"
#include "core/ventanas/ficha.h"
#include "db/error.h"
#include "db/statements.h"
#include "ui/errors.h"
#include "documents/agenda/recurrencia.h"

namespace {

// The next occurrence of a series that starts at or after `desde`.
std::optional<QDateTime> SiguienteOcurrencia(const TCita &c, const QDateTime &desde)
{
    const QList<QDateTime> l = ExpandeRepeticion(c.recurrenceInfo, c.inicio, desde, desde.addYears(5), 0, 1);
    if (l.isEmpty())
        return std::nullopt;
    return l.first();
}

QString Clave(const TAvisoCita &a) { return QStringLiteral("%1/%2").arg(a.id).arg(a.ocurrencia.toString(Qt::ISODate)); }

QPointer<TfrmRecordatorios> ventana;

} // namespace

std::vector<TAvisoCita> RecordatoriosVencidos(const std::vector<TCita> &citas, const QDateTime &ahora)
{
    std::vector<TAvisoCita> avisos;
    for (const TCita &c : citas) {
        if (!c.recordatorio())
            continue;
        QDateTime ocurrencia = c.inicio;
        QDateTime vence = c.reminderDate.isValid() ? c.reminderDate : c.inicio.addSecs(-qint64(c.reminderMinutes) * 60);
        if (c.serie()) {
            const auto s = SiguienteOcurrencia(c, vence.addSecs(qint64(c.reminderMinutes) * 60));
            if (!s)
                continue;
            ocurrencia = *s;
            vence = s->addSecs(-qint64(c.reminderMinutes) * 60);
        }
        if (vence <= ahora)
            avisos.push_back({c.id, ocurrencia, c.caption, c.location.trimmed()});
    }
    std::sort(avisos.begin(), avisos.end(), [](const TAvisoCita &a, const TAvisoCita &b) { return a.ocurrencia < b.ocurrencia; });
    return avisos;
}

void DescartaRecordatorio(const TCita &c, const QDateTime &ocurrencia)
{
    std::optional<QDateTime> siguiente;
    if (c.serie())
        siguiente = SiguienteOcurrencia(c, ocurrencia.addSecs(1));
    PuntoSalvado punto("DESCARTA_RECORDATORIO");
    punto.Writes(QStringLiteral("AGENDAX"), c.id);
    if (siguiente)
        db::ExecSql(dm->datos, dm->transacion, QStringLiteral("update agendax set reminderdate = :R where id = :ID"),
                    {{QStringLiteral("R"), siguiente->addSecs(-qint64(c.reminderMinutes) * 60)}, {QStringLiteral("ID"), c.id}});
    else
        db::ExecSql(dm->datos, dm->transacion,
                    QStringLiteral("update agendax set options = bin_and(coalesce(options, 0), :SIN) where id = :ID"),
                    {{QStringLiteral("SIN"), ~OpcionRecordatorio}, {QStringLiteral("ID"), c.id}});
    punto.ConfirmaYGraba();
}

void PosponeRecordatorio(int id, int minutos, const QDateTime &ahora)
{
    PuntoSalvado punto("POSPONE_RECORDATORIO");
    punto.Writes(QStringLiteral("AGENDAX"), id);
    db::ExecSql(dm->datos, dm->transacion, QStringLiteral("update agendax set reminderdate = :R where id = :ID"),
                {{QStringLiteral("R"), ahora.addSecs(qint64(minutos) * 60)}, {QStringLiteral("ID"), id}});
    punto.ConfirmaYGraba();
}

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
    ConectaBoton(bDescartar, [this] { bDescartarClick(); });
    ConectaBoton(bPosponer, [this] { bPosponerClick(); });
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
    QObject::connect(reloj, &QTimer::timeout, [] {
        if (VentanasHijas)
            ui::Guarded([] { CompruebaRecordatorios(QDateTime::currentDateTime()); });
    });
    reloj->start();
}
