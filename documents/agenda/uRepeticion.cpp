#include "documents/agenda/uRepeticion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/connect.h"
#include "ui/dateedit.h"
#include "ui/dbcontrols.h"

TfrmRepeticion::TfrmRepeticion(const TRepeticion &r, bool existe, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRepeticion"));
    setWindowTitle(QStringLiteral("Repetición de la cita"));
    auto *columna = new QVBoxLayout(this);

    auto *patron = new QGroupBox(QStringLiteral("Se repite"), this);
    auto *rejilla = new QGridLayout(patron);
    rbDiaria = new QRadioButton(QStringLiteral("Diaria"), patron);
    rbSemanal = new QRadioButton(QStringLiteral("Semanal"), patron);
    rbMensual = new QRadioButton(QStringLiteral("Mensual"), patron);
    rbAnual = new QRadioButton(QStringLiteral("Anual"), patron);
    rejilla->addWidget(rbDiaria, 0, 0);
    rejilla->addWidget(rbSemanal, 1, 0);
    rejilla->addWidget(rbMensual, 2, 0);
    rejilla->addWidget(rbAnual, 3, 0);
    auto *cada = new QHBoxLayout;
    cada->addWidget(new QLabel(QStringLiteral("Cada"), patron));
    seIntervalo = new QSpinBox(patron);
    seIntervalo->setRange(1, 99);
    cada->addWidget(seIntervalo);
    cada->addWidget(new QLabel(QStringLiteral("(días, semanas, meses o años)"), patron));
    cada->addStretch();
    rejilla->addLayout(cada, 0, 1);
    cbLaborables = new QCheckBox(QStringLiteral("Sólo los días laborables (lunes a viernes)"), patron);
    rejilla->addWidget(cbLaborables, 1, 1);
    auto *dias = new QHBoxLayout;
    static const char *const nombres[] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
    for (int d = 0; d < 7; ++d) {
        cbDias[d] = new QCheckBox(QString::fromUtf8(nombres[d]), patron);
        dias->addWidget(cbDias[d]);
    }
    rejilla->addLayout(dias, 2, 1);
    columna->addWidget(patron);

    auto *fin = new QGroupBox(QStringLiteral("Fin de la repetición"), this);
    auto *filas = new QGridLayout(fin);
    rbSinFin = new QRadioButton(QStringLiteral("Sin fecha de fin"), fin);
    rbVeces = new QRadioButton(QStringLiteral("Terminar después de"), fin);
    rbHasta = new QRadioButton(QStringLiteral("Terminar el"), fin);
    seVeces = new QSpinBox(fin);
    seVeces->setRange(1, 999);
    seVeces->setSuffix(QStringLiteral(" repeticiones"));
    deHasta = ui::NewDateEdit(fin, QStringLiteral("deHasta"));
    filas->addWidget(rbSinFin, 0, 0);
    filas->addWidget(rbVeces, 1, 0);
    filas->addWidget(seVeces, 1, 1);
    filas->addWidget(rbHasta, 2, 0);
    filas->addWidget(deHasta, 2, 1);
    columna->addWidget(fin);

    auto *botones = new QDialogButtonBox(this);
    auto *ok = botones->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    botones->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("bOk"));
    if (existe) {
        auto *q = botones->addButton(QStringLiteral("&Quitar repetición"), QDialogButtonBox::DestructiveRole);
        ui::Enlaza(q, &QPushButton::clicked, this, [this] {
            quitar = true;
            accept();
        });
    }
    // The end date as typed is taken, or refused and the dialog stays.
    connect(botones, &QDialogButtonBox::accepted, this, [this] {
        if (ui::CommitDateEdits(*this))
            accept();
    });
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    columna->addWidget(botones);

    const auto sigue = [this] {
        cbLaborables->setEnabled(rbDiaria->isChecked());
        for (QCheckBox *c : cbDias)
            c->setEnabled(rbSemanal->isChecked());
        seVeces->setEnabled(rbVeces->isChecked());
        deHasta->setEnabled(rbHasta->isChecked());
    };
    for (QRadioButton *b : {rbDiaria, rbSemanal, rbMensual, rbAnual, rbSinFin, rbVeces, rbHasta})
        ui::Enlaza(b, &QRadioButton::toggled, this, sigue);

    switch (r.frecuencia) {
    case TRepeticion::Frecuencia::Diaria: rbDiaria->setChecked(true); break;
    case TRepeticion::Frecuencia::Semanal: rbSemanal->setChecked(true); break;
    case TRepeticion::Frecuencia::Mensual: rbMensual->setChecked(true); break;
    case TRepeticion::Frecuencia::Anual: rbAnual->setChecked(true); break;
    }
    seIntervalo->setValue(r.intervalo);
    cbLaborables->setChecked(r.soloLaborables);
    for (int d = 0; d < 7; ++d)
        cbDias[d]->setChecked(r.diasSemana.contains(d + 1));
    seVeces->setValue(r.veces > 0 ? r.veces : 10);
    deHasta->setDate(r.hasta.isValid() ? r.hasta : QDate::currentDate().addMonths(3));
    (r.veces > 0 ? rbVeces : r.hasta.isValid() ? rbHasta : rbSinFin)->setChecked(true);
    sigue();
}

TRepeticion TfrmRepeticion::Repeticion() const
{
    TRepeticion r;
    r.frecuencia = rbDiaria->isChecked()   ? TRepeticion::Frecuencia::Diaria
                   : rbSemanal->isChecked() ? TRepeticion::Frecuencia::Semanal
                   : rbMensual->isChecked() ? TRepeticion::Frecuencia::Mensual
                                            : TRepeticion::Frecuencia::Anual;
    r.intervalo = seIntervalo->value();
    r.soloLaborables = rbDiaria->isChecked() && cbLaborables->isChecked();
    if (rbSemanal->isChecked())
        for (int d = 0; d < 7; ++d)
            if (cbDias[d]->isChecked())
                r.diasSemana.insert(d + 1);
    if (rbVeces->isChecked())
        r.veces = seVeces->value();
    else if (rbHasta->isChecked())
        r.hasta = deHasta->date();
    return r;
}
