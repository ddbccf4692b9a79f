#pragma once
// TfrmEnvios: the tenants of a building marked for a mass text message by one of four filters, the
// marks then adjusted one by one.

#include "documents/sms/envios.h"
#include "ui/form.h"

class QCheckBox;
class QLabel;
class QPushButton;
namespace db { class Dataset; }
namespace ui { class BarItem; class DBGrid; }

// Asks for a building and opens the window on its tenants, every one of them marked.
void EnvioSMSFinca();

class TfrmEnvios : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmEnvios(int codfinca, QWidget *parent = nullptr);
    // Marks changed by hand and not applied by a filter are given up.
    ~TfrmEnvios() override;

    QCheckBox *chkTodos, *chkDomiciliados, *chkDeudas, *chkDevueltos;
    QPushButton *bDesmarcar, *bEnviar, *bCerrarAbajo;
    ui::BarItem *bAnterior, *bSiguiente, *bBuscar, *bCerrar;
    db::Dataset *qryInquilinos;
    ui::DBGrid *grInquilinos;

    int Finca() const { return finca_; }
    TFiltroSms Filtro() const { return filtro_; }
    // Marks the building's tenants by the filter ticked.
    void creafiltro();
    void bDesmarcarClick();
    void bBuscarClick();

private:
    void marca(QCheckBox *casilla);
    void ponTitulo();
    int finca_;
    TFiltroSms filtro_ = TFiltroSms::Todos;
};
