#pragma once
// TfrmHijo3: the maintenance contract of TfrmHijoM for small catalogs edited in a grid. Saying No to
// the save question discards the cached changes, a delete is not committed by itself, and closing
// applies qryDatos only and leaves the window for its creator to free.

#include <QTabWidget>

#include "core/ventanas/uHijoM.h"
#include "db/dataset.h"
#include "ui/dbgrid.h"

class TfrmHijo3 : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmHijo3(QWidget *parent = nullptr);
    ~TfrmHijo3() override;

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    ui::DBGrid *cxGrid1;
    QTableView *cxGrid1DBTableView1;
    ui::UpdateSQL IBUpdateSQL1;
    db::StoredProc *spCodigo;

    // The window's checks (Valida), the question, then the save; true when the row was written.
    bool bPostClick();
    void bDeleteClick();
    void FormCloseQuery(bool &CanClose);
    void FormClose();
    void FormCreate();
};
