#pragma once
// Tfrmverqr and Tfrmverqrhonorarios: what the tax agency holds for one invoice (the fingerprint of
// its latest record, that record's QR code drawn, the history of its records) and the command that
// withdraws it with an annulment.

#include <QImage>
#include <QWidget>

#include "ui/form.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
namespace db { class Dataset; }
namespace ui { class DBGrid; }

// The module picture of a QR text: level L, UTF-8, a quiet zone of one module, one pixel a module.
QImage ImagenQr(const QString &texto);
// The size the QR picture is drawn at in a box: scaled by the box's narrower side, cut to whole pixels.
QSize TamanoQr(const QSize &caja, const QSize &imagen);

// Shows Tfrmverqr modally for the receipt.
void VerEstadoVerifactu(int codrecaudacion, int codpropietario);
// Shows Tfrmverqrhonorarios modally for the fee invoice (CODIGO_PRIMARIO).
void VerEstadoVerifactuHonorarios(int codfactura);

// The picture box: white, the QR drawn at its top-left corner.
class TCajaQr : public QWidget
{
public:
    explicit TCajaQr(QWidget *parent = nullptr);
    void SetImagen(const QImage &imagen);
    const QImage &Imagen() const { return imagen_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage imagen_;
};

// The window of both kinds; they differ in their table and key and in their annulment.
class TfrmVerQrBase : public ui::Form
{
    Q_OBJECT
public:
    TfrmVerQrBase(const QString &tabla, const QString &columnaClave, int clave, QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QLineEdit *edHuella;
    TCajaQr *imgQr;
    QPushButton *bAnular;
    // Every record of the invoice, the latest first.
    db::Dataset *qryMovimientos;
    ui::DBGrid *grMovimientos;
    QPushButton *bCerrar;

    // The latest record's kind ("alta", "subsanacion", "anulacion"); empty without records.
    const QString &UltimoMovimiento() const { return ultimoMovimiento_; }
    // "Anular envío": the checks, the question, the annulment; the button is disabled once sent.
    void bAnularClick();

protected:
    // Whether the issuer uses VeriFactu; when not, offers to switch it on and answers false.
    virtual bool SistemaActivo() = 0;
    // Whether the issuer's certificate is chosen; false after telling what to do.
    virtual bool CertificadoListo() { return true; }
    virtual void Anula() = 0;
    int clave_;

private:
    void abre(const QString &tabla, const QString &columnaClave);
    QString ultimoMovimiento_;
};

class Tfrmverqr : public TfrmVerQrBase
{
    Q_OBJECT
public:
    Tfrmverqr(int codrecaudacion, int codpropietario, QWidget *parent = nullptr);

protected:
    bool SistemaActivo() override;
    bool CertificadoListo() override;
    void Anula() override;

private:
    int propietario_;
};

class Tfrmverqrhonorarios : public TfrmVerQrBase
{
    Q_OBJECT
public:
    explicit Tfrmverqrhonorarios(int codfactura, QWidget *parent = nullptr);

protected:
    bool SistemaActivo() override;
    void Anula() override;
};
