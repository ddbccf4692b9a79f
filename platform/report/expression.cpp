/*
 * Compiles the formulas of a report template into trees of nodes and evaluates them against a
 * Context. A text with bracketed expressions is cut into literal and expression parts, and a
 * recursive-descent parser builds each tree while it collects the datasets, fields and aggregates
 * named in it. Evaluation walks the tree and asks the Context for field values, variables and
 * aggregate results, so no totals are kept here. The caller's nextAggregate counter runs on from
 * one compilation to the next, which keeps aggregate ids distinct among expressions that share it.
 * Syntax errors are thrown as Error while compiling.
 */
#include "report/expression.h"

#include <algorithm>

#include <QDateTime>

#include "report/error.h"
#include "report/format.h"
#include "sys/rounding.h"

namespace report {

// One element of a compiled expression; the kind decides which members mean anything. A node is
// constant once Parser::make has wrapped it, so a subtree can be shared, as when SUM hands its
// argument to an AggregateRef.
struct Node
{
    enum Kind { Literal, Field, Variable, Aggregate, Unary, Binary, Call } kind = Literal;
    QVariant value;              // Literal
    QString name;                // Field: dataset; Variable, Call: the name; Unary, Binary: the operator
    QString field;               // Field
    int aggregate = -1;          // Aggregate
    std::vector<std::shared_ptr<const Node>> args;
};

namespace {

using NodePtr = std::shared_ptr<const Node>;

Node NodeOf(Node::Kind kind)
{
    Node n;
    n.kind = kind;
    return n;
}

// In upper case because the parser looks names up after toUpper.
const QStringList kVariables = {QStringLiteral("PAGE"), QStringLiteral("TOTALPAGES"), QStringLiteral("DATE"),
                                QStringLiteral("LINE")};

// Booleans count as numbers, so a comparison can be used in arithmetic: (3 > 1) + 1 gives 2. A
// text made of digits does not count.
bool IsNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool IsDate(const QVariant &v) { return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate; }

// Dates become milliseconds since the epoch, which lets them be compared. In a text the comma is
// read as a decimal point: '3,5' gives 3.5, while '1.234,5' turns into 1.234.5, which is no number
// and gives 0, as does an empty text.
double ToNumber(const QVariant &v)
{
    if (IsNumber(v))
        return v.toDouble();
    if (IsDate(v))
        return double(v.toDateTime().toMSecsSinceEpoch());
    bool ok = false;
    const double d = v.toString().trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? d : 0.0;
}

QString ToText(const QVariant &v)
{
    if (IsNumber(v) || IsDate(v))
        return FormatValue(v, QString());
    return v.toString();
}

// Compares as numbers when either side is one, as dates when both are, else as texts without the
// blanks that CHAR columns carry on the right.
int Compare(const QVariant &a, const QVariant &b)
{
    // A text set against a number is read as a number: '12' = 12 holds, and so does 'abc' = 0,
    // since what cannot be read counts as 0. A date against a text is compared as text.
    if (IsNumber(a) || IsNumber(b) || (IsDate(a) && IsDate(b))) {
        const double x = ToNumber(a), y = ToNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    auto trimmed = [](QString s) {
        while (!s.isEmpty() && s.back() == u' ')
            s.chop(1);
        return s;
    };
    return trimmed(ToText(a)).compare(trimmed(ToText(b)));
}

// Recursive descent with one method per level of precedence, from the loosest: or, and, not,
// comparison, additive, multiplicative, unary, primary. Each one leaves pos_ just after what it
// has taken. What is found along the way goes straight into the caller's lists, held by reference,
// so they and the text must outlive the parser.
class Parser
{
public:
    Parser(const QString &text, int &nextAggregate, std::vector<AggregateRef> &aggregates, std::vector<QString> &datasets,
           std::vector<std::pair<QString, QString>> &fields)
        : text_(text), nextAggregate_(nextAggregate), aggregates_(aggregates), datasets_(datasets), fields_(fields)
    {
    }

    NodePtr Parse()
    {
        NodePtr n = parseOr();
        // parseOr stops at the first thing it cannot continue with, so a remainder is an error: in
        // "1 2" the 2 is left over.
        skipBlanks();
        if (pos_ < text_.size())
            fail(QStringLiteral("sobra «%1»").arg(text_.mid(pos_)));
        return n;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw Error(QStringLiteral("Expresión incorrecta «%1»: %2").arg(text_, what));
    }
    void skipBlanks()
    {
        while (pos_ < text_.size() && text_[pos_].isSpace())
            ++pos_;
    }
    bool peekWord(const QString &word)
    {
        skipBlanks();
        if (text_.mid(pos_, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // The word must end here, or "order" would be taken as "or" followed by "der".
        const qsizetype end = pos_ + word.size();
        return end >= text_.size() || !(text_[end].isLetterOrNumber() || text_[end] == u'_');
    }
    bool acceptWord(const QString &word)
    {
        if (!peekWord(word))
            return false;
        pos_ += word.size();
        return true;
    }
    // Matches a bare prefix and does not look at what follows, so a caller must try longer symbols
    // before shorter ones that begin them.
    bool accept(const QString &symbol)
    {
        skipBlanks();
        if (!text_.mid(pos_).startsWith(symbol))
            return false;
        pos_ += symbol.size();
        return true;
    }
    void expect(const QString &symbol)
    {
        if (!accept(symbol))
            fail(QStringLiteral("falta «%1»").arg(symbol));
    }
    static NodePtr make(Node n) { return std::make_shared<const Node>(std::move(n)); }
    static NodePtr binary(const QString &op, NodePtr a, NodePtr b)
    {
        Node n = NodeOf(Node::Binary);
        n.name = op;
        n.args = {std::move(a), std::move(b)};
        return make(std::move(n));
    }

    NodePtr parseOr()
    {
        NodePtr n = parseAnd();
        while (acceptWord(QStringLiteral("or")))
            n = binary(QStringLiteral("or"), n, parseAnd());
        return n;
    }
    NodePtr parseAnd()
    {
        NodePtr n = parseNot();
        while (acceptWord(QStringLiteral("and")))
            n = binary(QStringLiteral("and"), n, parseNot());
        return n;
    }
    // Binds looser than a comparison: not a.X = 1 means not (a.X = 1). The recursion allows a
    // repeated not.
    NodePtr parseNot()
    {
        if (acceptWord(QStringLiteral("not"))) {
            Node n = NodeOf(Node::Unary);
            n.name = QStringLiteral("not");
            n.args = {parseNot()};
            return make(std::move(n));
        }
        return parseComparison();
    }
    NodePtr parseComparison()
    {
        NodePtr n = parseAdditive();
        // "<>" and "<=" go before "<", and ">=" before ">", or the shorter one would match and
        // leave the rest behind. One comparison is taken and no more: in 1 < 2 < 3 the second "<"
        // is left over and ends in an error.
        for (const char *op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (accept(QString::fromLatin1(op)))
                return binary(QString::fromLatin1(op), n, parseAdditive());
        }
        return n;
    }
    NodePtr parseAdditive()
    {
        NodePtr n = parseMultiplicative();
        // The loop groups from the left: 10 - 3 - 2 is (10 - 3) - 2, that is 5.
        for (;;) {
            if (accept(QStringLiteral("+")))
                n = binary(QStringLiteral("+"), n, parseMultiplicative());
            else if (accept(QStringLiteral("-")))
                n = binary(QStringLiteral("-"), n, parseMultiplicative());
            else
                return n;
        }
    }
    NodePtr parseMultiplicative()
    {
        NodePtr n = parseUnary();
        for (;;) {
            if (accept(QStringLiteral("*")))
                n = binary(QStringLiteral("*"), n, parseUnary());
            else if (accept(QStringLiteral("/")))
                n = binary(QStringLiteral("/"), n, parseUnary());
            else
                return n;
        }
    }
    // The sign binds tighter than * and /, and can be repeated: --2 is 2.
    NodePtr parseUnary()
    {
        if (accept(QStringLiteral("-"))) {
            Node n = NodeOf(Node::Unary);
            n.name = QStringLiteral("-");
            n.args = {parseUnary()};
            return make(std::move(n));
        }
        return parsePrimary();
    }
    QString identifier()
    {
        skipBlanks();
        const qsizetype start = pos_;
        // The name may begin with a digit, which matters after a point, as in ds.1A; at the start
        // of a value parsePrimary has already taken a digit as a number.
        while (pos_ < text_.size() && (text_[pos_].isLetterOrNumber() || text_[pos_] == u'_'))
            ++pos_;
        if (pos_ == start)
            fail(pos_ < text_.size() ? QStringLiteral("no se esperaba «%1»").arg(text_[pos_])
                                     : QStringLiteral("falta un valor al final"));
        return text_.mid(start, pos_ - start);
    }
    // The order of the tests settles what a name means. A point after it makes it a dataset, even
    // when it reads PAGE or SUM; next an opening bracket makes it a function; what remains must be
    // TRUE, FALSE or a variable.
    NodePtr parsePrimary()
    {
        skipBlanks();
        if (pos_ >= text_.size())
            fail(QStringLiteral("falta un valor al final"));
        const QChar c = text_[pos_];
        if (accept(QStringLiteral("("))) {
            NodePtr n = parseOr();
            expect(QStringLiteral(")"));
            return n;
        }
        // Either quote opens a text, and the other kind is an ordinary character inside it.
        // 'it''s' gives it's.
        if (c == u'\'' || c == u'"') {
            ++pos_;
            QString s;
            for (;;) {
                if (pos_ >= text_.size())
                    fail(QStringLiteral("falta la comilla de cierre"));
                if (text_[pos_] == c) {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == c) {   // doubled quote
                        s += c;
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                s += text_[pos_++];
            }
            Node n = NodeOf(Node::Literal);
            n.value = s;
            return make(std::move(n));
        }
        if (c.isDigit()) {
            const qsizetype start = pos_;
            // The comma is left out because it separates arguments: ROUND(1,2) has two. A sign is
            // handled by parseUnary.
            while (pos_ < text_.size() && (text_[pos_].isDigit() || text_[pos_] == u'.'))
                ++pos_;
            Node n = NodeOf(Node::Literal);
            n.value = text_.mid(start, pos_ - start).toDouble();
            return make(std::move(n));
        }
        const QString name = identifier();
        if (accept(QStringLiteral("."))) {
            Node n = NodeOf(Node::Field);
            n.name = name;
            skipBlanks();
            // Quotes admit field names with blanks or signs. Unlike in a text, a doubled quote has
            // no meaning here: the first one found closes the name.
            if (pos_ < text_.size() && text_[pos_] == u'"') {   // ds."FIELD NAME"
                const qsizetype close = text_.indexOf(u'"', pos_ + 1);
                if (close < 0)
                    fail(QStringLiteral("falta la comilla de cierre"));
                n.field = text_.mid(pos_ + 1, close - pos_ - 1);
                pos_ = close + 1;
            } else {
                n.field = identifier();
            }
            // A dataset is listed once whatever its case, in the first spelling met, while fields_
            // takes every mention, repeats included.
            if (!contains(datasets_, name))
                datasets_.push_back(name);
            fields_.emplace_back(n.name, n.field);
            return make(std::move(n));
        }
        const QString upper = name.toUpper();
        // Taken ahead of the general call because the argument is a bare dataset name, which
        // parseOr would refuse as an unknown variable. That name goes into the AggregateRef and
        // not into datasets_.
        if (upper == QLatin1String("COUNT") && accept(QStringLiteral("("))) {
            // COUNT(ds): the rows of that dataset printed in the aggregate's scope.
            AggregateRef ref{nextAggregate_++, true, identifier(), nullptr};
            expect(QStringLiteral(")"));
            aggregates_.push_back(ref);
            Node n = NodeOf(Node::Aggregate);
            n.aggregate = ref.id;
            return make(std::move(n));
        }
        if (accept(QStringLiteral("("))) {
            std::vector<NodePtr> args;
            if (!accept(QStringLiteral(")"))) {
                do
                    args.push_back(parseOr());
                while (accept(QStringLiteral(",")));
                expect(QStringLiteral(")"));
            }
            if (upper == QLatin1String("SUM") || upper == QLatin1String("COUNT"))
                return aggregate(upper == QLatin1String("COUNT"), args);
            static const QStringList functions = {"TRIM", "UPPER", "LOWER", "IIF", "FORMAT", "COPY", "LENGTH", "ROUND"};
            // Names are checked while compiling but the number of arguments is not: Call reads a
            // missing one as an invalid value.
            if (!functions.contains(upper))
                fail(QStringLiteral("no existe la función %1").arg(name));
            Node n = NodeOf(Node::Call);
            n.name = upper;
            n.args = std::move(args);
            return make(std::move(n));
        }
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
            Node n = NodeOf(Node::Literal);
            n.value = upper == QLatin1String("TRUE");
            return make(std::move(n));
        }
        // An unknown name stops the compilation here instead of printing as blank later.
        if (!kVariables.contains(upper))
            fail(QStringLiteral("no se conoce «%1»: los campos se escriben conjunto.CAMPO").arg(name));
        Node n = NodeOf(Node::Variable);
        n.name = upper;
        return make(std::move(n));
    }
    NodePtr aggregate(bool count, const std::vector<NodePtr> &args)
    {
        if (count || args.size() != 1)
            fail(QStringLiteral("SUM lleva un solo argumento"));
        // The sum belongs to the dataset of the first field in its argument, from the left:
        // SUM(a.QTY * b.PRICE) goes with a. The argument travels in the AggregateRef and the tree
        // keeps the id alone, by which evaluation asks the Context for the total.
        AggregateRef ref{nextAggregate_++, false, firstDataset(*args[0]), args[0]};
        if (ref.dataset.isEmpty())
            fail(QStringLiteral("SUM debe sumar un campo"));
        aggregates_.push_back(ref);
        Node n = NodeOf(Node::Aggregate);
        n.aggregate = ref.id;
        return make(std::move(n));
    }
    // Depth first, from the left. Empty when the subtree has no field, which is how SUM(1) is
    // refused; a nested aggregate node has no args, so SUM(SUM(a.X)) is refused too.
    static QString firstDataset(const Node &n)
    {
        if (n.kind == Node::Field)
            return n.name;
        for (const NodePtr &a : n.args) {
            const QString d = firstDataset(*a);
            if (!d.isEmpty())
                return d;
        }
        return {};
    }
    static bool contains(const std::vector<QString> &list, const QString &name)
    {
        for (const QString &s : list)
            if (s.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    const QString &text_;
    qsizetype pos_ = 0;
    int &nextAggregate_;
    std::vector<AggregateRef> &aggregates_;
    std::vector<QString> &datasets_;
    std::vector<std::pair<QString, QString>> &fields_;
};

QVariant Call(const Node &n, Context &c)
{
    // An argument is evaluated when asked for and not before, and one that was not written gives
    // an invalid QVariant, which reads as false or 0.
    auto arg = [&](std::size_t i) { return i < n.args.size() ? Expression::EvaluateNode(*n.args[i], c) : QVariant(); };
    if (n.name == QLatin1String("TRIM"))
        return ToText(arg(0)).trimmed();
    if (n.name == QLatin1String("UPPER"))
        return ToText(arg(0)).toUpper();
    if (n.name == QLatin1String("LOWER"))
        return ToText(arg(0)).toLower();
    if (n.name == QLatin1String("LENGTH"))
        return double(ToText(arg(0)).size());
    // The branch not chosen is not evaluated, so the Context is not asked for its fields.
    if (n.name == QLatin1String("IIF"))
        return IsTrue(arg(0)) ? arg(1) : arg(2);
    if (n.name == QLatin1String("FORMAT"))   // FORMAT('#,##0.00', value)
        return FormatValue(arg(1), ToText(arg(0)));
    // mid counts from 0, hence the - 1: COPY('ABCDE', 2, 3) is mid(1, 3), "BCD". Without a count
    // the result is empty, as a missing argument reads as 0.
    if (n.name == QLatin1String("COPY"))     // COPY(text, first (1-based), count)
        return ToText(arg(0)).mid(qsizetype(ToNumber(arg(1))) - 1, qsizetype(ToNumber(arg(2))));
    if (n.name == QLatin1String("ROUND")) {   // ROUND(value, decimals): halves away from zero, as FORMAT shows them
        // Clamped while still a double, since converting one beyond the range of int is undefined.
        const double decimals = std::clamp(sys::Round(ToNumber(arg(1)), 0), -30.0, 30.0);
        return sys::Round(ToNumber(arg(0)), int(decimals));
    }
    return {};
}

} // namespace

// The test behind not, and, or and IIF. A text is true when it has anything but blanks, so '0' is
// true while the number 0 is false; a valid date is true.
bool IsTrue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (IsNumber(value))
        return value.toDouble() != 0.0;
    if (value.typeId() == QMetaType::QString)
        return !value.toString().trimmed().isEmpty();
    return true;
}

QVariant Expression::EvaluateNode(const Node &n, Context &c)
{
    switch (n.kind) {
    case Node::Literal:
        return n.value;
    case Node::Field:
        return c.FieldValue(n.name, n.field);
    case Node::Variable:
        return c.Variable(n.name);
    case Node::Aggregate:
        return c.Aggregate(n.aggregate);
    case Node::Call:
        return Call(n, c);
    case Node::Unary: {
        const QVariant v = EvaluateNode(*n.args[0], c);
        if (n.name == QLatin1String("not"))
            return !IsTrue(v);
        return -ToNumber(v);
    }
    case Node::Binary: {
        // and and or return before the line that evaluates both sides, so the right side is
        // skipped when the left one decides. The result is a boolean, not one of the operands.
        const QString &op = n.name;
        if (op == QLatin1String("and"))
            return IsTrue(EvaluateNode(*n.args[0], c)) && IsTrue(EvaluateNode(*n.args[1], c));
        if (op == QLatin1String("or"))
            return IsTrue(EvaluateNode(*n.args[0], c)) || IsTrue(EvaluateNode(*n.args[1], c));
        const QVariant a = EvaluateNode(*n.args[0], c), b = EvaluateNode(*n.args[1], c);
        if (op == QLatin1String("+")) {
            // Adds when both sides are numbers and joins texts otherwise: 1 + 2 is 3, but '1' + 2
            // is a text. The other arithmetic operators convert texts to numbers instead.
            if (IsNumber(a) && IsNumber(b))
                return a.toDouble() + b.toDouble();
            return ToText(a) + ToText(b);
        }
        if (op == QLatin1String("-"))
            return ToNumber(a) - ToNumber(b);
        if (op == QLatin1String("*"))
            return ToNumber(a) * ToNumber(b);
        // Dividing by zero gives 0, so a ratio over an empty total prints a number instead of an
        // infinity.
        if (op == QLatin1String("/")) {
            const double d = ToNumber(b);
            return d == 0.0 ? 0.0 : ToNumber(a) / d;
        }
        const int r = Compare(a, b);
        if (op == QLatin1String("="))
            return r == 0;
        if (op == QLatin1String("<>"))
            return r != 0;
        if (op == QLatin1String("<"))
            return r < 0;
        if (op == QLatin1String(">"))
            return r > 0;
        if (op == QLatin1String("<="))
            return r <= 0;
        // The one operator left is ">=", as the parser makes no others.
        return r >= 0;
    }
    }
    return {};
}

Expression Expression::Compile(const QString &text, int &nextAggregate)
{
    Expression e;
    // A blank text gives an expression without a root, which Evaluate turns into an invalid value
    // instead of an error.
    if (text.trimmed().isEmpty())
        return e;
    // The parser fills the lists of e directly. If it throws they go with e, but ids already taken
    // from nextAggregate stay used.
    Parser parser(text, nextAggregate, e.aggregates_, e.datasets_, e.fields_);
    e.root_ = parser.Parse();
    return e;
}

QVariant Expression::Evaluate(Context &context) const
{
    return root_ ? EvaluateNode(*root_, context) : QVariant();
}

// Splits "Total: [SUM(a.X)] EUR" into the literal "Total: ", the expression SUM(a.X) and the
// literal " EUR".
TextTemplate TextTemplate::Compile(const QString &text, int &nextAggregate)
{
    TextTemplate t;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'[') {
            // "[[" stands for one literal bracket. A "]" outside an expression needs no doubling:
            // it is copied like other characters.
            if (i + 1 < text.size() && text[i + 1] == u'[') {
                literal += u'[';
                i += 2;
                continue;
            }
            // The closing bracket outside quotes.
            qsizetype j = i + 1;
            // The quote now open, null when outside one, so that a "]" within a quoted text does
            // not end the expression. A doubled quote closes and reopens at once, which comes to
            // the same.
            QChar quote;
            while (j < text.size()) {
                if (!quote.isNull()) {
                    if (text[j] == quote)
                        quote = QChar();
                } else if (text[j] == u'\'' || text[j] == u'"') {
                    quote = text[j];
                } else if (text[j] == u']') {
                    break;
                }
                ++j;
            }
            // Also reached when a quote is left open, since the search then runs to the end of the
            // text.
            if (j >= text.size())
                throw Error(QStringLiteral("Falta «]» en el texto «%1»").arg(text));
            if (!literal.isEmpty())
                t.parts_.push_back({false, literal, {}});
            literal.clear();
            const QString source = text.mid(i + 1, j - i - 1);
            t.parts_.push_back({true, {}, Expression::Compile(source, nextAggregate)});
            // Searched for in the source text, in any case as the parser accepts it. The word
            // within quotes sets the flag as well.
            if (source.contains(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive))
                t.usesTotalPages_ = true;
            i = j + 1;
        } else {
            literal += text[i++];
        }
    }
    if (!literal.isEmpty())
        t.parts_.push_back({false, literal, {}});
    return t;
}

QString TextTemplate::Evaluate(Context &context, const QString &format) const
{
    // A text without expressions is returned as it is. The format applies to the values of
    // expressions, not to the literals between them.
    if (parts_.size() == 1 && !parts_[0].isExpression)
        return parts_[0].literal;
    QString out;
    for (const Part &p : parts_)
        out += p.isExpression ? FormatValue(p.expression.Evaluate(context), format) : p.literal;
    return out;
}

// The pointers lead into parts_, so they hold while this template lives and its parts are not
// changed.
std::vector<const Expression *> TextTemplate::Expressions() const
{
    std::vector<const Expression *> list;
    for (const Part &p : parts_)
        if (p.isExpression)
            list.push_back(&p.expression);
    return list;
}

} // namespace report
