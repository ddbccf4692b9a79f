#include "documents/correo/uEnviarMail.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEnviarMail::TfrmEnviarMail(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmEnviarMail"));
    setWindowTitle(QStringLiteral("Enviando mail"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 340);
    auto *capa = new QVBoxLayout(this);
    lblEstado = new QLabel(QStringLiteral("Estado del envío"), this);
    QFont negrita = lblEstado->font();
    negrita.setBold(true);
    lblEstado->setFont(negrita);
    lbLog = new QListWidget(this);
    lbLog->setSelectionMode(QAbstractItemView::NoSelection);
    // Every line is one line high: without it each added line lays out every line before it, and
    // a run of a thousand messages spends more on its log than on its mail.
    lbLog->setUniformItemSizes(true);
    btnCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    btnCerrar->setVisible(false);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::close);
    capa->addWidget(lblEstado);
    capa->addWidget(lbLog, 1);
    capa->addWidget(btnCerrar, 0, Qt::AlignRight);
    ultima() = this;
}

QPointer<TfrmEnviarMail> &TfrmEnviarMail::ultima()
{
    static QPointer<TfrmEnviarMail> log;
    return log;
}

TfrmEnviarMail *TfrmEnviarMail::Ultima() { return ultima(); }

void TfrmEnviarMail::Anade(const QString &linea)
{
    lbLog->addItem(linea);
    lbLog->scrollToBottom();
    QApplication::processEvents();
}

QStringList TfrmEnviarMail::Lineas() const
{
    QStringList lineas;
    for (int i = 0; i < lbLog->count(); ++i)
        lineas << lbLog->item(i)->text();
    return lineas;
}

void TfrmEnviarMail::Termina() { btnCerrar->setVisible(true); }
