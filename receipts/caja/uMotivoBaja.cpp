/*
 * Uses one dialog both to ask for a cancellation's date and reason and to show stored ones. The
 * panel and the two buttons come from TfrmHijo2A, and lAceptar tells whether the user accepted;
 * SoloVer turns the form into a viewer and has to run before exec().
 */
#include "receipts/caja/uMotivoBaja.h"

#include <QFormLayout>
#include <QPlainTextEdit>

#include "ui/dateedit.h"

bool PideMotivoBaja(QDateTime &fecha, QString &motivo)
{
    TfrmMotivoBaja dialogo;
    dialogo.exec();
    // On cancelling, the caller's date and reason are left untouched.
    if (dialogo.lAceptar) {
        fecha = QDateTime(dialogo.edFecha->date(), QTime(0, 0));
        motivo = dialogo.Motivo();
    }
    return dialogo.lAceptar;
}

void VerMotivoBaja(const QString &motivo, const QDateTime &fecha)
{
    TfrmMotivoBaja dialogo;
    dialogo.SoloVer(motivo, fecha);
    dialogo.exec();
}

TfrmMotivoBaja::TfrmMotivoBaja(QWidget *parent) : TfrmHijo2A(parent)
{
    setObjectName(QStringLiteral("frmMotivoBaja"));
    setWindowTitle(QStringLiteral("Dar de Baja un Recibo"));
    FlatButton3->setText(QStringLiteral("&Cancelar"));
    FlatButton2->setDefault(true);
    edFecha = new ui::DateEdit(QDate::currentDate(), Panel1);
    edFecha->setCalendarPopup(true);
    edMotivo = new QPlainTextEdit(Panel1);
    edMotivo->setObjectName(QStringLiteral("edMotivo"));
    auto *filas = new QFormLayout(Panel1);
    filas->addRow(QStringLiteral("Fecha de la Baja"), edFecha);
    filas->addRow(QStringLiteral("Motivo de la Baja"), edMotivo);
    OnShow = [this] { edMotivo->setFocus(); };
}

QString TfrmMotivoBaja::Motivo() const
{
    // The box itself sets no limit, so the cut is made on reading: of 75 characters typed, the
    // first 60 are returned.
    return edMotivo->toPlainText().left(60);
}

void TfrmMotivoBaja::SoloVer(const QString &motivo, const QDateTime &fecha)
{
    edMotivo->setPlainText(motivo);
    edFecha->setDate(fecha.date());
    const QString cielo = QStringLiteral("background-color: #A6CAF0;");
    // The casts give both widgets one type, which the braced list needs.
    for (QWidget *w : {static_cast<QWidget *>(edFecha), static_cast<QWidget *>(edMotivo)})
        w->setStyleSheet(cielo);
    edFecha->setReadOnly(true);
    edMotivo->setReadOnly(true);
    FlatButton2->hide();
    FlatButton3->setText(QStringLiteral("&Cerrar"));
}
