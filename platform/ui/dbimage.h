#pragma once
// A picture held in a blob field, shown scaled to fit its box. Loading a file stores the file's own
// bytes (a JPEG stays the JPEG it is); clearing stores null.

#include <QImage>
#include <QLabel>

#include "ui/fieldlink.h"

namespace ui {

class DBImage : public QLabel
{
    Q_OBJECT
public:
    explicit DBImage(QWidget *parent = nullptr);
    void SetDataSource(db::Dataset *dataset) { link_.SetDataset(dataset); }
    void SetDataField(const QString &name) { link_.SetFieldName(name); }
    FieldLink &Link() { return link_; }

    // Starts the row's edit and stores the file's bytes. False when the file cannot be read or is no
    // picture (nothing is stored), or when the dataset refused (reported).
    bool LoadFromFile(const QString &fileName);
    // Starts the row's edit and leaves the field null.
    bool Clear();
    // The picture the field holds; null when it holds none or bytes of no known format.
    QImage Picture() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    FieldLink link_;
};

} // namespace ui
