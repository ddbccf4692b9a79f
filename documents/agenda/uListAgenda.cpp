#include "documents/agenda/uListAgenda.h"

#include <QGroupBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/informes/uImprimir.h"
#include "core/ventanas/ficha.h"
#include "documents/agenda/agenda.h"
#include "ui/dateedit.h"
#include "ui/dbcontrols.h"

void ListadoAgenda()
{
    TfrmListAgenda frm;
    frm.exec();
}

TfrmListAgenda::TfrmListAgenda(QWidget *parent)
    : QDialog(parent), qryDatos(dm->datos, dm->transacion), fsDatos(QStringLiteral("fsDatos"), &qryDatos, this)
{
    setObjectName(QStringLiteral("frmListAgenda"));
    setWindowTitle(QString::fromUtf8("Impresión de la Agenda"));
    auto *columna = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Listado de la agenda"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);
    columna->addWidget(titulo);
    auto *grupo = new QGroupBox(QStringLiteral("Restringir por "), this);
    auto *filas = new QFormLayout(grupo);
    // Empty at start, and may stay so.
    edDesde = ui::NewDateEdit(grupo, QStringLiteral("edDesde"), QDate());
    edHasta = ui::NewDateEdit(grupo, QStringLiteral("edHasta"), QDate());
    filas->addRow(QStringLiteral("Desde la Fecha"), edDesde);
    filas->addRow(QStringLiteral("Hasta la Fecha"), edHasta);
    columna->addWidget(grupo);
    auto *botones = new QHBoxLayout;
    bImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    bCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    botones->addStretch();
    botones->addWidget(bImprimir);
    botones->addWidget(bCerrar);
    columna->addLayout(botones);
    qryDatos.SetSQL(QString::fromLatin1(SqlListadoAgenda));
    qryDatos.SetCachedUpdates(true);
    ui::Enlaza(bImprimir, [this] { bImprimirClick(); });
    connect(bCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmListAgenda::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edDesde->setFocus();
    edDesde->selectAll();
}

bool TfrmListAgenda::bImprimirClick(const QString &pdf)
{
    // A date typed and not yet taken is taken now, or refused before anything is read.
    if (!ui::CommitDateEdits(*this))
        return false;
    const QDate desde = edDesde->date(), hasta = edHasta->date();
    if (desde.isValid() && hasta.isValid() && hasta < desde) {
        MostrarMensaje(QStringLiteral("La fecha incio debe ser menor o igual que la fecha hasta"), kError, kBotonOk);
        return false;
    }
    const auto [a, b] = LimitesListadoAgenda(desde, hasta, QDate::currentDate());
    const std::vector<TFilaListadoAgenda> filas = FilasListadoAgenda(LeeCitas(UsuarioAgenda()), a, b);
    if (filas.empty()) {
        MostrarMensaje(QStringLiteral("No existen registros para esta consulta."), kConfirmacion, kBotonOk);
        return false;
    }
    // The occurrences are rows in memory of the template's columns, never written.
    if (qryDatos.Active() && qryDatos.UpdatesPending())
        qryDatos.CancelUpdates();
    qryDatos.Close();
    qryDatos.Open();
    for (const TFilaListadoAgenda &f : filas) {
        qryDatos.Append();
        qryDatos.FieldByName(QStringLiteral("INICIO")) = f.inicio;
        qryDatos.FieldByName(QStringLiteral("FIN")) = f.fin;
        qryDatos.FieldByName(QStringLiteral("MOTIVO")) = f.motivo;
        qryDatos.FieldByName(QStringLiteral("TIPO_VISITA")) = f.tipoVisita;
        qryDatos.Post();
    }
    qryDatos.First();
    struct Descarta
    {
        db::Dataset &q;
        ~Descarta() { q.CancelUpdates(); }
    } descarta{qryDatos};
    TfrmImprimir host;
    if (!host.CargaInforme(QStringLiteral("alq_agendax")))
        return false;
    host.tbEmpresa.Open();
    return pdf.isEmpty() ? host.Previsualiza() : host.ExportaPDF(pdf);
}
