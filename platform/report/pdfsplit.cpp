/*
 * Cuts one PDF into several by copying objects as bytes, without decoding any stream. PdfObjects
 * first indexes the document through its cross-reference table, finding the extent and references
 * of its objects and the order of the pages. Cut then follows the references from the catalog and
 * the chosen pages, renumbers what it reached and writes a new page tree, table and trailer. Only
 * a plain layout is accepted; for anything else SplitPdf returns empty parts, and ExportPdfs then
 * writes those reports as documents of their own.
 */
#include "report/pdfsplit_p.h"

#include <algorithm>
#include <map>
#include <set>

namespace report {

namespace {

// Positions count from the start of the whole text, not of the object, so Cut can copy between
// them directly.
struct PdfRef
{
    qsizetype pos = 0, len = 0;     // "n 0 R" in the text
    int number = 0;
};

struct PdfObject
{
    qsizetype begin = 0, end = 0;   // "n 0 obj" up to the next object
    qsizetype body = 0;             // just after "n 0 obj"
    qsizetype dictEnd = 0;          // where its stream starts, else its end
    std::vector<PdfRef> refs;       // those of its dictionary
};

bool PdfDelimiter(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '[' || c == ']' || c == '<' || c == '>' || c == '/';
}

bool PdfDigit(char c) { return c >= '0' && c <= '9'; }

// The indirect references of text[from, to).
std::vector<PdfRef> PdfRefs(const QByteArray &text, qsizetype from, qsizetype to)
{
    static const QByteArray mark(" 0 R");
    const QByteArrayView range = QByteArrayView(text).sliced(from, to - from);
    std::vector<PdfRef> refs;
    for (qsizetype at = range.indexOf(mark); at >= 0; at = range.indexOf(mark, at + 1)) {
        const qsizetype after = at + mark.size();
        // Both ends are checked. What follows must be a delimiter or the end of the range, and the
        // digits must not run on from a name: "/F1 0 R" gives no reference, while "[3 0 R]" gives
        // number 3 with a length of 5.
        if (after < range.size() && !PdfDelimiter(range[after]))
            continue;
        qsizetype digits = at;
        while (digits > 0 && PdfDigit(range[digits - 1]))
            --digits;
        if (digits == at || (digits > 0 && !PdfDelimiter(range[digits - 1])))
            continue;
        refs.push_back({from + digits, after - digits, range.sliced(digits, at - digits).toInt()});
    }
    return refs;
}

// The number after `key` in text[from, to), as "/Key 12" or "/Key 12 0 R"; -1 when absent.
qint64 PdfNumberAfter(const QByteArray &text, const QByteArray &key, qsizetype from, qsizetype to)
{
    qsizetype at = text.indexOf(key, from);
    if (at < 0 || at >= to)
        return -1;
    at += key.size();
    while (at < to && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    const qsizetype start = at;
    while (at < to && PdfDigit(text[at]))
        ++at;
    return at > start ? text.mid(start, at - start).toLongLong() : -1;
}

// Keeps a reference to the bytes, not a copy, so the QByteArray must outlive it. Cut relies on a
// successful parse; check Valid first.
class PdfObjects
{
public:
    explicit PdfObjects(const QByteArray &pdf) : pdf_(pdf) { valid_ = parse(); }
    bool Valid() const { return valid_; }
    QByteArray Cut(int first, int count) const;

private:
    bool parse();
    bool isPage(int number) const
    {
        const PdfObject &o = objects_.at(number);
        const QByteArrayView dict = QByteArrayView(pdf_).sliced(o.body, o.dictEnd - o.body);
        // The text sought is 11 characters long, and a delimiter must follow it, so "/Type /Pages"
        // is not taken for a page.
        const qsizetype at = dict.indexOf("/Type /Page");
        return at >= 0 && at + 11 < dict.size() && PdfDelimiter(dict[at + 11]);
    }

    const QByteArray &pdf_;
    std::map<int, PdfObject> objects_;
    qsizetype headerEnd_ = 0;
    int root_ = 0, info_ = 0, pageTree_ = 0;
    std::vector<int> pages_;
    bool valid_ = false;
};

// Fills the index and returns false as soon as something differs from the expected layout: one
// classic table starting at object 0, generation 0 throughout, and a flat page tree. Lookups that
// find no number give -1, which is not an object, so they fail the same checks.
bool PdfObjects::parse()
{
    const qsizetype startxref = pdf_.lastIndexOf("startxref");
    if (startxref < 0)
        return false;
    const qint64 xref = PdfNumberAfter(pdf_, "startxref", startxref, pdf_.size());
    if (xref <= 0 || !pdf_.mid(xref, 4).startsWith("xref"))
        return false;
    qsizetype at = pdf_.indexOf('\n', xref) + 1;
    const qsizetype line = pdf_.indexOf('\n', at);
    const QList<QByteArray> section = pdf_.mid(at, line - at).trimmed().split(' ');
    if (section.size() != 2 || section[0] != "0")
        return false;
    const int count = section[1].toInt();
    at = line + 1;
    std::vector<std::pair<qsizetype, int>> starts;
    // An entry is 20 bytes: ten digits of offset, a space, five of generation, a space, then n or
    // f and the line end. Free entries are skipped, but their numbers still count.
    for (int i = 0; i < count; ++i, at += 20) {
        const QByteArray entry = pdf_.mid(at, 20);
        if (entry.size() != 20 || entry[10] != ' ' || entry[16] != ' ')
            return false;
        if (entry[17] != 'n')
            continue;
        const qsizetype offset = entry.left(10).toLongLong();
        const QByteArray head = QByteArray::number(i) + " 0 obj";
        // Confirms that the offset really leads to this object before anything is copied from
        // there.
        if (pdf_.mid(offset, head.size()) != head)
            return false;
        objects_[i].begin = offset;
        objects_[i].body = offset + head.size();
        starts.emplace_back(offset, i);
    }
    if (starts.empty())
        return false;
    // Objects need not lie in the file in number order. Sorted by offset, each one ends where the
    // next begins, and the last ends at the table.
    std::sort(starts.begin(), starts.end());
    headerEnd_ = starts.front().first;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        PdfObject &o = objects_[starts[k].second];
        o.end = k + 1 < starts.size() ? starts[k + 1].first : xref;
        const QByteArrayView span = QByteArrayView(pdf_).sliced(o.body, o.end - o.body);
        qsizetype stream = span.indexOf("stream");
        // Looks for the keyword itself, not for a longer word that ends in it, such as
        // "endstream". References are sought only before it, since the stream's bytes could
        // resemble one by chance.
        while (stream > 0 && span[stream - 1] != '\n' && span[stream - 1] != '>' && span[stream - 1] != ' ')
            stream = span.indexOf("stream", stream + 1);
        o.dictEnd = stream > 0 ? o.body + stream : o.end;
        o.refs = PdfRefs(pdf_, o.body, o.dictEnd);
    }
    const qsizetype trailer = pdf_.indexOf("trailer", at);
    if (trailer < 0)
        return false;
    root_ = int(PdfNumberAfter(pdf_, "/Root", trailer, startxref));
    info_ = int(PdfNumberAfter(pdf_, "/Info", trailer, startxref));
    if (!objects_.count(root_) || !objects_.count(info_))
        return false;
    const PdfObject &root = objects_.at(root_);
    pageTree_ = int(PdfNumberAfter(pdf_, "/Pages", root.body, root.dictEnd));
    if (!objects_.count(pageTree_))
        return false;
    // A flat tree, as the writer makes it: its kids are the pages in their order.
    const PdfObject &tree = objects_.at(pageTree_);
    // Each reference in the tree object must be a page; a nested tree makes the parse fail.
    for (const PdfRef &r : tree.refs) {
        if (!objects_.count(r.number) || !isPage(r.number))
            return false;
        pages_.push_back(r.number);
    }
    return !pages_.empty();
}

// Returns count pages from the zero-based first as a complete document, or an empty array when the
// range is outside the document or a reference leads to an unknown object or to a page left out,
// as a link between pages would.
QByteArray PdfObjects::Cut(int first, int count) const
{
    if (first < 0 || count <= 0 || first + count > int(pages_.size()))
        return {};
    const std::set<int> wanted(pages_.begin() + first, pages_.begin() + first + count);
    const std::set<int> allPages(pages_.begin(), pages_.end());
    // Every object the pages, the catalog and the metadata reach; the page tree is made anew. The
    // document information holds only texts and is not searched.
    std::set<int> kept = {info_};
    // A walk with an explicit stack. The insertion into kept stops cycles and repeats, and since
    // info_ is there from the start its references are not followed. The old tree is skipped too;
    // otherwise the pages' link to their parent would bring in all the others.
    std::vector<int> pending = {root_};
    pending.insert(pending.end(), wanted.begin(), wanted.end());
    while (!pending.empty()) {
        const int n = pending.back();
        pending.pop_back();
        if (n == pageTree_ || !kept.insert(n).second)
            continue;
        const PdfObject &o = objects_.at(n);
        for (const PdfRef &r : o.refs) {
            if (!objects_.count(r.number) || (allPages.count(r.number) && !wanted.count(r.number)))
                return {};
            pending.push_back(r.number);
        }
    }
    std::map<int, int> renumber;
    // The right side is evaluated before the subscript inserts, as C++17 guarantees, so numbers
    // start at 1 without gaps: kept objects 3, 7 and 9 become 1, 2 and 3, and the new tree 4.
    for (const int n : kept)
        renumber[n] = int(renumber.size()) + 1;
    const int tree = int(renumber.size()) + 1;
    renumber[pageTree_] = tree;

    QByteArray out = pdf_.left(headerEnd_);
    out.reserve(headerEnd_ + 64 * 1024);
    std::vector<qsizetype> offsets(std::size_t(tree) + 1, 0);
    for (const int n : kept) {
        const PdfObject &o = objects_.at(n);
        // Offsets are taken while writing because new numbers may have fewer digits and shift what
        // follows.
        offsets[std::size_t(renumber[n])] = out.size();
        out += QByteArray::number(renumber[n]) + " 0 obj";
        qsizetype copied = o.body;
        // Copies the stretches between references and swaps in the new numbers; the stream comes
        // out unchanged with the final stretch. The information object is copied whole, so a text
        // there that reads like a reference keeps its wording.
        if (n != info_)
            for (const PdfRef &r : o.refs) {
                out += pdf_.mid(copied, r.pos - copied) + QByteArray::number(renumber.at(r.number)) + " 0 R";
                copied = r.pos + r.len;
            }
        out += pdf_.mid(copied, o.end - copied);
    }
    offsets[std::size_t(tree)] = out.size();
    out += QByteArray::number(tree) + " 0 obj\n<<\n/Type /Pages\n/Kids \n[\n";
    // Goes through pages_ rather than wanted, because a set is ordered by object number and could
    // change the page order.
    for (int page = first; page < first + count; ++page)
        out += QByteArray::number(renumber.at(pages_[std::size_t(page)])) + " 0 R\n";
    out += "]\n/Count " + QByteArray::number(count) + "\n/ProcSet [/PDF /Text /ImageB /ImageC]\n>>\nendobj\n";
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(tree + 1) + "\n0000000000 65535 f \n";
    // Ten digits and ten more characters make up the 20 bytes of an entry. Slot 0 belongs to the
    // free entry above, so the size is tree + 1.
    for (int m = 1; m <= tree; ++m)
        out += QByteArray::number(offsets[std::size_t(m)]).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<<\n/Size " + QByteArray::number(tree + 1) + "\n/Info " + QByteArray::number(renumber.at(info_)) +
           " 0 R\n/Root " + QByteArray::number(renumber.at(root_)) + " 0 R\n>>\nstartxref\n" + QByteArray::number(xref) +
           "\n%%EOF\n";
    return out;
}

} // namespace

// The document is indexed once for all ranges, given as first page and count. The result has one
// part per range in the same order, and a range that cannot be cut leaves its part empty without
// affecting the others.
std::vector<QByteArray> SplitPdf(const QByteArray &pdf, const std::vector<std::pair<int, int>> &ranges)
{
    std::vector<QByteArray> parts(ranges.size());
    const PdfObjects document(pdf);
    if (!document.Valid())
        return parts;
    for (std::size_t i = 0; i < ranges.size(); ++i)
        parts[i] = document.Cut(ranges[i].first, ranges[i].second);
    return parts;
}

} // namespace report
