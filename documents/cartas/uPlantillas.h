#pragma once
// The Word templates the users design themselves, on the report-design database: the letters
// (TfrmDisenoCirculares, source 50) and the contract templates (TfrmPlantillaContrato, source 48),
// one window design each a form page and a list page; and the picker of a contract template.

#include "core/ventanas/paginaLista.h"
#include "core/ventanas/uBuscar.h"
#include "core/ventanas/uHijoM.h"

class QPushButton;

// What tells one kind of template from the other.
struct TTipoPlantillas
{
    const char *nombre;
    const char *titulo;
    const char *select;
    const char *codigo;
    const char *descripcion;
    bool descripcionVariasLineas;
    const char *diseno;
    const char *lista;
    int fuente;
    int usuario;             // 0: not set
    int tema;
    int base;                // the template new rows copy, never deleted here
    const char *faltaDescripcion;
    const char *disenoEditando;
};
extern const TTipoPlantillas PlantillasCartas;
extern const TTipoPlantillas PlantillasContratos;

void AbreDisenoCirculares();
void AbrePlantillasContrato();

// The contract picker "Selecciona una plantilla": accepted, `encontrado` and the value of the
// column `campo` names of the row chosen; cancelled, or the column unreadable (told), not found.
QString SeleccionaPlantillaContrato(const QString &campo, bool &encontrado);
// The units window's "Imprimir Contrato": the template the user picks merged for the unit.
void ImprimeContratoInmueble(int codigoInmueble);

class TfrmBuscaContrato : public TTfrmBuscar
{
    Q_OBJECT
public:
    explicit TfrmBuscaContrato(QWidget *parent = nullptr);
    void FormShow();
};

class TfrmPlantillas : public TfrmHijoM
{
    Q_OBJECT
public:
    TfrmPlantillas(const TTipoPlantillas &tipo, QWidget *parent = nullptr);

    TPaginaLista *Listado;
    QPushButton *bDisenar;

    void bInsertClick();
    void bDeleteClick();
    void bDisenarClick();

private:
    bool valida();
    const TTipoPlantillas &tipo_;
};

class TfrmDisenoCirculares : public TfrmPlantillas
{
    Q_OBJECT
public:
    explicit TfrmDisenoCirculares(QWidget *parent = nullptr) : TfrmPlantillas(PlantillasCartas, parent) {}
};

class TfrmPlantillaContrato : public TfrmPlantillas
{
    Q_OBJECT
public:
    explicit TfrmPlantillaContrato(QWidget *parent = nullptr) : TfrmPlantillas(PlantillasContratos, parent) {}
};
