/*
 * Edits the row that says how the VeriFactu regulation applies to the company, and shows the log
 * of its changes on a further tab. The constructor builds the card and installs Valida and the
 * close handler; FormShow must run before exec, as it opens the data, creates a missing row and
 * sets which editors are enabled. Saving goes from Valida to the question of MensajeAeat, then
 * writes the row, copies the name and identifier to the company and reads the log again. The
 * dataset's edit state links these steps: without it, bPostClick does nothing.
 */
#include "invoicing/verifactu/uConfiguraVerifactu.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/ficheros.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/rejilla.h"
#include "db/dataset.h"
#include "invoicing/verifactu/configuraVerifactu.h"
#include "invoicing/verifactu/uMensajesAeat.h"
#include "masterdata/empresa/identificacion.h"
#include "ui/dbgrid.h"
#include "ui/errors.h"

namespace {

// Both ends are included: Valores(1, 5) gives "1" to "5". The list is empty when desde is greater
// than hasta.
QStringList Valores(int desde, int hasta)
{
    QStringList v;
    for (int n = desde; n <= hasta; ++n)
        v << QString::number(n);
    return v;
}

// In the list fields the texts shown and the values stored pair up by position, so both must keep
// the same order and length; ObligadaCambia relies on "S" being the first entry. DESTIPOFACTURA
// and IMPUESTO pass the same list twice and so store the text itself. TIPOFACTURA and DISPOSITIVO
// have no editor because Valida fills them in.
std::vector<CampoFicha> CamposConfiguraVerifactu()
{
    return {
        {"CODIGO", {}, Editor::Ninguno},
        {"EMPRESA_OBLIGADA", "Debe indicar cual es la situación de la empresa en referencia a este Reglamento VERI*FACTU:",
         Editor::Lista, Ninguna, 90, TextosObligada(), {QStringLiteral("S"), QStringLiteral("N")}},
        {"MOTIVOEXENCION", "Motivo", Editor::Lista, Ninguna, 60, TextosMotivoExencion(), Valores(1, 5)},
        {"FECHAINICIO", "Comenzará a remitir los registros de facturación desde la fecha:", Editor::Fecha},
        {"DESTIPOFACTURA", "Tipo de factura", Editor::Lista, Ninguna, 90, TextosTipoFactura(), TextosTipoFactura()},
        {"TIPOFACTURA", {}, Editor::Ninguno},
        {"IMPUESTO", "Tipo de impuesto", Editor::Lista, Ninguna, 30, TextosImpuesto(), TextosImpuesto()},
        {"EMPRESA_NOMBRE", "Nombre fiscal de la empresa emisora de las facturas", Editor::Texto, Mayusculas, 60},
        {"EMPRESA_CIF", "Cif de la empresa", Editor::Texto, Mayusculas},
        {"DISPOSITIVO", {}, Editor::Ninguno},
    };
}

} // namespace

void ConfiguraVerifactu()
{
    // The QPointer turns null if the window is destroyed while exec runs, and deleting null does
    // nothing, so the window cannot be freed twice.
    QPointer<Tfrmconfiguraverifactu> frm = new Tfrmconfiguraverifactu;
    if (ui::Guarded([&frm] { frm->FormShow(); }))
        frm->exec();
    delete frm.data();
}

Tfrmconfiguraverifactu::Tfrmconfiguraverifactu(QWidget *parent) : TfrmHijoM(parent)
{
    setObjectName(QStringLiteral("frmconfiguraverifactu"));
    setWindowTitle(QStringLiteral("Configuración Verifactu"));
    // The creator deletes this window, as ConfiguraVerifactu does; freeing itself on close as well
    // would break that ownership.
    SetFreeOnClose(false);
    for (ui::BarItem *b : {btnInsert, btnDelete, banterior, bsiguiente, bBuscar, bimprimir})
        b->SetVisibility(ui::BarItem::Visibility::Never);

    // The groups name just the columns that have an editor. The card returned here is placed in
    // Panel3 further down, below the notice.
    QWidget *ficha = DeclaraFicha(QStringLiteral("VERIFACTU"), CamposConfiguraVerifactu(),
                                  {{QStringLiteral("Configurar Verifactu"),
                                    {{QStringLiteral("EMPRESA_OBLIGADA")}, {QStringLiteral("MOTIVOEXENCION")},
                                     {QStringLiteral("FECHAINICIO")}, {QStringLiteral("DESTIPOFACTURA")},
                                     {QStringLiteral("IMPUESTO")}, {QStringLiteral("EMPRESA_NOMBRE")},
                                     {QStringLiteral("EMPRESA_CIF")}}}});
    bLetra = new QPushButton(QStringLiteral("Letra"), this);
    bLetra->setAutoDefault(false);
    bLetra->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The button sits next to the editor whose value it completes.
    Ficha->AnadeJunto(QStringLiteral("EMPRESA_CIF"), bLetra);

    qryLogs = new db::Dataset(dm->datos, dm->transacion, this);
    qryLogs->SetSQL(QStringLiteral("SELECT TIPOFACTURA, IMPUESTO, EMPRESA_OBLIGADA, MOTIVOEXENCION, EMPRESA_CIF, DISPOSITIVO, "
                                   "FECHAMODIFICACION FROM VERIFACTU_LOGS ORDER BY CODIGO DESC"));
    // The moment of each change, to the second.
    qryLogs->AddCalculatedField(QStringLiteral("MOMENTO"), db::DataType::String, 19);
    // The text fills the 19 characters declared for the field: ten for the date, a space and eight
    // for the time, as in "05/03/2027 09:07:02". A longer format would need a larger field.
    qryLogs->OnCalcFields = [](db::Dataset &fila) {
        fila.FieldByName(QStringLiteral("MOMENTO")) =
            fila.FieldByName(QStringLiteral("FECHAMODIFICACION")).AsDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    };
    grLogs = new ui::DBGrid(this);
    new TEditoresRejilla(grLogs, {CampoTexto("TIPOFACTURA", "Tipo Factura", SoloLectura),
                                  CampoTexto("IMPUESTO", "Impuesto", SoloLectura),
                                  {QStringLiteral("EMPRESA_OBLIGADA"), QStringLiteral("Empresa obligada"), Editor::Casilla, SoloLectura},
                                  CampoTexto("MOTIVOEXENCION", "Motivo exención", SoloLectura),
                                  CampoTexto("IMPUESTO", "Impuesto", SoloLectura), CampoTexto("EMPRESA_CIF", "Cif", SoloLectura),
                                  CampoTexto("DISPOSITIVO", "Dispositivo", SoloLectura),
                                  CampoTexto("MOMENTO", "Fecha Logs", SoloLectura)});
    grLogs->View()->horizontalHeader()->setStretchLastSection(true);
    // The history joins the card's own tabs, so it has to be added after DeclaraFicha has built
    // them.
    if (QTabWidget *paginas = Ficha->Paginas())
        paginas->addTab(grLogs, QStringLiteral("Histórico de cambios"));
    auto *columna = new QVBoxLayout(Panel3);
    auto *aviso = new QLabel(QStringLiteral("La entrada en vigor del RD 1007/2023 para los productores de software a partir del "
                                            "29/07/2025, hace necesario se identifique si esta empresa se ve afectada por dicho "
                                            "reglamento o si por el contrario\nestá fuera de ámbito de aplicación."),
                             Panel3);
    aviso->setWordWrap(true);
    columna->addWidget(aviso);
    columna->addWidget(ficha);

    // Checks the row as it is being edited. A refusal is shown, its field gets the focus and the
    // result is false, which stops the save.
    Valida = [this] {
        const auto leer = [this](const char *c) -> db::Field & { return qryDatos->FieldByName(QString::fromLatin1(c)); };
        // A null start date is passed as an invalid QDate, so that the check can tell a missing
        // date from a real one. The choice and the reason are trimmed because blanks around a
        // value such as "S" would make it a different text.
        const TConfiguracionVerifactu c{leer("EMPRESA_OBLIGADA").AsString().trimmed(), leer("MOTIVOEXENCION").AsString().trimmed(),
                                        leer("EMPRESA_NOMBRE").AsString(), leer("EMPRESA_CIF").AsString(),
                                        leer("IMPUESTO").AsString(),
                                        leer("FECHAINICIO").IsNull() ? QDate() : leer("FECHAINICIO").AsDateTime().date()};
        if (const auto rechazo = CompruebaConfiguracionVerifactu(c)) {
            MostrarMensaje(rechazo->texto, kError, kBotonOk);
            Ficha->Enfoca(rechazo->campo);
            return false;
        }
        // The code is derived from the description chosen, so the two columns agree in each row
        // saved. These assignments need the row in edit, which bPostClick makes sure of before
        // calling Valida.
        qryDatos->FieldByName(QStringLiteral("TIPOFACTURA")) = TipoFacturaDe(leer("DESTIPOFACTURA").AsString());
        qryDatos->FieldByName(QStringLiteral("DISPOSITIVO")) = DameNombreEquipo();
        return true;
    };
    ui::Enlaza(btnpost, [this] { bPostClick(); });
    ui::Enlaza(bLetra, [this] { bLetraClick(); });
    if (QComboBox *obligada = lista("EMPRESA_OBLIGADA"))
        ui::Enlaza(obligada, &QComboBox::currentIndexChanged, this, [this] { ObligadaCambia(); });

    // The earlier handler is copied before it is replaced: calling OnClose from inside the new one
    // would call itself without end. The deletion runs under Guarded so that a failure in it does
    // not keep the earlier handler from running.
    const auto cierre = OnClose;
    OnClose = [this, cierre] {
        ui::Guarded([] { BorraConfiguracionSinConfirmar(); });
        if (cierre)
            cierre();
    };
}

// Gives the combo box that edits a column; the callers test the result for null before using it.
QComboBox *Tfrmconfiguraverifactu::lista(const char *columna) const
{
    return Ficha->EditorDe<QComboBox>(QString::fromLatin1(columna));
}

void Tfrmconfiguraverifactu::FormShow()
{
    qryDatos->Open();
    if (qryDatos->IsEmpty()) {
        // The first row is made from the company's name and identifier, trimmed. EMPRESA_OBLIGADA
        // and MOTIVOEXENCION are left without a value, so the decision remains the user's.
        db::Dataset empresa(dm->datos, dm->transacion);
        empresa.SetSQL(QStringLiteral("SELECT FIRST 1 NOMBRE, CIF FROM EMPRESA"));
        empresa.Open();
        qryDatos->Insert();
        qryDatos->FieldByName(QStringLiteral("CODIGO")) = 1;
        qryDatos->FieldByName(QStringLiteral("TIPOFACTURA")) = QStringLiteral("F1");
        qryDatos->FieldByName(QStringLiteral("FECHAINICIO")) = QDateTime(QDate(2027, 1, 1), QTime(0, 0));
        qryDatos->FieldByName(QStringLiteral("DESTIPOFACTURA")) = TextosTipoFactura().first();
        qryDatos->FieldByName(QStringLiteral("EMPRESA_NOMBRE")) = empresa.FieldByName(QStringLiteral("NOMBRE")).AsString().trimmed();
        qryDatos->FieldByName(QStringLiteral("EMPRESA_CIF")) = empresa.FieldByName(QStringLiteral("CIF")).AsString().trimmed();
        // The new row is written at once and without a question, so the window works on a stored
        // row from the start.
        GrabaCambios(*qryDatos, TConfirmacion::SinConfirmar);
    }
    // Called by hand because the enabled states must match the row just opened even if the list
    // gives no signal.
    ObligadaCambia();
    CargaHistorico();
}

void Tfrmconfiguraverifactu::ObligadaCambia()
{
    // The list tells the choice as it changes: the field may take it only after this signal.
    QString obligada = qryDatos->FieldByName(QStringLiteral("EMPRESA_OBLIGADA")).AsString().trimmed();
    // Position 0 means "S" and any later one "N"; with no entry selected (-1) the field's value
    // stands. If the field still holds "N" and the user picks the first entry, the result is
    // already "S".
    if (const QComboBox *eleccion = lista("EMPRESA_OBLIGADA"); eleccion && eleccion->currentIndex() >= 0)
        obligada = eleccion->currentIndex() == 0 ? QStringLiteral("S") : QStringLiteral("N");
    // The two editors are opposites: "S" enables the date and disables the reason. Any other
    // value, a blank one included, does the reverse.
    if (QWidget *fecha = Ficha->Editor(QStringLiteral("FECHAINICIO")))
        fecha->setEnabled(obligada == QStringLiteral("S"));
    if (QWidget *motivo = Ficha->Editor(QStringLiteral("MOTIVOEXENCION")))
        motivo->setEnabled(obligada != QStringLiteral("S"));
    // A company bound by the regulation has no reason for exemption, so a stored one is cleared.
    // The null test matters on opening: without it, a row with "S" and no reason would be put in
    // edit just by being shown.
    if (obligada == QStringLiteral("S") && !qryDatos->FieldByName(QStringLiteral("MOTIVOEXENCION")).IsNull()) {
        if (!Editando(*qryDatos))
            qryDatos->Edit();
        qryDatos->FieldByName(QStringLiteral("MOTIVOEXENCION")) = QVariant();
    }
}

bool Tfrmconfiguraverifactu::bPostClick()
{
    // The checks come before the question, so the user is not asked to confirm data that would be
    // refused. Outside edit there is nothing to save and the answer is a silent false.
    if (!Editando(*qryDatos) || !Valida())
        return false;
    // Any answer other than Yes leaves the row in edit, with the two columns filled by Valida, so
    // the user can go on or save again.
    if (MensajeAeat(QStringLiteral("ATENCION: Atendiendo al reglamento RD 1007/2023 se notificará a la aeat la opción elegida así "
                                   "como los posibles cambios que pueda realizar en dicha configuración. ¿Está seguro de grabar "
                                   "los cambios y realizar el envío?"),
                    kConfirmacion, kBotonesSiNo) != kSi)
        return false;
    // Both the result and RefusedRow are tested, because the company's data below must not be
    // changed when the row was not written.
    if (!GrabaCambios(*qryDatos, TConfirmacion::SinConfirmar) || qryDatos->RefusedRow() != 0)
        return false;
    CopiaIdentidadEnEmpresa(qryDatos->FieldByName(QStringLiteral("EMPRESA_NOMBRE")).AsString(),
                            qryDatos->FieldByName(QStringLiteral("EMPRESA_CIF")).AsString());
    CargaHistorico();
    return true;
}

void Tfrmconfiguraverifactu::bLetraClick()
{
    // The row must be in edit before CompletaNifEn receives the field to complete. What it puts
    // there is saved by bPostClick like a typed value.
    if (!Editando(*qryDatos))
        qryDatos->Edit();
    db::Field &cif = qryDatos->FieldByName(QStringLiteral("EMPRESA_CIF"));
    CompletaNifEn(cif, cif.AsString().trimmed());
}

void Tfrmconfiguraverifactu::CargaHistorico()
{
    // Closing and opening runs the SELECT again, so the grid shows the log as it stands after a
    // save.
    qryLogs->Close();
    qryLogs->Open();
    grLogs->SetDataset(qryLogs);
}
