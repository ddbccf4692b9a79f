#pragma once
// The band report engine: a template loaded by name, bound to named datasets, prepared into pages.

#include <functional>
#include <vector>

#include <QString>

#include "report/prepared.h"
#include "report/template.h"

namespace report {

class ReportDataset;

class Report
{
public:
    using Resolver = std::function<ReportDataset *(const QString &name)>;

    // False when there is no such file: the report keeps the template it had. A file that is
    // there but wrong throws Error naming its line.
    bool LoadFromFile(const QString &fileName);
    void LoadFromText(const QString &text, const QString &origin);
    void SetTemplate(Template t) { template_ = std::move(t); }
    const Template &GetTemplate() const { return template_; }
    // The template's own name, else its file's name without folder and extension.
    QString Name() const;

    // Looked up first, in the order added; then through the resolver.
    void AddDataset(ReportDataset *dataset) { datasets_.push_back(dataset); }
    void SetDatasetResolver(Resolver resolver) { resolver_ = std::move(resolver); }
    ReportDataset *FindDataset(const QString &name) const;

    // Runs the bands over the datasets (opening those left closed) and lays the pages out. Throws
    // Error for a dataset or field the template names and nobody offers; db::Error from the database.
    PreparedReport Prepare();

private:
    Template template_;
    std::vector<ReportDataset *> datasets_;
    Resolver resolver_;
};

} // namespace report
