#pragma once
// Every failure of the database layer, from the engine or from misuse of a dataset.

#include <stdexcept>
#include <string>

#include <QString>

namespace db {

class Error : public std::runtime_error
{
public:
    // sqlCode and engineCode are 0 for faults found by the layer itself (no field of that name, not in edit mode).
    Error(int sqlCode, long engineCode, QString engineMessage, QString doing);

    int SqlCode() const { return sqlCode_; }
    long EngineCode() const { return engineCode_; }
    const QString &EngineMessage() const { return engineMessage_; }
    const QString &Doing() const { return doing_; }
    // The engine's text, as the windows show it after their own words.
    QString Message() const { return engineMessage_; }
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

private:
    int sqlCode_;
    long engineCode_;
    QString engineMessage_;
    QString doing_;
};

// Thrown by an event handler (BeforePost, BeforeDelete...) to stop the operation without a message.
class Abort : public std::exception
{
public:
    const char *what() const noexcept override { return "operation aborted"; }
};

} // namespace db
