#include "core/arranque/uconfigura.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/arranque/configuracion.h"
#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "db/error.h"
#include "ui/connect.h"

namespace {

// Capitals as they are typed; the validator keeps the cursor where the user left it.
class TMayusculas : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &texto, int &) const override
    {
        texto = PrefijoFactura(texto);
        return Acceptable;
    }
};

} // namespace

void AbreConfiguracion()
{
    TfrmConfigura frm;
    frm.exec();
}

TfrmConfigura::TfrmConfigura(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Configuración de la aplicación"));

    qryConfiguracion = new db::Dataset(dm->datos, dm->transacion, this);
    qryConfiguracion->SetSQL(SentenciaLecturaConfiguracion());
    qryConfiguracion->SetModifySQL(SentenciaModificacionConfiguracion());
    qryConfiguracion->SetInsertSQL(SentenciaAltaConfiguracion());
    qryConfiguracion->SetCachedUpdates(true);

    PageControl1 = new QTabWidget(this);
    auto *pagina = new QWidget;
    auto *columna = new QVBoxLayout(pagina);
    for (const TOpcionConfiguracion &o : OpcionesConfiguracion()) {
        auto *cb = new QCheckBox(o.titulo, pagina);
        cbOpciones.insert(o.columna, cb);
        columna->addWidget(cb);
    }
    auto *filaPrefijo = new QHBoxLayout;
    filaPrefijo->addWidget(new QLabel(QStringLiteral("Prefijo para las facturas"), pagina));
    edPrefijo = new QLineEdit(pagina);
    edPrefijo->setMaxLength(3);
    edPrefijo->setFixedWidth(60);
    edPrefijo->setValidator(new TMayusculas(edPrefijo));
    filaPrefijo->addWidget(edPrefijo);
    filaPrefijo->addStretch();
    columna->insertLayout(2, filaPrefijo);
    PageControl1->addTab(pagina, QStringLiteral("Configuración del programa"));

    bGrabar = new QPushButton(QStringLiteral("&Grabar"), this);
    bGrabar->setDefault(true);
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    ui::Enlaza(bGrabar, &QPushButton::clicked, this, [this] { bGrabarClick(); });
    ui::Enlaza(bCancelar, &QPushButton::clicked, this, [this] { bCancelarClick(); });
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bGrabar);
    botones->addWidget(bCancelar);

    auto *todo = new QVBoxLayout(this);
    todo->addWidget(PageControl1);
    todo->addLayout(botones);

    leeFila();
}

void TfrmConfigura::leeFila()
{
    try {
        qryConfiguracion->Open();
        const bool hayFila = !qryConfiguracion->IsEmpty();
        for (auto it = cbOpciones.begin(); it != cbOpciones.end(); ++it)
            it.value()->setChecked(hayFila && OpcionMarcada(qryConfiguracion->FieldByName(it.key()).AsString()));
        edPrefijo->setText(hayFila ? qryConfiguracion->FieldByName(QStringLiteral("FACTURA_PREFIJO")).AsString().trimmed()
                                   : QString());
    } catch (const db::Error &e) {
        MostrarMensaje(TextoError(e), kError, kBotonOk);
    }
}

void TfrmConfigura::bGrabarClick()
{
    try {
        if (qryConfiguracion->State() == db::DatasetState::Browse) {
            if (qryConfiguracion->IsEmpty())
                qryConfiguracion->Append();
            else
                qryConfiguracion->Edit();
        }
        for (auto it = cbOpciones.begin(); it != cbOpciones.end(); ++it)
            qryConfiguracion->FieldByName(it.key()) = ValorOpcion(it.value()->isChecked());
        qryConfiguracion->FieldByName(QStringLiteral("FACTURA_PREFIJO")) = PrefijoFactura(edPrefijo->text());
        qryConfiguracion->Post();
        qryConfiguracion->ApplyUpdates();
        dm->transacion.CommitRetaining();
    } catch (const db::Error &e) {
        MostrarMensaje(TextoError(e), kError, kBotonOk);
        return;
    }
    AplicaDocumentacionEnRed(cbOpciones.value(QStringLiteral("DOCU_RED"))->isChecked());
    accept();
}

void TfrmConfigura::bCancelarClick()
{
    try {
        if (qryConfiguracion->Active()) {
            if (qryConfiguracion->State() != db::DatasetState::Browse)
                qryConfiguracion->Cancel();
            qryConfiguracion->CancelUpdates();
        }
    } catch (const db::Error &e) {
        MostrarMensaje(TextoError(e), kError, kBotonOk);
    }
    reject();
}
