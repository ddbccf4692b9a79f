#pragma once
// TfrmInmuebles: the units of one building with their rental contracts, billing concepts, deposit,
// guarantors, land-registry data, notes, documents and the receipts of the unit.

#include "core/base/servicios.h"
#include "core/ventanas/uHijoM.h"
#include "ui/dbgrid.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TCeldasConceptos;
class TDocumentosAdjuntos;
class TPaginaLista;
class TPaginaRecibos;

// Opens the units of building `codFinca` on the unit whose CODIGO is `codigoInmueble` ("0", or one
// the building has not: the first), modally; the quota is worked out again when it closes.
void FicheroInmuebles(const QString &codFinca, const QString &codigoInmueble);
// Asks the building (active ones) and opens its units.
void AbreInmuebles();

// "Imprimir Contrato": a contract template merged for the unit (the word-processor templates).
inline constexpr TServicio<void(int codigoInmueble)> ServicioImprimeContrato{"ImprimeContrato"};

class TfrmInmuebles : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmInmuebles(QWidget *parent = nullptr);

    db::Dataset *qryfinca, *qryInquilino, *qrySubrrogado1, *qrySubrrogado2, *qryPagador;
    db::Dataset *qryConceptos = nullptr, *qryConceptoRecibos = nullptr, *qryPreferencias = nullptr;
    QTabWidget *PageControl1;     // "Datos", the list, the documents
    QTabWidget *PageControl2;     // the pages inside "Datos"
    TPaginaLista *Listado;
    TPaginaRecibos *Recibos;      // "Facturas Generadas"
    TDocumentosAdjuntos *Documentos;
    ui::DBGrid *grConceptos = nullptr;
    TCeldasConceptos *CeldasConceptos;
    QPushButton *cxButton17, *cxButton18, *cxButton19;   // Nuevo / Editar / Eliminar concepto
    QPushButton *FlaTcxButton1;                          // Enviar a Excel
    QLabel *lblListado;                                  // the list page's heading
    QPushButton *Button2, *Button1;                      // "Letra" of guarantor 1 / 2
    QToolButton *cxButton1, *cxButton2, *cxButton3, *cxButton4;   // the tenants window beside each lookup
    QToolButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
    QToolButton *FlaTcxButton2, *cxButton16;             // mail to guarantor 1 / 2
    QMenu *menuImprimir;
    QAction *ImprimirContrato, *ImprimirConceptos;

    // Shows the units of `codFinca`, the first one current.
    void AbreFinca(int codFinca);
    int CodFinca() const { return codFinca_; }

    void bInsertClick();
    bool bPostClick();
    void bDeleteClick();
    void bBuscarClick();
    void bimprimirClick();
    void CalculaCuota();
    void cbInquilinoExit();
    // The tenants window beside the lookup of `columna`.
    void EligeInquilino(const QString &columna);
    void FlaTcxButton1Click();
    void cxButton17Click();
    void cxButton18Click();
    void cxButton19Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool ValidarInmueble();
    void montaPaginas();
    void montaBotones();
    void sigueEstado();
    void sigueRegistro();
    void paginaInterior();
    void abreRecibos();
    void sigueRecibos();
    void muestraCampo(const QString &columna);
    void completaNif(const QString &columna, const QString &siguiente);
    void correo(const QString &columna);
    void eligeMunicipio(const QString &municipio, const QString &provincia, const QString &cp);
    void abreConceptos();
    void cierraConceptos();
    void recargaInquilinos();
    QComboBox *lista(const char *columna) const;
    QString campo(const char *columna) const;
    int codFinca_ = 0;
};
