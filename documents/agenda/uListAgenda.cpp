#include "documents/agenda/uListAgenda.h"

#include <QGroupBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/arranque/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/informes/uImprimir.h"
#include "documents/agenda/agenda.h"
#include "ui/dateedit.h"
#include "ui/errors.h"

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
    edDesde = new ui::DateEdit(grupo);
    edHasta = new ui::DateEdit(grupo);
    edDesde->setCalendarPopup(true);
    edHasta->setCalendarPopup(true);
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
    connect(bImprimir, &QPushButton::clicked, this, [this] { ui::Guarded([this] { bImprimirClick(); }); });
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
    if (!edDesde->Commit() || !edHasta->Commit())
        return false;
    const QDate desde = edDesde->date(), hasta = edHasta->date();
    if (desde.isValid() && hasta.isValid() && hasta < desde) {
        MostrarMensaje(QStringLiteral("La fecha incio debe ser menor o igual que la fecha hasta"), 1, 4);
        return false;
    }
    const auto [a, b] = LimitesListadoAgenda(desde, hasta, QDate::currentDate());
    qryDatos.Close();
    qryDatos.ParamByName(QStringLiteral("CODUSUARIO")) = UsuarioAgenda();
    qryDatos.ParamByName(QStringLiteral("DESDE")) = a;
    qryDatos.ParamByName(QStringLiteral("HASTA")) = b;
    qryDatos.Open();
    if (qryDatos.IsEmpty()) {
        MostrarMensaje(QStringLiteral("No existen registros para esta consulta."), 3, 4);
        return false;
    }
    TfrmImprimir host;
    if (!host.CargaInforme(QStringLiteral("alq_agendax")))
        return false;
    host.tbEmpresa.Open();
    return pdf.isEmpty() ? host.Previsualiza() : host.ExportaPDF(pdf);
}
