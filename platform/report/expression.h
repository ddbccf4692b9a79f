#pragma once
// Expressions of templates: field references, literals, operators and a few functions, compiled once
// and evaluated for every printed row.

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QVariant>

namespace report {

struct Node;

// What an expression reads while it is evaluated: fields, page numbers and running sums.
class Context
{
public:
    virtual ~Context() = default;
    virtual QVariant FieldValue(const QString &dataset, const QString &field) = 0;
    virtual QVariant Variable(const QString &name) = 0;   // Page, TotalPages, Date, Line
    virtual double Aggregate(int id) = 0;                  // the running value of SUM or COUNT number id
};

// An aggregate found in an expression: its number, what it adds up and the dataset whose rows it counts.
struct AggregateRef
{
    int id;
    bool count;                 // COUNT(ds) rather than SUM(expr)
    QString dataset;
    std::shared_ptr<const Node> argument;
};

class Expression
{
public:
    Expression() = default;
    // Throws Error with the text and the place of a syntax error. nextAggregate numbers the SUMs.
    static Expression Compile(const QString &text, int &nextAggregate);

    bool IsEmpty() const { return !root_; }
    QVariant Evaluate(Context &context) const;
    const std::vector<AggregateRef> &Aggregates() const { return aggregates_; }
    // Datasets of the field references, for opening them before the run.
    const std::vector<QString> &Datasets() const { return datasets_; }
    // Every field reference as dataset and field, SUMs' included: the columns a run must read.
    const std::vector<std::pair<QString, QString>> &Fields() const { return fields_; }
    // Evaluates an aggregate's argument (the engine's running sums).
    static QVariant EvaluateNode(const Node &node, Context &context);

private:
    std::shared_ptr<const Node> root_;
    std::vector<AggregateRef> aggregates_;
    std::vector<QString> datasets_;
    std::vector<std::pair<QString, QString>> fields_;
};

// A text with [expression] parts; "[[" is a literal "[".
class TextTemplate
{
public:
    static TextTemplate Compile(const QString &text, int &nextAggregate);
    // The parts joined, each expression's value shown through format.
    QString Evaluate(Context &context, const QString &format) const;
    // The value of a text that is one expression alone (numbers for the spreadsheet export).
    bool SingleExpression() const { return parts_.size() == 1 && parts_[0].isExpression; }
    QVariant EvaluateSingle(Context &context) const { return parts_[0].expression.Evaluate(context); }
    bool UsesTotalPages() const { return usesTotalPages_; }
    std::vector<const Expression *> Expressions() const;

private:
    struct Part
    {
        bool isExpression;
        QString literal;
        Expression expression;
    };
    std::vector<Part> parts_;
    bool usesTotalPages_ = false;
};

bool IsTrue(const QVariant &value);

} // namespace report
