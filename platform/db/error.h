#pragma once
// Every failure of the database layer: a refusal of the engine, a value the layer refuses, or a
// misuse of a dataset by the program (Misuse).

#include <QString>

#include "sys/error.h"

namespace db {

class Error : public platform::Error
{
public:
    // sqlCode and engineCode are 0 for what the layer refuses itself (a text that is no number) and
    // for misuse.
    Error(int sqlCode, long engineCode, QString engineMessage, QString doing);

    int SqlCode() const { return sqlCode_; }
    long EngineCode() const { return engineCode_; }
    const QString &EngineMessage() const { return Text(); }
    const QString &Doing() const { return Detail(); }
    // The engine's text, as the windows show it after their own words.
    QString Message() const { return Text(); }
    // A refused delete or update because other rows reference the row (foreign key).
    bool IsForeignKeyViolation() const;
    bool IsUniqueViolation() const;
    // Another transaction holds the row (the shared transaction never waits: an ordinary event).
    bool IsLockConflict() const;
    // A CHECK constraint or a NOT NULL column refused the values.
    bool IsCheckViolation() const;
    // A rule of the schema refused the work (an exception raised by a trigger or a procedure).
    bool IsUserException() const;
    // That exception's own text, without its number, its name and where it was raised; empty when
    // it is not one.
    QString ExceptionText() const;
    // A modify or delete statement found no row: another workstation deleted it or changed its key.
    bool IsRecordChanged() const;
    static Error RecordChanged(QString doing);

protected:
    Error(MisuseMark, QString text, QString doing);

private:
    int sqlCode_;
    long engineCode_;
};

// The program used a dataset wrongly (no field of that name, not in edit mode, closed): a fault of
// the program, shown as such; still a db::Error, so that every handler of the layer catches it.
class Misuse : public Error
{
public:
    explicit Misuse(QString text, QString doing = {}) : Error(MisuseMark{}, std::move(text), std::move(doing)) {}
};

// Thrown by an event handler (BeforePost, BeforeDelete...) to stop the operation without a message.
class Abort : public std::exception
{
public:
    const char *what() const noexcept override { return "operation aborted"; }
};

} // namespace db
